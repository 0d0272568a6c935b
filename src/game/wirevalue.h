// Bounds for the floats that script images and tweens take from the server:
// within them every value draws, interpolates and turns into whole pixels
// without undefined arithmetic.
#pragma once

#include <algorithm>

namespace fw {

constexpr float maxwirepos = 1.0e6f;   // map or screen pixels
constexpr float maxwirerot = 1.0e6f;   // degrees
constexpr float maxwirestep = 360.0f;  // degrees per frame of a constant turn
constexpr float maxwirescale = 100.0f; // either way: negative mirrors

// NaN gives 0; everything else, infinities too, is held within lo..hi.
inline float wirefloat(float v, float lo, float hi) {
    if (!(v == v)) return 0;
    return std::clamp(v, lo, hi);
}

} // namespace fw
