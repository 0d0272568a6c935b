// The messages of objects and projectiles: building, an object's spawn,
// removal, health and data, a projectile's end and the projectiles that lie on the
// ground.
// Included by wire/messages.h, whose conventions hold here.
#pragma once

#include "wire/ids.h"
#include "wire/layout.h"

namespace fw::wire {

// Object ids on the wire: 1..65535, never 0.
constexpr int64_t firstobject = 1;
// Projectile ids: 1..255 for each owner.
constexpr int64_t firstprojectile = 1;
constexpr int64_t lastprojectile = 255;

// ---- Building -------------------------------------------------------------------

// 34 from a client: he builds the object type on the tile (65535, 65535
// takes his buildings of the type down) in the mode, turned by `rot`.
struct buildask {
    static constexpr msg id = msg::build;
    int type = 0, tilex = 0, tiley = 0, mode = 0;
    float rot = 0;
    using fields = layout<u8<&buildask::type>, u16<&buildask::tilex>, u16<&buildask::tiley>,
                          u8<&buildask::mode>, finitef32<&buildask::rot>>;
};
// 34 from the server: what the builder of the team got (the type made, or 0
// or 248 and above a refusal), his money after it and the new object's id.
// Team 0 is neutral, 1 and 2 the sides, 3 the VIP's side.
struct build {
    static constexpr msg id = msg::build;
    int player = 0, team = 0, type = 0, tilex = 0, tiley = 0, mode = 0;
    float rot = 0;
    int money = 0, objectid = 0;
    using fields = layout<u8<&build::player, firstplayer, lastplayer>, u8<&build::team, 0, 3>,
                          u8<&build::type>, u16<&build::tilex>, u16<&build::tiley>, u8<&build::mode>,
                          finitef32<&build::rot>, u16<&build::money>, u16<&build::objectid>>;
};

// ---- Objects ----------------------------------------------------------------------

// 35 from the server: an object is gone.
struct dynobjremove {
    static constexpr msg id = msg::dynobjremove;
    int object = 0;
    using fields = layout<u16<&dynobjremove::object, firstobject, 65535>>;
};
// 49 from the server: a new object of the type at map pixel (x, y), turned by
// `rot` (a laser mine's: its beam's direction code), in its mode, of the team
// (0 neutral, 1 and 2 the sides, 3 the VIP's side) and owned by the player (0
// nobody).
struct dospawn {
    static constexpr msg id = msg::dospawn;
    int object = 0, type = 0, x = 0, y = 0;
    float rot = 0;
    int mode = 0, team = 0, player = 0;
    using fields = layout<u16<&dospawn::object, firstobject, 65535>, u8<&dospawn::type>, u16<&dospawn::x>,
                          u16<&dospawn::y>, finitef32<&dospawn::rot>, u8<&dospawn::mode>,
                          u8<&dospawn::team, 0, 3>, u8<&dospawn::player, 0, lastplayer>>;
};
// 36 from the server: an object's state changes by kind (game/dynobj.h's
// `dodatakinds`); the kind's own fields follow as one of the tails below,
// and kinds 1, 5 and 6 carry none.
struct dynobjmode {
    static constexpr msg id = msg::dynobjmode;
    int object = 0, kind = 0;
    using fields = layout<u16<&dynobjmode::object, firstobject, 65535>, u8<&dynobjmode::kind, 0, 9>>;
};
// A turret's new target, 0 none.
struct objtarget {
    int player = 0;
    using fields = layout<u8<&objtarget::player, 0, lastplayer>>;
};
// An object put at map pixel (x, y).
struct objposition {
    int x = 0, y = 0;
    using fields = layout<u16<&objposition::x>, u16<&objposition::y>>;
};
// An object turned to `rot` degrees.
struct objrotation {
    float rot = 0;
    using fields = layout<finitef32<&objrotation::rot>>;
};
// An object upgraded to the type.
struct objupgrade {
    int type = 0;
    using fields = layout<u8<&objupgrade::type>>;
};
// An NPC's next step: the centre of the tile it walks to and its whole
// angle -180..180, whose 16 bits a reader takes back with their sign.
struct objstep {
    int x = 0, y = 0, rot = 0;
    using fields = layout<u16<&objstep::x>, u16<&objstep::y>, u16<&objstep::rot>>;
};
// An object's team: 0 neutral, 1 and 2 the sides, 3 the VIP's side.
struct objteam {
    int team = 0;
    using fields = layout<u8<&objteam::team, 0, 3>>;
};
// An NPC attacks the player (0 nobody) in the mode of its kind.
struct objattack {
    int player = 0, mode = 0;
    using fields = layout<u8<&objattack::player, 0, lastplayer>, u8<&objattack::mode>>;
};
// 37 from the server: an object's health in percent, above 100 its upgrade's
// progress on top.
struct dynobjhealth {
    static constexpr msg id = msg::dynobjhealth;
    int object = 0, health = 0;
    using fields = layout<u16<&dynobjhealth::object, firstobject, 65535>, u8<&dynobjhealth::health>>;
};
// 38 from the server: an object's id and a data byte. No program sends it;
// a client takes it only whole, and reads no further than its id.
struct dynobjdata {
    static constexpr msg id = msg::dynobjdata;
    int object = 0, value = 0;
    using fields = layout<u16<&dynobjdata::object>, u8<&dynobjdata::value>>;
};

// ---- Projectiles ----------------------------------------------------------------

// 41 from the server: a projectile ends with its effect; 55 it ends without
// one. The id is the owner's own.
template <msg Id> struct projectileend {
    static constexpr msg id = Id;
    int projectile = 0, owner = 0;
    using fields = layout<u8<&projectileend::projectile, firstprojectile, lastprojectile>,
                          u8<&projectileend::owner, firstplayer, lastplayer>>;
};
using killprojectile = projectileend<msg::killprojectile>;
using killprojectile2 = projectileend<msg::killprojectile2>;
// 52 from the server: a projectile of the type lies on the ground at map
// pixel (x, y), with its timer.
struct groundprojectile {
    static constexpr msg id = msg::groundprojectile;
    int owner = 0, type = 0, projectile = 0, x = 0, y = 0, time = 0;
    using fields = layout<u8<&groundprojectile::owner, firstplayer, lastplayer>, u8<&groundprojectile::type>,
                          u16<&groundprojectile::projectile, firstprojectile, lastprojectile>,
                          u16<&groundprojectile::x>, u16<&groundprojectile::y>, s32<&groundprojectile::time>>;
};

} // namespace fw::wire
