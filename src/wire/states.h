// The messages of player states and of the things players set off: a
// player's values, the flashlight, portals, hostages, entity events, sprays
// and their logos, votes and the relative moves. Included by wire/messages.h, whose conventions hold
// here.
#pragma once

#include "wire/ids.h"
#include "wire/layout.h"

#include <string>

namespace fw::wire {

// ---- A player's values ------------------------------------------------------------

// 42 from the server: one of a player's values (kinds 0..8) set.
struct playerdata {
    static constexpr msg id = msg::playerdata;
    int player = 0, kind = 0, value = 0;
    using fields = layout<u8<&playerdata::player, firstplayer, lastplayer>, u8<&playerdata::kind, 0, 8>,
                          u16<&playerdata::value>>;
};
// 57 from the server: a player's flashlight off (0) or on (1).
struct flashlight {
    static constexpr msg id = msg::flashlight;
    int player = 0, state = 0;
    using fields = layout<u8<&flashlight::player, firstplayer, lastplayer>, u8<&flashlight::state, 0, 1>>;
};
struct flashlightask {
    static constexpr msg id = msg::flashlight;
    int state = 0;
    using fields = layout<u8<&flashlightask::state, 0, 1>>;
};

// ---- Portals ------------------------------------------------------------------------

// 50 from the server: a player shoots the orange (1) or the blue (2) portal
// at map pixel (x, y); player 0 is nobody's shot.
struct portalfire {
    static constexpr msg id = msg::portalfire;
    int player = 0, kind = 0, x = 0, y = 0;
    using fields = layout<u8<&portalfire::player, 0, lastplayer>, u8<&portalfire::kind, 1, 2>,
                          s32<&portalfire::x>, s32<&portalfire::y>>;
};
struct portalfireask {
    static constexpr msg id = msg::portalfire;
    int kind = 0, x = 0, y = 0;
    using fields = layout<u8<&portalfireask::kind, 1, 2>, s32<&portalfireask::x>, s32<&portalfireask::y>>;
};

// ---- Hostages and entities ----------------------------------------------------------

// 29 from the server: a hostage's event; what `a` and `b` hold depends on the
// kind (a walk target tile, health and attacker, a rescuer ...).
struct hostage {
    static constexpr msg id = msg::hostage;
    int hostage = 0, kind = 0, a = 0, b = 0;
    using fields = layout<u8<&hostage::hostage>, u8<&hostage::kind>, u16<&hostage::a>, u16<&hostage::b>>;
};
// 31 from the server: the entity on tile (x, y) runs with the state.
struct entityevent {
    static constexpr msg id = msg::entityevent;
    int x = 0, y = 0, state = 0;
    using fields = layout<u16<&entityevent::x>, u16<&entityevent::y>, u8<&entityevent::state>>;
};

// ---- Sprays ------------------------------------------------------------------------

// The kinds of message 28.
enum spraykinds : int {
    spray_paint = 0,
    spray_asklogo = 1,
    spray_logo = 2,
};

// 28 from the server: about the player, of the kind: his spray (paint),
// which goes on with `sprayat`; (player 0) the server asks for the
// receiver's own logo (asklogo); his logo, which goes on with `spraylogo`.
struct spray {
    static constexpr msg id = msg::spray;
    int player = 0, kind = 0;
    using fields = layout<u8<&spray::player>, u8<&spray::kind>>;
};
// 28 from a client: his spray (paint, with `sprayat`) or his logo (with
// `spraylogo`).
struct sprayask {
    static constexpr msg id = msg::spray;
    int kind = 0;
    using fields = layout<u8<&sprayask::kind>>;
};
// Where a spray is, the corner of its tile in map pixels, and its colour.
struct sprayat {
    int x = 0, y = 0, colour = 0;
    using fields = layout<u16<&sprayat::x>, u16<&sprayat::y>, u8<&sprayat::colour>>;
};
// A logo's bank: its 1024 grey bytes, compressed.
struct spraylogo {
    std::string bank;
    using fields = layout<text16<&spraylogo::bank>>;
};

// ---- Votes ----------------------------------------------------------------------------

// 43 from a client: he votes to kick (1) the named player or for a map (2).
struct voteask {
    static constexpr msg id = msg::vote;
    int kind = 0;
    std::string text;
    using fields = layout<u8<&voteask::kind, 1, 2>, text8<&voteask::text>>;
};
// 43 from the server: a refusal (0, the text its code) or the state of a
// kick (101) or map vote (102).
struct vote {
    static constexpr msg id = msg::vote;
    int kind = 0;
    std::string text;
    using fields = layout<u8<&vote::kind>, text8<&vote::text>>;
};

// ---- Relative moves -------------------------------------------------------------------

// 44 (run) and 45 (walk) from the server: a player moved by (dx, dy) pixels,
// each sent offset by 128.
template <msg Id> struct moveby {
    static constexpr msg id = Id;
    int player = 0, dx = 0, dy = 0;
    using fields = layout<u8<&moveby::player, firstplayer, lastplayer>, u8<&moveby::dx>, u8<&moveby::dy>>;
};
template <msg Id> struct movebyask {
    static constexpr msg id = Id;
    int dx = 0, dy = 0;
    using fields = layout<u8<&movebyask::dx>, u8<&movebyask::dy>>;
};
// 46 (run) and 47 (walk): the same with a direction on the 16-bit scale,
// offset by half a turn.
template <msg Id> struct movebyturn {
    static constexpr msg id = Id;
    int player = 0, dx = 0, dy = 0, direction = 0;
    using fields = layout<u8<&movebyturn::player, firstplayer, lastplayer>, u8<&movebyturn::dx>,
                          u8<&movebyturn::dy>, u16<&movebyturn::direction>>;
};
template <msg Id> struct movebyturnask {
    static constexpr msg id = Id;
    int dx = 0, dy = 0, direction = 0;
    using fields = layout<u8<&movebyturnask::dx>, u8<&movebyturnask::dy>, u16<&movebyturnask::direction>>;
};
using moverun = moveby<msg::moverun>;
using moverunask = movebyask<msg::moverun>;
using movewalk = moveby<msg::movewalk>;
using movewalkask = movebyask<msg::movewalk>;
using moverundir = movebyturn<msg::moverundir>;
using moverundirask = movebyturnask<msg::moverundir>;
using movewalkdir = movebyturn<msg::movewalkdir>;
using movewalkdirask = movebyturnask<msg::movewalkdir>;

} // namespace fw::wire
