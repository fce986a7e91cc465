// BMP files whose headers the fuzzer writes as numbers: every field of the file header and of
// a core or info header, picked from the values where readers go wrong (0, 1, the header
// sizes, powers of two, the largest signed and unsigned numbers) or taken whole, then a colour
// table and pixels made of the rest of the input. Mutating the bytes of whole files seldom
// makes such headers. For a picture that claims more pixels than the budget, the rest is
// repeated as often as the fuzzer asks, so that a few bytes can stand behind the data such a
// claim needs; smaller pictures get the bytes as they are, which keeps the runs fast. A
// picture may be refused only with the platform's exceptions, and one that reads is within
// the pixel budget.
#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/graphics/Bitmap.h"

#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

namespace {

// A little more than a picture of the budget needs run-length coded (128 pixels a byte).
constexpr std::size_t kMostRepeatedBytes = 640 * 1024;

class THeaderWriter {
public:
    explicit THeaderWriter(FuzzedDataProvider& Input) : in_(Input) {}

    std::uint32_t Field() {
        static constexpr std::uint32_t kEdges[] = {
            0,      1,      2,       3,          4,          8,          12,        14,
            16,     24,     32,      40,         52,         54,         56,        108,
            124,    255,    256,     1024,       8192,       8193,       16000,     0x7FFF,
            0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFF};
        return in_.ConsumeBool() ? in_.PickValueInArray(kEdges)
                                 : in_.ConsumeIntegral<std::uint32_t>();
    }

    void Put(std::uint32_t Value, int Bytes) {
        for (int i = 0; i < Bytes; ++i)
            file_.push_back(static_cast<std::uint8_t>(Value >> (8 * i)));
    }

    std::vector<std::uint8_t> File() {
        file_ = {'B', 'M'};
        Put(Field(), 4); // file size
        Put(0, 4);
        Put(Field(), 4); // pixel offset
        static constexpr std::uint32_t kHeaderSizes[] = {12, 40, 52, 56, 108, 124};
        const std::uint32_t headerSize =
            in_.ConsumeBool() ? in_.PickValueInArray(kHeaderSizes) : Field();
        Put(headerSize, 4);
        static constexpr std::uint32_t kDepths[] = {1, 4, 8, 16, 24, 32};
        std::int64_t claimed = 0; // pixels
        if (headerSize == 12) {
            const std::uint16_t width = static_cast<std::uint16_t>(Field());
            const std::uint16_t height = static_cast<std::uint16_t>(Field());
            claimed = std::int64_t{width} * height;
            Put(width, 2);
            Put(height, 2);
            Put(1, 2);
            Put(in_.ConsumeBool() ? in_.PickValueInArray(kDepths) : Field(), 2);
        } else {
            const auto width = static_cast<std::int32_t>(Field());
            const auto height = static_cast<std::int32_t>(Field()); // negative: top-down
            claimed = std::abs(std::int64_t{width}) * std::abs(std::int64_t{height});
            Put(static_cast<std::uint32_t>(width), 4);
            Put(static_cast<std::uint32_t>(height), 4);
            Put(1, 2);
            Put(in_.ConsumeBool() ? in_.PickValueInArray(kDepths) : Field(), 2);
            Put(in_.ConsumeIntegralInRange<std::uint32_t>(0, 5), 4); // compression
            for (int field = 0; field < 5; ++field) Put(Field(), 4);
            while (file_.size() < 14 + std::size_t{std::min(headerSize, 124u)}) Put(Field(), 4);
        }
        const std::size_t copies =
            claimed > tav::kMaxPicturePixels ? in_.ConsumeIntegralInRange<std::size_t>(1, 4096) : 1;
        const std::vector<std::uint8_t> rest = in_.ConsumeRemainingBytes<std::uint8_t>();
        file_.insert(file_.end(), rest.begin(), rest.end());
        for (std::size_t i = 1; i < copies && file_.size() + rest.size() <= kMostRepeatedBytes; ++i)
            file_.insert(file_.end(), rest.begin(), rest.end());
        return std::move(file_);
    }

private:
    FuzzedDataProvider& in_;
    std::vector<std::uint8_t> file_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    FuzzedDataProvider input(Data, Size);
    const std::vector<std::uint8_t> file = THeaderWriter(input).File();
    tav::TBitmap bitmap;
    try {
        tav::TReadOnlyMemoryStream stream(file.data(), file.size());
        bitmap.LoadFromStream(stream);
    } catch (const tav::Exception&) {
        return 0;
    }
    if (std::int64_t{bitmap.Width()} * bitmap.Height() > tav::kMaxPicturePixels) std::abort();
    return 0;
}
