// TFiler: what a form reader and a form writer offer to DefineProperties, through which a
// class stores data of its own (a "Data" property of bytes) after its published properties.
#pragma once

#include "tavistel/platform/classes/Streams.h"

#include <functional>
#include <string_view>

namespace tav {

using TStreamProc = std::function<void(TStream&)>;

class TFiler {
public:
    virtual ~TFiler() = default;

    // ReadData gets a stream that holds exactly the stored bytes; WriteData writes them. A
    // writer stores the property only when HasData is true.
    virtual void DefineBinaryProperty(std::string_view Name, const TStreamProc& ReadData,
                                      const TStreamProc& WriteData, bool HasData) = 0;
};

} // namespace tav
