// The network's own messages between a server and its players and the
// browsers that ask it: settings and map changes, console lines, join
// notices, pings and the ping list, the server information, leaving and
// remote control. Included by wire/messages.h, whose conventions hold here.
#pragma once

#include "wire/ids.h"
#include "wire/layout.h"

#include <string>

namespace fw::wire {

// ---- Settings and the map ----------------------------------------------------------

// 237 from the server: the value in force of a server setting's channel
// (1..14); the text channels go on with `settingtext`, the others with
// `settingnumber`.
struct changesettings {
    static constexpr msg id = msg::changesettings;
    int channel = 0;
    using fields = layout<u8<&changesettings::channel, 1, 14>>;
};
struct settingtext {
    std::string text;
    using fields = layout<text8<&settingtext::text>>;
};
struct settingnumber {
    int value = 0;
    using fields = layout<s32<&settingnumber::value>>;
};
// 239 from the server: the map changes (step 1); from a client: he has
// seen it (step 2).
struct changemap {
    static constexpr msg id = msg::changemap;
    int step = 1;
    using fields = layout<u8<&changemap::step, 1, 1>>;
};
struct changemapask {
    static constexpr msg id = msg::changemap;
    int step = 2;
    using fields = layout<u8<&changemapask::step, 2, 2>>;
};

// ---- Players coming and going ---------------------------------------------------------

// 248 from the server: a player joins under the id with his name and logo.
struct playerjoins {
    static constexpr msg id = msg::playerjoins;
    int player = 0;
    std::string name, logo;
    using fields = layout<u8<&playerjoins::player, firstplayer, lastplayer>, text8<&playerjoins::name>,
                          text8<&playerjoins::logo>>;
};
// Why a player leaves, the same on the wire, in the hook "leave" and in
// every removal of a player (9 has no use).
enum leavereasons : int {
    leave_quit = 0,          // through the menu or the console
    leave_timeout = 1,
    leave_kick = 2,
    leave_baddata = 3,
    leave_serverclosed = 4,  // the host closes the server
    leave_afterserver = 5,   // a client leaves because the server closed
    leave_ban = 6,           // with the ban's reason as the text
    leave_join = 7,          // during the join
    leave_mapload = 8,       // during the join, the map failed
    leave_highping = 10,
    leave_teamkills = 11,
    leave_hostagekills = 12,
    leave_votekick = 13,
    leave_reserved = 14,     // a reserved slot was taken back
    leave_speedhack = 15,
    leave_kickreason = 16,   // a kick with the reason as the text
    leave_reroute = 17,      // sent on to the address in the text
    leave_idle = 18,
    leave_chatflood = 19,
};
// Whether a leave of the reason carries a text: the reasons from a kick
// with a reason on.
constexpr bool leavecarriestext(int reason) {
    return reason >= leave_kickreason;
}

// 253 from the server: a player left for a `leavereasons` reason; the
// reasons that carry a text go on with `leavetext`, which a sender may
// leave out.
struct leave {
    static constexpr msg id = msg::leave;
    int player = 0, reason = 0;
    using fields = layout<u8<&leave::player, firstplayer, lastplayer>, u8<&leave::reason, 0, 19>>;
};
// 253 from a client: he leaves for the reason, with `leavetext` as above.
struct leaveask {
    static constexpr msg id = msg::leave;
    int reason = 0;
    using fields = layout<u8<&leaveask::reason>>;
};
struct leavetext {
    std::string text;
    using fields = layout<text8<&leavetext::text>>;
};

// ---- Console lines and pings -------------------------------------------------------------

// 243 either way: a line for the receiver's debug console.
struct netcon {
    static constexpr msg id = msg::netcon;
    std::string text;
    using fields = layout<text16<&netcon::text>>;
};
// 7 from a hosted server, on its game port, to a client that asked the
// master to open the way to it: a NAT hole punch, read before the join.
struct holepunch {
    static constexpr msg id = msg::holepunch;
    int zero = 0;
    using fields = layout<u8<&holepunch::zero, 0, 0>>;
};
// 249 either way: the sender's clock, echoed by a client so that the server
// measures the ping.
struct ping {
    static constexpr msg id = msg::ping;
    int clock = 0;
    using fields = layout<s32<&ping::clock>>;
};
// 247 from the server: the pings of the players in a team, `count` entries
// `pingentry` behind it; 65535 marks the host's own player, 65534 a bot.
struct pinglist {
    static constexpr msg id = msg::pinglist;
    int count = 0;
    using fields = layout<u8<&pinglist::count>>;
};
struct pingentry {
    int player = 0, ping = 0;
    using fields = layout<u8<&pingentry::player>, u16<&pingentry::ping>>;
};
// 250 from a server browser: its clock, which the server echoes at once.
struct serverlistping {
    static constexpr msg id = msg::serverlistping;
    int clock = 0;
    using fields = layout<s32<&serverlistping::clock>>;
};

// ---- The server information ------------------------------------------------------------

// 251's kinds: the information about a server that a browser asks for and
// the server answers (browser), the same for the LAN search (lan), the
// additional information, which a server answers with the kind alone
// (additional), and the player list by name (players) or with each
// player's id, team, score and deaths (playerdetails).
enum infokinds : int {
    info_browser = 1,
    info_lan = 2,
    info_additional = 3,
    info_players = 4,
    info_playerdetails = 5,
};

// The flags of a server's information: a password, only users of the
// online network, fog of war, friendly fire, the asker's build, a game
// mode other than the standard one (`infomode` follows) and scripts.
enum infoflags : int {
    infoflag_password = 1,
    infoflag_usersonly = 2,
    infoflag_fog = 4,
    infoflag_friendlyfire = 8,
    infoflag_samebuild = 16,
    infoflag_gamemode = 32,
    infoflag_scripted = 64,
};

// 251 from a browser, the LAN search or the information window: the kind
// of information asked for; kinds 1 and 2 go on with `infobuild`, which a
// sender may leave out.
struct infoask {
    static constexpr msg id = msg::info;
    int kind = 0;
    using fields = layout<u8<&infoask::kind, info_browser, info_playerdetails>>;
};
struct infobuild {
    int build = 0;
    using fields = layout<u16<&infobuild::build>>;
};
// 251 from a server: the answer of the kind. Kinds 1 and 2 go on with
// `infoserver`, `infomap`, `infoslots`, `infomode` (when the flags say a
// game mode follows) and `infobots`, of which a reader takes each part
// after the first only while the answer goes on; kind 3 is the kind alone;
// kinds 4 and 5 go on with `infocount` and that many `infoname` (4) or
// `infoplayer` (5).
struct info {
    static constexpr msg id = msg::info;
    int kind = 0;
    using fields = layout<u8<&info::kind>>;
};
struct infoserver {
    int flags = 0;
    std::string name;
    using fields = layout<u8<&infoserver::flags>, text8<&infoserver::name>>;
};
struct infomap {
    std::string map;
    using fields = layout<text8<&infomap::map>>;
};
// The players on the server and its slots.
struct infoslots {
    int players = 0, most = 0;
    using fields = layout<u8<&infoslots::players>, u8<&infoslots::most>>;
};
struct infomode {
    int mode = 0;
    using fields = layout<u8<&infomode::mode>>;
};
struct infobots {
    int bots = 0;
    using fields = layout<u8<&infobots::bots>>;
};
struct infocount {
    int count = 0;
    using fields = layout<u8<&infocount::count>>;
};
struct infoname {
    std::string name;
    using fields = layout<text8<&infoname::name>>;
};
struct infoplayer {
    int player = 0;
    std::string name;
    int team = 0, score = 0, deaths = 0;
    using fields = layout<u8<&infoplayer::player>, text8<&infoplayer::name>, u8<&infoplayer::team>,
                          s32<&infoplayer::score>, s32<&infoplayer::deaths>>;
};

// ---- Remote control ------------------------------------------------------------------

// 236 from a client: his remote-control password, scrambled, to be checked.
struct rconcheckask {
    static constexpr msg id = msg::rconcheck;
    std::string password;
    using fields = layout<text8<&rconcheckask::password>>;
};
// 236 from the server: the password it checked, scrambled, and whether it
// was right (1).
struct rconcheck {
    static constexpr msg id = msg::rconcheck;
    std::string password;
    int right = 0;
    using fields = layout<text8<&rconcheck::password>, u8<&rconcheck::right>>;
};
// 241 either way: the password (from the server the status) and the
// command (the answer), each scrambled with its own key.
struct rcon {
    static constexpr msg id = msg::rcon;
    std::string first, second;
    using fields = layout<text8<&rcon::first>, text16<&rcon::second>>;
};
// 242 either way: the same in plain text, to or from any server.
struct publicrcon {
    static constexpr msg id = msg::publicrcon;
    std::string first, second;
    using fields = layout<text8<&publicrcon::first>, text16<&publicrcon::second>>;
};

} // namespace fw::wire
