// The spray, the flashlight and the name change. Each runs on the host
// (validate, hook, apply, tell everybody) and on a client (ask the server,
// apply what it says).
//
// Hooks may free the player they are about, so every step after a hook
// looks him up again by id. Values from peers are held to what the record
// can take: a spray colour to the palette's 0..7, a flashlight state to 0
// or 1, a name to 100 characters.
//
// Messages (after the id byte):
//   28 spray, client: byte kind 0, short x, short y, byte colour;
//             host: byte player, then the same.
//   57 flashlight, client: byte state; host: byte player, byte state.
//   238 change name, client: sstr name; host: byte player, sstr name, where
//             player 255 (refused) and 254 (held until the respawn) go to
//             the asker alone with an empty name.
#include "rules/actions.h"

#include "base/gamemodes.h"
#include "base/reset.h"
#include "base/spraycolors.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/hooks.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/hudqueue.h"
#include "game/player.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "rules/playervalues.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/sound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace fw {

int usetilex, usetiley;

namespace {

constexpr int spraywait = 20, zombiespraywait = 10; // seconds
constexpr float sprayreach = 64;                    // a client's spray position, on each axis
constexpr float healreach = 75;
constexpr int healothers = 10, healself = 20;
constexpr int maxname = 100;
constexpr int namerefused = 255, namedeferred = 254;
constexpr int lang_namerefused = 639, lang_namedeferred = 640, lang_renamed = 641;
const char* const defaultlogo = "tallowmere.bmp";
constexpr int defaultlogocolour = 3;

bool alive(const Tpl& p) {
    return p.health > 0 && p.team > 0;
}

bool zombie(const Tpl& p) {
    return cfg::sv_gamemode[1] == gm_zombies && p.team == 1;
}

// Message 28 `spray` with paint at (x, y): from the host naming the
// sprayer, from a client (id 0) his request.
std::string spraymessage(int id, int x, int y, int colour) {
    std::string m = id != 0 ? wire::write(wire::spray{id, wire::spray_paint})
                            : wire::write(wire::sprayask{wire::spray_paint});
    wire::write(m, wire::sprayat{x, y, colour});
    return m;
}

// Message 57 `flashlight`: from the host naming the player, from a client
// (id 0) his request.
std::string flashlightmessage(int id, int state) {
    return id != 0 ? wire::write(wire::flashlight{id, state}) : wire::write(wire::flashlightask{state});
}

// Message 238 `changename` from the host: the player's new name, or an
// answer code to the asker alone.
std::string namemessage(int id, const std::string& name) {
    return wire::write(wire::changename{id, name});
}

// Message 238 `changename` from a client: the name he asks for.
std::string namerequest(const std::string& name) {
    return wire::write(wire::changenameask{name});
}

// The corner of the tile the player stands on, where his logo goes.
int tilecorner(float v) {
    return pixeltile(v) * tilesize;
}

// What everybody sees of a spray at (x, y): a zombie's spit of blood, or the
// player's logo in the palette's colour.
void showspray(Tpl& p, int x, int y, int colour) {
    if (zombie(p)) {
        p.spraytimer = zombiespraywait;
        playsoundat(snd_zmspray, x, y, 1.0f, 0);
        if (cfg::gore > 0) {
            Tp::groundblood(x, y, -1, -1, -1);
            Tp::Create(pt_bloodpool, float(x), float(y), -1);
            for (int i = 0; i < 10; ++i) {
                Tp::sprayblood(x, y, sys::rand(1, 360), -1, -1, -1);
                Tp::matp(3, x, y, sys::rand(1, 360), 2.0f);
            }
        }
        return;
    }
    p.spraytimer = spraywait;
    playsoundat(snd_sprayer, x, y, 1.0f, 0);
    if (!p.spray) p.setspray(defaultlogo, defaultlogocolour);
    Tp* s = Tp::Create(pt_spray, float(x), float(y), -1);
    s->img = p.spray;
    const auto& rgb = sprayrgb[size_t(std::clamp(colour, 0, 7))];
    for (size_t i = 0; i < 3; ++i) s->col[i] = float(rgb[i]);
}

// A zombie's spray heals the wounded zombies around him, himself the most.
void zombieheal(int id) {
    const Tpl* sprayer = Tpl::get(id);
    if (sprayer == nullptr) return;
    const double sx = sprayer->x, sy = sprayer->y;
    std::vector<int> wounded;
    playerlist.each([&](Tpl& q) {
        if (q.team == 1 && q.health > 0 && q.health < q.maxhealth &&
            std::hypot(double(q.x) - sx, double(q.y) - sy) <= healreach)
            wounded.push_back(q.id);
    });
    for (int who : wounded) {
        const Tpl* q = Tpl::get(who);
        if (q == nullptr || q->health <= 0 || q->health >= q->maxhealth) continue;
        const int64_t healed = int64_t(q->health) + (who == id ? healself : healothers);
        setplayer(who, pv_health, int(std::min<int64_t>(healed, q->maxhealth)));
    }
}

bool farfrom(const Tpl& p, int x, int y) {
    return !(std::fabs(double(x) - double(p.x)) <= sprayreach &&
             std::fabs(double(y) - double(p.y)) <= sprayreach);
}

// The wanted name made unique among the other players: the player's own
// name does not count as taken.
std::string uniquename(Tpl& p, const std::string& wanted) {
    std::string own;
    own.swap(p.name);
    std::string name = Tpl::getname(wanted);
    own.swap(p.name);
    return name;
}

// Tells the asker that his rename was refused or held back: on his screen
// when he plays here, by message to his machine when he is joined.
void answerrename(const Tpl& p, int code) {
    if (&p == localplayer) {
        if (code == namerefused)
            hudcenter(langline(lang_namerefused), 255, 0, 0, -1, 0);
        else
            hudcenter(langline(lang_namedeferred), 255, 220, 0, -1, 0);
    } else if (p.con != nullptr) {
        sendtoplayer(p.id, namemessage(code, ""), 1);
    }
}

// The rename's chat line shows both names in the player's chat colour
// around the yellow text.
void announcerename(int id, const std::string& old, const std::string& now) {
    // Appended piece by piece: GCC 12's optimiser warns falsely about
    // " " + text.
    std::string text = " ";
    text.append(langline(lang_renamed)).append(" ");
    hudrename(id, old, text, now);
    std::string line = old;
    line.append(text).append(now);
    conmsg2(line);
}

} // namespace

int spray(int id, int x, int y, int colour, int send) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr || !alive(*p) || p->spraytimer > 0) return 0;
    colour = std::clamp(colour, 0, 7);
    if (hosting == 1) {
        callhook("spray", {id});
        if ((p = Tpl::get(id)) == nullptr || !alive(*p) || p->spraytimer > 0) return 0;
    }
    if (send == 1) {
        x = tilecorner(p->x);
        y = tilecorner(p->y);
        colour = std::clamp(p->spraycol, 0, 7);
    } else if (hosting == 1 && farfrom(*p, x, y)) {
        x = tilecorner(p->x);
        y = tilecorner(p->y);
    }
    if (zombie(*p)) {
        x = pixelint(p->x);
        y = pixelint(p->y);
    }
    showspray(*p, x, y, colour);
    if (hosting == 1) {
        if (zombie(*p)) zombieheal(id);
        if (Tpl::get(id) != nullptr) sendtojoined(spraymessage(id, x, y, colour), 1);
    } else if (send == 1) {
        sendtoserver(spraymessage(0, x, y, colour), 1);
    }
    return 0;
}

int flashlight(int id, int state, int send) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr || !alive(*p) || cfg::mp_flashlight[1] != 1 || zombie(*p) || state < 0 || state > 1) return 0;
    if (hosting != 1 && send == 1) {
        // The light changes when the server's answer comes back.
        sendtoserver(flashlightmessage(0, state), 1);
        return 0;
    }
    if (p->flashlight != state) {
        p->flashlight = state;
        playsoundat(snd_flashlight, pixelint(p->x), pixelint(p->y), 0.5f, 0);
    }
    if (hosting != 1) return 0;
    callhook("flashlight", {id, state});
    if (Tpl::get(id) != nullptr) sendtojoined(flashlightmessage(id, state), 1);
    return 0;
}

void setname(int id, const std::string& wanted, int send, int forced) {
    std::string name = left(wanted, maxname);
    if (id == namerefused) {
        hudcenter(langline(lang_namerefused), 255, 0, 0, -1, 0);
        return;
    }
    if (id == namedeferred) {
        hudcenter(langline(lang_namedeferred), 255, 220, 0, -1, 0);
        return;
    }
    Tpl* p = Tpl::get(id);
    if (p == nullptr) return;
    if (hosting != 1) {
        if (send == 1) {
            sendtoserver(namerequest(trim(name)), 1);
        } else if (p->name != name) {
            const std::string old = p->name;
            p->name = name;
            announcerename(id, old, name);
        }
        return;
    }
    name = trim(name);
    if (name == p->name) return;
    name = uniquename(*p, name);
    if (name.empty() || name == p->name) return;
    if (p->namechanges > 0 && forced != 1) {
        answerrename(*p, namerefused);
        return;
    }
    if (p->health <= 0 && forced != 1) {
        p->namechangeto = name;
        answerrename(*p, namedeferred);
        return;
    }
    const std::string old = p->name;
    const int veto = callhook("name", {id, old, name});
    if ((p = Tpl::get(id)) == nullptr || veto == 1) return;
    p->name = name;
    p->namechanges += 1;
    p->namechangeto.clear();
    sendtojoined(namemessage(id, name), 1);
    announcerename(id, old, name);
}

void resetactions() {
    clearvalues(usetilex, usetiley);
}
const resetat registeredactions(resetstage::records, resetactions);

} // namespace fw
