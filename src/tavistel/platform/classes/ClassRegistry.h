// The component classes that form reading may create, by class name (letter case does not
// count). A program registers the classes that its stored forms contain before reading them.
#pragma once

#include "tavistel/platform/classes/Component.h"

#include <functional>
#include <string_view>

namespace tav {

// Makes a new component owned by Owner.
using TComponentFactory = std::function<TComponent*(TComponent* Owner)>;

// Registering a name again replaces its factory.
void RegisterClass(std::string_view ClassName, TComponentFactory Factory);
// Null when no class of that name is registered.
const TComponentFactory* FindClass(std::string_view ClassName);

template <typename T>
void RegisterClass(std::string_view ClassName) {
    RegisterClass(ClassName, [](TComponent* Owner) -> TComponent* { return new T(Owner); });
}

} // namespace tav
