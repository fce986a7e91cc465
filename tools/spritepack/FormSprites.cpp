#include "tools/spritepack/FormSprites.h"

#include "platform/classes/FormText.h"
#include "platform/classes/FormValue.h"

#include <cstring>

namespace tav::spritepack {

namespace {

// Walks one component and its children as the form reader does, keeping what sprites store.
void ReadComponent(TFormInput& Input, int Depth, std::vector<TStoredSprite>& Sprites) {
    if (Depth > kMaxFormNesting) Input.Fail("Components nested too deep", Input.Offset());
    TStoredSprite sprite;
    sprite.ClassName = Input.ReadShortString();
    sprite.Name = Input.ReadShortString();
    while (!Input.EndOfList()) {
        std::string property = Input.ReadShortString();
        TFormValue value = Input.ReadValue();
        if (property == "About" && value.IsString()) {
            sprite.About = value.Text;
        } else if (property == "FrameList.Data" && value.Type == TValueType::vaBinary) {
            sprite.HasFrames = true;
            sprite.FrameData = value.Text;
        } else if (property == "SequenceList.Data" && value.Type == TValueType::vaBinary) {
            sprite.HasSequences = true;
            sprite.SequenceData = value.Text;
        }
    }
    if (sprite.HasFrames || sprite.HasSequences) Sprites.push_back(std::move(sprite));
    while (!Input.EndOfList()) ReadComponent(Input, Depth + 1, Sprites);
}

} // namespace

std::vector<TStoredSprite> FindSprites(TStream& Form) {
    char signature[4] = {};
    std::int64_t start = Form.Position();
    Form.Read(signature, 4);
    Form.SetPosition(start);
    TMemoryStream binary;
    TStream* input = &Form;
    if (std::memcmp(signature, "TPF0", 4) != 0) {
        ObjectTextToBinary(Form, binary);
        binary.SetPosition(0);
        input = &binary;
    }
    TFormInput form(*input);
    form.ReadSignature();
    std::vector<TStoredSprite> sprites;
    ReadComponent(form, 0, sprites);
    return sprites;
}

} // namespace tav::spritepack
