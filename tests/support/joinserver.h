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

inline std::string bytes(const std::shared_ptr<Tudp_p>& p) {
    return p->d;
}

inline std::shared_ptr<Tudp_p> start(int step) {
    auto p = Tudp_p::Create();
    p->wbyte(252);
    p->wbyte(step);
    return p;
}

// Step 0: the server is ready for the join attempt.
inline std::string ready() {
    return bytes(start(0));
}

// Step 2: accepted as player `id` on `map`.
inline std::string accepted(int id, const std::string& map) {
    auto p = start(2);
    p->wbyte(0);
    p->wbyte(id);
    p->wsstr(map);
    return bytes(p);
}

// Step 2: refused with `code` (4 carries the ban reason).
inline std::string refused(int code, const std::string& reason = "-") {
    auto p = start(2);
    p->wbyte(code);
    if (code == 4) p->wsstr(reason);
    return bytes(p);
}

// Step 4: the map decision.
inline std::string decision(int code) {
    auto p = start(4);
    p->wbyte(code);
    return bytes(p);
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
    auto p = start(6);
    p->wbyte(0);
    if (s.groups >= 1) {
        p->wsstr(s.map);
        p->wsstr(s.server);
        p->wshort(s.tscore);
        p->wshort(s.ctscore);
        p->wbyte(s.roundtime);
        p->wbyte(s.freezetime);
        p->wbyte(s.c4timer);
        p->wint(s.phase);
        p->wbyte(s.roundlive);
        p->wbyte(s.bombseconds);
    }
    if (s.groups >= 2) {
        p->wbyte(s.maxplayers);
        p->wbyte(s.fow);
        p->wbyte(s.specmode);
        p->wbyte(s.gamemode);
        p->wbyte(s.respawndelay);
        p->wbyte(s.infammo);
    }
    if (s.groups >= 3) {
        p->wbyte(s.radar);
        p->wsstr(s.supply);
        p->wsstr(s.buymenu);
    }
    if (s.groups >= 4) {
        p->wbyte(s.hud);
        p->wbyte(s.flashlight);
    }
    if (!s.mark.empty()) p->wsstr(s.mark);
    return bytes(p);
}

// Step 6 with a refusal code (20, 21).
inline std::string settingsrefused(int code) {
    auto p = start(6);
    p->wbyte(code);
    return bytes(p);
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
    Tudp_p p;
    p.wbyte(r.id);
    p.wsstr(scramble(r.name, scramblekey_playername, 0));
    p.wsstr(scramble(r.logo, scramblekey_sprayname, 0));
    p.wbyte(r.team);
    p.wbyte(r.specstate);
    p.wbyte(r.look);
    p.wshort(r.score + 1000);
    p.wshort(r.deaths);
    p.wint(r.x);
    p.wint(r.y);
    p.wshort(r.rot);
    p.wbyte(r.health);
    p.wbyte(r.armor);
    p.wbyte(r.special);
    p.wbyte(r.weapon);
    p.wbyte(r.mode);
    return p.d;
}

struct hostage {
    int id = 1, health = 100, look = 1, follow = 0;
    int x = 80, y = 112;
};
inline std::string record(const hostage& r) {
    Tudp_p p;
    p.wbyte(r.id);
    p.wbyte(r.health);
    p.wbyte(r.look);
    p.wbyte(r.follow);
    p.wshort(r.x);
    p.wshort(r.y);
    return p.d;
}

struct item {
    int id = 1, type = 30, x = 2, y = 3, ammoin = 30, ammo = 90;
};
inline std::string record(const item& r) {
    Tudp_p p;
    p.wshort(r.id);
    p.wbyte(r.type);
    p.wshort(r.x);
    p.wshort(r.y);
    p.wshort(r.ammoin);
    p.wshort(r.ammo);
    return p.d;
}

struct entity {
    int x = 1, y = 1, event = 1;
};
inline std::string record(const entity& r) {
    Tudp_p p;
    p.wshort(r.x);
    p.wshort(r.y);
    p.wbyte(r.event);
    return p.d;
}

struct object {
    int id = 1, type = 1, health = 100, mode = 0, x = 64, y = 64, player = 1, team = 1;
    float rot = 0;
};
inline std::string record(const object& r) {
    Tudp_p p;
    p.wshort(r.id);
    p.wbyte(r.type);
    p.wbyte(r.health);
    p.wbyte(r.mode);
    p.wshort(r.x);
    p.wshort(r.y);
    p.wbyte(r.player);
    p.wbyte(r.team);
    p.wfloat(r.rot);
    return p.d;
}

struct projectile {
    int id = 1, type = 53, player = 1, x = 96, y = 96;
};
inline std::string record(const projectile& r) {
    Tudp_p p;
    p.wbyte(r.id);
    p.wbyte(r.type);
    p.wbyte(r.player);
    p.wshort(r.x);
    p.wshort(r.y);
    return p.d;
}

struct image {
    int id = 1;
    std::string path = "gfx/sprites/flare.bmp";
    int r = 255, g = 128, b = 0;
    float alpha = 0.5f, sx = 2, sy = 1;
    int blend = 1;
};
inline std::string record(const image& r) {
    Tudp_p p;
    p.wshort(r.id);
    p.wsstr(r.path);
    p.wbyte(r.r);
    p.wbyte(r.g);
    p.wbyte(r.b);
    p.wfloat(r.alpha);
    p.wfloat(r.sx);
    p.wfloat(r.sy);
    p.wbyte(r.blend);
    return p.d;
}

// Step 7: one packet of join data of a kind with `count` records (their
// bytes one after another); count 0 is the kind's end marker.
inline std::string data(int kind, int count, const std::string& records = "") {
    auto p = start(7);
    p->wbyte(kind);
    p->wbyte(count);
    p->append(records);
    return bytes(p);
}
template <class R> std::string data(int kind, const std::vector<R>& records) {
    std::string all;
    for (const R& r : records) all += record(r);
    return data(kind, static_cast<int>(records.size()), all);
}

// Step 7 kind 200: the end of the join data.
inline std::string final(const std::string& mark = "ACK") {
    auto p = start(7);
    p->wbyte(200);
    p->wsstr(mark);
    return bytes(p);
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
    Tudp_p p;
    p.wbyte(251);
    p.wbyte(i.kind);
    p.wbyte(i.flags);
    p.wsstr(i.name);
    p.wsstr(i.map);
    p.wbyte(i.players);
    p.wbyte(i.limit);
    if ((i.flags & 32) != 0) p.wbyte(i.gamemode);
    p.wbyte(i.bots);
    return p.d;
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
