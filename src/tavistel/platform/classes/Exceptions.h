// The exception base class of the whole system and the platform's own errors. Their
// messages are part of the system's behaviour: callers and tests compare them literally.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace tav {

// The base of every exception of the system: a std::exception with a fixed message.
class Exception : public std::exception {
public:
    // An exception with this message, which what() and Message() return.
    explicit Exception(std::string message) : message_(std::move(message)) {}
    // The message.
    const std::string& Message() const noexcept { return message_; }
    // The message, for std::exception.
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// An index outside a list: "List index out of bounds".
class EListError : public Exception {
public:
    EListError() : Exception("List index out of bounds") {}
};

class EStreamError : public Exception {
public:
    using Exception::Exception;
};

// A stream that ends before what is being read: "Stream read error" unless it says more.
class EReadError : public EStreamError {
public:
    EReadError() : EStreamError("Stream read error") {}
    using EStreamError::EStreamError;
};

// A stream that takes no more bytes: "Stream write error".
class EWriteError : public EStreamError {
public:
    EWriteError() : EStreamError("Stream write error") {}
};

// A file that cannot be opened, created or written: 'Cannot open file "walk.data". No such
// file or directory'. Tools that name the file themselves show Action and Reason alone.
class EFileStreamError : public EStreamError {
public:
    // "<Action> "<FileName>". <Reason>", as in 'Cannot open file "walk.data". No such file or
    // directory'.
    EFileStreamError(std::string action, std::string fileName, std::string reason);
    // What could not be done: "Cannot open file", "Cannot create file", "Cannot write file".
    const std::string& Action() const noexcept { return action_; }
    // The file's name as given.
    const std::string& FileName() const noexcept { return fileName_; }
    // The system's reason.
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
    // The message names SourceClass and DestClass.
    EConvertError(std::string_view sourceClass, std::string_view destClass);
};

// A component of the wrong class where a stored form expects another: "Invalid class typecast".
class EInvalidCast : public Exception {
public:
    EInvalidCast() : Exception("Invalid class typecast") {}
};

// A picture that cannot be read: "Bitmap image is not valid" unless it says more.
class EInvalidGraphic : public Exception {
public:
    EInvalidGraphic() : Exception("Bitmap image is not valid") {}
    // With a message that says what is wrong.
    explicit EInvalidGraphic(std::string message) : Exception(std::move(message)) {}
};

// Drawing on an image that holds no bitmap: "Can only modify an image if it contains a bitmap".
class EInvalidGraphicOperation : public Exception {
public:
    EInvalidGraphicOperation() : Exception("Can only modify an image if it contains a bitmap") {}
};

} // namespace tav
