// The scoreboard.
#pragma once

namespace fw {

struct Tpl;

// Draws the scoreboard (before the automatic screenshot of a round start).
int drawscores();
// One row of the scoreboard.
void drawscoreinfo(const Tpl& player, int x, int y, int w, int h);

} // namespace fw
