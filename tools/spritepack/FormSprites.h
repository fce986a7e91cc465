// The sprites stored in a form file: every component whose properties carry a frame list's
// or a sequence list's "Data", with its version text.
#pragma once

#include "platform/classes/Streams.h"

#include <string>
#include <vector>

namespace tav::spritepack {

struct TStoredSprite {
    std::string Name;      // the component's name
    std::string ClassName; // its class
    std::string About;     // the stored About text, empty when none is stored
    bool HasFrames = false;
    std::string FrameData; // the bytes of FrameList.Data
    bool HasSequences = false;
    std::string SequenceData; // the bytes of SequenceList.Data
};

// Reads a binary form, or a text form (which is converted first), from Form. Fails with the
// platform's read or parser errors.
std::vector<TStoredSprite> FindSprites(TStream& Form);

} // namespace tav::spritepack
