/*
 * Each checker lays one TShape over the bytes and takes the fields from it in stored order, moving
 * a single cursor forward. Nothing is decoded into a list. A field is length-checked before it is
 * read, and the first mismatch leaves as EDataShape, so a checker that returns has found the whole
 * layout sound. The closing End call is what catches surplus bytes.
 */
#include "tools/spritepack/DataShape.h"

#include "tavistel/toolkit/TName.h"

#include <cstdint>
#include <string>

namespace tav::spritepack {

namespace {

constexpr std::size_t kFrameRecordBytes = 90;
// A name record, three two-byte moves and a six-byte delay: 93 bytes with DZ.
constexpr std::size_t kStepRecordBytes = NameRecordSize + 2 + 2 + 2 + 6;

// Walks the bytes with the kind they should be, for the messages.
class TShape {
public:
    TShape(std::string_view Data, const char* Kind) : data_(Data), kind_(Kind) {}

    [[noreturn]] void Fail(const std::string& What) const {
        throw EDataShape("not a " + std::string(kind_) + ": " + What);
    }

    // Take moves at_ only after checking, so at_ never passes the size and this cannot wrap.
    std::size_t Left() const { return data_.size() - at_; }

    // Takes Count bytes for What, failing when fewer are left.
    std::string_view Take(std::size_t Count, const std::string& What) {
        // Comparing with what is left, not adding Count to at_, keeps a huge Count from
        // overflowing the test.
        if (Count > Left())
            Fail(What + " needs " + std::to_string(Count) + " bytes, but " +
                 std::to_string(Left()) + " follow");
        std::string_view bytes = data_.substr(at_, Count);
        at_ += Count;
        return bytes;
    }

    // A count of 0 to 32767.
    int Count(const std::string& What) {
        std::string_view bytes = Take(2, What);
        // Low byte first: 0C 0C gives 12 + 12 * 256 = 3084, while FF FF becomes -1 and is refused
        // below.
        auto value = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[0]) |
                                               static_cast<std::uint8_t>(bytes[1]) << 8);
        if (value < 0) Fail(What + " is " + std::to_string(value));
        return value;
    }

    // A name record's length byte at most 80.
    void Name(std::string_view Record, const std::string& Whose) const {
        // Record must hold at least one byte. Only the length is judged, not the characters, and
        // it is read unsigned so that 200 does not turn negative.
        auto length = static_cast<std::uint8_t>(Record[0]);
        if (length > MaxNameLength)
            Fail(Whose + " has a name of " + std::to_string(length) + " characters, more than " +
                 std::to_string(MaxNameLength));
    }

    // Everything read: Done says what ended where ("7 sequences end").
    void End(const std::string& Done) const {
        if (Left() > 0)
            Fail(Done + " at byte " + std::to_string(at_) + " of " + std::to_string(data_.size()));
    }

private:
    std::string_view data_;
    const char* kind_;
    std::size_t at_ = 0;
};

std::string Plural(int Count, const char* One) {
    return std::to_string(Count) + " " + One + (Count == 1 ? "" : "s");
}

} // namespace

void CheckFrameListShape(std::string_view Data) {
    TShape shape(Data, "frame list");
    const int frames = shape.Count("the frame count");
    for (int i = 1; i <= frames; ++i) {
        const std::string which =
            "frame record " + std::to_string(i) + " of " + std::to_string(frames);
        std::string_view record = shape.Take(kFrameRecordBytes, which);
        if (record[0] != 0)
            shape.Fail(which + " starts with " +
                       std::to_string(static_cast<std::uint8_t>(record[0])) +
                       " where a frame record has 0");
        // The test byte comes first, so the name's length byte is the record's second.
        shape.Name(record.substr(1), which);
    }
    if (frames == 0) {
        // What the writer gives for an empty list, or the count alone.
        if (Data.substr(2) == std::string_view("\0\0\0\0", 4)) return;
        // Passes only when nothing follows the two count bytes.
        shape.End("an empty list ends");
        return;
    }
    std::string_view length = shape.Take(4, "the strip's length");
    // The top byte is widened before its shift, since 128 or more shifted by 24 would not fit an
    // int.
    const std::uint32_t strip = static_cast<std::uint8_t>(length[0]) |
                                static_cast<std::uint8_t>(length[1]) << 8 |
                                static_cast<std::uint8_t>(length[2]) << 16 |
                                std::uint32_t{static_cast<std::uint8_t>(length[3])} << 24;
    // Taken only to prove that the strip is there; its contents are not looked at.
    shape.Take(strip, "a strip of " + std::to_string(strip) + " bytes");
    shape.End(Plural(frames, "frame") + " and their strip end");
}

void CheckSequenceListShape(std::string_view Data, bool StepsHaveDZ) {
    TShape shape(Data, "sequence list");
    const std::size_t stepBytes = StepsHaveDZ ? kStepRecordBytes : kStepRecordBytes - 2;
    const int sequences = shape.Count("the sequence count");
    for (int i = 1; i <= sequences; ++i) {
        const std::string which =
            "sequence " + std::to_string(i) + " of " + std::to_string(sequences);
        shape.Name(shape.Take(NameRecordSize, which), which);
        const int steps = shape.Count("the step count of " + which);
        // Checked before the loop so that the message names the whole claim. The product stays
        // small (32767 * 93 is 3047331), and once it fits, the Take calls below cannot run short.
        if (static_cast<std::size_t>(steps) * stepBytes > shape.Left())
            shape.Fail(which + " claims " + Plural(steps, "step") + " of " +
                       std::to_string(stepBytes) + " bytes, but " + std::to_string(shape.Left()) +
                       " bytes follow");
        for (int j = 1; j <= steps; ++j)
            shape.Name(shape.Take(stepBytes, "step"), "step " + std::to_string(j) + " of " + which);
    }
    shape.End(Plural(sequences, "sequence") + (sequences == 1 ? " ends" : " end"));
}

} // namespace tav::spritepack
