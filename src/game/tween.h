// Tweens: timed changes of a script image's or a HUD text's position,
// rotation, scale, alpha or colour.
#pragma once

#include "base/reclist.h"

namespace fw {

struct Ttween {
    int id = 0;

    // Advances every running tween by one frame and ends those whose time is up.
    static void update();
};

// The running tweens.
extern reclist<Ttween> tweenlist;

// No tweens, as at program start.
void resettweens();

} // namespace fw
