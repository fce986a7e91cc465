#include "tavistel/platform/classes/Streams.h"

#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/classes/SystemFiles.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

namespace tav {

namespace fs = std::filesystem;

namespace {

std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

// A name beside Destination, in the same folder (so that renaming it over Destination is one
// step of the file system), that no other writer picks: ".walk.data.1f2e3d4c.tmp".
std::string TemporaryBeside(const fs::path& Destination) {
    std::random_device random;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
    const fs::path name = "." + Destination.filename().string() + suffix;
    return (Destination.parent_path() / name).string();
}

// Clamps a seek target of a stream held in memory; a negative target is refused.
std::int64_t SeekTarget(std::int64_t offset, TSeekOrigin origin, std::int64_t position,
                        std::int64_t size) {
    std::int64_t base = origin == TSeekOrigin::soBeginning ? 0
                        : origin == TSeekOrigin::soCurrent ? position
                                                           : size;
    std::int64_t target = base + offset;
    return target < 0 ? position : target;
}

// Where `count` bytes at `position` of a memory block of `size` bytes start; null when they do
// not all lie inside it.
const std::uint8_t* BytesInPlace(const std::uint8_t* data, std::int64_t size, std::int64_t position,
                                 std::int64_t count) {
    if (count < 0 || position > size || count > size - position) return nullptr;
    return data + position;
}

} // namespace

void TStream::SetSize(std::int64_t) {
    throw EStreamError("Stream cannot change its size");
}

std::int64_t TStream::Size() {
    std::int64_t here = Position();
    std::int64_t end = Seek(0, TSeekOrigin::soEnd);
    SetPosition(here);
    return end;
}

std::int64_t TStream::Remaining() {
    return std::max<std::int64_t>(0, Size() - Position());
}

const std::uint8_t* TStream::ReadInPlace(std::int64_t) {
    return nullptr;
}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
    if (count < 0 || (count > 0 && Read(buffer, count) != count)) throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
    if (count < 0 || (count > 0 && Write(buffer, count) != count)) throw EWriteError();
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
    std::int64_t size = static_cast<std::int64_t>(data_.size());
    std::int64_t n =
        std::clamp<std::int64_t>(size - position_, 0, std::max<std::int64_t>(count, 0));
    if (n > 0) std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

const std::uint8_t* TMemoryStream::ReadInPlace(std::int64_t count) {
    const std::uint8_t* at =
        BytesInPlace(data_.data(), static_cast<std::int64_t>(data_.size()), position_, count);
    if (at) position_ += count;
    return at;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
    if (count <= 0) return 0;
    std::size_t end = static_cast<std::size_t>(position_ + count);
    if (end > data_.size()) data_.resize(end);
    std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
    position_ += count;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    position_ = SeekTarget(offset, origin, position_, static_cast<std::int64_t>(data_.size()));
    return position_;
}

void TMemoryStream::SetSize(std::int64_t newSize) {
    data_.resize(static_cast<std::size_t>(std::max<std::int64_t>(newSize, 0)));
    position_ = std::min(position_, static_cast<std::int64_t>(data_.size()));
}

std::vector<std::uint8_t> TMemoryStream::TakeBytes() {
    position_ = 0;
    return std::move(data_);
}

void TMemoryStream::Clear() {
    data_.clear();
    position_ = 0;
}

std::int64_t TReadOnlyMemoryStream::Read(void* buffer, std::int64_t count) {
    std::int64_t n =
        std::clamp<std::int64_t>(size_ - position_, 0, std::max<std::int64_t>(count, 0));
    if (n > 0) std::memcpy(buffer, data_ + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

const std::uint8_t* TReadOnlyMemoryStream::ReadInPlace(std::int64_t count) {
    const std::uint8_t* at = BytesInPlace(data_, size_, position_, count);
    if (at) position_ += count;
    return at;
}

std::int64_t TReadOnlyMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    position_ = SeekTarget(offset, origin, position_, size_);
    return position_;
}

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : fileName_(fileName) {
    const bool create = mode == TFileMode::fmCreate;
    const char* action = create ? "Cannot create file" : "Cannot open file";
    std::error_code absent;
    const fs::file_status status = fs::status(fileName, absent);
    if (fs::is_directory(status))
        throw EFileStreamError(action, fileName,
                               std::make_error_code(std::errc::is_a_directory).message());
    if (!create) {
        file_ = std::fopen(fileName.c_str(), "rb");
        if (!file_) throw EFileStreamError(action, fileName, SystemReason(errno));
        return;
    }
    // A regular file, or none yet, is replaced whole at Commit; through a symbolic link, the
    // file it points to is. A device, a pipe or a dangling link is written in place, opened for
    // writing only, so that a reader that leaves ends the writing.
    const bool inPlace = fs::exists(status) ? !fs::is_regular_file(status)
                                            : fs::is_symlink(fs::symlink_status(fileName, absent));
    int descriptor = -1;
    if (inPlace) {
        descriptor = files::OpenForWriting(fileName);
    } else {
        std::error_code unresolved;
        const fs::path destination =
            fs::exists(status) ? fs::canonical(fileName, unresolved) : fs::path(fileName);
        if (unresolved) throw EFileStreamError(action, fileName, unresolved.message());
        // As the shell's > does, a file that we may not write is not replaced either.
        if (fs::exists(status) && files::MayWrite(destination.string()) != 0)
            throw EFileStreamError(action, fileName, SystemReason(errno));
        destination_ = destination.string();
        // A name that someone else took meanwhile (or planted a link at) is never opened.
        for (int attempt = 0; attempt < 8 && descriptor < 0; ++attempt) {
            temporary_ = TemporaryBeside(destination);
            descriptor = files::CreateNew(temporary_);
            if (descriptor < 0 && errno != EEXIST) break;
        }
    }
    if (descriptor >= 0) {
        file_ = files::WritingStream(descriptor);
        if (!file_) files::CloseDescriptor(descriptor);
    }
    if (!file_) {
        const int reason = errno;
        if (descriptor >= 0) {
            std::error_code ignored;
            fs::remove(temporary_, ignored);
        }
        temporary_.clear();
        throw EFileStreamError(action, fileName, SystemReason(reason));
    }
    writing_ = true;
}

TFileStream::~TFileStream() {
    if (file_) std::fclose(file_);
    if (!temporary_.empty()) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
    }
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
    if (count <= 0 || !file_) return 0;
    return static_cast<std::int64_t>(std::fread(buffer, 1, static_cast<std::size_t>(count), file_));
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
    if (count <= 0 || !writing_) return 0;
    errno = 0;
    const std::size_t written = std::fwrite(buffer, 1, static_cast<std::size_t>(count), file_);
    if (written < static_cast<std::size_t>(count) && writeError_ == 0)
        writeError_ = errno != 0 ? errno : EIO;
    return static_cast<std::int64_t>(written);
}

void TFileStream::Commit() {
    if (!writing_) return;
    writing_ = false;
    // Buffered bytes meet a full disk only here; every step is checked. A file that replaces
    // another is on the disk before its name is.
    int error = writeError_;
    errno = 0;
    if (error == 0 && std::fflush(file_) != 0) error = errno != 0 ? errno : EIO;
    if (error == 0 && !temporary_.empty() && files::SyncFile(file_) != 0) error = errno;
    errno = 0;
    if (std::fclose(std::exchange(file_, nullptr)) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (error != 0) FailWrite(SystemReason(error));
    if (temporary_.empty()) return;
    // The file keeps the permissions it had; a new one gets the usual ones.
    std::error_code failure;
    const fs::file_status old = fs::status(destination_, failure);
    if (fs::exists(old)) fs::permissions(temporary_, old.permissions(), failure);
    fs::rename(temporary_, destination_, failure);
    if (failure) FailWrite(failure.message());
    temporary_.clear();
    // The rename is done and the new bytes are on the disk: a folder that cannot be synced
    // (some file systems refuse) leaves the file as it is, so it is no failure of the write.
    const fs::path folder = fs::path(destination_).parent_path();
    files::SyncFolder(folder.empty() ? std::string(".") : folder.string());
}

void TFileStream::FailWrite(const std::string& reason) {
    if (!temporary_.empty()) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
        temporary_.clear();
    }
    throw EFileStreamError("Cannot write file", fileName_, reason);
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    if (!file_) return -1; // committed
    int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                 : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                    : SEEK_END;
    // fseeko/_fseeki64 differ by platform; the system's files are far below 2 GiB.
    std::fseek(file_, static_cast<long>(offset), whence);
    return static_cast<std::int64_t>(std::ftell(file_));
}

} // namespace tav
