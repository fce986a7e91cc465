/*
 * Builds the messages of two exceptions from their parts.
 */
#include "tavistel/platform/classes/Exceptions.h"

namespace tav {

EConvertError::EConvertError(std::string_view sourceClass, std::string_view destClass)
    : Exception("Cannot assign a " + std::string(sourceClass) + " to a " + std::string(destClass)) {
}

// The base is initialised before the members, so the message copies the strings before they are
// moved from.
EFileStreamError::EFileStreamError(std::string action, std::string fileName, std::string reason)
    : EStreamError(action + " \"" + fileName + "\". " + reason), action_(std::move(action)),
      fileName_(std::move(fileName)), reason_(std::move(reason)) {}

} // namespace tav
