/*
 * Keeps a form as binary bytes plus an index of its components, whose properties record where
 * their values lie in those bytes. Text input is converted to binary first and converted back only
 * when Bytes is asked for. An edit splices the bytes directly and then walks them again, because
 * the offsets hold only for the binary_ they were read from.
 */
#include "tools/spritepack/StoredForm.h"

#include "tavistel/platform/classes/FormText.h"
#include "tavistel/platform/classes/Identifiers.h"

#include <stdexcept>

namespace tav::spritepack {

namespace {

std::string StreamBytes(const TMemoryStream& Stream) {
    return std::string(Stream.Bytes().begin(), Stream.Bytes().end());
}

void ReadComponent(TFormInput& Input, int Depth, std::vector<TStoredComponent>& Components) {
    // The root is at depth 0; the limit keeps a malformed form from recursing without bound.
    if (Depth > kMaxFormNesting) Input.Fail("Components nested too deep", Input.Offset());
    TStoredComponent component;
    component.ClassName = Input.ReadShortString();
    component.Name = Input.ReadShortString();
    for (;;) {
        // Noted before EndOfList passes the end mark, so PropertiesEnd is where a further property
        // can be inserted.
        const std::int64_t at = Input.Offset();
        if (Input.EndOfList()) {
            component.PropertiesEnd = static_cast<std::size_t>(at);
            break;
        }
        TStoredProperty property;
        property.Name = Input.ReadShortString();
        property.ValueStart = static_cast<std::size_t>(Input.Offset());
        property.Value = Input.ReadValue(Depth);
        property.ValueEnd = static_cast<std::size_t>(Input.Offset());
        component.Properties.push_back(std::move(property));
    }
    // Added before its children, which puts the components in stream order. It is moved from here
    // and must not be used afterwards.
    Components.push_back(std::move(component));
    while (!Input.EndOfList()) ReadComponent(Input, Depth + 1, Components);
}

} // namespace

const TStoredProperty* TStoredComponent::Find(std::string_view Property) const {
    for (const TStoredProperty& property : Properties)
        if (SameText(property.Name, Property)) return &property;
    return nullptr;
}

// Anything that does not begin with the binary signature, even empty input, is taken as text.
TStoredForm::TStoredForm(std::string_view Bytes) : text_(Bytes.substr(0, 4) != "TPF0") {
    if (text_) {
        TReadOnlyMemoryStream in(Bytes.data(), Bytes.size());
        TMemoryStream binary;
        ObjectTextToBinary(in, binary);
        binary_ = StreamBytes(binary);
    } else {
        binary_ = std::string(Bytes);
    }
    Walk();
}

// Rebuilds components_, so pointers from an earlier Find are no longer valid.
void TStoredForm::Walk() {
    components_.clear();
    TReadOnlyMemoryStream stream(binary_.data(), binary_.size());
    TFormInput input(stream);
    input.ReadSignature();
    ReadComponent(input, 0, components_);
    // Bytes after the root component are a fault, not ignored.
    if (stream.Remaining() > 0)
        input.Fail("The form ends before the last " + std::to_string(stream.Remaining()) + " bytes",
                   input.Offset());
}

// The first match in stream order, or null.
const TStoredComponent* TStoredForm::Find(std::string_view Name) const {
    for (const TStoredComponent& component : components_)
        if (SameText(component.Name, Name)) return &component;
    return nullptr;
}

void TStoredForm::SetBinary(std::string_view Name, std::string_view Property,
                            std::string_view Data) {
    const TStoredComponent* component = Find(Name);
    if (!component) throw std::invalid_argument("no component " + std::string(Name));
    TMemoryStream encoded;
    const TStoredProperty* old = component->Find(Property);
    // An existing property keeps its name in place; only a new one needs its name written before
    // the value.
    if (!old) WriteShortString(encoded, Property);
    WriteValue(encoded, TFormValue::OfBinary(std::string(Data)));
    // An old value at 40 to 52 gives up those 12 bytes. For a new property both ends are equal, so
    // nothing is cut.
    const std::size_t from = old ? old->ValueStart : component->PropertiesEnd;
    const std::size_t to = old ? old->ValueEnd : component->PropertiesEnd;
    binary_ = binary_.substr(0, from) + StreamBytes(encoded) + binary_.substr(to);
    // Everything behind the splice may have shifted.
    Walk();
}

std::string TStoredForm::Bytes() const {
    if (!text_) return binary_;
    TReadOnlyMemoryStream in(binary_.data(), binary_.size());
    TMemoryStream text;
    ObjectBinaryToText(in, text);
    return StreamBytes(text);
}

} // namespace tav::spritepack
