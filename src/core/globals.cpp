/*
 * Gives the shared clock, program state and settings folder their start values.
 */
#include "core/globals.h"

namespace fw {

int32_t clockms = 0;
int gamestate = 0;
std::string sysfolder = "sys";

} // namespace fw
