/*
 * Loads a picture from a named file through the class's own LoadFromStream, rethrowing its format
 * and read errors with the file name in front.
 */
#include "tavistel/platform/graphics/Graphic.h"

#include "tavistel/platform/classes/Exceptions.h"

namespace tav {

void TGraphic::LoadFromFile(const std::string& FileName) {
    TFileStream stream(FileName, TFileMode::fmOpenRead);
    try {
        LoadFromStream(stream);
    } catch (const EInvalidGraphic& e) {
        throw EInvalidGraphic(FileName + ": " + e.Message());
    } catch (const EReadError& e) {
        throw EReadError(FileName + ": " + e.Message()); // a file cut short
    }
}

} // namespace tav
