/*
 * Stores frames as fixed-size records (a name and a rectangle in the list's strip) and manages one
 * scratch bitmap shared by all frames. Frames only raise the wanted scratch size; TempBitmap grows
 * the bitmap when it is fetched. The count of living frames creates the bitmap with the first
 * frame and frees it with the last. A stamp goes up when a frame is created, destroyed, read or
 * assigned from another frame.
 */
#include "tavistel/toolkit/Sprframe.h"

#include "tavistel/toolkit/TName.h"

#include <algorithm>
#include <array>

namespace tav {

namespace {

int frameCount = 0;
std::uint64_t frameSizeStamp = 0;
std::unique_ptr<TBitmap> tempBitmap;
// The size that frames asked TempBitmap to grow to since it was last handed out: it grows when
// someone fetches it, so that reading frames that are never drawn costs no scratch pixels.
int tempWidthWanted = 0;
int tempHeightWanted = 0;

constexpr std::size_t FrameRecordSize = 90;
static_assert(std::int64_t{kMaxTempSide} * kMaxTempSide <= kMaxPicturePixels);

// Low byte first: FE FF gives 65534, which as a signed number is -2.
std::int16_t Int16At(const unsigned char* Bytes) {
    return static_cast<std::int16_t>(Bytes[0] | (Bytes[1] << 8));
}

void PutInt16(unsigned char* Bytes, std::int16_t Value) {
    auto bits = static_cast<std::uint16_t>(Value);
    Bytes[0] = static_cast<unsigned char>(bits & 0xFF);
    Bytes[1] = static_cast<unsigned char>(bits >> 8);
}

} // namespace

// The bitmap stays owned here, and the result is null while no frame exists. Sides grow separately
// and never shrink: 64 x 64 with 100 x 20 wanted becomes 100 x 64.
TBitmap* TempBitmap() {
    // Each side within kMaxTempSide keeps the whole within the picture budget.
    const int width = std::min(tempWidthWanted, kMaxTempSide);
    const int height = std::min(tempHeightWanted, kMaxTempSide);
    if (tempBitmap && (tempBitmap->Width() < width || tempBitmap->Height() < height))
        tempBitmap->SetSize(std::max(tempBitmap->Width(), width),
                            std::max(tempBitmap->Height(), height));
    tempWidthWanted = tempHeightWanted = 0;
    return tempBitmap.get();
}

int FrameCount() {
    return frameCount;
}

std::uint64_t FrameSizeStamp() {
    return frameSizeStamp;
}

void TIOBitmap::ReadData(TStream& Stream) {
    // Only the 12- and 40-byte bitmap headers make a strip; the rest is the bitmap's own read,
    // which starts again at the length.
    std::int64_t start = Stream.Position();
    auto length = Stream.ReadLE<std::uint32_t>();
    constexpr int headers = 14 + 4;
    // Looks ahead at the 14-byte file header and the 4-byte header size after it. Data too short
    // for that skips the check and is left to the bitmap's own read.
    if (length >= headers && Stream.Remaining() >= headers) {
        std::array<unsigned char, headers> head;
        Stream.ReadBuffer(head.data(), head.size());
        std::uint32_t headerSize =
            head[14] | (head[15] << 8) | (head[16] << 16) | (std::uint32_t{head[17]} << 24);
        if (head[0] != 'B' || head[1] != 'M' || (headerSize != 12 && headerSize != 40))
            throw EInvalidGraphic();
    }
    Stream.SetPosition(start);
    TBitmap::ReadData(Stream);
}

TFrame::TLifeCount::TLifeCount() {
    ++frameSizeStamp;
    if (++frameCount == 1) tempBitmap = std::make_unique<TBitmap>();
}

TFrame::TLifeCount::~TLifeCount() {
    ++frameSizeStamp;
    if (--frameCount == 0) {
        tempBitmap.reset();
        tempWidthWanted = tempHeightWanted = 0;
    }
}

TFrame::TFrame(TFrameList* FrameList) : frameList_(FrameList) {
    ResizeTempBitmap();
    if (!frameList_) throw EFrame("Creation of frame failed. Framelist cannot be nil");
}

TFrame::~TFrame() {
    if (frameList_) frameList_->RemoveFrame(*this);
}

// From another frame only the name and the rectangle are taken, not the list or any pixels: the
// rectangle then refers to this frame's own list. Other sources go to the bitmap's Assign.
void TFrame::Assign(const TPersistent* Source) {
    auto* frame = dynamic_cast<const TFrame*>(Source);
    if (!frame) {
        TBitmap::Assign(Source);
        return;
    }
    if (frame == this) return;
    name_ = frame->name_;
    stripLeft_ = frame->stripLeft_;
    stripTop_ = frame->stripTop_;
    frameWidth_ = frame->frameWidth_;
    frameHeight_ = frame->frameHeight_;
    ++frameSizeStamp;
    frameList_->MaskChanged();
}

void TFrame::ReadRecord(TStream& Stream) {
    std::array<unsigned char, FrameRecordSize> record;
    // The test byte is read alone, so a wrong one fails with just that byte consumed.
    Stream.ReadBuffer(record.data(), 1);
    if (record[0] != 0) throw EFrame("Frame.ReadData: TestByte not equal to zero");
    // The whole record before any field, so that a short stream leaves the frame untouched.
    Stream.ReadBuffer(record.data() + 1, FrameRecordSize - 1);
    name_ = NameFromRecord(record.data() + 1);
    const unsigned char* numbers = record.data() + 1 + NameRecordSize;
    stripLeft_ = Int16At(numbers);
    stripTop_ = Int16At(numbers + 2);
    frameWidth_ = Int16At(numbers + 4);
    frameHeight_ = Int16At(numbers + 6);
    ++frameSizeStamp;
    frameList_->MaskChanged();
    frameList_->hasFrames_ = true;
}

void TFrame::ReadData(TStream& Stream) {
    ReadRecord(Stream);
    ResizeTempBitmap();
}

void TFrame::WriteData(TStream& Stream) const {
    // Zeroed at the start, which also supplies the test byte 0 that ReadRecord demands.
    std::array<unsigned char, FrameRecordSize> record{};
    NameToRecord(name_, record.data() + 1);
    unsigned char* numbers = record.data() + 1 + NameRecordSize;
    PutInt16(numbers, stripLeft_);
    PutInt16(numbers + 2, stripTop_);
    PutInt16(numbers + 4, frameWidth_);
    PutInt16(numbers + 6, frameHeight_);
    Stream.WriteBuffer(record.data(), FrameRecordSize);
}

void TFrame::SetName(std::string_view Value) {
    name_ = CutName(Value);
}

// Raises the request without touching the bitmap: a 32 x 20 frame asks for at least 63 x 39. A
// frame of size 0 asks for -1, which changes nothing.
void TFrame::ResizeTempBitmap() {
    tempWidthWanted = std::max(tempWidthWanted, 2 * FrameWidth() - 1);
    tempHeightWanted = std::max(tempHeightWanted, 2 * FrameHeight() - 1);
}

void TFrame::Plot(TCanvas& Canvas, int X, int Y, bool Transparent) {
    PlotEx(Canvas, X, Y, false, false, Transparent, 1.0L);
}

} // namespace tav
