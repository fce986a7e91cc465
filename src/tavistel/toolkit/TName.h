// TName: the toolkit's short names of frames, steps and sequences. A name holds at most 80
// single-byte characters; a stream stores it in 81 bytes, a length byte and then 80 character
// bytes of which those after the name are zero.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tav {

class TStream;

inline constexpr std::size_t MaxNameLength = 80;
inline constexpr std::size_t NameRecordSize = 1 + MaxNameLength;

// The first 80 characters of Text.
inline std::string CutName(std::string_view Text) {
    return std::string(Text.substr(0, MaxNameLength));
}

// A length byte above 80 counts as 80; the bytes after the name are ignored.
std::string ReadName(TStream& Stream);
std::string NameFromRecord(const unsigned char* Bytes);
// Fills the 81 bytes at Bytes with Name cut to 80 characters.
void NameToRecord(std::string_view Name, unsigned char* Bytes);
void WriteName(TStream& Stream, std::string_view Name);

} // namespace tav
