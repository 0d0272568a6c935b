// The shipped maps, written from their text layouts in content/maps/.
#pragma once

#include <string>

namespace fw::gen {

// Writes maps/NAME.map and maps/NAME.txt into the run folder for every
// layout in CONTENT/maps. False with the reason in `error` when a layout
// cannot be read or a file cannot be written.
bool genmaps(const std::string& contentdir, const std::string& rundir, std::string& error);

} // namespace fw::gen
