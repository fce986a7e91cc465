// The errors of the forms layer, with the platform's texts.
#pragma once

#include "tavistel/platform/classes/Exceptions.h"

#include <string>
#include <string_view>

namespace tav {

// An operation that the object's state does not allow.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// A form class whose stored form is not registered.
class EResNotFound : public Exception {
public:
    // "Resource <Name> not found".
    explicit EResNotFound(std::string_view Name)
        : Exception("Resource " + std::string(Name) + " not found") {}
};

} // namespace tav
