// The exception base class of the whole system and the platform's own errors. Their
// messages are part of the system's behaviour: callers and tests compare them literally.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace tav {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

class EListError : public Exception {
public:
    EListError() : Exception("List index out of bounds") {}
};

class EStreamError : public Exception {
public:
    using Exception::Exception;
};

class EReadError : public EStreamError {
public:
    EReadError() : EStreamError("Stream read error") {}
    using EStreamError::EStreamError;
};

class EWriteError : public EStreamError {
public:
    EWriteError() : EStreamError("Stream write error") {}
};

// A file that cannot be opened, created or written: 'Cannot open file "walk.data". No such
// file or directory'. Tools that name the file themselves show Action and Reason alone.
class EFileStreamError : public EStreamError {
public:
    EFileStreamError(std::string action, std::string fileName, std::string reason);
    const std::string& Action() const noexcept { return action_; }
    const std::string& FileName() const noexcept { return fileName_; }
    const std::string& Reason() const noexcept { return reason_; }

private:
    std::string action_;
    std::string fileName_;
    std::string reason_;
};

// Naming errors of components: "A component named Button1 already exists".
class EComponentError : public Exception {
public:
    using Exception::Exception;
};

// A text form that does not parse; the message names the line.
class EParserError : public Exception {
public:
    using Exception::Exception;
};

// "Cannot assign a TFrame to a TSequence": source class first, destination second.
class EConvertError : public Exception {
public:
    EConvertError(std::string_view sourceClass, std::string_view destClass);
};

class EInvalidCast : public Exception {
public:
    EInvalidCast() : Exception("Invalid class typecast") {}
};

class EInvalidGraphic : public Exception {
public:
    EInvalidGraphic() : Exception("Bitmap image is not valid") {}
    explicit EInvalidGraphic(std::string message) : Exception(std::move(message)) {}
};

class EInvalidGraphicOperation : public Exception {
public:
    EInvalidGraphicOperation() : Exception("Can only modify an image if it contains a bitmap") {}
};

} // namespace tav
