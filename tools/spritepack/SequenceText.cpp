/*
 * Converts sequence lists to and from text. ParseSequences cuts the text into lines and gives each
 * to a TLine, which hands out its words from left to right, so the order of the calls is the
 * grammar. A sequence line opens a sequence and the step lines after it join that one.
 * PrintSequences goes the other way, and its helpers QuoteName and DelayText must write only what
 * TLine's Name and Delay accept. A change to one side needs the same change on the other.
 */
#include "tools/spritepack/SequenceText.h"

#include "tavistel/toolkit/TName.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace tav::spritepack {

namespace {

int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

// The words of one line: bare words, and quoted names with their escapes resolved.
class TLine {
public:
    TLine(std::string_view Text, int Number) : text_(Text), number_(Number) {}

    [[noreturn]] void Fail(const std::string& What) const {
        throw ETextError("line " + std::to_string(number_) + ": " + What);
    }

    // A # starts a comment only where a word could begin: "0.25 # slow" ends after the number, but
    // "0.25#slow" is one word, which Delay refuses.
    bool AtEnd() {
        SkipSpace();
        return at_ >= text_.size() || text_[at_] == '#';
    }

    // Never returns an empty word, because AtEnd has already stopped at a character that is
    // neither space nor #.
    std::string Word(const char* What) {
        if (AtEnd()) Fail(std::string("expected ") + What);
        std::size_t start = at_;
        while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
        return std::string(text_.substr(start, at_ - start));
    }

    // Inside the quotes spaces and # are ordinary characters. On return the cursor is just past
    // the closing quote.
    std::string Name(const char* What) {
        if (AtEnd() || text_[at_] != '"') Fail(std::string("expected ") + What + " in quotes");
        std::string name;
        for (++at_;; ++at_) {
            if (at_ >= text_.size()) Fail(std::string("unterminated ") + What);
            char c = text_[at_];
            if (c == '"') break;
            if (c != '\\') {
                name += c;
                continue;
            }
            // A backslash as the last character of the line has nothing to escape.
            if (++at_ >= text_.size()) Fail(std::string("unterminated ") + What);
            c = text_[at_];
            if (c == '"' || c == '\\') {
                name += c;
            } else if (c == 'x' && at_ + 2 < text_.size() && HexDigit(text_[at_ + 1]) >= 0 &&
                       HexDigit(text_[at_ + 2]) >= 0) {
                // \x41 gives 4 * 16 + 1 = 65, the letter A. The cursor then skips both digits, and
                // the loop's own step passes the x.
                name += static_cast<char>(HexDigit(text_[at_ + 1]) * 16 + HexDigit(text_[at_ + 2]));
                at_ += 2;
            } else {
                Fail(std::string("unknown escape \\") + c + " in " + What);
            }
        }
        ++at_;
        // Counted after the escapes are resolved, so \x41 is one character.
        if (name.size() > MaxNameLength)
            Fail(std::string(What) + " longer than " + std::to_string(MaxNameLength) +
                 " characters");
        return name;
    }

    int Move(const char* What) {
        std::string word = Word(What);
        char* end = nullptr;
        long value = std::strtol(word.c_str(), &end, 10);
        // strtol stops at the first character it can't use, so "3.5" leaves ".5" and fails. A
        // number too big for long comes back as the nearest limit, which the range test refuses as
        // well.
        if (word.empty() || *end || value < std::numeric_limits<std::int16_t>::min() ||
            value > std::numeric_limits<std::int16_t>::max())
            Fail(std::string(What) + " must be a whole number from -32768 to 32767, not " + word);
        return static_cast<int>(value);
    }

    Real6 Delay() {
        std::string word = Word("a delay");
        if (word.rfind("raw:", 0) == 0) {
            std::array<std::uint8_t, 6> bytes;
            // Four characters of "raw:" and two digits for each of six bytes.
            if (word.size() != 4 + 12) Fail("raw delay needs 12 hexadecimal digits: " + word);
            for (std::size_t i = 0; i < 6; ++i) {
                // Byte 1, for example, comes from word[6] and word[7].
                int high = HexDigit(word[4 + 2 * i]), low = HexDigit(word[5 + 2 * i]);
                if (high < 0 || low < 0) Fail("raw delay needs 12 hexadecimal digits: " + word);
                bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
            }
            return Real6::FromBytes(bytes);
        }
        // Decimal only: no hexadecimal, infinity or NaN spellings.
        bool plain = !word.empty();
        for (char c : word)
            plain = plain && (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                              c == '+' || c == 'e' || c == 'E');
        char* end = nullptr;
        long double value = plain ? std::strtold(word.c_str(), &end) : 0;
        // end is set only when strtold ran, so plain has to be tested first. The test of *end
        // catches words made of allowed characters that are not numbers: "1e" stops at the e, and
        // "-" converts nothing.
        if (!plain || *end) Fail("delay must be a number of seconds, not " + word);
        try {
            return Real6::FromExtended(value);
        } catch (const Exception& e) {
            // Rethrown as a text fault to give it the line number. Fail does not return, so the
            // function has no path without a value.
            Fail("delay " + word + ": " + e.Message());
        }
    }

    void ExpectEnd() {
        if (!AtEnd()) Fail("unexpected " + Word("more"));
    }

private:
    // A carriage return counts as space too, so lines ending in \r\n read like those ending in \n.
    void SkipSpace() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }

    std::string_view text_;
    int number_;
    std::size_t at_ = 0;
};

} // namespace

// Adds to whatever List already holds. If a line fails, the sequences and steps added before the
// fault stay in List.
void ParseSequences(std::string_view Text, TSequenceList& List) {
    TSequence* current = nullptr;
    int number = 0;
    while (!Text.empty()) {
        std::size_t end = Text.find('\n');
        std::string_view text = Text.substr(0, end);
        // Without a final newline the last line runs to the end of Text, and the empty view ends
        // the loop.
        Text = end == std::string_view::npos ? std::string_view() : Text.substr(end + 1);
        // Blank and comment lines are counted as well, so the number in a message is the line's
        // place in the text.
        TLine line(text, ++number);
        if (line.AtEnd()) continue;
        std::string keyword = line.Word("a keyword");
        if (keyword == "sequence") {
            // The stored count is a signed 16-bit number, so one more sequence could not be saved.
            // Steps have the same limit.
            if (List.Count() == std::numeric_limits<std::int16_t>::max())
                line.Fail("more than 32767 sequences");
            auto sequence = std::make_unique<TSequence>(List.Sprite());
            sequence->SetName(line.Name("sequence name"));
            // Taken before the move empties the pointer; List owns the sequence from then on, and
            // current only refers to it.
            current = sequence.get();
            List.Add(std::move(sequence));
        } else if (keyword == "step") {
            if (!current) line.Fail("step before the first sequence");
            if (current->Count() == std::numeric_limits<std::int16_t>::max())
                line.Fail("more than 32767 steps");
            auto step = std::make_unique<TFrameRef>(List.Sprite());
            // Each setter consumes the next word, so these calls must keep the order of the line.
            step->SetFrameName(line.Name("frame name"));
            step->SetDX(line.Move("DX"));
            step->SetDY(line.Move("DY"));
            step->SetDZ(line.Move("DZ"));
            step->SetDelay(line.Delay());
            current->Add(std::move(step));
        } else {
            line.Fail("expected sequence or step, not " + keyword);
        }
        line.ExpectEnd();
    }
}

// Bytes from 0x20 to 0x7E stay as they are, apart from the quote and backslash; others become
// \xHH. A newline turns into \x0A, so a name cannot break its line.
std::string QuoteName(std::string_view Name) {
    std::string quoted = "\"";
    for (char c : Name) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Backslash, x, two digits and the closing zero.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

// Tries one more digit at a time until the text converts back to an equal Real6. For 0.25 one
// digit gives 0.2, which differs, and two give 0.25.
std::string DelayText(const Real6& Delay) {
    long double value = Delay.ToExtended();
    for (int digits = 1; digits <= 21; ++digits) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*Lg", digits, value);
        try {
            if (Real6::FromExtended(std::strtold(text, nullptr)) == Delay) return text;
        } catch (const Exception&) {
            // rounded beyond the largest real: more digits
        }
    }
    std::string raw = "raw:";
    for (std::uint8_t byte : Delay.Bytes()) {
        char hex[3];
        // Padded to two digits, since Delay insists on exactly twelve.
        std::snprintf(hex, sizeof hex, "%02X", byte);
        raw += hex;
    }
    return raw;
}

std::string PrintSequences(const TSequenceList& List) {
    std::string text;
    for (int i = 0; i < List.Count(); ++i) {
        const TSequence& sequence = *List.Sequences(i);
        text += "sequence " + QuoteName(sequence.Name()) + "\n";
        for (int j = 0; j < sequence.Count(); ++j) {
            const TFrameRef& step = *sequence.Steps(j);
            // Same order as the setters in ParseSequences.
            text += "  step " + QuoteName(step.FrameName()) + " " + std::to_string(step.DX()) +
                    " " + std::to_string(step.DY()) + " " + std::to_string(step.DZ()) + " " +
                    DelayText(step.Delay()) + "\n";
        }
    }
    return text;
}

} // namespace tav::spritepack
