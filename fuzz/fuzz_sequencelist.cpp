// Feeds arbitrary bytes to a sequence list's "Data" reader, for a sprite whose version text
// reads the older or the current step records. A list that reads must write bytes that read
// back (as current records) to the same list, and every step must answer GetStep. Bytes that
// the tools take for a sequence list by their shape must read, to their last byte.
#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/toolkit/Sprframe.h"
#include "tavistel/toolkit/Sprsqnce.h"
#include "tools/spritepack/DataShape.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace tav;

void Require(bool Condition) {
    if (!Condition) std::abort();
}

class TFuzzSprite : public TSpriteLists {
public:
    explicit TFuzzSprite(std::string Version) : version_(std::move(Version)) {
        TBitmap picture;
        picture.SetSize(2, 2);
        frames_.AddPicture("A", picture);
        frames_.AddPicture("B", picture);
    }
    TFrameList* FrameList() const override { return &frames_; }
    const std::string& Version() const override { return version_; }

private:
    mutable TFrameList frames_{clBlack};
    std::string version_;
};

std::vector<std::uint8_t> Written(const TSequenceList& List) {
    TMemoryStream stream;
    List.WriteData(stream);
    return stream.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size == 0) return 0;
    TFuzzSprite sprite(Data[0] & 1 ? "1.1d" : "1.1a");
    TSequenceList list(&sprite);
    bool shaped = true;
    try {
        spritepack::CheckSequenceListShape({reinterpret_cast<const char*>(Data + 1), Size - 1},
                                           StepsHaveDZ(&sprite));
    } catch (const spritepack::EDataShape&) {
        shaped = false;
    }
    try {
        TReadOnlyMemoryStream stream(Data + 1, Size - 1);
        list.ReadData(stream);
        Require(!shaped || stream.Remaining() == 0);
    } catch (const Exception&) {
        Require(!shaped);
        return 0;
    }
    for (int i = 0; i < list.Count(); ++i) {
        TSequence& sequence = *list.Sequences(i);
        Require(list.IndexOfName(sequence.Name()) <= i);
        int frame, dx, dy, dz;
        Real6 delay;
        for (int step = sequence.Count() > 0 ? -1 : 0; step < sequence.Count(); ++step) {
            sequence.GetStep(step, frame, dx, dy, dz, delay);
            Require(frame >= -1 && frame < 2);
        }
    }
    std::vector<std::uint8_t> bytes = Written(list);
    TFuzzSprite current("1.1d");
    TSequenceList back(&current);
    TReadOnlyMemoryStream stream(bytes.data(), bytes.size());
    back.ReadData(stream);
    Require(Written(back) == bytes);
    TSequenceList copy(nullptr);
    copy.Assign(&list);
    Require(Written(copy) == bytes);
    return 0;
}
