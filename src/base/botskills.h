// The bots' skill values, indexed by the setting bot_skill (0 to 4), which
// start-up fills (initbotskills).
#pragma once

#include <array>

namespace fw {

extern std::array<int, 5> botaimstep; // pixels per frame the aim point moves towards its target
extern std::array<int, 5> botviewx;  // largest horizontal distance at which a bot notices a target
extern std::array<int, 5> botviewy;  // largest vertical distance
void initbotskills();
// Empties the table, as before start-up fills it.
void resetbotskills();

} // namespace fw
