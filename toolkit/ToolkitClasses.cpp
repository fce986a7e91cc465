/*
 * Enters the sprite and sprite box classes in the class registry by name.
 */
#include "toolkit/ToolkitClasses.h"

#include "platform/classes/ClassRegistry.h"
#include "toolkit/Spritbox.h"
#include "toolkit/Spriteob.h"

namespace tav {

void RegisterToolkitClasses() {
    RegisterClass<TSprite>("TSprite");
    RegisterClass<TSpriteBox>("TSpriteBox");
}

} // namespace tav
