#include "tavistel/platform/classes/FormText.h"
#include "tavistel/platform/classes/FormValue.h"
#include "tavistel/platform/classes/Identifiers.h"

#include <string>

namespace tav {

namespace {

std::string Quoted(std::string_view Text) {
    if (Text.empty()) return "''";
    std::string out;
    bool quoted = false;
    for (char ch : Text) {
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

class TTextWriter {
public:
    explicit TTextWriter(TFormInput& Input) : in_(Input) {}

    std::string Convert() {
        in_.ReadSignature();
        Object(0);
        return std::move(out_);
    }

private:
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
            TFormValue value = in_.ReadValue();
            Line(Depth + 1, property + " = " + Value(value, Depth + 1, at));
        }
        while (!in_.EndOfList()) Object(Depth + 1);
        Line(Depth, "end");
    }

    std::string Value(const TFormValue& V, int Depth, std::int64_t At) {
        switch (V.Type) {
        case TValueType::vaInt8:
        case TValueType::vaInt16:
        case TValueType::vaInt32:
            return std::to_string(V.Integer);
        case TValueType::vaString:
        case TValueType::vaLString:
            return Quoted(V.Text);
        case TValueType::vaIdent:
            if (!IsValidIdent(V.Text, true)) in_.Fail("Invalid identifier value", At);
            return V.Text;
        case TValueType::vaFalse:
            return "False";
        case TValueType::vaTrue:
            return "True";
        case TValueType::vaNil:
            return "nil";
        case TValueType::vaSet: {
            std::string text = "[";
            for (const std::string& element : V.Elements) {
                if (!IsValidIdent(element, false)) in_.Fail("Invalid set member", At);
                text += (text.size() > 1 ? ", " : "") + element;
            }
            return text + "]";
        }
        case TValueType::vaBinary:
            return Binary(V.Text, Depth);
        case TValueType::vaList: {
            std::string text = "(";
            for (const TFormValue& item : V.Items)
                text += "\n" + Indent(Depth + 1) + Value(item, Depth + 1, At);
            return text + ")";
        }
        default:
            return {};
        }
    }

    static std::string Binary(std::string_view Bytes, int Depth) {
        constexpr std::size_t kBytesPerLine = 32;
        const char* digits = "0123456789ABCDEF";
        std::string text = "{";
        for (std::size_t i = 0; i < Bytes.size(); ++i) {
            if (i % kBytesPerLine == 0) text += "\n" + Indent(Depth + 1);
            auto b = static_cast<unsigned char>(Bytes[i]);
            text += digits[b >> 4];
            text += digits[b & 15];
        }
        return text + "\n" + Indent(Depth) + "}";
    }

    static std::string Indent(int Depth) {
        return std::string(static_cast<std::size_t>(Depth) * 2, ' ');
    }

    void Line(int Depth, const std::string& Text) { out_ += Indent(Depth) + Text + "\n"; }

    TFormInput& in_;
    std::string out_;
};

} // namespace

void ObjectBinaryToText(TStream& Input, TStream& Output) {
    TFormInput in(Input);
    std::string text = TTextWriter(in).Convert();
    Output.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

} // namespace tav
