// The command bodies that reach across subsystems: the player's and the
// round's conditions, the server's script, remote-control login, quitting.
#pragma once

namespace fw {

// Registers them over the console's own registrations of the same names.
void registerappcommands();

// Ends the program with status 0 at once: in a game it first leaves the
// game, so that the peers are told, then logs out of the online network and
// keeps the cached server list, as the main menu's quit does. The editor's
// close request ends the program through it too.
[[noreturn]] void cmd_quit();
// SIGINT or SIGTERM (`sig`) arrived: in any state the program ends with
// status 0, in a game after leaving it as quit does, and like the main
// menu's quit after logging out and keeping the cached server list.
void quitonsignal(int sig);

} // namespace fw
