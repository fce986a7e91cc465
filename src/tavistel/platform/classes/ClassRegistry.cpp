/*
 * Keeps a list of class names with their factories, searched from front to back without regard to
 * letter case.
 */
#include "tavistel/platform/classes/ClassRegistry.h"

#include "tavistel/platform/classes/Identifiers.h"

#include <string>
#include <vector>

namespace tav {

namespace {

struct TRegisteredClass {
    std::string Name;
    TComponentFactory Factory;
};

std::vector<TRegisteredClass>& Registry() {
    // Built at the first call, so classes can also be registered while other static objects are
    // being initialised.
    static std::vector<TRegisteredClass> classes;
    return classes;
}

} // namespace

void RegisterClass(std::string_view ClassName, TComponentFactory Factory) {
    for (TRegisteredClass& c : Registry())
        if (SameText(c.Name, ClassName)) {
            c.Factory = std::move(Factory);
            return;
        }
    Registry().push_back({std::string(ClassName), std::move(Factory)});
}

const TComponentFactory* FindClass(std::string_view ClassName) {
    for (const TRegisteredClass& c : Registry())
        if (SameText(c.Name, ClassName)) return &c.Factory;
    return nullptr;
}

} // namespace tav
