// A frame list and a sequence list read from their "Data" bytes, as a sprite would hold them,
// and their descriptions for listing.
#pragma once

#include "tavistel/toolkit/Sprframe.h"
#include "tavistel/toolkit/Sprsqnce.h"

#include <memory>
#include <string>
#include <string_view>

namespace tav::spritepack {

// What the sequences of a sprite need: its frames and its version text ("1.1d" unless a
// stored About says otherwise).
class TToolSprite : public TSpriteLists {
public:
    explicit TToolSprite(std::string Version = "1.1d")
        : version_(std::move(Version)), frames_(clBlack), sequences_(this) {}

    TFrameList* FrameList() const override { return &frames_; }
    const std::string& Version() const override { return version_; }
    TSequenceList& Sequences() { return sequences_; }

    // Fail with EDataShape for bytes of another kind (DataShape.h), and with the toolkit's
    // and the platform's errors.
    void ReadFrames(std::string_view Data);
    void ReadSequences(std::string_view Data);

private:
    std::string version_;
    mutable TFrameList frames_;
    TSequenceList sequences_;
};

// "12 frames over a 4005 x 63 strip, 8 bits per pixel", then one line per frame.
std::string DescribeFrames(const TFrameList& List);

} // namespace tav::spritepack
