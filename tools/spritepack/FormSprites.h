// The sprites stored in a form file: every component whose properties carry a frame list's
// or a sequence list's "Data", with its version text.
#pragma once

#include "tools/spritepack/StoredForm.h"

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

// The stored sprites in stream order.
std::vector<TStoredSprite> FindSprites(const TStoredForm& Form);

// What a component stores as its About text; empty when it stores none.
std::string StoredAbout(const TStoredComponent& Component);

} // namespace tav::spritepack
