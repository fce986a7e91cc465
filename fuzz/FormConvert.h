// The form converters as the form fuzz targets call them: the bytes of one format in, the
// bytes of the other out.
#pragma once

#include "tavistel/platform/classes/FormText.h"

#include <cstdint>
#include <vector>

namespace tav::fuzz {

// Binary to text (ToText) or text to binary; fails as the converters do.
inline std::vector<std::uint8_t> Convert(const std::vector<std::uint8_t>& Input, bool ToText) {
    TReadOnlyMemoryStream in(Input.data(), Input.size());
    TMemoryStream out;
    if (ToText)
        ObjectBinaryToText(in, out);
    else
        ObjectTextToBinary(in, out);
    return out.Bytes();
}

} // namespace tav::fuzz
