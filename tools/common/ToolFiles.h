// Whole files for the command-line tools, read as their bytes arrive and written whole or not
// at all. Faults are EFileError naming the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tav {
class TStream;
}

namespace tav::tools {

// No stored data of this system comes near it; it stops a device or a pipe that never ends.
inline constexpr std::int64_t kMaxFileBytes = std::int64_t{1} << 30;

// The file's bytes, read until it ends: a pipe or a device has no size to trust, and a
// directory is refused. More than kMaxFileBytes fails.
std::string ReadFileBytes(const std::string& Path);

// Puts Bytes into the file at Path: it holds them all afterwards, or, when anything fails
// (a full disk, the file-size limit), still what it held before.
void WriteFileBytes(const std::string& Path, std::string_view Bytes);

// The same for bytes that Produce writes into the stream as they come, so that they need not
// be held in memory first.
void WriteFileWith(const std::string& Path, const std::function<void(TStream&)>& Produce);

} // namespace tav::tools
