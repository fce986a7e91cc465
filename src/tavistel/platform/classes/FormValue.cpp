/*
 * Encodes and decodes the single values of a binary form as a tag byte followed by the payload
 * that tag calls for. The factories pick tag and content together, and WriteValue follows the tag
 * without checking the content against it, so code that fills a TFormValue by hand must keep the
 * two in step. When reading, only the stream position records progress: the TFormInput calls must
 * come in the order of the layout, and a list's items must be consumed up to its zero byte before
 * anything else is read.
 */
#include "tavistel/platform/classes/FormValue.h"

#include "tavistel/platform/classes/Exceptions.h"

namespace tav {

namespace {

constexpr char kSignature[4] = {'T', 'P', 'F', '0'};

std::string Hex2(unsigned Byte) {
    const char* digits = "0123456789ABCDEF";
    return {digits[(Byte >> 4) & 15], digits[Byte & 15]};
}

void WriteType(TStream& Stream, TValueType Type) {
    Stream.WriteLE(static_cast<std::uint8_t>(Type));
}

void WriteLongBytes(TStream& Stream, const std::string& Bytes) {
    Stream.WriteLE(static_cast<std::int32_t>(Bytes.size()));
    Stream.WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
}

} // namespace

TFormValue TFormValue::OfInteger(std::int32_t Value) {
    TFormValue v;
    // The ranges are tried from narrow to wide, so the first match is the smallest: 127 gives
    // vaInt8, 200 gives vaInt16 and 40000 gives vaInt32.
    v.Type = Value >= -128 && Value <= 127       ? TValueType::vaInt8
             : Value >= -32768 && Value <= 32767 ? TValueType::vaInt16
                                                 : TValueType::vaInt32;
    v.Integer = Value;
    return v;
}

TFormValue TFormValue::OfString(std::string Value) {
    TFormValue v;
    // 255 is the largest length the one-byte prefix of a short string can hold; the size counts
    // bytes.
    v.Type = Value.size() <= 255 ? TValueType::vaString : TValueType::vaLString;
    v.Text = std::move(Value);
    return v;
}

TFormValue TFormValue::OfIdent(std::string Value) {
    TFormValue v;
    v.Type = TValueType::vaIdent;
    v.Text = std::move(Value);
    return v;
}

TFormValue TFormValue::OfBoolean(bool Value) {
    TFormValue v;
    v.Type = Value ? TValueType::vaTrue : TValueType::vaFalse;
    return v;
}

TFormValue TFormValue::OfSet(std::vector<std::string> Elements) {
    TFormValue v;
    v.Type = TValueType::vaSet;
    v.Elements = std::move(Elements);
    return v;
}

TFormValue TFormValue::OfBinary(std::string Bytes) {
    TFormValue v;
    v.Type = TValueType::vaBinary;
    v.Text = std::move(Bytes);
    return v;
}

bool TFormValue::IsInteger() const {
    return Type == TValueType::vaInt8 || Type == TValueType::vaInt16 || Type == TValueType::vaInt32;
}

TFormInput::TFormInput(TStream& Stream) : stream_(Stream), start_(Stream.Position()) {}

std::int64_t TFormInput::Offset() {
    return stream_.Position() - start_;
}

void TFormInput::Fail(const std::string& What, std::int64_t At) const {
    throw EReadError(What + " at offset " + std::to_string(At));
}

void TFormInput::ReadSignature() {
    char signature[4];
    stream_.ReadBuffer(signature, 4);
    if (std::string_view(signature, 4) != std::string_view(kSignature, 4))
        Fail("Invalid stream format: no TPF0 signature", 0);
}

bool TFormInput::EndOfList() {
    if (ReadByte() == 0) return true;
    // The byte was the start of the next item, a tag or a name's length, so it is put back; the
    // stream must be able to seek.
    stream_.Seek(-1, TSeekOrigin::soCurrent);
    return false;
}

std::string TFormInput::ReadChars(std::int64_t Count) {
    // Checked before the buffer is allocated, so a corrupt length fails instead of asking for up
    // to 2 GB of memory.
    if (Count > stream_.Remaining()) throw EReadError();
    std::string text(static_cast<std::size_t>(Count), '\0');
    stream_.ReadBuffer(text.data(), Count);
    return text;
}

std::string TFormInput::ReadShortString() {
    return ReadChars(ReadByte());
}

std::string TFormInput::ReadLongBytes(std::string_view What) {
    std::int64_t at = Offset();
    std::int32_t length = stream_.ReadLE<std::int32_t>();
    // A negative length would get past the check in ReadChars and turn into a huge size there.
    if (length < 0)
        Fail("Negative length " + std::to_string(length) + " of " + std::string(What), at);
    return ReadChars(length);
}

TFormValue TFormInput::ReadValue(int Depth) {
    TFormValue v = ReadValueHead(Depth);
    if (v.Type == TValueType::vaList)
        while (!EndOfList()) ReadValue(Depth + 1);
    return v;
}

TFormValue TFormInput::ReadValueHead(int Depth) {
    std::int64_t at = Offset();
    std::uint8_t tag = ReadByte();
    TFormValue v;
    v.Type = static_cast<TValueType>(tag);
    switch (v.Type) {
    case TValueType::vaList:
        // The list itself sits one level below Depth: at Depth 31 it is level 32 and passes, at 32
        // it is refused.
        if (Depth >= kMaxFormNesting)
            Fail("Lists nested deeper than " + std::to_string(kMaxFormNesting) + " levels", at);
        break;
    case TValueType::vaInt8:
        v.Integer = stream_.ReadLE<std::int8_t>();
        break;
    case TValueType::vaInt16:
        v.Integer = stream_.ReadLE<std::int16_t>();
        break;
    case TValueType::vaInt32:
        v.Integer = stream_.ReadLE<std::int32_t>();
        break;
    case TValueType::vaString:
    case TValueType::vaIdent:
        v.Text = ReadShortString();
        break;
    case TValueType::vaLString:
        v.Text = ReadLongBytes("a string");
        break;
    case TValueType::vaBinary:
        v.Text = ReadLongBytes("binary data");
        break;
    case TValueType::vaSet:
        // An empty string is the same zero byte that WriteEndOfList writes, so it ends the set and
        // cannot be an element.
        for (std::string element = ReadShortString(); !element.empty(); element = ReadShortString())
            v.Elements.push_back(std::move(element));
        break;
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil:
        break;
    // Catches vaNull, the unused tag 5 and everything above 13; tag 5 is reported as $05.
    default:
        Fail("Unknown value tag $" + Hex2(tag), at);
    }
    return v;
}

void WriteSignature(TStream& Stream) {
    Stream.WriteBuffer(kSignature, 4);
}

void WriteShortString(TStream& Stream, std::string_view Text) {
    // Checked before anything is written: cut to one byte, a length of 256 would become 0 and read
    // as the end of a list.
    if (Text.size() > 255)
        throw EStreamError("Name too long for a form stream: " + std::string(Text.substr(0, 40)) +
                           "...");
    Stream.WriteLE(static_cast<std::uint8_t>(Text.size()));
    Stream.WriteBuffer(Text.data(), static_cast<std::int64_t>(Text.size()));
}

void WriteEndOfList(TStream& Stream) {
    Stream.WriteLE<std::uint8_t>(0);
}

void WriteValue(TStream& Stream, const TFormValue& Value) {
    WriteType(Stream, Value.Type);
    switch (Value.Type) {
    case TValueType::vaInt8:
        Stream.WriteLE(static_cast<std::int8_t>(Value.Integer));
        break;
    case TValueType::vaInt16:
        Stream.WriteLE(static_cast<std::int16_t>(Value.Integer));
        break;
    case TValueType::vaInt32:
        Stream.WriteLE(Value.Integer);
        break;
    case TValueType::vaString:
    case TValueType::vaIdent:
        WriteShortString(Stream, Value.Text);
        break;
    case TValueType::vaLString:
    case TValueType::vaBinary:
        WriteLongBytes(Stream, Value.Text);
        break;
    case TValueType::vaSet:
        for (const std::string& element : Value.Elements) WriteShortString(Stream, element);
        WriteEndOfList(Stream);
        break;
    // True, false, nil and lists need no more than the tag here.
    default:
        break;
    }
}

} // namespace tav
