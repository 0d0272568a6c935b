// The in-game frame: everything a game frame does between frame begin and frame end.
#pragma once

namespace fw {

// The frame function of program states 1 to 3.
void gameframe();

} // namespace fw
