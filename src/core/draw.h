// Drawing helpers that honour the centred 640x480 area.
#pragma once

#include "platform/gfx.h"

#include <string>

namespace fw {

// Centres the 640x480 area in the window: sets `originx`, `originy` and the
// drawing origin from the screen size.
void centrearea();

// The text with its left edge at x - width div 2 (or at x - width), top at y.
void textcenter(const std::string& text, int x, int y);
void textright(const std::string& text, int x, int y);

// Sets the clipping viewport to a rectangle of the 640x480 area; draws nothing.
void rect(int x, int y, int w, int h);
// The same, clipped to the 640x480 area; an empty result hides everything.
void rectclip(int x, int y, int w, int h);

// Draws an image as a flag waving along its first twenty columns.
void drawmarker(const gfx::ImageRef& image, float x, float y, int h);

} // namespace fw
