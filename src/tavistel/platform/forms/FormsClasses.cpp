#include "tavistel/platform/forms/FormsClasses.h"

#include "tavistel/platform/classes/ClassRegistry.h"
#include "tavistel/platform/forms/Button.h"
#include "tavistel/platform/forms/Image.h"
#include "tavistel/platform/forms/Label.h"
#include "tavistel/platform/forms/Timer.h"

namespace tav {

void RegisterFormsClasses() {
    RegisterClass<TImage>("TImage");
    RegisterClass<TLabel>("TLabel");
    RegisterClass<TButton>("TButton");
    RegisterClass<TTimer>("TTimer");
}

} // namespace tav
