// The player registry: making and freeing player records, the lookups, the
// counts and the name rules.
//
// Ids are 1 to 32 and unique among live players; the list finds a record by
// the id it was added with, so a record is numbered before it is listed and
// never renumbered. Ids from the wire are checked here, before anything
// indexes a per-slot table with them.
#include "game/player.h"

#include "base/color.h"
#include "base/gamemodes.h"
#include "base/reset.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/svsettings.h"
#include "game/hostages.h"
#include "game/hudqueue.h"
#include "platform/sys.h"
#include "world/freemap.h"
#include "world/lighting/smartlighting.h"
#include "world/maprefresh.h"

namespace fw {

reclist<Tpl> playerlist;
Tpl* localplayer = nullptr;

namespace {

constexpr int maxplayers = 32;
// A name is cut to this many characters before it is cleaned.
constexpr int maxnamelength = 25;
// The highest suffix a taken name may get.
constexpr int maxnamesuffix = 100;
// The language entry of the default player name.
constexpr int lang_defaultname = 36;

bool validplayerid(int id) {
    return id >= 1 && id <= maxplayers;
}

// What leaving the list takes with it, for one player and for all.
void releaseplayer(Tpl& p) {
    for (auto* t : {&p.net_synctimer, &p.net_lastmsg, &p.net_trace, &p.net_tracelr, &p.as_timer, &p.firetimer,
                    &p.reloadtimer, &p.proctimer, &p.respawn})
        Ttimer::free(*t);
    p.nodes.clear();
    p.ai_path.clear();
    p.transfer.clear();
}

void lightoff(int id) {
    if (validplayerid(id) && playerlights[size_t(id)]) playerlights[size_t(id)]->SetState(0);
}

bool nametaken(const std::string& name) {
    bool taken = false;
    playerlist.each([&](Tpl& p) {
        taken = p.name == name;
        return !taken;
    });
    return taken;
}

// Walks the players and counts those for which `f` holds.
template <class F> int countplayers(F&& f) {
    int n = 0;
    playerlist.each([&](Tpl& p) {
        if (f(p)) ++n;
    });
    return n;
}

} // namespace

Tpl* Tpl::add(int mode, int id) {
    if (mode == add_freeid) {
        id = 0;
        for (int want = 1; want <= maxplayers && id == 0; ++want)
            if (playerlist.get(want) == nullptr) id = want;
        if (id == 0) {
            // A full server refuses the join or the bot; it does not end.
            conmsg(color_red + "Tpl.add - unable to get free id (Dozo_playeridlimit=32)");
            return nullptr;
        }
    } else if (!validplayerid(id) || playerlist.get(id) != nullptr) {
        return nullptr;
    }
    auto rec = std::make_shared<Tpl>();
    Tpl& p = *rec;
    p.id = id;
    p.net_synctimer = Ttimer::set(0);
    p.net_trace = Ttimer::set(0);
    p.net_tracelr = Ttimer::set(0);
    p.as_timer = Ttimer::set(0);
    p.firetimer = Ttimer::set(0);
    p.reloadtimer = Ttimer::set(0);
    p.proctimer = Ttimer::set(0);
    p.respawn = Ttimer::set(0);
    // Long enough ago that nothing counts as heard from the player yet.
    p.net_lastmsg = Ttimer::set(-10000);
    p.team = 0;
    p.health = 0;
    p.maxhealth = 100;
    return &playerlist.add(std::move(rec));
}

int Tpl::free(int id) {
    Tpl* p = playerlist.get(id);
    if (p == nullptr) return 0;
    lightoff(id);
    releaseplayer(*p);
    if (localplayer == p) localplayer = nullptr;
    playerlist.free(p);
    playerlist.each([id](Tpl& other) {
        if (other.votekick == id) other.votekick = 0;
    });
    return 1;
}

void Tpl::freeall() {
    localplayer = nullptr;
    playerlist.each([](Tpl& p) { releaseplayer(p); });
    playerlist.freeall();
    for (int id = 1; id <= maxplayers; ++id) lightoff(id);
}

Tpl* Tpl::get(int id) {
    return playerlist.get(id);
}

Tpl* Tpl::getbot(int id) {
    Tpl* p = playerlist.get(id);
    return p != nullptr && p->bot == 1 ? p : nullptr;
}

Tudp_con* Tpl::getcon(int id) {
    Tpl* p = playerlist.get(id);
    return p != nullptr ? p->con.get() : nullptr;
}

Tpl* Tpl::getbycon(const Tudp_con* con) {
    if (con == nullptr) return nullptr;
    Tpl* found = nullptr;
    playerlist.each([&](Tpl& p) {
        if (p.con.get() == con) found = &p;
        return found == nullptr;
    });
    return found;
}

Tpl* Tpl::getbystring(const std::string& text) {
    Tpl* found = nullptr;
    playerlist.each([&](Tpl& p) {
        if (p.name == text) found = &p;
        return found == nullptr;
    });
    if (found != nullptr) return found;
    const int32_t id = toint(text);
    if (id > 0 && itos(id).size() == text.size()) return playerlist.get(id);
    return nullptr;
}

std::string Tpl::getname(const std::string& wanted) {
    std::string name = trim(left(trim(wanted), maxnamelength));
    name = replace(name, "PIayer", "Player");
    name = replace(name, "*DEAD*", "");
    name = replace(name, "(Radio)", "");
    std::string kept;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // Control bytes, commas (the lists that carry names split at them),
        // the broken bar and the blank-looking range 127..160 never show.
        if (c >= 32 && c != 166 && c != ',' && (c < 127 || c > 160)) kept += ch;
    }
    // A name must not colour the lines it appears in.
    if (!kept.empty() && kept[0] == colorchar) kept.erase(0, 1);
    name = trim(kept);
    // A plain number would be read as a player id.
    if (itos(toint(name)) == name) name.clear();
    if (name.empty()) name = langtexts[lang_defaultname];
    // Without a language file there is still a name to give.
    if (name.empty()) name = "Player";
    if (!nametaken(name)) return name;
    for (int suffix = 2; suffix <= maxnamesuffix; ++suffix) {
        std::string candidate = name + " " + itos(suffix);
        if (!nametaken(candidate)) return candidate;
    }
    return "";
}

int Tpl::count_t() {
    return countplayers([](const Tpl& p) { return p.team == 1; });
}

int Tpl::count_ct() {
    return countplayers([](const Tpl& p) { return p.team > 1; });
}

int Tpl::count_look(int side, int look) {
    return countplayers([&](const Tpl& p) {
        if (p.look != look) return false;
        switch (p.team) {
        case 1:
            return side == 1;
        case 2:
            return side == 2;
        case 3:
            return side > 1;
        default:
            return false;
        }
    });
}

int Tpl::count_living(int side) {
    return countplayers([&](const Tpl& p) {
        if (p.health < 1) return false;
        switch (side) {
        case 0:
            return true;
        case 1:
            return p.team == 1;
        case 2:
            return p.team > 1;
        default:
            return false;
        }
    });
}

int localid() {
    return localplayer != nullptr ? localplayer->id : 0;
}

bool nightsight(const Tpl& p) {
    // The zombies (team 1 of their game mode) see in the dark without goggles.
    return p.nv == 1 || (p.team == 1 && cfg::sv_gamemode[1] == gm_zombies);
}

int clampmoney(int64_t money) {
    return static_cast<int>(std::clamp<int64_t>(money, 0, maxmoney));
}

void paymoney(Tpl& p, int amount) {
    p.money = clampmoney(int64_t(p.money) + amount);
    if (&p == localplayer) hudmoney(amount, 100);
}

void resetplayers() {
    Tpl::freeall();
}
const resetat registeredplayers(resetstage::records, resetplayers);

void reentertile(int id) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr) return;
    p->tilex = -1;
    p->tiley = -1;
    p->tilepos(0);
}

void botitemscan(int id) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr || p->ai_item_rebound != 1) return;
    p->ai_item_rebound = 0;
    p->ai_item_scan = sys::rand(5, 9);
}

// A new map starts with no players and no hostages.
[[maybe_unused]] const bool freesplayers = onfreemap(Freestep::players, [] {
    Tpl::freeall();
    Thostage::freeall();
    localplayer = nullptr;
});

} // namespace fw
