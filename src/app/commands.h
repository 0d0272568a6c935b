// The command bodies that reach across subsystems: the player's and the
// round's conditions, the server's script, remote-control login, quitting.
#pragma once

namespace fw {

// Registers them over the console's own registrations of the same names.
void registerappcommands();

// Ends the program with status 0 at once, saving nothing: in a game it first
// leaves the game, so that the peers are told. Signals and the window's
// close button end the program through it too.
[[noreturn]] void cmd_quit();

} // namespace fw
