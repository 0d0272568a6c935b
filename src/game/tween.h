// Tweens: timed changes of a script image's or a HUD text's position,
// rotation, scale, alpha or colour.
//
// A tween goes from start values [0] to end values [1] over `duration`
// milliseconds of the frame clock; update() applies the current values
// every frame and ends the tween in the first frame past its time (the end
// values are applied in that frame). Mode 3 turns an image by a step every
// frame and never ends by itself.
//
// The host sends a tween when it starts as message 54 (wire::tween and its
// tails): the target is the image's id, 0 for an image that is gone, or the
// HUD text's 0..-49; the remaining milliseconds are at least 1; the end
// values by mode are 0 x, y; 1 x, y, rot; 2 rot; 3 the step; 4 alpha; 5 red,
// green, blue; 6 sx, sy.
#pragma once

#include "base/reclist.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace fw {

struct Tdo;
struct Ttimer;
struct Tudp_p;

// What a tween animates, the same on the wire and in scripts: the
// position, the position and the rotation, the rotation, a constant turn
// (a step every frame, with no end), the alpha, the colour and the scale.
enum tweenmodes : int {
    tw_move = 0,
    tw_moveturn = 1,
    tw_turn = 2,
    tw_spin = 3,
    tw_alpha = 4,
    tw_colour = 5,
    tw_scale = 6,
};

struct Ttween {
    // The image animated; none for a HUD text tween. Held weakly and checked
    // against dolist, so a freed image (or a new one under its id) is never
    // reached.
    std::weak_ptr<Tdo> dobj;
    int hudtext = 0; // 1 for an image tween; minus the slot (0..-49) for a HUD text
    int mode = 0;    // a `tweenmodes` mode
    std::shared_ptr<Ttimer> t; // the start time
    int duration = 0;          // milliseconds
    std::array<float, 2> x{}, y{}, rot{}, alpha{};
    std::array<uint8_t, 2> r{}, g{}, b{};
    std::array<float, 2> sx{}, sy{};

    // Starts a tween on an image (target 1) or on HUD text slot -target
    // (target 0..-49). Null when target 1 names no image object, or for the
    // target INT_MIN. First ends the running tweens of the same target whose
    // mode conflicts (equal modes, both among 0 and 1, or both among 1, 2
    // and 3). The caller fills duration and the values.
    static Ttween* addtween(Tdo* obj, int mode, int target);
    // Ends the tween.
    static void freetween(Ttween& tween);
    // Ends every tween of HUD text slot `slot`.
    static void freehudtext(int slot);
    // Ends every tween of the image (its removal calls this).
    static void freeobject(const Tdo* obj);
    // Advances every running tween by one frame.
    static void update();
    // Reads one message 54 behind its id byte and starts its tween, from the values the
    // image or HUD text has here. 1 when the body was incomplete (nothing
    // started), else 0 (also when the image does not exist here: the body is
    // read and dropped).
    static int receive(Tudp_p& packet);

    // The tween's message 54, its id byte first.
    std::string message() const;
    // The live image this tween animates, or null.
    Tdo* object() const;
};

// The running tweens.
extern reclist<Ttween> tweenlist;

// No tweens, as at program start.
void resettweens();

} // namespace fw
