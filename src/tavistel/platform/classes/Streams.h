// Byte streams: the abstract TStream with the platform's all-or-nothing ReadBuffer and
// WriteBuffer, a growable memory stream, a read-only view of borrowed bytes, and a file stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace tav {

// Where Seek counts from.
enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// A sequence of bytes to read and write at a position: in memory or a file.
class TStream {
public:
    virtual ~TStream() = default;

    // Moves up to `count` bytes and returns how many moved; never throws for a short count.
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
    // Returns the new position. Seeking past the end is allowed; reading there yields nothing.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
    // Makes the stream Size bytes long, when it can.
    virtual void SetSize(std::int64_t newSize);

    // The position of the next byte to read or write.
    std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(std::int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
    // The number of bytes.
    std::int64_t Size();
    // Bytes between the position and the end: what a reader may still ask for. Readers check
    // claimed lengths against it before they allocate.
    std::int64_t Remaining();

    // All or nothing: "Stream read error" / "Stream write error" when fewer bytes move.
    void ReadBuffer(void* buffer, std::int64_t count);
    void WriteBuffer(const void* buffer, std::int64_t count);
    // The next `count` bytes where they lie, the position moved past them, for streams that keep
    // their bytes in memory, so that large readers need not copy them; nullptr (the position
    // unchanged) for other streams and when fewer bytes remain. Valid until the stream changes.
    virtual const std::uint8_t* ReadInPlace(std::int64_t count);

    // Little-endian integers, as every stored format of the system uses.
    template <typename T>
    T ReadLE() {
        static_assert(std::is_integral_v<T>);
        unsigned char bytes[sizeof(T)];
        ReadBuffer(bytes, sizeof(T));
        std::make_unsigned_t<T> value = 0;
        for (std::size_t i = sizeof(T); i-- > 0;)
            value = static_cast<std::make_unsigned_t<T>>((value << 8) | bytes[i]);
        return static_cast<T>(value);
    }
    template <typename T>
    // Writes the integer in little-endian order.
    void WriteLE(T value) {
        static_assert(std::is_integral_v<T>);
        unsigned char bytes[sizeof(T)];
        auto bits = static_cast<std::make_unsigned_t<T>>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            bytes[i] = static_cast<unsigned char>(bits & 0xFF);
            bits = static_cast<std::make_unsigned_t<T>>(bits >> 8);
        }
        WriteBuffer(bytes, sizeof(T));
    }
};

// A stream of bytes in memory that it owns and grows.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    // A stream of these bytes, at position 0.
    explicit TMemoryStream(std::vector<std::uint8_t> bytes) : data_(std::move(bytes)) {}

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    // Grows (with zeros) or cuts the bytes.
    void SetSize(std::int64_t newSize) override;
    const std::uint8_t* ReadInPlace(std::int64_t count) override;

    // The bytes.
    const std::vector<std::uint8_t>& Bytes() const { return data_; }
    // Hands the bytes over and leaves the stream empty.
    std::vector<std::uint8_t> TakeBytes();
    // Empties the stream.
    void Clear();

private:
    std::vector<std::uint8_t> data_;
    std::int64_t position_ = 0;
};

// Reads bytes that someone else owns (an embedded resource, a fuzzer's input) without copying.
// Writing fails: the bytes are not ours to change.
class TReadOnlyMemoryStream : public TStream {
public:
    // A stream over Size bytes at Data, which must outlive it.
    TReadOnlyMemoryStream(const void* data, std::size_t size)
        : data_(static_cast<const std::uint8_t*>(data)), size_(static_cast<std::int64_t>(size)) {}

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void*, std::int64_t) override { return 0; }
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    const std::uint8_t* ReadInPlace(std::int64_t count) override;

private:
    const std::uint8_t* data_;
    std::int64_t size_;
    std::int64_t position_ = 0;
};

// How TFileStream opens its file: to read it, or to create it anew.
enum class TFileMode { fmOpenRead, fmCreate };

// A file on disk. Opening for reading refuses a directory. Creating never writes over the
// file itself while the bytes come: they go to a new temporary file beside it (created only
// where no file or link is yet), and Commit flushes, syncs, closes, checks and renames that
// over the file in one step, then syncs the folder, so that a write that fails or is given up
// (the stream destroyed without Commit, an exception on the way) leaves whatever was there
// before. A file that the process may not write is refused, as the shell's > refuses it. A
// target that is not a regular file (a device such as /dev/full, a FIFO, a pipe) cannot be
// replaced: it is opened for writing only (a FIFO waits there for its reader) and written in
// order, and Commit still reports every error, a reader that left (EPIPE) among them.
class TFileStream : public TStream {
public:
    // Fails with EFileStreamError naming the file when it cannot be opened or created.
    TFileStream(const std::string& fileName, TFileMode mode);
    // An uncommitted created file is dropped: its temporary is removed.
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

    // Finishes a created file: afterwards the file holds exactly the bytes written. Fails with
    // EFileStreamError ("Cannot write file ...", with the system's reason) when any write,
    // the flush, the close or the rename failed; the file is then as it was before. The
    // stream takes no more bytes after it. Does nothing for a file opened for reading.
    void Commit();

    // The file's name as given.
    const std::string& FileName() const { return fileName_; }

private:
    [[noreturn]] void FailWrite(const std::string& reason);

    std::FILE* file_ = nullptr;
    std::string fileName_;
    std::string destination_; // the file that Commit replaces (a link's target for a link)
    std::string temporary_;   // where a created file's bytes go until Commit; empty in place
    bool writing_ = false;
    int writeError_ = 0; // the system's error number of the first write that failed
};

} // namespace tav
