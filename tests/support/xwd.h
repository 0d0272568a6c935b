// Reads the window dumps that the X tool xwd writes, so that tests of a real
// window can look at what the X server shows.
//
// Only what a true-colour screen dumps is read: a ZPixmap of 24 or 32 bits a
// pixel with 8-bit red, green and blue masks, in either pixel byte order. The
// header is big-endian as xwd writes it; a little-endian one (as other
// writers make) is recognised by its version field. Sizes are checked
// against the file before any pixel is read; anything else is refused with
// the reason.
#pragma once

#include "platform/pixmap.h"

#include <string>
#include <string_view>

namespace fw::testing {

// The picture of the dump `bytes`, opaque (alpha 0xFF); empty with `why` set
// when the dump is not one of the kind above.
Pixmap readxwd(std::string_view bytes, std::string& why);
// The same for the file at `path`.
Pixmap loadxwd(const std::string& path, std::string& why);

} // namespace fw::testing
