#include "game/tween.h"

#include "base/reset.h"

namespace fw {

reclist<Ttween> tweenlist;

// Stand-in: moves each running tween's values from start to end by the time
// passed, applies them to its image or HUD text and frees the tweens whose
// duration ended (src/game/tween.cpp).
void Ttween::update() {}

void resettweens() {
    clearvalues(tweenlist);
}

} // namespace fw
