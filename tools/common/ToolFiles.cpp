#include "tools/common/ToolFiles.h"

#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/classes/Streams.h"
#include "tools/common/ToolMain.h"

namespace tav::tools {

namespace {

// What a failed open, create or write says about the file, without naming it again.
[[noreturn]] void Fail(const std::string& Path, const EStreamError& Error) {
    if (const auto* file = dynamic_cast<const EFileStreamError*>(&Error))
        throw EFileError{Path, file->Action() + ": " + file->Reason()};
    throw EFileError{Path, Error.Message()};
}

} // namespace

std::string ReadFileBytes(const std::string& Path) {
    try {
        TFileStream file(Path, TFileMode::fmOpenRead);
        std::string bytes;
        constexpr std::int64_t kChunk = 1 << 16;
        for (;;) {
            const std::size_t at = bytes.size();
            if (static_cast<std::int64_t>(at) >= kMaxFileBytes)
                throw EFileError{Path, "longer than " + std::to_string(kMaxFileBytes) +
                                           " bytes; no stored data is that large"};
            bytes.resize(at + kChunk);
            const std::int64_t got = file.Read(bytes.data() + at, kChunk);
            bytes.resize(at + static_cast<std::size_t>(got));
            if (got == 0) return bytes;
        }
    } catch (const EStreamError& e) {
        Fail(Path, e);
    }
}

void WriteFileBytes(const std::string& Path, std::string_view Bytes) {
    try {
        TFileStream file(Path, TFileMode::fmCreate);
        // A short write is Commit's to report, with the system's reason.
        file.Write(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
        file.Commit();
    } catch (const EStreamError& e) {
        Fail(Path, e);
    }
}

} // namespace tav::tools
