// The stored forms compiled into the program (resources/forms/*.txt, converted at build time).
#pragma once

namespace tav {

// Makes every embedded form findable by its class name; call before making any form.
void RegisterEmbeddedForms();

} // namespace tav
