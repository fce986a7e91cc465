// The program's modes, each carried out by its own unit.
#pragma once

#include "host/Tavistel.h"

namespace tav {

void ShowAboutDialog(TProgram& program);   // the About dialog as main form
void RunFullScreenForm(TProgram& program); // the full-screen banner run
void ShowPreview(TProgram& program);       // the icon in the preview pane
void ShowPreviewTest(TProgram& program);   // the preview window on its own
void ChangePassword(TProgram& program);    // the system's password change dialog

} // namespace tav
