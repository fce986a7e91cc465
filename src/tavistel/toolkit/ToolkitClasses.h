// The toolkit's component classes that stored forms create by name.
#pragma once

namespace tav {

// Registers TSprite and TSpriteBox with the class registry; again is harmless.
void RegisterToolkitClasses();

} // namespace tav
