// Comparing a drawn picture with its reference under tests/data/screenshots/.
//
// Drivers and Mesa versions round blends a little differently, so a pixel
// counts as equal within 8 per channel, and up to 0.5% of the pixels may
// differ by more. A mismatch writes the picture and a difference image
// (differing pixels white) to build/<config>/screenshots/ for a look. After a
// deliberate change of the picture, FW_UPDATE_SCREENSHOTS=1 rewrites the
// reference instead of comparing; look at it before committing it.
#pragma once

#include "platform/pixmap.h"

#include <gtest/gtest.h>

#include <string>

namespace fw::testing {

// The picture against tests/data/screenshots/NAME.png.
::testing::AssertionResult matchesreference(const Pixmap& picture, const std::string& name);

} // namespace fw::testing
