/*
 * Turns a binary form into text in one recursive pass: each component's properties are written
 * first, then its child components at a deeper indentation. Values are read one head at a time and
 * turned into text at once, with list items fetched only when their turn comes. All output
 * collects in one buffer that is handed to the stream when it is full and once more at the end.
 * Names are checked before they are written, so that a malformed one stops the conversion with its
 * offset.
 */
#include "tavistel/platform/classes/FormText.h"
#include "tavistel/platform/classes/FormValue.h"
#include "tavistel/platform/classes/Identifiers.h"

#include <string>

namespace tav {

namespace {

// The flag quoted tells whether a quote is open, and a quote is written only where printable and
// other characters meet. For It's, a tab and tab, the tab closes the first piece, giving
// 'It''s'#9'tab'.
std::string Quoted(std::string_view Text) {
    if (Text.empty()) return "''";
    std::string out;
    bool quoted = false;
    for (char ch : Text) {
        // As a signed char, 233 would be negative and come out as #-23.
        auto c = static_cast<unsigned char>(ch);
        bool printable = c >= 32 && c < 127;
        if (printable != quoted) {
            out += '\'';
            quoted = printable;
        }
        if (!printable)
            out += '#' + std::to_string(c);
        else if (c == '\'')
            out += "''";
        else
            out += ch;
    }
    if (quoted) out += '\'';
    return out;
}

// Writes the text as the values come, a buffer at a time, so that it holds no more than the
// value being written: a list is written item by item as it is read.
class TTextWriter {
public:
    TTextWriter(TFormInput& Input, TStream& Output) : in_(Input), output_(Output) {}

    void Convert() {
        in_.ReadSignature();
        Object(0);
        // Writes what is left below the buffer's threshold; a small form reaches the output only
        // here.
        Flush();
    }

private:
    // Reads two lists in a row, properties and then children, each with an end of its own. The
    // offset at is taken before each read, so that a failure names where the faulty item starts.
    void Object(int Depth) {
        std::int64_t at = in_.Offset();
        if (Depth > kMaxFormNesting)
            in_.Fail("Components nested deeper than " + std::to_string(kMaxFormNesting) + " levels",
                     at);
        std::string className = in_.ReadShortString();
        std::string name = in_.ReadShortString();
        if (!IsValidIdent(className, false) || !(name.empty() || IsValidIdent(name, false)))
            in_.Fail("Invalid class or component name", at);
        Line(Depth, "object " + (name.empty() ? className : name + ": " + className));
        while (!in_.EndOfList()) {
            at = in_.Offset();
            std::string property = in_.ReadShortString();
            if (!IsValidIdent(property, true)) in_.Fail("Invalid property name", at);
            Put(Indent(Depth + 1));
            Put(property);
            Put(" = ");
            Value(in_.ReadValueHead(Depth), Depth + 1, at);
            Put("\n");
        }
        while (!in_.EndOfList()) Object(Depth + 1);
        Line(Depth, "end");
    }

    // V's text at indentation Depth; a list's items come from the input as they are written.
    void Value(const TFormValue& V, int Depth, std::int64_t At) {
        switch (V.Type) {
        case TValueType::vaInt8:
        case TValueType::vaInt16:
        case TValueType::vaInt32:
            return Put(std::to_string(V.Integer));
        case TValueType::vaString:
        case TValueType::vaLString:
            return Put(Quoted(V.Text));
        case TValueType::vaIdent:
            if (!IsValidIdent(V.Text, true)) in_.Fail("Invalid identifier value", At);
            return Put(V.Text);
        case TValueType::vaFalse:
            return Put("False");
        case TValueType::vaTrue:
            return Put("True");
        case TValueType::vaNil:
            return Put("nil");
        case TValueType::vaSet: {
            Put("[");
            for (std::size_t i = 0; i < V.Elements.size(); ++i) {
                if (!IsValidIdent(V.Elements[i], false)) in_.Fail("Invalid set member", At);
                if (i > 0) Put(", ");
                Put(V.Elements[i]);
            }
            return Put("]");
        }
        case TValueType::vaBinary:
            return Binary(V.Text, Depth);
        // The closing parenthesis follows the last item on its line, and an empty list gives ().
        case TValueType::vaList: {
            Put("(");
            // Items are at the list's depth of nesting: Depth counts the object's level too.
            while (!in_.EndOfList()) {
                Put("\n");
                Put(Indent(Depth + 1));
                Value(in_.ReadValueHead(Depth), Depth + 1, At);
            }
            return Put(")");
        }
        default:
            return;
        }
    }

    // A new line starts at every index divisible by 32, so 33 bytes take two lines. Byte 7F gives
    // digits[7] and digits[15].
    void Binary(std::string_view Bytes, int Depth) {
        constexpr std::size_t kBytesPerLine = 32;
        const char* digits = "0123456789ABCDEF";
        Put("{");
        for (std::size_t i = 0; i < Bytes.size(); ++i) {
            if (i % kBytesPerLine == 0) {
                Put("\n");
                Put(Indent(Depth + 1));
            }
            // Unsigned, so that the shift gives an index from 0 to 15 for bytes above 127 too.
            auto b = static_cast<unsigned char>(Bytes[i]);
            const char pair[2] = {digits[b >> 4], digits[b & 15]};
            Put(std::string_view(pair, 2));
        }
        Put("\n");
        Put(Indent(Depth));
        Put("}");
    }

    static std::string Indent(int Depth) {
        return std::string(static_cast<std::size_t>(Depth) * 2, ' ');
    }

    void Line(int Depth, const std::string& Text) {
        Put(Indent(Depth));
        Put(Text);
        Put("\n");
    }

    void Put(std::string_view Text) {
        buffer_ += Text;
        if (buffer_.size() >= kBufferBytes) Flush();
    }

    void Flush() {
        output_.WriteBuffer(buffer_.data(), static_cast<std::int64_t>(buffer_.size()));
        buffer_.clear();
    }

    // A threshold, not a limit: the buffer passes 65536 bytes by as much as the last piece put in.
    static constexpr std::size_t kBufferBytes = 1 << 16;
    TFormInput& in_;
    TStream& output_;
    std::string buffer_;
};

} // namespace

void ObjectBinaryToText(TStream& Input, TStream& Output) {
    TFormInput in(Input);
    TTextWriter(in, Output).Convert();
}

} // namespace tav
