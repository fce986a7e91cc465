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

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int Value) = 0;
    virtual void SetHeight(int Value) = 0;
    virtual bool Empty() const = 0;

    virtual void ReadData(TStream& Stream) = 0;
    virtual void WriteData(TStream& Stream) const = 0;
    virtual void LoadFromStream(TStream& Stream) = 0;
    virtual void SaveToStream(TStream& Stream) const = 0;

    void LoadFromFile(const std::string& FileName);

    // Called after every change of the picture; drawing code that writes pixels directly calls
    // Changed itself.
    std::function<void(TGraphic&)> OnChange;
    void Changed();
};

} // namespace tav
