// The option records, their list views and the lines they write.
#include "core/options.h"

#include "base/reset.h"
#include "base/color.h"
#include "core/command.h"
#include "core/conlog.h"
#include "base/state.h"
#include "core/settingsfiles.h"
#include "core/settingstable.h"
#include "base/text.h"
#include "platform/files.h"

namespace fw {

std::vector<Tmo> optionslist;
std::vector<Tmo> serveroptionslist;
Tmoview moreview;
Tmoview svmoreview;

namespace {


char kind(const Tmo& r) {
    return r.values.empty() ? '\0' : r.values[0];
}
bool isheading(const Tmo& r) {
    return left(r.cmd, 1) == ":";
}
std::string prefix(const Tmo& r) {
    return r.cmd + morecolumn;
}

// The value as the list and the input show it: decimals cut to two places.
std::string shown(const Tmo& r) {
    return kind(r) == 'f' ? floattext(floatdec(r.cv, 2)) : r.cv;
}

// Whole numbers typed into an edit field: leading blanks, an optional sign
// and decimal digits up to the first other character ("12abc" is 12, "7.9"
// is 7, a text without digits 0). Wraps at 32 bits like every integer here.
int32_t decint(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint32_t v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        v = v * 10u + static_cast<uint32_t>(text[i++] - '0');
    if (negative) v = 0u - v;
    return static_cast<int32_t>(v);
}

void updatelist(std::vector<Tmo>& list, Tmoview& view) {
    const Tmo* selected = nullptr;
    if (view.lines.empty())
        for (Tmo& r : list) r.getcvalue();
    view.lines.clear();
    for (const Tmo& r : list) {
        if (isheading(r)) {
            view.lines.push_back(r.cmd);
            continue;
        }
        view.lines.push_back(prefix(r) + shown(r));
        if (left(view.sel, static_cast<int>(prefix(r).size())) == prefix(r)) selected = &r;
    }
    view.maxscr = static_cast<int>(view.lines.size());
    view.infovisible = view.inputvisible = view.combovisible = false;
    view.setvisible = view.defaultvisible = false;
    if (selected == nullptr) return;

    const Tmo& r = *selected;
    view.info = r.info;
    view.infovisible = true;
    view.setvisible = view.defaultvisible = true;
    switch (kind(r)) {
    case 'b':
        view.combo = {"0 - Off / False", "1 - On / True"};
        view.setid(decint(r.cv));
        view.combovisible = true;
        break;
    case 'i':
    case 's':
    case 'f':
        view.input = shown(r);
        view.inputvisible = true;
        break;
    case 'c':
        view.combo = split(mid(r.values, 3), ",");
        view.setid(decint(r.cv));
        view.combovisible = true;
        break;
    default:
        break;
    }
}

void setvalue(std::vector<Tmo>& list, Tmoview& view, int mode) {
    Tmo* found = nullptr;
    for (Tmo& r : list) {
        if (left(view.sel, static_cast<int>(prefix(r).size())) == prefix(r)) {
            found = &r;
            break;
        }
    }
    if (found == nullptr) return;
    Tmo& r = *found;
    if (mode == Tmo::set_default) {
        r.cv = r.def;
    } else if (mode == Tmo::set_edited) {
        switch (kind(r)) {
        case 'b':
        case 'c':
            r.cv = itos(view.selid());
            break;
        case 'i': {
            std::string bounds = mid(r.values, 3);
            std::string lo, hi;
            if (left(bounds, 1) == "-") {
                const std::vector<std::string> parts = split(mid(bounds, 2), "-");
                lo = "-" + parts[0];
                hi = parts.size() > 1 ? parts[1] : "";
            } else {
                const std::vector<std::string> parts = split(bounds, "-");
                lo = parts[0];
                hi = parts.size() > 1 ? parts[1] : "";
            }
            if (decint(view.input) < decint(lo))
                view.input = lo;
            else if (decint(view.input) > decint(hi))
                view.input = hi;
            r.cv = itos(decint(view.input));
            break;
        }
        case 'f': {
            const std::vector<std::string> parts = split(mid(r.values, 3), "-");
            const std::string lo = parts[0], hi = parts.size() > 1 ? parts[1] : "";
            if (todouble(view.input) < todouble(lo))
                view.input = lo;
            else if (todouble(view.input) > todouble(hi))
                view.input = hi;
            r.cv = floattext(view.input);
            break;
        }
        case 's':
            r.cv = trim(view.input);
            break;
        default:
            break;
        }
    }
    const std::string p = prefix(r);
    updatelist(list, view);
    for (const std::string& line : view.lines) {
        if (left(line, static_cast<int>(p.size())) == p) {
            view.sel = line;
            break;
        }
    }
}

// Whether a record's value differs from its default; decimals are compared
// at two places, so 0.300000012 equals "0.3".
bool differs(const Tmo& r) {
    if (kind(r) == 'f') return floattext(floatdec(r.cv, 2)) != floattext(floatdec(r.def, 2));
    return r.cv != r.def;
}

// Each record's line goes to `lines` when it differs from its default and to
// `defaults` when not. A value that cannot be written so that it reads back
// is left out (valueline reports it).
void recordlines(const std::vector<Tmo>& list, const std::string& file, std::vector<std::string>& lines,
                 std::vector<std::string>& defaults) {
    for (const Tmo& r : list) {
        if (isheading(r)) continue;
        std::string line;
        if (!valueline(r.cmd, r.cv, kind(r) == 's', file, line)) continue;
        (differs(r) ? lines : defaults).push_back(line);
    }
}

struct Morerow {
    int cat;
    const char* cmd;
    const char* values;
    const char* def;
    const char* info;
};

// The records in the order the lists show them and the files hold them.
const Morerow morerows[] = {
    {0, ":Debugging and Logging", "", "", ""},
    {0, "debug", "b", "1", "Show FPS and general debug information?"},
    {0, "debugai", "b", "0", "Show bot AI debug information?"},
    {0, "debuglua", "b", "1", "Show Lua debug information?"},
    {0, "debuglag", "b", "0", "Show lag/ping player position cache (as server only)?"},
    {0, "debuglog", "b", "1", "Save console output in logfiles?"},
    {0, "logsplit", "b", "1", "Split logfiles (new logfile each day)?"},
    {0, "logstamp", "b", "1", "Add a timestamp to each logfile line?"},
    {1, ":Menu", "", "", ""},
    {1, "menu_gfx", "c:0 - No Effects,1 - Basic Effects,2 - Additional Effects", "2",
     "Amount of graphical menu effects"},
    {1, "menu_sfx", "b", "1", "Play sounds in the menu?"},
    {1, "menu_red", "i:0-255", "255", "Menu color red (0-255)"},
    {1, "menu_green", "i:0-255", "255", "Menu color green (0-255)"},
    {1, "menu_blue", "i:0-255", "255", "Menu color blue (0-255)"},
    {1, "menu_svreqdelay", "i:30-3000", "30", "Delay in MS between 2 serverlist info requests (30-3000)"},
    {2, ":HUD", "", "", ""},
    {2, "hud_deathnotice_time", "i:0-60", "8", "Display time of death notices in sec."},
    {2, "hud_saytext_time", "i:0-60", "10", "Display time of chat msgs in sec."},
    {2, "hud_drawhistory_time", "i:0-60", "8", "Display time of connect/leave msgs in sec."},
    {2, "hud_centertext_time", "i:0-60", "5", "Display time of center msgs in sec."},
    {2, "hud_fireinthehole", "b", "1", "Show 'fire in the hole' radio messages?"},
    {2, "hud_fullrankinfo", "b", "0", "Show full rank info of other players?"},
    {3, ":Screenshots", "", "", ""},
    {3, "screen_format", "c:0 - JPG,1 - PNG", "0", "Screenshot file format (jpg or png)"},
    {3, "screen_quality", "i:0-100", "75", "Screenshot quality (jpg) / compression (png) (0-100)"},
    {3, "screen_folder", "s", "screens", "Folder where screenshots will be saved"},
    {4, ":Advanced Graphics", "", "", ""},
    {4, "shadowz_wall", "i:20-300", "25", "Wall shadow lenght/height (20-300)"},
    {4, "shadowz_obstacle", "i:0-19", "15", "Obstacle length/height (0-19)"},
    {4, "shadowshade_wall", "i:0-10", "0", "Wall shade effect size (0-10)"},
    {4, "shadowshade_obstacle", "i:0-10", "0", "Obstacle shade effect size (0-10)"},
    {4, "shadow_angle", "i:0-90", "40", "Sun/shadow angle (0-90)"},
    {4, "shadow_frameskipping", "i:1-4", "2", "Shadow frame skipping (1-4)"},
    {100, ":General", "", "", ""},
    {100, "transfer_speed", "i:1-500", "25", "Map-/file-transfer speed in kilobytes per second (1-500)"},
    {100, "mp_postspawn", "i:0-5940", "30", "Time in secs that you allowed to spawn after roundstart"},
    {100, "mp_c4timer", "i:0-255", "35", "C4 (bomb) explosion countdown in seconds"},
    {100, "mp_damagefactor", "f:0-1000", "1.0", "Factor for weapon damage"},
    {100, "mp_killinfo", "b", "1", "Show hp/armor of player who killed"},
    {100, "mp_unbuyable", "s", "Tactical Shield", "Names of weapons which can not be bought"},
    {100, "mp_deathdrop",
     "c:0 - Everything,1 - Prim+Sec+Defuse+NV,2 - Prim+Sec+Defuse,3 - Prim+Sec,4 - Nothing", "0",
     "Which items will be dropped on death?"},
    {100, "mp_dropgrenades", "b", "1", "Can players drop grenades?"},
    {100, "mp_mapgoalscore", "b", "1", "Get additional score for mapgoals?"},
    {100, "mp_curtailedexplosions", "b", "1", "Do walls curtail explosions (more realistic)?"},
    {100, "mp_infammo", "b", "0", "Infinite ammo for firearms?"},
    {100, "mp_kevlar", "f:0-1", "0.3", "How much does kevlar protect? (0.0-1.0)"},
    {100, "mp_luaserver", "s", "server.lua", "Server Lua script file"},
    {100, "mp_luamap", "b", "1", "Run Lua script files of maps?"},
    {100, "mp_autogamemode", "b", "0", "Switch game mode depending on map prefix?"},
    {100, "mp_lagcompensation", "i:0-10", "5", "Lag compensation limit in tenths of a sec (0-10)"},
    {100, "mp_radar", "b", "1", "Display radar?"},
    {100, "mp_buymenu", "s", "", "Buy Menu Items. Format: id,id,...|id,id,...|..."},
    {100, "mp_hud", "i:0-127", "127", "Visible HUD elements"},
    {100, "mp_flashlight", "b", "1", "Allow clients to use flashlights?"},
    {101, ":Security and Protections", "", "", ""},
    {101, "mp_idletime", "i:10-3600", "60", "Idletime before action (needs mp_idlekick 1)"},
    {101, "mp_idleaction", "c:0 - Kick,1 - Make Spectator,2 - Slap,3 - Kill,4 - Show Message", "0",
     "Action when a player idles too long (needs mp_idlekick 1)"},
    {101, "mp_pinglimit", "i:0-10000", "500", "Kick players with higher ping than this (0 to disable)"},
    {101, "mp_grenaderebuy", "b", "0", "Allow to rebuy grenades?"},
    {101, "mp_mapvoteratio", "f:0-1", "0.6", "Percent of votes needed to change a map (0 to disable)"},
    {101, "mp_kickpercent", "f:0-1", "0.66", "Percent of votes needed to kick a player (0 to disable)"},
    {101, "mp_tempbantime", "i:1-1440", "60", "Duration of temporary bans (minutes)"},
    {101, "mp_trace",
     "c:0 - No Tracing,1 - Very Loose Tracing,2 - Loose Tracing,3 - Medium Tracing,4 - Accurate Tracing,5 - "
     "Very Accurate Tracing,6 - Most Accurate Tracing",
     "0", "Trace client movements as server + correct position?"},
    {101, "mp_antispeeder", "b", "0", "Protection against speedhackers?"},
    {101, "mp_maxclientsip", "i:1-32", "5", "How many clients with same IP are allowed?"},
    {101, "mp_maxrconfails", "i:0-100", "5", "Allowed rcon login attempts per IP (0 for infinite attempts)"},
    {101, "mp_floodprot", "b", "1", "Net flood-attack protection"},
    {101, "mp_reservations", "s", "", "Slot reservation (list of VORX IDs, seperated with comma)"},
    {101, "mp_natholepunching", "b", "1", "Allow V.O.R.X. NAT hole punching?"},
    {101, "mp_localrconoutput", "b", "1", "Display output of remotely executed commands locally?"},
    {101, "sv_checkvorxlogin", "b", "1", "Always check V.O.R.X. login (recommended)?"},
    {101, "sv_rconusers", "s", "", "RCon users (list of VORX IDs, seperated with comma)"},
    {102, ":Game Mode: Deathmatch", "", "", ""},
    {102, "mp_dmspawnmoney", "i:0-16000", "2000", "How much money get players on each spawn"},
    {102, "mp_respawndelay", "i:0-255", "0", "Respawn delay in seconds (0 for no delay)"},
    {102, "mp_weaponfadeout", "i:0-60", "15", "Time in secs before a weapon fades out (0-60)"},
    {102, "mp_randomspawn", "b", "0", "Spawn on random positions (in DM mode only!)"},
    {103, ":Game Mode: Construction", "", "", ""},
    {103, "mp_killbuildingmoney", "b", "1", "Get money for killing buildings?"},
    {103, "mp_killbuildings",
     "c:0 - Kill all,1 - Don't kill Walls,2 - Kill Disp+Turr+Supply,3 - Kill nothing", "1",
     "Kill buildings when builder leaves/changes team?"},
    {103, "mp_dispenser_money", "i:0-16000", "100", "Amount of money a dispenser dispenses per second"},
    {103, "mp_dispenser_health", "i:0-100", "10", "Amount of health a dispenser dispenses per second"},
    {103, "mp_turretdamage", "i:0-1000", "5", "Damage inflicted by each turret hit"},
    {103, "mp_unbuildable", "s", "", "Names of buildings which can not be build"},
    {103, "mp_killteambuildings", "c:0 - unkillable,1 - killable,2 - killable + penalty", "2",
     "Can buildings of the own team be destroyed?"},
    {103, "mp_teleportreload", "i:0-300", "5", "Time in sec. a teleporter needs to reload"},
    {103, "mp_supply_items", "s", "default", "Comma separated list of supply items"},
    {104, ":Game Mode: Zombies!", "", "", ""},
    {104, "mp_zombiedmg", "f:0-1", "0.5", "Damage percentage of weapons on zombies (1.0=100%)"},
    {104, "mp_zombierecover", "i:0-100", "3", "Zombie health recover per second (0-100)"},
    {104, "mp_zombiespeedmod", "i:-100-100", "0", "Zombie speed modifier (-100-100)"},
    {104, "mp_zombiekillscore", "i:1-10", "3", "Zombie +score/frags per kill (1-10)"},
    {104, "mp_zombiekillequip", "i:0-255", "86", "ID of weapon zombies get for each kill (0=none)"},
    {150, ":Statistics and Player Ranking", "", "", ""},
    {150, "stats", "b", "1", "Generate player ranking and traffic statistics?"},
    {150, "stats_folder", "s", "sys\\stats", "Folder where raw data for stats will be saved"},
    {150, "stats_output", "s", "serverstats.html", "Path and filename for stats output file"},
    {150, "stats_update", "i:1-300", "5", "Update rate in minutes for stats output (1-300)"},
    {150, "stats_rank", "c:0 - Off,1 - Simple Rank,2 - Advanced Rank", "2",
     "Show rank of a player when he says 'rank'?"},
};

} // namespace

void Tmo::add(int cat, const std::string& cmd, const std::string& values, const std::string& def,
              const std::string& info) {
    Tmo r;
    r.cat = cat;
    r.cmd = cmd;
    r.values = values;
    r.def = def;
    r.info = info;
    (cat < 100 ? optionslist : serveroptionslist).push_back(r);
}

void Tmo::updatelist_options() {
    updatelist(optionslist, moreview);
}
void Tmo::updatelist_server() {
    updatelist(serveroptionslist, svmoreview);
}
void Tmo::setvalue_options(int mode) {
    setvalue(optionslist, moreview, mode);
}
void Tmo::setvalue_server(int mode) {
    setvalue(serveroptionslist, svmoreview, mode);
}

void Tmo::save_options() {
    const std::string file = sysfolder + "\\more.cfg";
    std::vector<std::string> lines, defaults;
    recordlines(optionslist, file, lines, defaults);
    files::LineWriter out;
    out.open(file);
    out.writeline("// Ferrowind More Options");
    out.writeline(generatedline());
    out.writeline("// (contains only options which use not the default value)");
    for (const std::string& line : lines) out.writeline(line);
    // The file is written whole or not at all; only then are the options at
    // their default applied, so a failed save changes nothing.
    if (!out.close()) {
        conmsg(color_red + "ERROR: failed to write '" + file + "'");
        return;
    }
    for (const std::string& line : defaults) parsecmd(line);
}

void Tmo::save_server(files::LineWriter* stream, std::vector<std::string>* defaults) {
    if (stream == nullptr) return;
    std::vector<std::string> lines, atdefault;
    recordlines(serveroptionslist, sysfolder + "\\server.cfg", lines, atdefault);
    for (const std::string& line : lines) stream->writeline(line);
    if (defaults != nullptr) {
        defaults->insert(defaults->end(), atdefault.begin(), atdefault.end());
    } else {
        for (const std::string& line : atdefault) parsecmd(line);
    }
}

void Tmo::getcvalue() {
    cv = settingvalue(cmd);
}

int Tmoview::selid() const {
    if (combotitle.empty()) return -1;
    for (size_t i = 0; i < combo.size(); ++i)
        if (combo[i] == combotitle) return static_cast<int>(i);
    return -1;
}

void Tmoview::setid(int i) {
    if (i >= 0 && i < static_cast<int>(combo.size())) combotitle = combo[static_cast<size_t>(i)];
}

void initoptions() {
    optionslist.clear();
    serveroptionslist.clear();
    for (const Morerow& r : morerows) Tmo::add(r.cat, r.cmd, r.values, r.def, r.info);
}

void resetoptions() {
    clearvalues(optionslist, serveroptionslist, moreview, svmoreview);
}
const resetat registeredoptions(resetstage::console, resetoptions);

} // namespace fw
