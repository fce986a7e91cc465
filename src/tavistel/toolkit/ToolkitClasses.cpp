/*
 * Binds two class-name strings to their C++ types, with one call of the registry's template each.
 */
#include "tavistel/toolkit/ToolkitClasses.h"

#include "tavistel/platform/classes/ClassRegistry.h"
#include "tavistel/toolkit/Spritbox.h"
#include "tavistel/toolkit/Spriteob.h"

namespace tav {

void RegisterToolkitClasses() {
    RegisterClass<TSprite>("TSprite");
    RegisterClass<TSpriteBox>("TSpriteBox");
}

} // namespace tav
