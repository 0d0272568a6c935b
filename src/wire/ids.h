// The ids of the game protocol's messages: the first byte of every message
// in a packet. An id that is not listed here has no receive handler and ends
// the reading of its packet.
//
// The same id serves both directions where a client asks and the server
// tells (kill: a client asks to die, the server announces the death); the
// two forms' fields are declared apart in wire/messages.h.
#pragma once

#include <cstdint>

namespace fw::wire {

// The protocol's build number: a joining client and the LAN search send it,
// and the server's answer to a search marks the servers of the same build.
constexpr int thisbuild = 120;

enum class msg : uint8_t {
    fire = 7,
    // Before the join, in the menu's loop, 7 is a server's NAT hole punch.
    holepunch = 7,
    attack2 = 8,
    selectweapon = 9,
    posrun = 10,
    poswalk = 11,
    rot = 12,
    posrotrun = 13,
    posrotwalk = 14,
    setpos = 15,
    reload = 16,
    damage = 17,
    ignore = 18,
    kill = 19,
    team = 20,
    spawn = 21,
    roundstart = 22,
    buy = 23,
    drop = 24,
    collect = 25,
    use = 26,
    projectile = 27,
    spray = 28,
    hostage = 29,
    process = 30,
    entityevent = 31,
    specpos = 32,
    spawnitem = 33,
    build = 34,
    dynobjremove = 35,
    dynobjmode = 36,
    dynobjhealth = 37,
    dynobjdata = 38,
    respawnrequest = 39,
    killdropped = 40,
    killprojectile = 41,
    playerdata = 42,
    vote = 43,
    moverun = 44,
    movewalk = 45,
    moverundir = 46,
    movewalkdir = 47,
    fx = 48,
    dospawn = 49,
    portalfire = 50,
    dynamicimage = 51,
    groundprojectile = 52,
    clientdata = 53,
    tween = 54,
    killprojectile2 = 55,
    weaponimpulse = 56,
    flashlight = 57,
    hudtxt = 234,
    luamenu = 235,
    rconcheck = 236,
    changesettings = 237,
    changename = 238,
    changemap = 239,
    chat = 240,
    rcon = 241,
    publicrcon = 242,
    netcon = 243,
    pinglist = 247,
    playerjoins = 248,
    ping = 249,
    serverlistping = 250,
    info = 251,
    join = 252,
    leave = 253,
};

// The id as the byte on the wire.
constexpr int id(msg m) {
    return static_cast<int>(m);
}

} // namespace fw::wire
