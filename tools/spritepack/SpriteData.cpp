/*
 * Fills a sprite's two lists from stored bytes and lists frames as text. The shape check comes
 * before the toolkit's own reading, so bytes of another kind fail before a list changes.
 */
#include "tools/spritepack/SpriteData.h"

#include "tools/spritepack/DataShape.h"
#include "tools/spritepack/SequenceText.h"

#include <cstdio>

namespace tav::spritepack {

void TToolSprite::ReadFrames(std::string_view Data) {
    CheckFrameListShape(Data);
    TReadOnlyMemoryStream stream(Data.data(), Data.size());
    frames_.ReadData(stream);
}

void TToolSprite::ReadSequences(std::string_view Data) {
    // The sprite's version must suit the data, since the expected size of a step depends on DZ.
    CheckSequenceListShape(Data, StepsHaveDZ(this));
    TReadOnlyMemoryStream stream(Data.data(), Data.size());
    sequences_.ReadData(stream);
}

std::string DescribeFrames(const TFrameList& List) {
    char line[256];
    const TIOBitmap& strip = List.Strip();
    std::snprintf(line, sizeof line, "%d frame%s over a %d x %d strip, %d bits per pixel\n",
                  List.Count(), List.Count() == 1 ? "" : "s", strip.Width(), strip.Height(),
                  BitsPerPixel(strip.PixelFormat()));
    std::string text = line;
    for (int i = 0; i < List.Count(); ++i) {
        const TFrame& frame = *List.Frames(i);
        std::snprintf(line, sizeof line, "  %3d  at %5d,%-3d %5d x %-5d ", i, frame.StripLeft(),
                      frame.StripTop(), frame.FrameWidth(), frame.FrameHeight());
        // Added outside the buffer, as \xHH makes four characters of one byte.
        text += line + QuoteName(frame.Name()) + "\n";
    }
    return text;
}

} // namespace tav::spritepack
