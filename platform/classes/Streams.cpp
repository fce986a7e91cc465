/*
 * Reads, writes and seeks bytes held in memory or in a file behind one stream interface. The base
 * class builds its size query, exact-count transfers and copying on the Read, Write and Seek of
 * the concrete stream, so a short transfer becomes an exception in one place. The memory streams
 * share two helpers, one for seek targets and one for handing out pointers into their block, while
 * the file stream goes through C stdio.
 */
#include "platform/classes/Streams.h"

#include "platform/classes/Exceptions.h"

#include <algorithm>

namespace tav {

namespace {

// Clamps a seek target of a stream held in memory; a negative target is refused.
std::int64_t SeekTarget(std::int64_t offset, TSeekOrigin origin, std::int64_t position,
                        std::int64_t size) {
    std::int64_t base = origin == TSeekOrigin::soBeginning ? 0
                        : origin == TSeekOrigin::soCurrent ? position
                                                           : size;
    std::int64_t target = base + offset;
    // With size 10 and position 4, -3 from the end gives 7, while -12 gives -2 and leaves 4. A
    // target past the end is kept as it is.
    return target < 0 ? position : target;
}

// Where `count` bytes at `position` of a memory block of `size` bytes start; null when they do
// not all lie inside it.
const std::uint8_t* BytesInPlace(const std::uint8_t* data, std::int64_t size, std::int64_t position,
                                 std::int64_t count) {
    // Comparing with size - position avoids the overflow that position + count could reach for a
    // huge count.
    if (count < 0 || position > size || count > size - position) return nullptr;
    return data + position;
}

} // namespace

void TStream::SetSize(std::int64_t) {
    throw EStreamError("Stream cannot change its size");
}

std::int64_t TStream::Size() {
    // The size is found by seeking to the end, so the position is saved and put back.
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
    // One short Read counts as failure, though the position may have moved by then. A count of 0
    // never calls Read.
    if (count < 0 || (count > 0 && Read(buffer, count) != count)) throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
    if (count < 0 || (count > 0 && Write(buffer, count) != count)) throw EWriteError();
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
    // A count of 0 means the whole source from its start; any other count begins at the source's
    // current position.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    unsigned char chunk[64 * 1024];
    std::int64_t left = count;
    while (left > 0) {
        // 150000 bytes go as 65536, 65536 and 18928. When the source runs short, ReadBuffer throws
        // with the earlier chunks already written.
        std::int64_t n = std::min<std::int64_t>(left, sizeof chunk);
        source.ReadBuffer(chunk, n);
        WriteBuffer(chunk, n);
        left -= n;
    }
    return count;
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
    std::int64_t size = static_cast<std::int64_t>(data_.size());
    // After a seek past the end, size - position_ is negative; the clamp turns that, and a
    // negative count, into 0 bytes.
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
    // Grows only when the write passes the end; after a seek beyond it, the gap is filled with
    // zeros.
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
    // Shrinking pulls the position back to the new end.
    position_ = std::min(position_, static_cast<std::int64_t>(data_.size()));
}

std::vector<std::uint8_t> TMemoryStream::TakeBytes() {
    // The return moves the bytes out and leaves the stream empty, so the position must go back to
    // 0.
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

TFileStream::TFileStream(const std::string& fileName, TFileMode mode)
    : file_(std::fopen(fileName.c_str(), mode == TFileMode::fmCreate ? "w+b" : "rb")) {
    // A throw here means the destructor never runs, so fclose is not given a null file.
    if (!file_)
        throw EStreamError(std::string(mode == TFileMode::fmCreate ? "Cannot create file \""
                                                                   : "Cannot open file \"") +
                           fileName + "\"");
}

TFileStream::~TFileStream() {
    std::fclose(file_);
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
    if (count <= 0) return 0;
    return static_cast<std::int64_t>(std::fread(buffer, 1, static_cast<std::size_t>(count), file_));
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
    if (count <= 0) return 0;
    return static_cast<std::int64_t>(
        std::fwrite(buffer, 1, static_cast<std::size_t>(count), file_));
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                 : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                    : SEEK_END;
    // fseeko/_fseeki64 differ by platform; the system's files are far below 2 GiB.
    std::fseek(file_, static_cast<long>(offset), whence);
    return static_cast<std::int64_t>(std::ftell(file_));
}

} // namespace tav
