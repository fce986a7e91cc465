// TGraphic: the abstract picture that forms and images hold. A picture streams itself in two
// shapes: ReadData/WriteData for the "Data" property of a form (the class decides the framing)
// and LoadFromStream/SaveToStream for the bare file format.
#pragma once

#include "tavistel/platform/classes/Persistent.h"
#include "tavistel/platform/classes/Streams.h"

#include <functional>
#include <string>

namespace tav {

class TGraphic : public TPersistent {
public:
    std::string_view ClassName() const override { return "TGraphic"; }

    // The width in pixels.
    virtual int Width() const = 0;
    // The height in pixels.
    virtual int Height() const = 0;
    // Resizes; the picture's top-left part stays.
    virtual void SetWidth(int Value) = 0;
    // Resizes; the picture's top-left part stays.
    virtual void SetHeight(int Value) = 0;
    // Whether it has no pixels.
    virtual bool Empty() const = 0;

    // A form's "Data" of the graphic, framed as its class frames it.
    virtual void ReadData(TStream& Stream) = 0;
    virtual void WriteData(TStream& Stream) const = 0;
    // The bare file format (for a bitmap a BMP file).
    virtual void LoadFromStream(TStream& Stream) = 0;
    // Writes the bare file format.
    virtual void SaveToStream(TStream& Stream) const = 0;

    // Reads the file (LoadFromStream). A file that cannot be opened fails with
    // EFileStreamError; a picture that cannot be read fails with EInvalidGraphic (EReadError
    // for a file cut short) naming the file first ("background.jpg: neither a BMP nor a PNG
    // picture").
    void LoadFromFile(const std::string& FileName);

    // Called after every change of the picture; drawing code that writes pixels directly calls
    // Changed itself.
    std::function<void(TGraphic&)> OnChange;
    // Fires OnChange.
    void Changed() {
        if (OnChange) OnChange(*this);
    }
};

} // namespace tav
