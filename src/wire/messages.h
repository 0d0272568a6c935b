// The fields of the game protocol's messages, each declared once: the
// senders write them with wire::write and the receive handlers read them
// with wire::read and judge them with wire::valid (wire/layout.h).
//
// A message that both sides send has two declarations: the server's form,
// named after the message, which names the player it is about, and the
// client's request, named with `ask`, whose player is its sender. Ranges
// are those every receiver refuses outside of; checks that depend on the
// game (a known item type, a tile in the map) stay with the handlers.
// Player ids are 1..32 on the wire, 0 where a field may name nobody. The
// messages of items, objects, player states, the network's notices and the
// join handshake have headers of their own (wire/items.h, wire/objects.h,
// wire/states.h, wire/notices.h, wire/join.h), and so have those that scripts set off (wire/scripts.h),
// included here.
#pragma once

#include "wire/ids.h"
#include "wire/items.h"
#include "wire/join.h"
#include "wire/layout.h"
#include "wire/notices.h"
#include "wire/objects.h"
#include "wire/scripts.h"
#include "wire/states.h"

#include <string>

namespace fw::wire {

// ---- Weapons ----------------------------------------------------------------

// 7 from the server: a player fires; player 0 is the server's hole punch,
// in which nobody fires.
struct fire {
    static constexpr msg id = msg::fire;
    int player = 0;
    using fields = layout<u8<&fire::player, 0, lastplayer>>;
};
// 7 from a client: he fires; it carries nothing.
struct fireask {
    static constexpr msg id = msg::fire;
    using fields = layout<>;
};
// 8 from the server: a player's second attack with its mode value; player 0
// is nobody's.
struct attack2 {
    static constexpr msg id = msg::attack2;
    int player = 0, mode = 0;
    using fields = layout<u8<&attack2::player, 0, lastplayer>, u8<&attack2::mode>>;
};
struct attack2ask {
    static constexpr msg id = msg::attack2;
    int mode = 0;
    using fields = layout<u8<&attack2ask::mode>>;
};
// 9 from the server: a player holds the item type in the mode.
struct selectweapon {
    static constexpr msg id = msg::selectweapon;
    int player = 0, type = 0, mode = 0;
    using fields = layout<u8<&selectweapon::player, firstplayer, lastplayer>, u8<&selectweapon::type>,
                          u8<&selectweapon::mode>>;
};
struct selectweaponask {
    static constexpr msg id = msg::selectweapon;
    int type = 0, mode = 0;
    using fields = layout<u8<&selectweaponask::type>, u8<&selectweaponask::mode>>;
};
// 16 from the server: a player's reload step (1 start, 2 finish, 3 cancel,
// 100 the portals reset).
struct reload {
    static constexpr msg id = msg::reload;
    int player = 0, kind = 0;
    using fields = layout<u8<&reload::player, firstplayer, lastplayer>, u8<&reload::kind>>;
};
struct reloadask {
    static constexpr msg id = msg::reload;
    int kind = 0;
    using fields = layout<u8<&reloadask::kind>>;
};

// ---- Movement ---------------------------------------------------------------

// 10, 11, 44, 45 from the server: a player's position in whole map pixels.
template <msg Id> struct pos {
    static constexpr msg id = Id;
    int player = 0, x = 0, y = 0;
    using fields = layout<u8<&pos::player, firstplayer, lastplayer>, u16<&pos::x>, u16<&pos::y>>;
};
// The same from a client about himself.
template <msg Id> struct posask {
    static constexpr msg id = Id;
    int x = 0, y = 0;
    using fields = layout<u16<&posask::x>, u16<&posask::y>>;
};
// 12 from the server: a player's rotation in degrees.
struct rot {
    static constexpr msg id = msg::rot;
    int player = 0;
    float angle = 0;
    using fields = layout<u8<&rot::player, firstplayer, lastplayer>, finitef32<&rot::angle>>;
};
struct rotask {
    static constexpr msg id = msg::rot;
    float angle = 0;
    using fields = layout<finitef32<&rotask::angle>>;
};
// 13, 14 from the server: position and rotation.
template <msg Id> struct posrot {
    static constexpr msg id = Id;
    int player = 0, x = 0, y = 0;
    float angle = 0;
    using fields = layout<u8<&posrot::player, firstplayer, lastplayer>, u16<&posrot::x>, u16<&posrot::y>,
                          finitef32<&posrot::angle>>;
};
template <msg Id> struct posrotask {
    static constexpr msg id = Id;
    int x = 0, y = 0;
    float angle = 0;
    using fields = layout<u16<&posrotask::x>, u16<&posrotask::y>, finitef32<&posrotask::angle>>;
};
// 15 from the server: a player put at whole map pixels.
struct setpos {
    static constexpr msg id = msg::setpos;
    int player = 0, x = 0, y = 0;
    using fields = layout<u8<&setpos::player, firstplayer, lastplayer>, u16<&setpos::x>, u16<&setpos::y>>;
};
// 32 from a spectator: the centre of his view in map pixels.
struct specposask {
    static constexpr msg id = msg::specpos;
    int x = 0, y = 0;
    using fields = layout<s32<&specposask::x>, s32<&specposask::y>>;
};

// ---- Life and death -------------------------------------------------------------

// 18: nothing to do; it carries nothing.
struct ignore {
    static constexpr msg id = msg::ignore;
    using fields = layout<>;
};
// 39 from a dead client: he asks to come back in a game mode with respawn.
struct respawnrequestask {
    static constexpr msg id = msg::respawnrequest;
    using fields = layout<>;
};

// 17 from the server: a player's health and armour after a hit by `source`
// (0 for none or a grenade's thrower, who is not given away).
struct damage {
    static constexpr msg id = msg::damage;
    int victim = 0, source = 0, health = 0, armour = 0;
    using fields = layout<u8<&damage::victim, firstplayer, lastplayer>, u8<&damage::source, 0, lastplayer>,
                          u8<&damage::health>, u8<&damage::armour>>;
};
// 21 from the server: a player spawns; `spawnplace` follows, then `count`
// item types given to him, each a `givenitem`.
struct spawn {
    static constexpr msg id = msg::spawn;
    int player = 0;
    using fields = layout<u8<&spawn::player, firstplayer, lastplayer>>;
};
// Where he spawns in whole map pixels, the item type he holds, his special
// flags, his money and the count of the item types that follow.
struct spawnplace {
    int x = 0, y = 0, weapon = 0, special = 0, money = 0, count = 0;
    using fields = layout<u16<&spawnplace::x>, u16<&spawnplace::y>, u8<&spawnplace::weapon>,
                          u8<&spawnplace::special>, u16<&spawnplace::money>, u8<&spawnplace::count>>;
};
// 22 from the server: a round starts with the round-end code; then
// `roundplayers` with the count of `roundplayer` records, and the
// receiver's own `roundmoney` and `givenitems` with that many `givenitem`.
// A client applies each part only when the bytes hold it whole.
struct roundstart {
    static constexpr msg id = msg::roundstart;
    int code = 0;
    using fields = layout<u8<&roundstart::code>>;
};
struct roundplayers {
    int count = 0;
    using fields = layout<u8<&roundplayers::count>>;
};
// A player's place in whole map pixels, his rotation, the item type he
// holds, his armour and his special flags.
struct roundplayer {
    int player = 0, x = 0, y = 0;
    float rot = 0;
    int weapon = 0, armour = 0, special = 0;
    using fields =
        layout<u8<&roundplayer::player>, u16<&roundplayer::x>, u16<&roundplayer::y>, f32<&roundplayer::rot>,
               u8<&roundplayer::weapon>, u8<&roundplayer::armour>, u8<&roundplayer::special>>;
};
struct roundmoney {
    int money = 0;
    using fields = layout<u16<&roundmoney::money>>;
};
struct givenitems {
    int count = 0;
    using fields = layout<u8<&givenitems::count>>;
};
// An item type given to a player (at a spawn or a round start).
struct givenitem {
    int type = 0;
    using fields = layout<u8<&givenitem::type>>;
};
// 19 from the server: a death, the killer 0 for none, at whole map pixels.
struct kill {
    static constexpr msg id = msg::kill;
    int victim = 0, killer = 0, weapon = 0, x = 0, y = 0;
    using fields = layout<u8<&kill::victim, firstplayer, lastplayer>, u8<&kill::killer, 0, lastplayer>,
                          u8<&kill::weapon>, u16<&kill::x>, u16<&kill::y>>;
};
// 19 from a client: he asks to die; it carries nothing.
struct killask {
    static constexpr msg id = msg::kill;
    using fields = layout<>;
};
// 20 from the server: a player's team and look, or with look 5 the menu step.
struct team {
    static constexpr msg id = msg::team;
    int player = 0, team = 0, look = 0;
    using fields = layout<u8<&team::player, firstplayer, lastplayer>, u8<&team::team>, u8<&team::look>>;
};
struct teamask {
    static constexpr msg id = msg::team;
    int team = 0, look = 0;
    using fields = layout<u8<&teamask::team>, u8<&teamask::look>>;
};

// ---- The bomb and the other processes ------------------------------------------

// 30 from the server: the player (0 for the explosion) and the kind; kind 3,
// the plant, goes on with `processplant`.
struct process {
    static constexpr msg id = msg::process;
    int player = 0, kind = 0;
    using fields = layout<u8<&process::player>, u8<&process::kind>>;
};
// The plant's tail of 30: the bomb's tile, its item id and the countdown.
struct processplant {
    int tilex = 0, tiley = 0, itemid = 0, countdown = 0;
    using fields = layout<u16<&processplant::tilex>, u16<&processplant::tiley>, u16<&processplant::itemid>,
                          u8<&processplant::countdown>>;
};
struct processask {
    static constexpr msg id = msg::process;
    int kind = 0;
    using fields = layout<u8<&processask::kind>>;
};

// ---- Talk -----------------------------------------------------------------------

// 240 from the server: the sender (0 the server), the kind and the text.
struct chat {
    static constexpr msg id = msg::chat;
    int sender = 0, kind = 0;
    std::string text;
    using fields = layout<u8<&chat::sender, 0, lastplayer>, u8<&chat::kind>, text16<&chat::text>>;
};
struct chatask {
    static constexpr msg id = msg::chat;
    int kind = 0;
    std::string text;
    using fields = layout<u8<&chatask::kind>, text16<&chatask::text>>;
};
// 235 from the server: a script menu for the target (0 everybody); its
// button byte is 255, the menu opens.
struct luamenu {
    static constexpr msg id = msg::luamenu;
    int target = 0;
    std::string text;
    int button = 255;
    using fields = layout<u8<&luamenu::target>, text16<&luamenu::text>, u8<&luamenu::button, 255, 255>>;
};
// 235 from a client: the button (0..9) he pressed in the menu of the title;
// `player` is his own id.
struct luamenuask {
    static constexpr msg id = msg::luamenu;
    int player = 0;
    std::string title;
    int button = 0;
    using fields = layout<u8<&luamenuask::player>, text16<&luamenuask::title>, u8<&luamenuask::button, 0, 9>>;
};
// 238 from the server: a player's new name, or to the asker alone player
// 254 (held back until he lives) or 255 (refused) with no name.
struct changename {
    static constexpr msg id = msg::changename;
    int player = 0;
    std::string name;
    using fields = layout<u8<&changename::player>, text8<&changename::name>>;
};
struct changenameask {
    static constexpr msg id = msg::changename;
    std::string name;
    using fields = layout<text8<&changenameask::name>>;
};

// ---- Effects ----------------------------------------------------------------------

// 48 from the server: an effect of the kind with its four values; kinds
// 100 and above go on with `fxcolour`, 200 and above then with `fxtext`.
struct fx {
    static constexpr msg id = msg::fx;
    int kind = 0, a = 0, b = 0, c = 0, d = 0;
    using fields = layout<u8<&fx::kind>, s32<&fx::a>, s32<&fx::b>, s32<&fx::c>, s32<&fx::d>>;
};
struct fxcolour {
    int red = 0, green = 0, blue = 0;
    using fields = layout<u8<&fxcolour::red>, u8<&fxcolour::green>, u8<&fxcolour::blue>>;
};
struct fxtext {
    std::string text;
    using fields = layout<text8<&fxtext::text>>;
};

} // namespace fw::wire
