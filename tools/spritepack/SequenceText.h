// The text form of a sequence list, one line per sequence and per step:
//
//   # comment
//   sequence "Walk"
//     step "TEKST01" 3 -2 0 0.25
//
// A step gives its frame name, DX, DY and DZ, and its delay in seconds (or raw:XXXXXXXXXXXX, the
// six stored bytes in hexadecimal). Names are quoted; \" \\ and \xHH stand for a quote, a
// backslash and any byte. README.md describes it in full.
#pragma once

#include "tavistel/toolkit/Sprsqnce.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace tav::spritepack {

// A fault of the text: its message names the line ("line 3: ...").
class ETextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends the sequences that Text describes to List, their steps linked to List's sprite.
void ParseSequences(std::string_view Text, TSequenceList& List);
// The text that ParseSequences reads back into the same list.
std::string PrintSequences(const TSequenceList& List);

// A name in double quotes with the escapes above.
std::string QuoteName(std::string_view Name);
// A delay as the shortest decimal that gives the same six bytes, else in raw form.
std::string DelayText(const Real6& Delay);

} // namespace tav::spritepack
