/*
 * Picks out of a parsed form the components that carry list bytes, finding the properties by their
 * full dotted names and copying the bytes without checking their shape. A property whose value has
 * an unexpected type counts as absent.
 */
#include "tools/spritepack/FormSprites.h"

namespace tav::spritepack {

std::string StoredAbout(const TStoredComponent& Component) {
    const TStoredProperty* about = Component.Find("About");
    return about && about->Value.IsString() ? about->Value.Text : std::string();
}

std::vector<TStoredSprite> FindSprites(const TStoredForm& Form) {
    std::vector<TStoredSprite> sprites;
    for (const TStoredComponent& component : Form.Components()) {
        TStoredSprite sprite;
        sprite.ClassName = component.ClassName;
        sprite.Name = component.Name;
        sprite.About = StoredAbout(component);
        const TStoredProperty* frames = component.Find("FrameList.Data");
        const TStoredProperty* sequences = component.Find("SequenceList.Data");
        // The flag is kept apart from the bytes, so a stored but empty binary value still makes
        // the component a sprite.
        if (frames && frames->Value.Type == TValueType::vaBinary) {
            sprite.HasFrames = true;
            sprite.FrameData = frames->Value.Text;
        }
        if (sequences && sequences->Value.Type == TValueType::vaBinary) {
            sprite.HasSequences = true;
            sprite.SequenceData = sequences->Value.Text;
        }
        if (sprite.HasFrames || sprite.HasSequences) sprites.push_back(std::move(sprite));
    }
    return sprites;
}

} // namespace tav::spritepack
