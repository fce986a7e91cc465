#include "tools/common/ToolFiles.h"

#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/classes/Streams.h"
#include "tools/common/ToolMain.h"

#include <memory>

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
        // A file that has a size is read into one block of it; a pipe's bytes grow the block.
        const std::int64_t size = file.Size();
        if (size > 0 && size < kMaxFileBytes) bytes.reserve(static_cast<std::size_t>(size) + 1);
        constexpr std::int64_t kChunk = 1 << 16;
        for (;;) {
            const std::size_t at = bytes.size();
            if (static_cast<std::int64_t>(at) >= kMaxFileBytes)
                throw EFileError{Path, "longer than " + std::to_string(kMaxFileBytes) +
                                           " bytes; no stored data is that large"};
            // Into the room the block has, so that a file of known size is read in place.
            const std::size_t room = bytes.capacity() > at ? bytes.capacity() - at : kChunk;
            bytes.resize(at + room);
            const std::int64_t got = file.Read(bytes.data() + at, static_cast<std::int64_t>(room));
            bytes.resize(at + static_cast<std::size_t>(got));
            if (got == 0) return bytes;
        }
    } catch (const EStreamError& e) {
        Fail(Path, e);
    }
}

void WriteFileBytes(const std::string& Path, std::string_view Bytes) {
    WriteFileWith(Path, [Bytes](TStream& File) {
        // A short write is Commit's to report, with the system's reason.
        File.Write(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    });
}

void WriteFileWith(const std::string& Path, const std::function<void(TStream&)>& Produce) {
    std::unique_ptr<TFileStream> file;
    try {
        file = std::make_unique<TFileStream>(Path, TFileMode::fmCreate);
    } catch (const EStreamError& e) {
        Fail(Path, e);
    }
    // Whatever else Produce throws is its own; the temporary goes with the stream.
    try {
        Produce(*file);
    } catch (const EWriteError&) {
        // The file stream failed: Commit reports it with the system's reason.
    }
    try {
        file->Commit();
    } catch (const EStreamError& e) {
        Fail(Path, e);
    }
}

} // namespace tav::tools
