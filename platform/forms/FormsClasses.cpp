/*
 * Enters the component classes in the class registry, each under the same name that stored forms
 * use to ask for it.
 */
#include "platform/forms/FormsClasses.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/forms/Button.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/Timer.h"

namespace tav {

void RegisterFormsClasses() {
    RegisterClass<TImage>("TImage");
    RegisterClass<TLabel>("TLabel");
    RegisterClass<TButton>("TButton");
    RegisterClass<TTimer>("TTimer");
}

} // namespace tav
