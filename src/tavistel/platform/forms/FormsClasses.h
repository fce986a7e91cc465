// The forms layer's component classes that stored forms create by name.
#pragma once

namespace tav {

// Registers TImage, TLabel, TButton and TTimer with the class registry; again is harmless.
void RegisterFormsClasses();

} // namespace tav
