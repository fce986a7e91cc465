// The values of the binary form format and their encoding: one value-type tag, then the
// payload. Integers take the smallest tag that holds them, strings longer than 255 characters
// the long-string tag, binary data a 4-byte length; lists, sets and the property and child
// lists of a component end with a zero byte.
#pragma once

#include "tavistel/platform/classes/Streams.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

enum class TValueType : std::uint8_t {
    vaNull = 0, // ends a list; never a value of its own
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
};

// How deep a form may nest below its root object, objects and lists counted together (a list
// in a property of an object at depth d is at depth d + 1); deeper input is refused, so every
// reader's recursion stays this shallow.
inline constexpr int kMaxFormNesting = 32;

struct TFormValue {
    TValueType Type = TValueType::vaNil;
    std::int32_t Integer = 0;          // vaInt8, vaInt16, vaInt32
    std::string Text;                  // vaString, vaLString, vaIdent; the bytes of vaBinary
    std::vector<std::string> Elements; // vaSet
    // A list's items are never held: readers take them one by one (TFormInput::ReadValueHead),
    // so that a list costs no memory for its length.

    static TFormValue OfInteger(std::int32_t Value);
    static TFormValue OfString(std::string Value);
    static TFormValue OfIdent(std::string Value);
    static TFormValue OfBoolean(bool Value);
    static TFormValue OfSet(std::vector<std::string> Elements);
    static TFormValue OfBinary(std::string Bytes);

    bool IsInteger() const;
    bool IsString() const { return Type == TValueType::vaString || Type == TValueType::vaLString; }
};

// Reads the parts of a binary form from a stream. Offsets in messages count from where the
// form starts. Running out of bytes fails with EReadError "Stream read error"; anything else
// wrong fails with EReadError naming it and its offset.
class TFormInput {
public:
    explicit TFormInput(TStream& Stream);

    std::int64_t Offset();
    void ReadSignature();
    // Consumes the zero byte that ends a list, if it comes next.
    bool EndOfList();
    std::string ReadShortString();
    // The next value in a property of an object at Depth. A list's items are checked and read
    // past, not kept.
    TFormValue ReadValue(int Depth);
    // The same, but a list's items are left to read: each with ReadValue(Depth + 1) or
    // ReadValueHead(Depth + 1) until EndOfList.
    TFormValue ReadValueHead(int Depth);
    [[noreturn]] void Fail(const std::string& What, std::int64_t At) const;

private:
    std::uint8_t ReadByte() { return stream_.ReadLE<std::uint8_t>(); }
    std::string ReadChars(std::int64_t Count);
    std::string ReadLongBytes(std::string_view What);

    TStream& stream_;
    std::int64_t start_;
};

void WriteSignature(TStream& Stream);
// Fails with EStreamError for a text longer than 255 characters.
void WriteShortString(TStream& Stream, std::string_view Text);
// A list value writes only its tag: its items and the end of the list follow.
void WriteValue(TStream& Stream, const TFormValue& Value);
// The zero byte that ends a list.
void WriteEndOfList(TStream& Stream);

} // namespace tav
