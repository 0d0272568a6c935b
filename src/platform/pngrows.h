// An opaque PNG written a band of rows at a time, for pictures too large to
// hold whole: only the band in hand and one row of bytes are in memory. The
// file is the same, byte for byte, as savepng's of the whole opaque picture
// at the same level. Like savepng it writes a temporary file beside the
// target and puts it in place only when every row was written, so an
// unfinished or failed picture never leaves a file behind.
#pragma once

#include "platform/pixmap.h"

#include <memory>
#include <string>

namespace fw {

class PngRowWriter {
  public:
    PngRowWriter();
    ~PngRowWriter(); // an unfinished file is removed
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;

    // Starts a w x h picture with a zlib level 0-9. False when the size is
    // not one savepng takes or the file cannot be made.
    bool open(const std::string& path, int w, int h, int level);
    // Appends the band's rows, top to bottom; the band is as wide as the
    // picture (alpha is dropped). False once anything failed, or when the
    // rows would run past the picture's height.
    bool writerows(const Pixmap& band);
    // Ends the file and puts it in place: true only when all rows were
    // written and the file is there.
    bool finish();
    // The rows written so far.
    int rowsdone() const;

  private:
    struct State;
    std::unique_ptr<State> s;
};

} // namespace fw
