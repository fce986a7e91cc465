// The modes whose windows are not built yet: each ends at once, which ends the program with
// exit code 0. Each moves to its own unit when it is built.
#include "host/Modes.h"

namespace tav {

void RunFullScreenForm(TProgram& /*program*/) {}
void ChangePassword(TProgram& /*program*/) {}

} // namespace tav
