// What the particle pool offers the drawing pass and the effects beyond the
// public names: moving a particle between layers and listing a record that
// was not made by Tp::Create.
#pragma once

#include "base/angles.h"
#include "platform/sys.h"
#include "world/particles.h"

#include <cmath>

namespace fw {

// Unlinks a listed particle and appends it to the end of `layer`.
void particlemovetoend(Tp& p, int layer);
// A cleared record from the pool, or null when the cap is reached.
Tp* particletake();
// Appends a record from particletake to the end of `layer`.
void particleappend(Tp& p, int layer);

// R(a..b): a random int, both bounds included; U(a..b): a random float from
// the smaller bound up to, not including, the larger.
inline int R(int a, int b) {
    return sys::rand(a, b);
}
inline float U(float a, float b) {
    return float(sys::rnd(a, b));
}


// Float to int conversions of values that may come from maps and peers: a
// value that is not finite or lies outside the int range gives false.
inline bool fitsint(double v, int& out) {
    if (!(v > -2147483648.0 && v < 2147483648.0)) return false;
    out = int(v);
    return true;
}

} // namespace fw
