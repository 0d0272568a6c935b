// The messages of items: buying, the ground items, using, throwing and the
// placed charges. Included by wire/messages.h, whose conventions hold here:
// the server's form names the player it is about, the client's request
// (`ask`) is about its sender; a known item type is the handler's check.
#pragma once

#include "wire/ids.h"
#include "wire/layout.h"

namespace fw::wire {

// ---- Buying -----------------------------------------------------------------

// 23 from the server: the buyer, the type bought or a refusal code (100 and
// above), his money after it and whether the buy was a replayed one.
struct buy {
    static constexpr msg id = msg::buy;
    int player = 0, code = 0, money = 0, replay = 0;
    using fields =
        layout<u8<&buy::player, firstplayer, lastplayer>, u8<&buy::code>, u16<&buy::money>, u8<&buy::replay>>;
};
struct buyask {
    static constexpr msg id = msg::buy;
    int type = 0, replay = 0;
    using fields = layout<u8<&buyask::type>, u8<&buyask::replay>>;
};

// ---- Ground items ---------------------------------------------------------------

// 24 from a client: he drops the carried item of the type with the ammo he
// sees in it.
struct dropask {
    static constexpr msg id = msg::drop;
    int type = 0, ammoin = 0, ammo = 0, mode = 0;
    using fields = layout<u8<&dropask::type>, u16<&dropask::ammoin>, u16<&dropask::ammo>, u8<&dropask::mode>>;
};
// 24 from the server: the item now lies on the tile as ground item `itemid`;
// the player holds `newweapon` after it (0 nothing).
struct drop {
    static constexpr msg id = msg::drop;
    int player = 0, type = 0, ammoin = 0, ammo = 0, mode = 0, itemid = 0, tilex = 0, tiley = 0, newweapon = 0;
    using fields = layout<u8<&drop::player, firstplayer, lastplayer>, u8<&drop::type>, u16<&drop::ammoin>,
                          u16<&drop::ammo>, u8<&drop::mode>, u16<&drop::itemid>, s32<&drop::tilex>,
                          s32<&drop::tiley>, u8<&drop::newweapon>>;
};
// 25 from the server: a player took ground item `itemid` of the type.
struct collect {
    static constexpr msg id = msg::collect;
    int player = 0, itemid = 0, type = 0, ammoin = 0, ammo = 0, mode = 0;
    using fields = layout<u8<&collect::player, firstplayer, lastplayer>, u16<&collect::itemid>,
                          u8<&collect::type>, u16<&collect::ammoin>, u16<&collect::ammo>, u8<&collect::mode>>;
};
// 33 from the server: a new ground item (never id 0) of the type on the tile.
struct spawnitem {
    static constexpr msg id = msg::spawnitem;
    int type = 0, itemid = 0, tilex = 0, tiley = 0;
    using fields = layout<u8<&spawnitem::type>, u16<&spawnitem::itemid, 1, 65535>, u16<&spawnitem::tilex>,
                          u16<&spawnitem::tiley>>;
};
// 40 from the server: a ground item fades away.
struct killdropped {
    static constexpr msg id = msg::killdropped;
    int itemid = 0;
    using fields = layout<u16<&killdropped::itemid, 1, 65535>>;
};

// ---- Using ----------------------------------------------------------------------

// 26 from the server: what a player's use key did (the use kind, its value
// and its two coordinates).
struct use {
    static constexpr msg id = msg::use;
    int player = 0, event = 0, data = 0, x = 0, y = 0;
    using fields = layout<u8<&use::player, firstplayer, lastplayer>, u8<&use::event>, s32<&use::data>,
                          u16<&use::x>, u16<&use::y>>;
};
struct useask {
    static constexpr msg id = msg::use;
    int event = 0, data = 0, x = 0, y = 0;
    using fields = layout<u8<&useask::event>, s32<&useask::data>, u16<&useask::x>, u16<&useask::y>>;
};

// ---- Throwing and the placed charges ------------------------------------------------

// 27 from the server: a player threw or shot a projectile of the type from
// map pixel (x, y) in direction `dir` (degrees) for `dist` pixels.
struct projectile {
    static constexpr msg id = msg::projectile;
    int player = 0, type = 0, x = 0, y = 0;
    float dir = 0;
    int dist = 0;
    using fields =
        layout<u8<&projectile::player, firstplayer, lastplayer>, u8<&projectile::type>, u16<&projectile::x>,
               u16<&projectile::y>, finitef32<&projectile::dir>, u16<&projectile::dist>>;
};
struct projectileask {
    static constexpr msg id = msg::projectile;
    int type = 0, x = 0, y = 0;
    float dir = 0;
    int dist = 0;
    using fields = layout<u8<&projectileask::type>, u16<&projectileask::x>, u16<&projectileask::y>,
                          finitef32<&projectileask::dir>, u16<&projectileask::dist>>;
};
// 56 from the server: a player's placed charges of the type go off.
struct weaponimpulse {
    static constexpr msg id = msg::weaponimpulse;
    int player = 0, type = 0;
    using fields = layout<u8<&weaponimpulse::player, firstplayer, lastplayer>, u8<&weaponimpulse::type>>;
};
struct weaponimpulseask {
    static constexpr msg id = msg::weaponimpulse;
    int type = 0;
    using fields = layout<u8<&weaponimpulseask::type>>;
};

} // namespace fw::wire
