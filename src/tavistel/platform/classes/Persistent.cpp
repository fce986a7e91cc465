/*
 * Copies between objects in two steps, Assign and then the source's AssignTo, and ends in an
 * EConvertError when neither is overridden.
 */
#include "tavistel/platform/classes/Persistent.h"

#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/classes/TypeInfo.h"

namespace tav {

void TPersistent::Assign(const TPersistent* Source) {
    if (Source)
        Source->AssignTo(*this);
    else
        AssignError(nullptr);
}

const TPropList& TPersistent::PublishedProperties() const {
    static const TPropList none;
    return none;
}

void TPersistent::DefineProperties(TFiler&) {}

void TPersistent::AssignTo(TPersistent& Dest) const {
    // Dest reports the error, so its class is named as the target.
    Dest.AssignError(this);
}

void TPersistent::AssignError(const TPersistent* Source) const {
    throw EConvertError(Source ? Source->ClassName() : "nil", ClassName());
}

} // namespace tav
