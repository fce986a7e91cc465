// TWriter: writes a root component and the components it stores as its children in the
// binary form format. A property is left out when its stored rule says so, when it cannot be
// set (read-only), when it equals its default, or when it is empty: an empty string, no
// component, an unassigned event or one that is not a published method of the root. Nested
// objects write their properties with dotted names; each object's binary properties
// (DefineProperties) follow its published ones.
#pragma once

#include "tavistel/platform/classes/Component.h"
#include "tavistel/platform/classes/Filer.h"
#include "tavistel/platform/classes/TypeInfo.h"

#include <string>

namespace tav {

class TWriter : public TFiler {
public:
    explicit TWriter(TStream& Stream) : stream_(Stream) {}

    void WriteRootComponent(TComponent& Root);

    void DefineBinaryProperty(std::string_view Name, const TStreamProc& ReadData,
                              const TStreamProc& WriteData, bool HasData) override;

private:
    void WriteComponent(TComponent& Component);
    void WriteProperties(TPersistent& Instance, const std::string& Prefix);
    void WriteProperty(TPersistent& Instance, const TPropInfo& Prop, const std::string& Prefix);
    std::string ReferenceName(const TComponent* Target) const;

    TStream& stream_;
    TComponent* root_ = nullptr;
    std::string prefix_; // of the object whose DefineProperties runs
};

void WriteRootComponent(TStream& Stream, TComponent& Root);

} // namespace tav
