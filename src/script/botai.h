// The bots' senses and hands on the host: target finding, the two line
// tests, movement with collision, route finding and following, roaming, the
// weapon-aware attack and the respawn. The bot script reaches them through
// the ai_ functions; positions are map pixels unless called tiles.
#pragma once

namespace fw {

struct Tpl;

// Frames until the next grid search any bot may make (one search per 10
// frames for all bots together); the bot driver lowers it each frame.
extern int botpathdelay;
// No search pending, as at program start.
void resetbotai();

} // namespace fw
