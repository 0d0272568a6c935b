#include "core/console.h"

namespace fw {

// The console arrives with the command interpreter; until then no file can be run.
void initconsolewindow() {}
int execfile(const std::string&) { return 0; }
void Tconcmd::loadcmds() {}

} // namespace fw
