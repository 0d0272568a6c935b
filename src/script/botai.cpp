#include "script/botai.h"

#include "base/angles.h"
#include "base/botskills.h"
#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/localcontrol.h"
#include "game/player.h"
#include "platform/sys.h"
#include "rules/attack.h"
#include "rules/round.h"
#include "rules/spawn.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/path.h"
#include "world/tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

namespace fw {

int botpathdelay = 0;

void resetbotai() {
    clearvalues(botpathdelay);
}
const resetat registeredbotai(resetstage::records, resetbotai);

namespace {

constexpr double radtodeg = 180.0 / std::numbers::pi;

constexpr int searchpause = 10;  // frames between two grid searches of all bots together
constexpr double shortcut = 220; // pixels on each axis within which a goal may be walked to straight
constexpr double nodereach = 6;  // pixels on each axis from a node's centre at which it counts as reached
constexpr double roamstep = 15;  // pixels between the probes of a roaming direction
constexpr int roamprobes = 20;
constexpr float blockreach = 20; // pixels on each axis within which a team-mate or hostage blocks a shot
constexpr int roamgoal = 5;      // ai_goal of a bot that roams
// The grenades a bot throws first with bot_weapons 0, in this order: HE,
// Gas Grenade, Molotov Cocktail, Gut Bomb.
constexpr int botgrenades[] = {51, 72, 73, 86};

int skillindex() {
    return std::clamp(cfg::bot_skill, 0, 4);
}

bool gamehasteams() {
    return gamemoderow(cfg::sv_gamemode[1]).teams != 0;
}

bool living(const Tpl& p) {
    return p.team > 0 && p.health > 0;
}

int tileclassat(int tx, int ty) {
    return tileclassof(maptile.get(tx, ty));
}

// The tile of a map pixel, counting down from 0 too (-1.5 lies on tile -1,
// off the map), or an off-map tile for a point far outside.
int tileof(double v) {
    if (!std::isfinite(v) || std::fabs(v) > double(maxpixelcoord)) return offmaptile;
    return int(std::floor(v / tilesize));
}

double centre(int tile) {
    return double(tile) * tilesize + tilesize / 2;
}

// The walk of both line tests: from the bot towards (x, y), `step` pixels at
// a time, calling `at` after each step with the point; `at` answers 1 free, 0
// blocked or -1 go on. Running out of steps blocks.
template <class F> int walkline(const Tpl& bot, double x, double y, double step, int maxsteps, F&& at) {
    if (!(step > 0) || !std::isfinite(x) || !std::isfinite(y)) return 0;
    const double bx = saneposition(bot.x, 0), by = saneposition(bot.y, 0);
    const double a = botdirection(bx, by, x, y) * degtorad;
    const double sx = std::sin(a) * step, sy = -std::cos(a) * step;
    for (int64_t i = 1; i <= int64_t(maxsteps) + 1; ++i) {
        if (const int r = at(bx + sx * double(i), by + sy * double(i)); r >= 0) return r;
    }
    return 0;
}

bool empty(const Titem& w) {
    return cfg::mp_infammo[1] == 0 && int64_t(w.ammo) + w.ammoin <= 0;
}
bool hasammo(const Titem& w) {
    return cfg::mp_infammo[1] != 0 || int64_t(w.ammo) + w.ammoin > 0;
}

// The bot's first carried item of that slot, in the order of the item list.
Titem* firstofslot(const Tpl& bot, int slot) {
    Titem* found = nullptr;
    itemlist.each([&](Titem& it) {
        if (it.id != 0 || it.player != bot.id || slotoftype(it.typ) != slot) return true;
        found = &it;
        return false;
    });
    return found;
}

// Selects a carried type as the game's selection does (hooks and message);
// false when the bot left meanwhile.
bool botselect(Tpl& bot, int type) {
    const int id = bot.id;
    selectweapon(id, type, wm_keep, 1);
    return playerlist.live(&bot) && Tpl::get(id) == &bot;
}

// Tpl::bestweapon, and the game's selection when it changed the held type.
bool botbest(Tpl& bot) {
    const int before = bot.weapon != nullptr ? bot.weapon->typ : 0;
    bot.bestweapon();
    const int after = bot.weapon != nullptr ? bot.weapon->typ : 0;
    return after == before || botselect(bot, after);
}

} // namespace

double botdirection(double x1, double y1, double x2, double y2) {
    const double d = std::atan2(x2 - x1, y1 - y2) * radtodeg;
    if (!std::isfinite(d)) return 0;
    return d < 0 ? d + 360 : d;
}

void findtarget(Tpl& bot) {
    const int skill = skillindex();
    const float sightx = float(botviewx[size_t(skill)]), sighty = float(botviewy[size_t(skill)]);
    const bool teams = gamehasteams();
    const bool fog = cfg::sv_fow[1] != 0;
    double best = 100000;
    int target = 0;
    playerlist.each([&](Tpl& p) {
        if (&p == &bot || !living(p)) return;
        if (teams && (bot.team == 1 ? p.team < 2 : p.team != 1)) return;
        const float dx = p.x - bot.x, dy = p.y - bot.y;
        if (!(std::fabs(dx) < sightx && std::fabs(dy) < sighty)) return;
        const double dist = std::hypot(double(dx), double(dy));
        if (!(dist < best)) return;
        if (fog && botfreeline(bot, p.x, p.y, 5, 1000) == 0) return;
        best = dist;
        target = p.id;
    });
    if (target != 0) bot.ai_target = target;
}

int botfreeline(const Tpl& bot, float x, float y, float step, int maxsteps) {
    const bool teammates = cfg::sv_friendlyfire[1] != 0 && gamehasteams();
    const bool hostages = cfg::mp_vulnerablehostages[1] != 0;
    const int side = sideof(bot.team);
    return walkline(bot, x, y, step, maxsteps, [&](double px, double py) {
        if (cfg::debugai > 0) Tp::Create(pt_spark, float(px), float(py), -1);
        if (std::fabs(px - x) < 2.0 * step && std::fabs(py - y) < 2.0 * step) return 1;
        const int tx = tileof(px), ty = tileof(py);
        if (inmap(tx, ty) == 1 && tileclassat(tx, ty) == 0) return 0;
        const auto near = [&](float ox, float oy) {
            return std::fabs(double(ox) - px) < blockreach && std::fabs(double(oy) - py) < blockreach;
        };
        bool blocked = false;
        if (teammates) {
            playerlist.each([&](Tpl& p) {
                if (&p == &bot || !living(p) || sideof(p.team) != side || !near(p.x, p.y)) return true;
                blocked = true;
                return false;
            });
        }
        if (!blocked && hostages) {
            hostagelist.each([&](Thostage& h) {
                if (h.health <= 0 || !near(h.x, h.y)) return true;
                blocked = true;
                return false;
            });
        }
        return blocked ? 0 : -1;
    });
}

int freelinefast(const Tpl& bot, float x, float y, float step, int maxsteps) {
    const int gx = tileof(x), gy = tileof(y);
    return walkline(bot, x, y, step, maxsteps, [&](double px, double py) {
        const int tx = tileof(px), ty = tileof(py);
        if (inmap(tx, ty) == 1 && tileclassat(tx, ty) != 1) return 0;
        return tx == gx && ty == gy ? 1 : -1;
    });
}

int botmove(Tpl& bot, double direction, int walk) {
    if (!living(bot) || mapchanging != 0 || !std::isfinite(direction)) return 0;
    double speed = 2;
    if (bot.weapon != nullptr) speed += itemspeed[itemindex(bot.weapon->typ)];
    if (bot.flag > 0) speed -= 0.5;
    speed += double(bot.speedmod) / 10.0;
    if (!(speed > 0)) speed = 0;
    speed = speed * 1.2 * double(frametime);
    if (walk != 0) speed /= 2;

    const double a = direction * degtorad;
    const double oldx = saneposition(bot.x, 0), oldy = saneposition(bot.y, 0);
    const double tx = oldx + std::sin(a) * speed, ty = oldy - std::cos(a) * speed;
    const int tilex = tileof(tx), tiley = tileof(ty);
    if (inmap(tilex, tiley) != 1 || tileclassat(tilex, tiley) != 1) return 0;

    const int id = bot.id;
    const auto keep = playerlist.share(&bot);
    bot.move(float(tx), float(ty), walk != 0 ? 0 : 1, 1);
    if (Tpl::get(id) != &bot) return 0; // the tile entered removed it
    if (double(bot.x) == oldx && double(bot.y) == oldy) return 0;
    if (bot.net_moved == 0) {
        bot.net_moved_x = truncint(oldx);
        bot.net_moved_y = truncint(oldy);
    }
    bot.net_moved = walk != 0 ? 2 : 1;
    if (hosting != 0) hookmove(bot, walk != 0 ? 1 : 0);
    return 1;
}

int findroute(Tpl& bot, int tx, int ty) {
    bot.ai_path.clear();
    bot.ai_path_free = 0;
    if (inmap(tx, ty) == 1) {
        const double gx = centre(tx), gy = centre(ty);
        if (std::fabs(gx - double(bot.x)) <= shortcut && std::fabs(gy - double(bot.y)) <= shortcut &&
            freelinefast(bot, float(gx), float(gy), 5, 60) == 1) {
            bot.ai_path_free = 1;
            bot.ai_path_freex = int(gx);
            bot.ai_path_freey = int(gy);
            return 1;
        }
        // One search per pause for all bots: the grid is shared and a search
        // costs the whole map.
        if (botpathdelay > 0) return 0;
        botpathdelay = searchpause;
        if (auto path = findpath(tileof(bot.x), tileof(bot.y), tx, ty, 1, 0, 5, 0)) {
            bot.ai_path.reserve(path->size());
            for (const Tpf& n : *path) bot.ai_path.push_back({n.x, n.y});
            return 1;
        }
    }
    // No tile on the map, or none reachable: waiting for the next search
    // would not change that, so the bot roams at once.
    bot.ai_goal = roamgoal;
    botroam(bot);
    return 0;
}

int followroute(Tpl& bot, int walk) {
    double dir = 0;
    const double bx = bot.x, by = bot.y;
    const int btx = tileof(bx), bty = tileof(by);
    if (bot.ai_path_free == 1) {
        const double gx = bot.ai_path_freex, gy = bot.ai_path_freey;
        if (btx == tileof(gx) && bty == tileof(gy)) return 0;
        if (ms100tick != 0 && freelinefast(bot, float(gx), float(gy), 10, 30) == 0) {
            bot.ai_path_free = 0;
            return 0;
        }
        dir = botdirection(bx, by, gx, gy);
    } else {
        const int nx = bot.ai_path_nx, ny = bot.ai_path_ny;
        const bool away = std::abs(int64_t(btx) - nx) > 1 || std::abs(int64_t(bty) - ny) > 1;
        const bool reached =
            std::fabs(bx - centre(nx)) <= nodereach && std::fabs(by - centre(ny)) <= nodereach;
        if (away || reached) {
            if (bot.ai_path.empty()) return 0;
            const Tplpathnode next = bot.ai_path.front();
            if (std::abs(int64_t(btx) - next.x) > 1 || std::abs(int64_t(bty) - next.y) > 1) return 0;
            bot.ai_path_nx = next.x;
            bot.ai_path_ny = next.y;
            bot.ai_path.erase(bot.ai_path.begin());
            return 1;
        }
        dir = botdirection(bx, by, centre(nx), centre(ny));
    }
    bot.ai_path_rot = int(std::lround(dir)) % 360;
    if (roundlive < 1) return 1;
    return botmove(bot, dir, walk);
}

int botgoto(Tpl& bot, int x, int y, int walk) {
    if (tileof(bot.x) == x && tileof(bot.y) == y) return 1;
    if (x != bot.ai_path_cdx || y != bot.ai_path_cdy) {
        // A tile off the map fails for good, not only while searches wait.
        if (findroute(bot, x, y) == 0 && (botpathdelay > 0 || inmap(x, y) != 1)) return 0;
        bot.ai_path_cdx = x;
        bot.ai_path_cdy = y;
    }
    const int id = bot.id;
    const auto keep = playerlist.share(&bot);
    if (followroute(bot, walk) == 0 && Tpl::get(id) == &bot) {
        bot.ai_path_cdx = -1;
        bot.ai_path_cdy = -1;
    }
    return 2;
}

void botroam(Tpl& bot) {
    const double bx = saneposition(bot.x, 0), by = saneposition(bot.y, 0);
    const int start = int((int64_t(truncint(bot.rot)) % 360 + 360) % 360);
    int bestdir = start, bestcount = 0;
    for (int k = 0; k < 8; ++k) {
        const int dir = (start + 45 * k) % 360;
        const double a = dir * degtorad;
        int count = roamprobes + 1;
        for (int s = 1; s <= roamprobes; ++s) {
            const int tx = tileof(bx + std::sin(a) * roamstep * s),
                      ty = tileof(by - std::cos(a) * roamstep * s);
            if (inmap(tx, ty) != 1 || tileclassat(tx, ty) != 1) {
                count = s;
                break;
            }
        }
        if (k == 0) {
            bestdir = dir;
            bestcount = std::min(count + 5, roamprobes + 1);
        } else if (count > bestcount && count > 1) {
            bestdir = dir;
            bestcount = count;
        }
    }
    bot.ai_goal_mode = bestdir + sys::rand(-15, 15);
    // The run of the direction taken decides how long the bot keeps to it.
    if (bestcount <= 9)
        bot.ai_goal_timer = sys::rand(25, 50);
    else if (bestcount > 14)
        bot.ai_goal_timer = sys::rand(50, 100);
    else
        bot.ai_goal_timer = sys::rand(30, 80);
}

void iattack(Tpl& bot) {
    if (!timerdue(bot.firetimer, 0) || bot.reload != 0) return;
    // Nothing held, or a type no row describes: there is nothing to choose
    // from or to fire.
    if (bot.weapon == nullptr || !itemknown(bot.weapon->typ)) return;
    const int id = bot.id;
    const auto keep = playerlist.share(&bot);
    const auto take = [&](const Titem* it) { return it == nullptr || botselect(bot, it->typ); };
    const int held = slotoftype(bot.weapon->typ);

    if (cfg::bot_weapons == 1) {
        if (held != 3 && !take(firstofslot(bot, 3))) return;
    } else if (cfg::bot_weapons == 2) {
        if (held == 2 && empty(*bot.weapon)) {
            if (!take(firstofslot(bot, 3))) return;
        } else if (held != 2) {
            const Titem* sec = firstofslot(bot, 2);
            if (sec != nullptr && hasammo(*sec) && !take(sec)) return;
        }
    } else {
        bool best = false;
        if (held == 1)
            best = empty(*bot.weapon);
        else if (held == 2) {
            bool primary = false;
            itemlist.each([&](Titem& it) {
                if (it.id != 0 || it.player != id || slotoftype(it.typ) != 1 || !hasammo(it)) return true;
                primary = true;
                return false;
            });
            best = empty(*bot.weapon) || primary;
        } else if (held == 3 || held == 5) {
            best = true;
        }
        if (best && !botbest(bot)) return;
        if (cfg::bot_weapons == 0 && firstofslot(bot, 4) != nullptr) {
            for (int type : botgrenades) {
                if (bot.getweapon(type) == nullptr) continue;
                if (bot.weapon == nullptr || bot.weapon->typ != type) {
                    if (!botselect(bot, type)) return;
                }
                break;
            }
        }
    }

    if (bot.weapon == nullptr || !itemknown(bot.weapon->typ)) return;
    if (slotoftype(bot.weapon->typ) == 3 || bot.weapon->ammoin > 0)
        attackkey(id, 1);
    else
        reload(id, 1, 1);
}

void botrespawn(Tpl& bot) {
    if (gamemoderow(cfg::sv_gamemode[1]).respawn != 1) return;
    if (bot.health > 0 || bot.team < 1 || bot.team > 3) return;
    if (const int delay = cfg::mp_respawndelay[1]; delay > 0 && bot.respawn) {
        // Whole seconds on the wrapping clock, as the click to respawn counts.
        const int64_t waited = clocksub(clockms, bot.respawn->time) / 1000;
        if (waited < delay) return;
    }
    spawnplayer(bot.id, nullptr, 1, -1, -1);
}

} // namespace fw
