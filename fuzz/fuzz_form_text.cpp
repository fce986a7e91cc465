// Text forms from outside: the conversion to the binary format may refuse the input with
// EParserError, nothing else. What it accepts must convert to text and back to the same bytes.
#include "fuzz/FormConvert.h"
#include "tavistel/platform/classes/Exceptions.h"

#include <cstdint>
#include <vector>

using tav::fuzz::Convert;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    std::vector<std::uint8_t> binary;
    try {
        binary = Convert({Data, Data + Size}, false);
    } catch (const tav::EParserError&) {
        return 0;
    }
    if (Convert(Convert(binary, true), false) != binary) __builtin_trap();
    return 0;
}
