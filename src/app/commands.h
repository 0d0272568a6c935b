// The command bodies that reach across subsystems: the player's and the
// round's conditions, the server's script, remote-control login, quitting.
#pragma once

namespace fw {

// Registers them over the console's own registrations of the same names.
void registerappcommands();

} // namespace fw
