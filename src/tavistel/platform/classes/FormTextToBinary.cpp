/*
 * Parses a form's text by recursive descent and writes the binary form while parsing, without
 * building a tree of objects. One position, pos_, moves through the text; every parsing method
 * starts at it and leaves it just after what it took. Next skips blanks and shows the coming
 * character without taking it, and that character decides which kind of value follows. Lists are
 * written item by item, while other values are gathered whole and then written. Any error throws
 * at once, with the line worked out from pos_.
 */
#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/classes/FormText.h"
#include "tavistel/platform/classes/FormValue.h"
#include "tavistel/platform/classes/Identifiers.h"

#include <string>

namespace tav {

namespace {

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// The -1 for other characters also covers the '\0' that Next gives at the end, so unclosed binary
// data fails instead of looping.
int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A recursive-descent parser over the whole text; line breaks are whitespace.
class TTextParser {
public:
    TTextParser(std::string_view Text, TStream& Output) : text_(Text), out_(Output) {}

    // The text holds exactly one root object; after its end only blanks may follow.
    void Convert() {
        WriteSignature(out_);
        Object(0);
        SkipBlanks();
        if (pos_ < text_.size()) Fail("text after the final end");
    }

private:
    void Object(int Depth) {
        if (Depth > kMaxFormNesting)
            Fail("objects nested deeper than " + std::to_string(kMaxFormNesting) + " levels");
        std::string keyword = Word();
        if (SameText(keyword, "inherited") || SameText(keyword, "inline"))
            Fail("inherited and inline objects are not supported");
        if (!SameText(keyword, "object")) Fail("expected object but found " + Shown(keyword));
        std::string first = Word();
        std::string name, className = first;
        if (Next() == ':') {
            ++pos_;
            name = first;
            className = Word();
        }
        WriteShortString(out_, className);
        WriteShortString(out_, name);
        bool inProperties = true;
        for (;;) {
            SkipBlanks();
            std::size_t wordStart = pos_;
            std::string word = Word(true);
            char after = Next();
            // Looking at what follows the word lets a property be called end or object: "end = 5"
            // is a property, while end alone closes the object.
            bool isProperty = after == '=' || word.find('.') != std::string::npos;
            if (!isProperty && SameText(word, "end")) break;
            if (!isProperty && SameText(word, "object")) {
                // The first child closes the property list, once; from then on a property is an
                // error, as its list has ended.
                if (inProperties) WriteEndOfList(out_);
                inProperties = false;
                // Goes back to the keyword, because the nested call reads object itself.
                pos_ = wordStart;
                Object(Depth + 1);
                continue;
            }
            if (!inProperties) Fail("property " + word + " after a child object");
            Expect('=', "after property " + word);
            WriteShortString(out_, word);
            Value(Depth);
        }
        // Without children the property list is still open, so two ends are written in a row: one
        // for it and one for the empty list of children.
        if (inProperties) WriteEndOfList(out_);
        WriteEndOfList(out_);
    }

    // Writes the value that comes next, in a property of an object at Depth; a list item by
    // item, as it is parsed.
    void Value(int Depth) {
        char c = Next();
        if (c == '(') {
            ++pos_;
            return List(Depth);
        }
        WriteValue(out_, Scalar());
    }

    TFormValue Scalar() {
        char c = Next();
        if (c == '\'' || c == '#') return TFormValue::OfString(String());
        if (c == '-' || c == '+' || c == '$' || IsDigit(c)) return TFormValue::OfInteger(Integer());
        if (IsLetter(c)) {
            std::string word = Word(true);
            if (SameText(word, "True")) return TFormValue::OfBoolean(true);
            if (SameText(word, "False")) return TFormValue::OfBoolean(false);
            if (SameText(word, "nil")) return {};
            return TFormValue::OfIdent(std::move(word));
        }
        // Steps over the bracket, since Set and Binary start after it; the default case steps back
        // so that the error counts lines up to the character itself.
        ++pos_;
        switch (c) {
        case '[':
            return Set();
        case '{':
            return Binary();
        case '\0':
            Fail("unexpected end of text, a value expected");
        default:
            --pos_;
            Fail(std::string("unexpected character ") + Shown(std::string(1, c)));
        }
    }

    // Pieces that touch are joined by the inner loop, as in 'It''s'#9'tab'. Blanks are skipped
    // only before looking for a +, so pieces on separate lines need one between them.
    std::string String() {
        std::string value;
        for (;;) {
            for (;;) {
                if (pos_ < text_.size() && text_[pos_] == '\'')
                    Quoted(value);
                else if (pos_ < text_.size() && text_[pos_] == '#')
                    value += CharCode();
                else
                    break;
            }
            if (Next() != '+') return value;
            ++pos_;
            char c = Next();
            if (c != '\'' && c != '#') Fail("a string expected after +");
        }
    }

    // Starts at the opening quote. A quote followed by another adds one quote to the value; a
    // single one ends the piece. A line break inside is an error, so a forgotten quote is reported
    // on its own line.
    void Quoted(std::string& Value) {
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r')
                Fail("unterminated string");
            char c = text_[pos_++];
            if (c != '\'')
                Value += c;
            else if (pos_ < text_.size() && text_[pos_] == '\'')
                Value += text_[pos_++];
            else
                return;
        }
    }

    // Takes decimal or hexadecimal codes: #233 and #$E9 give the same byte.
    char CharCode() {
        ++pos_;
        std::int64_t code = Digits(pos_ < text_.size() && text_[pos_] == '$');
        if (code > 255) Fail("character code #" + std::to_string(code) + " above 255");
        return static_cast<char>(code);
    }

    std::int32_t Integer() {
        char sign = text_[pos_];
        if (sign == '-' || sign == '+') ++pos_;
        bool hex = pos_ < text_.size() && text_[pos_] == '$';
        std::int64_t magnitude = Digits(hex);
        // Without this check 1.5 would be read as 1 and the rest would fail later with a less
        // helpful message.
        if (pos_ < text_.size() && (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E'))
            Fail("floating-point values are not supported");
        // $80000005 is a colour: hexadecimal takes all 32 bits.
        std::int64_t value = sign == '-' ? -magnitude : magnitude;
        // $80000005 is 2147483653; less 4294967296 it becomes -2147483643, which has the same 32
        // bits. A decimal 2147483653 is left as it is and fails the range check.
        if (hex && value > 0x7FFFFFFF) value -= std::int64_t{1} << 32;
        if (value < INT32_MIN || value > INT32_MAX) Fail("integer out of range");
        return static_cast<std::int32_t>(value);
    }

    // Decimal digits, or hexadecimal ones after a $; at most 32 bits.
    std::int64_t Digits(bool Hex) {
        if (Hex) ++pos_;
        std::int64_t value = 0;
        std::size_t start = pos_;
        for (; pos_ < text_.size(); ++pos_) {
            int digit =
                Hex ? HexDigit(text_[pos_]) : (IsDigit(text_[pos_]) ? text_[pos_] - '0' : -1);
            if (digit < 0) break;
            value = value * (Hex ? 16 : 10) + digit;
            // Checked after every digit, so that value stays far below the 64-bit limit however
            // many digits follow.
            if (value > 0xFFFFFFFF) Fail("number out of range");
        }
        // Catches a lone sign, $ or #.
        if (pos_ == start) Fail("digits expected");
        return value;
    }

    TFormValue Set() {
        std::vector<std::string> members;
        // The empty set is handled apart, because the loop demands an identifier first; for the
        // same reason a comma before the ] fails.
        if (Next() == ']') {
            ++pos_;
            return TFormValue::OfSet({});
        }
        for (;;) {
            members.push_back(Word());
            char c = Next();
            ++pos_;
            if (c == ']') return TFormValue::OfSet(std::move(members));
            if (c != ',') Fail("expected , or ] in a set");
        }
    }

    TFormValue Binary() {
        std::string bytes;
        for (;;) {
            char c = Next();
            if (c == '}') {
                ++pos_;
                return TFormValue::OfBinary(std::move(bytes));
            }
            int high = HexDigit(c);
            // Both digits of a pair must touch, while blanks may stand between pairs: 7F gives 7 *
            // 16 + 15 = 127, but "7 F" fails, as does an odd digit before the closing brace.
            int low = pos_ + 1 < text_.size() ? HexDigit(text_[pos_ + 1]) : -1;
            if (high < 0 || low < 0) Fail("hexadecimal digit pairs expected in binary data");
            bytes += static_cast<char>(high * 16 + low);
            pos_ += 2;
        }
    }

    // Writes the list's head, its items and then the end mark; items are separated by blanks
    // alone. If the text ends before the parenthesis, the next Value call fails, which ends the
    // loop.
    void List(int Depth) {
        if (Depth >= kMaxFormNesting)
            Fail("lists nested deeper than " + std::to_string(kMaxFormNesting) + " levels");
        TFormValue list;
        list.Type = TValueType::vaList;
        WriteValue(out_, list);
        while (Next() != ')') Value(Depth + 1);
        ++pos_;
        WriteEndOfList(out_);
    }

    // An identifier; with Dotted, dotted parts too ("ThreeD.XDis").
    std::string Word(bool Dotted = false) {
        SkipBlanks();
        std::size_t start = pos_;
        while (pos_ < text_.size() &&
               (IsLetter(text_[pos_]) || IsDigit(text_[pos_]) || (Dotted && text_[pos_] == '.')))
            ++pos_;
        std::string_view word = text_.substr(start, pos_ - start);
        if (!IsValidIdent(word, Dotted)) {
            // Back to the word's start, so that the error names the line where it begins.
            pos_ = start;
            Fail(word.empty() ? "identifier expected"
                              : "invalid identifier " + Shown(std::string(word)));
        }
        if (word.size() > 255) Fail("identifier longer than 255 characters");
        return std::string(word);
    }

    void Expect(char C, const std::string& Where) {
        if (Next() != C) Fail(std::string("expected ") + C + " " + Where);
        ++pos_;
    }

    // The next character after blanks, '\0' at the end of the text.
    char Next() {
        SkipBlanks();
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }

    void SkipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\r' || text_[pos_] == '\n'))
            ++pos_;
    }

    static std::string Shown(const std::string& Word) {
        return Word.empty() ? "nothing" : "'" + Word + "'";
    }

    // Lines are counted only when an error occurs, so parsing keeps no line number. The loop also
    // stops at the text's end, because pos_ may have stepped past it.
    [[noreturn]] void Fail(const std::string& What) const {
        std::size_t line = 1;
        for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i)
            if (text_[i] == '\n') ++line;
        throw EParserError("Line " + std::to_string(line) + ": " + What);
    }

    // A view, not a copy: the text must outlive the parser.
    std::string_view text_;
    TStream& out_;
    std::size_t pos_ = 0;
};

} // namespace

void ObjectTextToBinary(TStream& Input, TStream& Output) {
    // Text held in memory is parsed where it lies.
    const std::int64_t length = Input.Remaining();
    if (const std::uint8_t* inPlace = Input.ReadInPlace(length)) {
        TTextParser({reinterpret_cast<const char*>(inPlace), static_cast<std::size_t>(length)},
                    Output)
            .Convert();
        return;
    }
    // When the stream gives no pointer to its bytes, the rest of it is copied here, and the copy
    // lives until the parsing is done.
    std::string text(static_cast<std::size_t>(length), '\0');
    Input.ReadBuffer(text.data(), length);
    TTextParser(text, Output).Convert();
}

} // namespace tav
