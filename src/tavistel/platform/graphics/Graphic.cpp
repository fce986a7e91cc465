#include "tavistel/platform/graphics/Graphic.h"

namespace tav {

void TGraphic::LoadFromFile(const std::string& FileName) {
    TFileStream stream(FileName, TFileMode::fmOpenRead);
    LoadFromStream(stream);
}

void TGraphic::Changed() {
    if (OnChange) OnChange(*this);
}

} // namespace tav
