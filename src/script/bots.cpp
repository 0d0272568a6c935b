#include "script/bots.h"

#include "base/botskills.h"
#include "base/color.h"
#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/hudqueue.h"
#include "game/player.h"
#include "net/connect.h"
#include "net/leave.h"
#include "net/rcon.h"
#include "platform/files.h"
#include "platform/sys.h"
#include "rules/damage.h"
#include "rules/team.h"
#include "script/botai.h"
#include "script/lua.h"
#include "script/luastate.h"
#include "wire/notices.h"
#include "world/entities.h"
#include "world/freemap.h"
#include "world/map.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace fw {

std::vector<std::string> botnames;

void resetbotnames() {
    botnames.clear();
}
const resetat registeredbotnames(resetstage::records, resetbotnames);

namespace {

constexpr const char* botscriptpath = "bots/Standard AI.lua";
// The aim point keeps within this many pixels of its target on each axis,
// about half a screen, so that a far jump of the target turns the bot at
// once and the last stretch is walked at the skill's pace.
constexpr int aimreachx = 320, aimreachy = 240;

// The players listed when a walk of the bots begins, so that bots added
// while it runs (by a command, a hook or the script) wait for the next walk.
// The records listed at the start stay in memory while the walk runs, so no
// record added meanwhile can share an address with one of them.
class startset {
  public:
    startset() {
        playerlist.each([this](Tpl& p) { listed.push_back(&p); });
    }
    bool has(const Tpl* p) const { return std::find(listed.begin(), listed.end(), p) != listed.end(); }

  private:
    std::vector<const Tpl*> listed;
};

// A whole number of degrees 0 to 359 as the bots' facing.
int randomangle() {
    return sys::rand(0, 360);
}

// A map position as a whole pixel; positions far off any map stay far off
// without overflowing.
int pixelof(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}

// One axis of the aim point: within `reach` of the target, then a step of
// `step` toward it, or onto it when it is nearer than the step.
int stepaxis(int point, int target, int reach, int step) {
    int64_t d = int64_t(target) - point;
    if (d > reach) d = reach;
    if (d < -reach) d = -reach;
    if (std::llabs(d) < step) return target;
    const int64_t moved = int64_t(target) - d + (d > 0 ? step : -step);
    return static_cast<int>(moved);
}

void resetaifields(Tpl& p, bool round) {
    p.ai_mgoal = 0;
    p.ai_mgoal_x = p.ai_mgoal_y = -100;
    p.ai_goal = 0;
    p.ai_goal_mode = 0;
    p.ai_goal_timer = sys::rand(1, 5);
    p.ai_goal_x = p.ai_goal_y = -100;
    p.ai_target = 0;
    p.ai_bought = 0;
    p.ai_item_scan = 0;
    p.ai_path.clear();
    p.ai_path_nx = p.ai_path_ny = -100;
    if (round) p.ai_path_free = 0;
    const int angle = randomangle();
    p.ai_rot = float(angle);
    p.rot = float(angle);
    const double rad = angle * M_PI / 180.0;
    p.ai_aim_tx = p.ai_aim_x = pixelof(double(p.x) + std::sin(rad) * 250.0);
    p.ai_aim_ty = p.ai_aim_y = pixelof(double(p.y) - std::cos(rad) * 250.0);
}

// A client asks the server through remote control.
void forward(const char* command) {
    cmd_rcon(command);
}

void refuse(int text) {
    hudcenter(langline(text), 255, 0, 0, -1, 0);
}

} // namespace

// ---- Names -----------------------------------------------------------------

void loadbotnames() {
    files::LineReader reader;
    if (!reader.open("bots\\names.txt")) {
        conmsg(color_red + "ERROR: failed to load 'bot\\names.txt'");
        return;
    }
    std::vector<std::string> names;
    while (!reader.eof()) {
        std::string line = reader.readline();
        if (!line.empty()) names.push_back(std::move(line));
    }
    reader.close();
    botnames = std::move(names);
}

std::string botname() {
    if (botnames.empty()) return cfg::bot_prefix + langline(lang_player);
    const int last = static_cast<int>(botnames.size()) - 1;
    for (int tries = 0; tries < 320; ++tries) {
        std::string name = cfg::bot_prefix;
        name.append(botnames[size_t(sys::rand(0, last))]);
        bool taken = false;
        playerlist.each([&](Tpl& p) {
            if (p.name == name) taken = true;
            return !taken;
        });
        if (!taken) return name;
    }
    std::string name = cfg::bot_prefix;
    name.append(botnames[size_t(sys::rand(0, last))]);
    return name;
}

// ---- Queue, adding and removing ----------------------------------------------

int botqueue, botqueueteam, botqueuedelay;

void resetbotqueue() {
    clearvalues(botqueue, botqueueteam, botqueuedelay);
}
const resetat registeredbotqueue(resetstage::records, resetbotqueue);

void queuebots() {
    botqueue = cfg::bot_count;
    botqueueteam = cfg::bot_jointeam;
    botqueuedelay = 150;
    cfg::bot_freeze = 0;
}

int cmd_bot_add(int kind, const std::string& name) {
    if (!ingame()) return 0;
    if (hosting != 1) {
        forward(kind == bots_t ? "bot_add_t" : kind == bots_ct ? "bot_add_ct" : "bot_add");
        return 1;
    }
    if (static_cast<int>(playerlist.size()) >= cfg::sv_maxplayers[1]) {
        refuse(397);
        return 0;
    }
    if (cfg::mp_autoteambalance[1] == 1) {
        if (kind == bots_t && Tpl::count_t() > Tpl::count_ct()) {
            refuse(398);
            return 0;
        }
        if (kind == bots_ct && Tpl::count_ct() > Tpl::count_t()) {
            refuse(399);
            return 0;
        }
    }
    const std::string wanted = name.empty() ? botname() : name;
    Tpl* p = Tpl::add(Tpl::add_freeid);
    if (p == nullptr) {
        // Every id is taken whatever sv_maxplayers says.
        refuse(397);
        return 0;
    }
    const int id = p->id;
    p->name = Tpl::getname(wanted);
    p->bot = 1;
    if (p->name.empty()) {
        // Every form of the name is taken: no nameless player joins.
        Tpl::free(id);
        refuse(397);
        return 0;
    }
    const std::string botnameshown = p->name;
    hudaction(langline(400, {botnameshown}), 255, 220, 0, -1); // 400 "$1 has joined the game"
    playernotice(id, botnameshown, "");
    if (Tpl::get(id) == nullptr) return 1;

    int team = kind;
    if (kind != bots_t && kind != bots_ct) {
        const int t = Tpl::count_t(), c = Tpl::count_ct();
        team = t == c ? sys::rand(1, 2) : (t < c ? 1 : 2);
    }
    changeteam(id, team, 4, 0, 0, 0);
    return 1;
}

void cmd_bot_remove(int kind) {
    if (!ingame()) return;
    if (hosting != 1) {
        forward(kind == bots_t     ? "bot_remove_t"
                : kind == bots_ct  ? "bot_remove_ct"
                : kind == bots_all ? "bot_remove_all"
                                   : "bot_remove");
        return;
    }
    const startset start;
    playerlist.each([&](Tpl& p) {
        if (!start.has(&p) || p.bot != 1) return true;
        if (!(kind == bots_any || kind == bots_all || p.team == kind || (kind == bots_ct && p.team == 3)))
            return true;
        playerleave(p.id, wire::leave_kick, 1, "");
        return kind == bots_all;
    });
}

void cmd_bot_kill() {
    if (!ingame()) return;
    if (hosting != 1) {
        forward("bot_kill");
        return;
    }
    const startset start;
    playerlist.each([&](Tpl& p) {
        if (start.has(&p) && p.bot == 1 && p.health > 0 && p.team > 0) hostkill(p.id, 0, 0);
    });
}

int countbots(int kind, int living) {
    const bool client = hosting != 1;
    int n = 0;
    playerlist.each([&](Tpl& p) {
        if (client ? p.ping != 65534 : p.bot != 1) return;
        if (living == 1 && (p.health < 1 || p.team <= 0)) return;
        if (kind == bots_any || (kind == bots_t && p.team == 1) || (kind >= bots_ct && p.team >= 2)) ++n;
    });
    return n;
}

// ---- The AI state ----------------------------------------------------------------

void resetbots() {
    const startset start;
    playerlist.each([&](Tpl& p) {
        if (start.has(&p) && p.bot == 1 && p.health > 0 && p.team > 0) resetaifields(p, true);
    });
}

void resetbot(int id) {
    Tpl* p = Tpl::getbot(id);
    if (p != nullptr) resetaifields(*p, false);
}

void botsetgoal(int id, int enttype, int state, int aistate) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr) return;
    // The two filters are the entity's own as the random choice takes them:
    // its AI state (which scripts may set) and its first value.
    const Te* e = Te::getrandom(enttype, state, aistate);
    p->ai_mgoal_x = e != nullptr ? e->x : -100;
    p->ai_mgoal_y = e != nullptr ? e->y : -100;
}

// The bots react to radio lines through the script's ai_hear_radio alone,
// which chat calls once per line; nothing is left for each bot to do.
void botradio(int, int) {}

void botheardradio(int id, int radio) {
    callbotscript("ai_hear_radio", {id, radio});
}

bool botspawned(int id) {
    return callbotscript("ai_onspawn", {hookarg(id)});
}

void botheardchat(int id, const std::string& text, int team) {
    callbotscript("ai_hear_chat", {id, text, team});
}

// ---- The script ------------------------------------------------------------------

void loadbotscript() {
    if (cfg::bot_freeze != 0 || files::filetype(botscriptpath) != files::isfile) return;
    luafile(botscriptpath);
}

namespace {

// One call of a bot script function, handed to the protected body.
struct botcall {
    const char* name;
    const hookarg* args;
    size_t count;
    bool required; // a missing function is an error
    bool failed;   // the function ran into an error
    std::string error;
};

// Runs inside the entry call: the script's own error is caught here, so that
// it is reported with the function's name rather than as a hook's.
int botcallbody(lua_State* L) {
    auto* c = static_cast<botcall*>(lua_touserdata(L, 1));
    luaL_checkstack(L, int(c->count) + 1, "too many arguments");
    lua_getglobal(L, c->name);
    // The events every server has (chat, radio, spawns) need not be heard
    // by a script without bots; the driver's own calls must find theirs.
    if (lua_isnil(L, -1) && !c->required) return 0;
    for (size_t i = 0; i < c->count; ++i) pushhookarg(L, c->args[i]);
    if (lua_pcall(L, int(c->count), 0, 0) == 0) return 0;
    c->failed = true;
    size_t len = 0;
    const char* text = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER
                           ? lua_tolstring(L, -1, &len)
                           : nullptr;
    if (text != nullptr) c->error.assign(text, len);
    return 0;
}

bool runbotscript(const char* name, std::initializer_list<hookarg> args, bool required) {
    if (luastate == nullptr || cfg::bot_freeze != 0) return false;
    botcall c{name, args.begin(), args.size(), required, false, {}};
    // A runaway function ends at the entry's budget inside its own
    // protected call, so it fails and freezes the bots like any error; no
    // call at all (a reset waiting, events nested too deeply) freezes
    // nothing.
    if (!luaentry(botcallbody, &c)) return false;
    if (!c.failed) return true;
    // A callback failing inside another (a script's parse reaching a chat
    // line) froze the bots already: one error is enough.
    if (cfg::bot_freeze != 0) return false;
    conmsg(color_red + "LUA ERROR (" + name + "): " + c.error);
    conmsg(color_red + "Freezing bots to stop Lua error msg flood! Use 'bot_freeze 0' to unfreeze bots!");
    cfg::bot_freeze = 1;
    return false;
}

} // namespace

bool callbotscript(const char* name, std::initializer_list<hookarg> args) {
    return runbotscript(name, args, false);
}

// ---- The driver ----------------------------------------------------------------

void updatebots() {
    if (botpathdelay > 0) --botpathdelay;
    if (botqueue > 0) {
        --botqueuedelay;
        if (botqueuedelay < 1) {
            botqueuedelay = sys::rand(10, 20);
            --botqueue;
            if (cmd_bot_add(botqueueteam, "") == 0) botqueue = 0;
        }
    }
    if (cfg::bot_freeze != 0) return;
    const int step = botaimstep[size_t(std::clamp(cfg::bot_skill, 0, 4))];
    const startset start;
    playerlist.each([&](Tpl& p) {
        if (!start.has(&p) || p.bot != 1 || p.team <= 0) return true;
        const int id = p.id;
        if (p.health < 1) {
            if (secondtick == 0) return true;
            return runbotscript("ai_update_dead", {id}, true) || cfg::bot_freeze == 0;
        }
        p.net_idletimer = 0;
        if (p.ai_aim_x != p.ai_aim_tx || p.ai_aim_y != p.ai_aim_ty) {
            p.ai_aim_x = stepaxis(p.ai_aim_x, p.ai_aim_tx, aimreachx, step);
            p.ai_aim_y = stepaxis(p.ai_aim_y, p.ai_aim_ty, aimreachy, step);
        }
        const double dx = double(p.ai_aim_x) - p.x, dy = double(p.ai_aim_y) - p.y;
        if (dx != 0 || dy != 0) {
            double deg = std::atan2(dx, -dy) * 180.0 / M_PI;
            if (deg < 0) deg += 360.0;
            p.rot = float(deg);
        }
        p.net_rotated = 1;
        return runbotscript("ai_update_living", {id}, true) || cfg::bot_freeze == 0;
    });
}

// There is no waypoint system: the bots find their routes on the tile grid
// each time (the AI's route search), so there is nothing to free.
void Twp::freeall() {}

[[maybe_unused]] const bool freeswaypoints = onfreemap(Freestep::waypoints, [] { Twp::freeall(); });

} // namespace fw
