/*
 * Tells whether a property can be set by visiting whichever access its variant holds.
 */
#include "tavistel/platform/classes/TypeInfo.h"

namespace tav {

bool TPropInfo::Writable() const {
    return std::visit(
        [](const auto& access) {
            // TObjectAccess has no Set member, so a plain if would not compile.
            if constexpr (std::is_same_v<std::decay_t<decltype(access)>, TObjectAccess>)
                return true;
            else
                return static_cast<bool>(access.Set);
        },
        Access);
}

} // namespace tav
