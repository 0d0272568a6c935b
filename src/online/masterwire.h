// The master server's messages: a protocol of its own on the master's
// address, whose ids overlap the game's. Each message is declared once here
// with wire/layout.h's kinds, and its senders and readers (the program and
// the tests' peer of the master) write and read it through the declaration.
//
// A request and its answer share the id. Lists ride as tails: the head says
// how many records follow, and each record is written and read alone.
#pragma once

#include "wire/layout.h"

#include <cstdint>
#include <string>

namespace fw::online {

enum class mastermsg : uint8_t {
    ping = 10,       // either way: the clock the ping left at
    login = 11,      // to: the masked name and password; from: the result
    logout = 12,     // to: the user; from: whether the master logged us out
    usercheck = 13,  // either way: an address and a user id
    ipusers = 14,    // to: an address; from: the users logged in there
    username = 15,   // to: a user id; from: the id and its name
    state = 16,      // to: where the user plays; from: whether it plays
    friends = 17,    // to: the kind and the user; from: the list or the unread flag
    holepunch = 18,  // either way: an address and port
    serverlist = 20, // to: a request; from: the online servers
    entry = 27,      // from: a list entry's result; we never ask with it
    update = 28,     // the entry kept, the port taken from the datagram
    remove = 29,     // the entry removed, the port taken from the datagram
    entryport = 30,  // from: a list entry's result; we never ask with it
    updateport = 31, // the entry kept, the port written out
    removeport = 32, // the entry removed, the port written out
    add = 33,        // the entry added, the port taken from the datagram
    addport = 34,    // the entry added, the port written out
    version = 100,   // to: a request; from: the latest version and the news' stamp
    news = 101,      // to: a request; from: the news
};

// The id as the byte on the wire.
constexpr int id(mastermsg m) {
    return static_cast<int>(m);
}

// An IPv4 address, as the master writes it: four bytes, read back unsigned.
template <auto M> using addr32 = wire::s32<M, 0, 0xFFFFFFFFLL>;

namespace master {

using wire::layout;
using wire::s32;
using wire::text16;
using wire::text8;
using wire::u16;
using wire::u8;

// The id byte alone, for the messages whose fields follow as tails and whose
// id the sender picks as it runs: the list entry's answers (27 to 34 share
// their fields) and the version and news answers.
struct head {
    int which = 0;
    using fields = layout<u8<&head::which>>;
};

// The requests that carry only a constant 1 (the server list, the version,
// the news, the list entry's requests).
template <mastermsg Id> struct ask {
    static constexpr mastermsg id = Id;
    int one = 1;
    using fields = layout<u8<&ask::one>>;
};

// 10 either way.
struct ping {
    static constexpr mastermsg id = mastermsg::ping;
    int32_t sent = 0;
    using fields = layout<s32<&ping::sent>>;
};

// 11 to the master: the name and the password, each masked with its key.
struct login {
    static constexpr mastermsg id = mastermsg::login;
    std::string name, password;
    using fields = layout<text8<&login::name>, text8<&login::password>>;
};
// 11 from the master: the user id (above 0), 0 wrong data, -1 banned.
struct loginresult {
    static constexpr mastermsg id = mastermsg::login;
    int32_t result = 0;
    using fields = layout<s32<&loginresult::result>>;
};

// 12 to the master.
struct logout {
    static constexpr mastermsg id = mastermsg::logout;
    int32_t user = 0;
    using fields = layout<s32<&logout::user>>;
};
// 12 from the master: 1 logged out.
struct loggedout {
    static constexpr mastermsg id = mastermsg::logout;
    int flag = 0;
    using fields = layout<u8<&loggedout::flag>>;
};

// 13 either way: the address and, asked, the claimed user id; answered, the
// user logged in there (0 nobody).
struct usercheck {
    static constexpr mastermsg id = mastermsg::usercheck;
    uint32_t ip = 0;
    int32_t user = 0;
    using fields = layout<addr32<&usercheck::ip>, s32<&usercheck::user>>;
};

// 14 to the master.
struct ipusers {
    static constexpr mastermsg id = mastermsg::ipusers;
    uint32_t ip = 0;
    using fields = layout<addr32<&ipusers::ip>>;
};
// 14 from the master: the address and the count of `ipuser` records behind.
struct ipuserlist {
    static constexpr mastermsg id = mastermsg::ipusers;
    uint32_t ip = 0;
    int count = 0;
    using fields = layout<addr32<&ipuserlist::ip>, u8<&ipuserlist::count>>;
};
struct ipuser {
    int32_t user = 0;
    std::string name;
    using fields = layout<s32<&ipuser::user>, text8<&ipuser::name>>;
};

// 15 to the master.
struct username {
    static constexpr mastermsg id = mastermsg::username;
    int32_t user = 0;
    using fields = layout<s32<&username::user>>;
};
// 15 from the master: the name, empty for no such user.
struct usernamed {
    static constexpr mastermsg id = mastermsg::username;
    int32_t user = 0;
    std::string name;
    using fields = layout<s32<&usernamed::user>, text8<&usernamed::name>>;
};

// 16 to the master: the user in a game, at the server's address (1 and the
// port for a server of our own).
struct state {
    static constexpr mastermsg id = mastermsg::state;
    int32_t user = 0;
    int one = 1;
    uint32_t ip = 0;
    int port = 0;
    using fields = layout<s32<&state::user>, u8<&state::one>, addr32<&state::ip>, u16<&state::port>>;
};
// 16 from the master: whether the user plays; a `where` follows when it does.
struct playing {
    static constexpr mastermsg id = mastermsg::state;
    int flag = 0;
    using fields = layout<u8<&playing::flag>>;
};
// An address and a port: where a user plays (16, 17) and a hole punch's
// other end (18).
struct where {
    uint32_t ip = 0;
    int port = 0;
    using fields = layout<addr32<&where::ip>, u16<&where::port>>;
};

// The kinds of 17: the full friends list, its changes, the unread flag.
constexpr int friends_full = 1;
constexpr int friends_changes = 2;
constexpr int friends_unread = 100;

// 17 to the master.
struct friends {
    static constexpr mastermsg id = mastermsg::friends;
    int kind = 0;
    int32_t user = 0;
    using fields = layout<u8<&friends::kind>, s32<&friends::user>>;
};
// 17 as a friends list in a mode it does not know sends it: the kind left
// out, so the master takes the user's first byte for the kind.
struct friendsnokind {
    static constexpr mastermsg id = mastermsg::friends;
    int32_t user = 0;
    using fields = layout<s32<&friendsnokind::user>>;
};
// 17 from the master: a word (0), the kind and the count of `friendentry`
// records behind it, or, of the unread kind, the unread flag.
struct friendlist {
    static constexpr mastermsg id = mastermsg::friends;
    int32_t zero = 0;
    int kind = 0;
    int count = 0;
    using fields = layout<s32<&friendlist::zero>, u8<&friendlist::kind>, u8<&friendlist::count>>;
};
// A friend: the id and whether it is online; one online says whether it
// plays (`friendplays`), and one playing where (`where`). The full list
// then gives its name (text8).
struct friendentry {
    int32_t user = 0;
    int online = 0;
    using fields = layout<s32<&friendentry::user>, u8<&friendentry::online>>;
};
struct friendplays {
    int playing = 0;
    using fields = layout<u8<&friendplays::playing>>;
};
struct friendname {
    std::string name;
    using fields = layout<text8<&friendname::name>>;
};

// 18 either way: to the master, the server we join; from it, the client
// that joins our server.
struct holepunch {
    static constexpr mastermsg id = mastermsg::holepunch;
    uint32_t ip = 0;
    int port = 0;
    using fields = layout<addr32<&holepunch::ip>, u16<&holepunch::port>>;
};

// 20 from the master: the count of `where` records behind it.
struct serverlist {
    static constexpr mastermsg id = mastermsg::serverlist;
    int count = 0;
    using fields = layout<u16<&serverlist::count>>;
};

// 28 to 34: the list entry's requests, an `ask` of the id; the written-out
// port (31, 32, 34) and the server's name (33, 34) follow as tails.
struct entryport {
    int port = 0;
    using fields = layout<u16<&entryport::port>>;
};
struct entryname {
    std::string name;
    using fields = layout<text8<&entryname::name>>;
};
// 27 to 34 from the master: the result.
struct entryresult {
    int result = 0;
    using fields = layout<u8<&entryresult::result>>;
};

// 100 from the master: the latest version and the news' stamp.
struct versiontext {
    std::string text;
    using fields = layout<text8<&versiontext::text>>;
};
// 101 from the master: the news' stamp (a `versiontext`), then the count of
// lines and each line.
struct newscount {
    int count = 0;
    using fields = layout<u8<&newscount::count>>;
};
struct newsline {
    std::string line;
    using fields = layout<text16<&newsline::line>>;
};

} // namespace master
} // namespace fw::online
