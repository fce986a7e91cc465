// TObject: the common root of the platform's classes, and the type of an event's Sender.
#pragma once

#include <string_view>

namespace tav {

class TObject {
public:
    virtual ~TObject() = default;
    // The class's name, as stored forms and error messages name it ("TSprite"); every class answers
    // its own.
    virtual std::string_view ClassName() const { return "TObject"; }
};

} // namespace tav
