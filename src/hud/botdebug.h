// The bots' debug view over the game.
#pragma once

namespace fw {

// Draws each living bot's route, its aim and aim target lines, the script's
// debug text and its free-path line over the game (the HUD calls it while
// debugai is on).
void drawbotdebug();

} // namespace fw
