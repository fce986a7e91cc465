// A form file held in memory for the tools, binary or text: its components and their
// properties as they are stored, found by name, and a binary property set anew with every
// other byte kept as it was.
#pragma once

#include "tavistel/platform/classes/FormValue.h"

#include <string>
#include <string_view>
#include <vector>

namespace tav::spritepack {

struct TStoredProperty {
    std::string Name; // "FrameList.Data"
    TFormValue Value;
    std::size_t ValueStart = 0; // where the value lies in the binary form
    std::size_t ValueEnd = 0;
};

struct TStoredComponent {
    std::string ClassName;
    std::string Name;
    std::vector<TStoredProperty> Properties; // in stream order
    std::size_t PropertiesEnd = 0;           // the zero byte that ends them

    // The property of that name, letter case aside, or null.
    const TStoredProperty* Find(std::string_view Property) const;
};

class TStoredForm {
public:
    // A binary form starts with "TPF0"; anything else is read as a text form. Fails with
    // EParserError for text that does not convert, EReadError for a binary form that does not
    // read, and for bytes after the form's end.
    explicit TStoredForm(std::string_view Bytes);

    bool IsText() const { return text_; }
    // Every component in stream order: the root, then each component before its children.
    const std::vector<TStoredComponent>& Components() const { return components_; }
    // The component of that name, letter case aside, or null.
    const TStoredComponent* Find(std::string_view Name) const;

    // Gives the binary property Property of the component Name the value Data: in place of
    // the value it has, or after the component's other properties when it has none. The
    // component must exist.
    void SetBinary(std::string_view Name, std::string_view Property, std::string_view Data);

    // The form as a file of its own kind: binary, or text as the form converter writes it.
    std::string Bytes() const;

private:
    void Walk();

    bool text_ = false;
    std::string binary_;
    std::vector<TStoredComponent> components_;
};

} // namespace tav::spritepack
