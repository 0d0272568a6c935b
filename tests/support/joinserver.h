// A stand-in for the server a client joins: the other end of the connection
// layer over an in-memory network, which hears what the client sends and
// writes, step by step, what a server sends in the join (message 252), the
// server browser's answers (250, 251) and the master server's replies.
//
// The writers put each message together field by field as a server does;
// the records carry plain defaults that a test changes where it matters.
#pragma once

#include "base/codec.h"
#include "net/udpcon.h"
#include "support/memlink.h"
#include "wire/messages.h"
#include "wire/packet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw::testing {

// ---- What a server writes ---------------------------------------------------

namespace joinwire {

// The join's steps are written from their declarations, as the server
// writes them.
inline std::string start(int step) {
    return wire::write(wire::join{step});
}
template <class... T> std::string step(int s, const T&... tails) {
    std::string m = start(s);
    (wire::write(m, tails), ...);
    return m;
}

// Step 0: the server is ready for the join attempt.
inline std::string ready() {
    return start(wire::joinstep_hello);
}

// Step 2: accepted as player `id` on `map`.
inline std::string accepted(int id, const std::string& map) {
    return step(wire::joinstep_answer, wire::joincode{0}, wire::joinaccepted{id, map});
}

// Step 2: refused with `code` (4 carries the ban reason).
inline std::string refused(int code, const std::string& reason = "-") {
    std::string m = step(wire::joinstep_answer, wire::joincode{code});
    if (code == 4) wire::write(m, wire::joinbanreason{reason});
    return m;
}

// Step 4: the map decision.
inline std::string decision(int code) {
    return step(wire::joinstep_decision, wire::joincode{code});
}

// Step 6 with code 0: the settings record. `groups` cuts it after that many
// of its four groups of fields; `mark` is its closing text.
struct settingsrecord {
    std::string map = "dm_join";
    std::string server = "Stand-in server";
    int tscore = 3, ctscore = 4;
    int roundtime = 5, freezetime = 2, c4timer = 35;
    int32_t phase = 12000;
    int roundlive = 1;
    int bombseconds = 0;
    int maxplayers = 12, fow = 1, specmode = 2, gamemode = 0, respawndelay = 3, infammo = 0;
    int radar = 1;
    std::string supply = "\x4F\x51";
    std::string buymenu = "1,2|3";
    int hud = 100, flashlight = 0;
    int groups = 4;
    std::string mark = "ACK";
};

inline std::string settings(const settingsrecord& s) {
    std::string m = step(wire::joinstep_settings, wire::joincode{0});
    if (s.groups >= 1)
        wire::write(m, wire::joinround{s.map, s.server, s.tscore, s.ctscore, s.roundtime, s.freezetime,
                                       s.c4timer, s.phase, s.roundlive, s.bombseconds});
    if (s.groups >= 2)
        wire::write(m,
                    wire::joinrules{s.maxplayers, s.fow, s.specmode, s.gamemode, s.respawndelay, s.infammo});
    if (s.groups >= 3) wire::write(m, wire::joinmenus{s.radar, s.supply, s.buymenu});
    if (s.groups >= 4) wire::write(m, wire::joinhud{s.hud, s.flashlight});
    if (!s.mark.empty()) wire::write(m, wire::joinmark{s.mark});
    return m;
}

// Step 6 with a refusal code (20, 21).
inline std::string settingsrefused(int code) {
    return step(wire::joinstep_settings, wire::joincode{code});
}

// Join data records, each with the fields of its kind.
struct player {
    int id = 1;
    std::string name = "Player";
    std::string logo = "";
    int team = 1, specstate = 0, look = 2;
    int score = 7, deaths = 2;
    int32_t x = 112, y = 80;
    int rot = 90;
    int health = 100, armor = 50, special = 0, weapon = 0, mode = 0;
};
inline std::string record(const player& r) {
    return wire::write(wire::joinplayer{r.id, scramble(r.name, scramblekey_playername, 0),
                                        scramble(r.logo, scramblekey_sprayname, 0), r.team, r.specstate,
                                        r.look, r.score + 1000, r.deaths, r.x, r.y, r.rot, r.health, r.armor,
                                        r.special, r.weapon, r.mode});
}

struct hostage {
    int id = 1, health = 100, look = 1, follow = 0;
    int x = 80, y = 112;
};
inline std::string record(const hostage& r) {
    return wire::write(wire::joinhostage{r.id, r.health, r.look, r.follow, r.x, r.y});
}

struct item {
    int id = 1, type = 30, x = 2, y = 3, ammoin = 30, ammo = 90;
};
inline std::string record(const item& r) {
    return wire::write(wire::joinitem{r.id, r.type, r.x, r.y, r.ammoin, r.ammo});
}

struct entity {
    int x = 1, y = 1, event = 1;
};
inline std::string record(const entity& r) {
    return wire::write(wire::joinentity{r.x, r.y, r.event});
}

struct object {
    int id = 1, type = 1, health = 100, mode = 0, x = 64, y = 64, player = 1, team = 1;
    float rot = 0;
};
inline std::string record(const object& r) {
    return wire::write(wire::joinobject{r.id, r.type, r.health, r.mode, r.x, r.y, r.player, r.team, r.rot});
}

struct projectile {
    int id = 1, type = 53, player = 1, x = 96, y = 96;
};
inline std::string record(const projectile& r) {
    return wire::write(wire::joinprojectile{r.id, r.type, r.player, r.x, r.y});
}

struct image {
    int id = 1;
    std::string path = "gfx/sprites/flare.bmp";
    int r = 255, g = 128, b = 0;
    float alpha = 0.5f, sx = 2, sy = 1;
    int blend = 1;
};
inline std::string record(const image& r) {
    return wire::write(wire::joinimage{r.id, r.path, r.r, r.g, r.b, r.alpha, r.sx, r.sy, r.blend});
}

// Step 7: one packet of join data of a kind with `count` records (their
// bytes one after another); count 0 is the kind's end marker.
inline std::string data(int kind, int count, const std::string& records = "") {
    return step(wire::joinstep_data, wire::joindata{kind}, wire::joincount{count}) + records;
}
template <class R> std::string data(int kind, const std::vector<R>& records) {
    std::string all;
    for (const R& r : records) all += record(r);
    return data(kind, static_cast<int>(records.size()), all);
}

// Step 7 kind 200: the end of the join data.
inline std::string final(const std::string& mark = "ACK") {
    return step(wire::joinstep_data, wire::joindata{200}, wire::joinmark{mark});
}

// A browser's answers: 250 with the request's stamp; 251 kind 1 or 2.
inline std::string pinganswer(int32_t stamp) {
    return fw::wire::write(fw::wire::serverlistping{stamp});
}

struct info {
    int kind = 1;
    int flags = 16;
    std::string name = "Stand-in server";
    std::string map = "dm_join";
    int players = 3, limit = 12;
    int gamemode = 0;
    int bots = 1;
};
inline std::string infoanswer(const info& i) {
    std::string m = fw::wire::write(fw::wire::info{i.kind});
    fw::wire::write(m, fw::wire::infoserver{i.flags, i.name});
    fw::wire::write(m, fw::wire::infomap{i.map});
    fw::wire::write(m, fw::wire::infoslots{i.players, i.limit});
    if ((i.flags & fw::wire::infoflag_gamemode) != 0) fw::wire::write(m, fw::wire::infomode{i.gamemode});
    fw::wire::write(m, fw::wire::infobots{i.bots});
    return m;
}

} // namespace joinwire

// ---- The other end ------------------------------------------------------------

// The server's end of the connection layer at (ip, port) on `net`. Each
// call swaps the layer's state for the server's and back, so the test's own
// globals stay the client's.
class standinserver {
  public:
    standinserver(memnet& net, uint32_t ip, uint16_t port) { side.stream = net.link(ip, port); }
    ~standinserver() { side = udpside{}; }

    // The messages the client sent since the last call, the bytes of each
    // delivered packet after its system messages.
    std::vector<std::string> heard() {
        std::vector<std::string> out;
        as([&] {
            udpupdate();
            while (udppacketptr p = udpreceive()) {
                if (udppacketcon) client = udppacketcon;
                out.emplace_back(p->d.begin() + p->readpos, p->d.end());
                p->release();
            }
            udppacket.reset();
            udppacketcon.reset();
        });
        return out;
    }

    // Sends messages to the client that was heard last: reliably, each in a
    // new packet unless `together` puts them in one.
    void send(const std::vector<std::string>& messages, bool together = false) {
        as([&] {
            if (!client) return;
            bool first = true;
            for (const std::string& m : messages) {
                client->Createpacket(1, together && !first ? 0 : 1)->append(m);
                first = false;
            }
            udpupdate();
        });
    }
    void send(const std::string& message) { send(std::vector<std::string>{message}); }

  private:
    udpside side;
    std::shared_ptr<Tudp_con> client;

    template <class F> void as(F f) {
        udpexchange(side);
        f();
        udpexchange(side);
    }
};

} // namespace fw::testing
