// The join handshake, message 252, in all its steps: a head with the step
// and the step's own fields as tails behind it. Included by wire/messages.h,
// whose conventions hold here.
//
// A client asks to join (hello), sends its attempt, proves that it holds the
// map (mapcheck) and reports the map loaded; the server answers each (ready,
// answer, decision, settings) and sends the join data. Files travel in the
// transfer step either way, and a client that downloaded files itself says
// so in the last step.
#pragma once

#include "wire/ids.h"
#include "wire/layout.h"

#include <string>

namespace fw::wire {

// The steps of 252.
enum joinsteps : int {
    joinstep_hello = 0,      // either way: the client asks, the server is ready
    joinstep_attempt = 1,    // from a client: `joinattempt`, `attemptmode` may follow
    joinstep_answer = 2,     // from the server: `joincode`; 0 with `joinaccepted`, 4 with `joinbanreason`
    joinstep_mapcheck = 3,   // from a client: `joinmapcheck`
    joinstep_decision = 4,   // from the server: `joincode`, the map decision
    joinstep_loaded = 5,     // from a client: `joinloaded`
    joinstep_settings = 6,   // from the server: `joincode`; 0 with the settings' groups and `joinmark`
    joinstep_data = 7,       // from the server: `joindata`, then `joincount` and records or `joinmark`
    joinstep_transfer = 50,  // either way: `transfer` and its kind's fields
    joinstep_downloads = 51, // from a client: `joindownloads`
};

// 252 either way: the step; its fields follow as the step's tails.
struct join {
    static constexpr msg id = msg::join;
    int step = 0;
    using fields = layout<u8<&join::step>>;
};

// ---- The attempt and its answer ----------------------------------------------------

// The attempt: the player's name, the join password and the game version
// (each scrambled with its own key), the build, the claimed online user id
// (0 none) and the spray logo's file name.
struct joinattempt {
    std::string name, password, version;
    int build = 0;
    int userid = 0;
    std::string logo;
    using fields =
        layout<text8<&joinattempt::name>, text8<&joinattempt::password>, text8<&joinattempt::version>,
               u16<&joinattempt::build>, s32<&joinattempt::userid>, text8<&joinattempt::logo>>;
};
// How the attempt joins (0 as usual, 1 the map as a temporary copy, 2 the
// map overwritten); an attempt without it joins as usual.
struct attemptmode {
    int mode = 0;
    using fields = layout<u8<&attemptmode::mode>>;
};
// The server's code: the answer to the attempt (0 accepted), the map
// decision (0 load, 11 differs, 12 missing, 13 files follow) or the answer
// to the map loaded (0 the settings follow, 20 load failed, 21 another map).
struct joincode {
    int code = 0;
    using fields = layout<u8<&joincode::code>>;
};
// The accepted attempt: the player's id and the map to load.
struct joinaccepted {
    int player = 0;
    std::string map;
    using fields = layout<u8<&joinaccepted::player>, text8<&joinaccepted::map>>;
};
// The ban's recorded reason ("-" when none was given).
struct joinbanreason {
    std::string reason;
    using fields = layout<text8<&joinbanreason::reason>>;
};

// ---- The map ------------------------------------------------------------------------

// The checksum of the client's copy of the map (empty: none) and its
// download setting.
struct joinmapcheck {
    std::string checksum;
    int download = 0;
    using fields = layout<text8<&joinmapcheck::checksum>, u8<&joinmapcheck::download>>;
};
// The map the client loaded (empty: the load failed).
struct joinloaded {
    std::string map;
    using fields = layout<text8<&joinloaded::map>>;
};
// The player whose own downloads are done.
struct joindownloads {
    int player = 0;
    using fields = layout<u8<&joindownloads::player>>;
};

// ---- The settings ----------------------------------------------------------------------

// The settings in four groups that a client takes one after the other: the
// map and the round (the phase's clock, whether the round is live and the
// planted bomb's seconds), the rules, the radar and the menus, the HUD.
struct joinround {
    std::string map, server;
    int tscore = 0, ctscore = 0;
    int roundtime = 0, freezetime = 0, c4timer = 0;
    int phase = 0;
    int live = 0, bombseconds = 0;
    using fields = layout<text8<&joinround::map>, text8<&joinround::server>, u16<&joinround::tscore>,
                          u16<&joinround::ctscore>, u8<&joinround::roundtime>, u8<&joinround::freezetime>,
                          u8<&joinround::c4timer>, s32<&joinround::phase>, u8<&joinround::live>,
                          u8<&joinround::bombseconds>>;
};
struct joinrules {
    int maxplayers = 0, fow = 0, specmode = 0, gamemode = 0, respawndelay = 0, infammo = 0;
    using fields = layout<u8<&joinrules::maxplayers>, u8<&joinrules::fow>, u8<&joinrules::specmode>,
                          u8<&joinrules::gamemode>, u8<&joinrules::respawndelay>, u8<&joinrules::infammo>>;
};
struct joinmenus {
    int radar = 0;
    std::string supply, buymenu;
    using fields = layout<u8<&joinmenus::radar>, text8<&joinmenus::supply>, text8<&joinmenus::buymenu>>;
};
struct joinhud {
    int hud = 0, flashlight = 0;
    using fields = layout<u8<&joinhud::hud>, u8<&joinhud::flashlight>>;
};
// The mark that closes the settings and the join data: "ACK".
struct joinmark {
    std::string mark;
    using fields = layout<text8<&joinmark::mark>>;
};

// ---- The join data -----------------------------------------------------------------------

// The kind of the records (joindatakinds); the final kind goes on with
// `joinmark`, every other with `joincount` and that many records of the
// kind (0: the kind's end).
struct joindata {
    int kind = 0;
    using fields = layout<u8<&joindata::kind>>;
};
struct joincount {
    int count = 0;
    using fields = layout<u8<&joincount::count>>;
};
// A player: the name and the logo's name scrambled, the score offset by
// 1000, the place in whole map pixels, the rotation in whole degrees (16
// bits), the special flags and the item type held with its mode.
struct joinplayer {
    int player = 0;
    std::string name, logo;
    int team = 0, specstate = 0, look = 0;
    int score = 0, deaths = 0;
    int x = 0, y = 0;
    int rot = 0;
    int health = 0, armor = 0, special = 0, weapon = 0, mode = 0;
    using fields =
        layout<u8<&joinplayer::player>, text8<&joinplayer::name>, text8<&joinplayer::logo>,
               u8<&joinplayer::team>, u8<&joinplayer::specstate>, u8<&joinplayer::look>,
               u16<&joinplayer::score>, u16<&joinplayer::deaths>, s32<&joinplayer::x>, s32<&joinplayer::y>,
               u16<&joinplayer::rot>, u8<&joinplayer::health>, u8<&joinplayer::armor>,
               u8<&joinplayer::special>, u8<&joinplayer::weapon>, u8<&joinplayer::mode>>;
};
// A living hostage at map pixel (x, y) and the player he follows.
struct joinhostage {
    int hostage = 0, health = 0, look = 0, follow = 0, x = 0, y = 0;
    using fields = layout<u8<&joinhostage::hostage>, u8<&joinhostage::health>, u8<&joinhostage::look>,
                          u8<&joinhostage::follow>, u16<&joinhostage::x>, u16<&joinhostage::y>>;
};
// An item on the ground at tile (x, y) with its ammunition.
struct joinitem {
    int item = 0, type = 0, x = 0, y = 0, ammoin = 0, ammo = 0;
    using fields = layout<u16<&joinitem::item>, u8<&joinitem::type>, u16<&joinitem::x>, u16<&joinitem::y>,
                          u16<&joinitem::ammoin>, u16<&joinitem::ammo>>;
};
// The state of the entity on tile (x, y).
struct joinentity {
    int x = 0, y = 0, state = 0;
    using fields = layout<u16<&joinentity::x>, u16<&joinentity::y>, u8<&joinentity::state>>;
};
// An object at map pixel (x, y): its type, health byte, mode, owner, team
// and rotation.
struct joinobject {
    int object = 0, type = 0, health = 0, mode = 0, x = 0, y = 0, player = 0, team = 0;
    float rot = 0;
    using fields = layout<u16<&joinobject::object>, u8<&joinobject::type>, u8<&joinobject::health>,
                          u8<&joinobject::mode>, u16<&joinobject::x>, u16<&joinobject::y>,
                          u8<&joinobject::player>, u8<&joinobject::team>, f32<&joinobject::rot>>;
};
// A projectile on the ground at map pixel (x, y), by its owner's own id.
struct joinprojectile {
    int projectile = 0, type = 0, player = 0, x = 0, y = 0;
    using fields = layout<u8<&joinprojectile::projectile>, u8<&joinprojectile::type>,
                          u8<&joinprojectile::player>, u16<&joinprojectile::x>, u16<&joinprojectile::y>>;
};
// An image object's picture: its path, colour, alpha, scale and blend mode.
struct joinimage {
    int object = 0;
    std::string path;
    int red = 0, green = 0, blue = 0;
    float alpha = 0, scalex = 0, scaley = 0;
    int blend = 0;
    using fields = layout<u16<&joinimage::object>, text8<&joinimage::path>, u8<&joinimage::red>,
                          u8<&joinimage::green>, u8<&joinimage::blue>, f32<&joinimage::alpha>,
                          f32<&joinimage::scalex>, f32<&joinimage::scaley>, u8<&joinimage::blend>>;
};

// ---- File transfers --------------------------------------------------------------------

// The kinds of the transfer step.
enum transferkinds : int {
    transfer_offer = 1,   // from the server: `transfernames`
    transfer_request = 2, // from a client: `transfernames`
    transfer_start = 5,   // from the server: `transferstart`, the file's first bytes
    transfer_part = 6,    // from the server: `transferpart`, the next bytes
    transfer_last = 7,    // from the server: `transferpart`, the last bytes
};
struct transfer {
    int kind = 0;
    using fields = layout<u8<&transfer::kind>>;
};
// A list's count and that many `transfername`; the request closes with a
// count of 0, or of 1000 when the client also downloads files itself.
struct transfernames {
    int count = 0;
    using fields = layout<u16<&transfernames::count>>;
};
struct transfername {
    std::string name;
    using fields = layout<text8<&transfername::name>>;
};
// A file's start: its name, its whole compressed size and the count of its
// bytes that follow; the next parts the same without the whole size.
struct transferstart {
    std::string name;
    int total = 0, count = 0;
    using fields =
        layout<text8<&transferstart::name>, s32<&transferstart::total>, s32<&transferstart::count>>;
};
struct transferpart {
    std::string name;
    int count = 0;
    using fields = layout<text8<&transferpart::name>, s32<&transferpart::count>>;
};

} // namespace fw::wire
