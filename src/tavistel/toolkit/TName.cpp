/*
 * Turns names into fixed 81-byte records and back. The stream functions move a whole record
 * through a local array and leave its layout to the two record functions.
 */
#include "tavistel/toolkit/TName.h"

#include "tavistel/platform/classes/Streams.h"

#include <algorithm>
#include <array>

namespace tav {

std::string NameFromRecord(const unsigned char* Bytes) {
    std::size_t length = std::min<std::size_t>(Bytes[0], MaxNameLength);
    return std::string(reinterpret_cast<const char*>(Bytes + 1), length);
}

std::string ReadName(TStream& Stream) {
    std::array<unsigned char, NameRecordSize> bytes;
    Stream.ReadBuffer(bytes.data(), bytes.size());
    return NameFromRecord(bytes.data());
}

void NameToRecord(std::string_view Name, unsigned char* Bytes) {
    std::size_t length = std::min(Name.size(), MaxNameLength);
    Bytes[0] = static_cast<unsigned char>(length);
    std::copy_n(Name.begin(), length, Bytes + 1);
    // Zeroing the tail matters because WriteName's array starts uninitialised: for "Walk", byte 0
    // is 4 and bytes 5 to 80 become 0.
    std::fill(Bytes + 1 + length, Bytes + NameRecordSize, 0);
}

void WriteName(TStream& Stream, std::string_view Name) {
    std::array<unsigned char, NameRecordSize> bytes;
    NameToRecord(Name, bytes.data());
    Stream.WriteBuffer(bytes.data(), bytes.size());
}

} // namespace tav
