// The events of the windows over a running game, the players window's
// administration and the remote-control login.
#pragma once

#include <string>

namespace fw {

// Carries out this frame's GUI event for the windows over a game (the
// briefing, the server information, the players window, the options and
// server options windows, the console input and the chat line): once a
// frame, after every window was drawn.
void hudwindowevents();

// What the players window can do to a player.
enum class Playeraction { kick, banip, banname, banvorx, slap, deathslap, maket, makect, makespec };
// Carries out an action on the player of id `id`: the host at once (never
// removing or banning its own player), a client through remote control. An
// id without a player does nothing, except a client's kick, which goes out
// by id alone.
void playeraction(Playeraction action, int id);

// Opens a link clicked in a text box during a game: web addresses through
// the desktop's browser ("www." as http), "ftp:" refused with a console
// line, anything else ignored.
void openlink(const std::string& link);

// Sends the remote-control password to the server joined when it is set
// and differs from the one last sent (a client only).
void rconlogin();

} // namespace fw
