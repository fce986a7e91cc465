// Whether bytes look like a frame list's or a sequence list's "Data". The formats have no
// magic number, and their readers take what they can (a count of -1 reads as an empty list, a
// sequence list's reader reads a frame list as a few odd sequences), so the tools check the
// shape first: counts that are not negative, records and names that fit, and every byte used.
#pragma once

#include "tavistel/platform/classes/Exceptions.h"

#include <string_view>

namespace tav::spritepack {

// Bytes of another kind; the message says what was found ("not a sequence list: sequence 1
// claims 3084 steps of 93 bytes, but 200 bytes follow").
class EDataShape : public Exception {
public:
    using Exception::Exception;
};

// A frame count from 0 to 32767; frame records whose test byte is 0 and whose names hold at
// most 80 characters; then, for at least one frame, the strip's length and exactly that many
// bytes. An empty list ends after its count or after four zero bytes (an empty strip).
void CheckFrameListShape(std::string_view Data);

// A sequence count from 0 to 32767; sequence records whose names hold at most 80 characters,
// each with a step count from 0 to 32767 and that many step records (93 bytes with DZ, 91
// without), and nothing after the last.
void CheckSequenceListShape(std::string_view Data, bool StepsHaveDZ);

} // namespace tav::spritepack
