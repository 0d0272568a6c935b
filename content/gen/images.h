// The image generator's entry point.
#pragma once

#include <string>

namespace fw {

// Draws every image the program ships into `rundir`, and copies the font with
// its licence there. False with `error` set when something cannot be written.
bool images_generate(const std::string& rundir, std::string& error);

} // namespace fw
