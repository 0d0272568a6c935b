// Why an image of a file did not load: gfx::loadimage and gfx::loadanimimage
// of a path (platform/gfx.h) give null, and this says why, for the caller's
// message.
#pragma once

#include <string>

namespace fw::gfx {

// Why the last loadimage or loadanimimage of a file gave null, as a short
// phrase ("the file cannot be read", "not a BMP, PNG or JPEG picture"); empty
// after one that loaded.
const std::string& imageerror();

} // namespace fw::gfx
