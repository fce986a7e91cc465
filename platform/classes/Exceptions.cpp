/*
 * Builds the message of a failed assignment from the two class names.
 */
#include "platform/classes/Exceptions.h"

namespace tav {

EConvertError::EConvertError(std::string_view sourceClass, std::string_view destClass)
    : Exception("Cannot assign a " + std::string(sourceClass) + " to a " + std::string(destClass)) {
}

} // namespace tav
