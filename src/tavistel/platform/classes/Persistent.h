// TPersistent: the root of everything that can be copied with Assign and stored in a form.
#pragma once

#include "tavistel/platform/classes/Object.h"

#include <string_view>

namespace tav {

class TFiler;
class TPropList;

class TPersistent : public TObject {
public:
    // Copies Source into this object. The default asks Source to do it (AssignTo), which fails
    // with "Cannot assign a <source class> to a <this class>"; a null Source names "nil".
    virtual void Assign(const TPersistent* Source);
    std::string_view ClassName() const override { return "TPersistent"; }
    // The published properties in stream order, the base class's first (none here).
    virtual const TPropList& PublishedProperties() const;

    // Registers the binary properties ("Data") that a form stream carries after the
    // published ones.
    virtual void DefineProperties(TFiler& Filer);

protected:
    // Copies this object into Dest; the default fails as Assign says.
    virtual void AssignTo(TPersistent& Dest) const;
    // Throws EConvertError for Source (null names "nil") and this class.
    [[noreturn]] void AssignError(const TPersistent* Source) const;
};

} // namespace tav
