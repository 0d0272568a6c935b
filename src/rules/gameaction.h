// The game actions a map's Func_GameAction asks for, on the host: the
// round's end for a side or a draw, a restart, killing a team, a map change.
#pragma once

#include <string>

namespace fw {

// Does game action `action` (0 draw, 1 and 2 a side wins, 3 restart in
// `text` seconds, 4 to 6 kill the Ts, the CTs or everyone, 7 load the map
// named `text`); other numbers do nothing. The round-ending actions do
// nothing while a round end is pending.
void gameaction(int action, const std::string& text);

} // namespace fw
