// The settings table's rows and the generic command that every row runs.
//
// Rows are built once, on first use, with pointers to the globals of
// settings.h, svsettings.h and cmdline.h ("win"). A row's start text is the
// value the global is defined with; `resetsettings` writes it back, and a
// test checks that both agree for every row.
#include "core/settingstable.h"

#include "base/color.h"
#include "core/cmdline.h"
#include "core/command.h"
#include "core/settings.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/links.h"
#include "core/svsettings.h"
#include "base/text.h"
#include "base/state.h"
#include "platform/audio.h"

#include <unordered_map>

namespace fw {

namespace {

Tsetting mk(const char* names, Rd rd, Sref ref, int lo, int hi, const char* start, int flags = 0,
            Scheck check = nullptr, Seffect effect = nullptr) {
    Tsetting s;
    s.names = names;
    s.read = rd;
    s.ref = ref;
    s.lo = lo;
    s.hi = hi;
    s.start = start;
    s.flags = flags;
    s.check = check;
    s.effect = effect;
    return s;
}

// On/off settings: a toggle switches over on an empty parameter, a boolean
// sets 0.
Tsetting tg(const char* names, Sref ref, const char* start, Seffect effect = nullptr) {
    return mk(names, Rd::toggle, ref, 0, 1, start, 0, nullptr, effect);
}
Tsetting bo(const char* names, Sref ref, const char* start) {
    return mk(names, Rd::boolean, ref, 0, 1, start);
}
Tsetting fl(const char* names, float* ref, float lo, float hi, const char* start) {
    Tsetting s = mk(names, Rd::decimal, ref, 0, 0, start);
    s.flo = lo;
    s.fhi = hi;
    return s;
}
// A server setting that clients know: element 1 is the value in force.
template <class T, size_t N> Tsetting pr(Tsetting s, std::array<T, N>& a, int channel = 0) {
    s.ref = &a[0];
    s.inforce = &a[1];
    s.pair = true;
    s.channel = channel;
    return s;
}

// The checks that need nothing above the console: a setting that the command
// line locked, a language file that must exist, a sound driver that must be
// there. Checks and effects that reach further are attached by the program
// (app/settingseffects.cpp).
namespace check {


bool name(const Tsetting&, Sval& v) {
    if (v.s.empty()) v.s = langtexts[36];
    return true;
}

bool language(const Tsetting&, Sval& v) {
    if (v.s == fw::cfg::language) return false;
    if (loadlanguage(v.s) == 0) {
        conmsg(color_red + "ERROR: language file '" + languagepath(v.s) + "' does not exist!");
        return false;
    }
    return true;
}

bool win(const Tsetting&, Sval&) {
    return cmdwinmode == -1;
}

bool sounddriver(const Tsetting&, Sval& v) {
    if (v.s == langtexts[183]) return true;
    return v.s != fw::cfg::sounddriver && audio::hasdriver(v.s);
}

bool hostport(const Tsetting&, Sval&) {
    return cmdport.empty();
}

bool rcon(const Tsetting&, Sval&) {
    return cmdrcon.empty();
}

bool maxplayers(const Tsetting&, Sval&) {
    return cmdmaxplayers.empty();
}

// Settings that name what the program writes, set by a script or remote
// control, stay in their own folder and kind of file: otherwise a script
// could have the statistics page written over the program itself, a
// settings file or a map. The console, key binds and files may name any.
std::string outsidepath(const Sval& v) {
    std::string path = lower(replace(v.s, "\\", "/"));
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

bool refused(const Tsetting& s, const Sval& v, const std::string& allowed) {
    conmsg(color_red + "ERROR: '" + v.s + "' refused: remote control and scripts may set " + s.name() + " only to " +
           allowed);
    return false;
}

bool withinfolder(const std::string& path, const std::string& folder) {
    return path == folder || path.rfind(folder + "/", 0) == 0;
}

bool screenfolder(const Tsetting& s, Sval& v) {
    if (!cmdfromoutside() || withinfolder(outsidepath(v), "screens")) return true;
    return refused(s, v, "'screens' or a folder in it");
}

bool statsfolder(const Tsetting& s, Sval& v) {
    if (!cmdfromoutside() || withinfolder(outsidepath(v), "sys/stats")) return true;
    return refused(s, v, "'sys\\stats' or a folder in it");
}

bool statsoutput(const Tsetting& s, Sval& v) {
    if (!cmdfromoutside()) return true;
    const std::string path = outsidepath(v);
    const bool page = right(path, 5) == ".html" || right(path, 4) == ".htm";
    if (page && !withinfolder(path, "sys") && !withinfolder(path, "maps")) return true;
    return refused(s, v, "an .html or .htm file outside 'sys' and 'maps'");
}

} // namespace check

constexpr Rd I = Rd::integer, R = Rd::rest, W = Rd::word;

std::vector<Tsetting> makesettings() {
    return {
        // Server browser filters.
        mk("filter_online", I, &cfg::filter_online, 0, 2, "1"),
        mk("filter_nopw", I, &cfg::filter_nopw, 0, 2, "0"),
        mk("filter_novorx", I, &cfg::filter_novorx, 0, 2, "0"),
        mk("filter_players", I, &cfg::filter_players, 0, 9, "0"),
        mk("filter_bots", I, &cfg::filter_bots, 0, 3, "0"),
        mk("filter_notfull", I, &cfg::filter_notfull, 0, 2, "0"),
        mk("filter_fog", I, &cfg::filter_fog, 0, 2, "0"),
        mk("filter_scripts", I, &cfg::filter_scripts, 0, 2, "0"),
        mk("filter_mode", I, &cfg::filter_mode, 0, 5, "0"),
        mk("filter_name", R, &cfg::filter_name, 0, 0, ""),
        mk("filter_map", R, &cfg::filter_map, 0, 0, ""),

        // Player and controls.
        mk("name/nick", R, &cfg::name, 0, 25, "", sf_trim, check::name),
        tg("markplayer", &cfg::markplayer, "0"),
        tg("lefthand", &cfg::lefthand, "0"),
        tg("recoil", &cfg::recoil, "0"),
        tg("wiggle", &cfg::wiggle, "0"),
        mk("spraylogo", R, &cfg::spraylogo, 0, 50, "", sf_path),
        mk("spraycolor", I, &cfg::spraycolor, 0, 7, "0"),
        tg("relativemovement", &cfg::relativemovement, "0"),
        tg("hud_fastswitch", &cfg::hud_fastswitch, "0"),
        mk("grenademode", I, &cfg::grenademode, 0, 1, "0"),
        tg("ah", &cfg::ah, "0"),
        mk("drawradar", I, &cfg::drawradar, 0, 2, "0"),
        tg("autoswitch", &cfg::autoswitch, "0"),
        tg("autoscreen/hud_takesshots", &cfg::autoscreen, "0"),
        tg("dmgindicator", &cfg::dmgindicator, "0"),
        tg("deathnoticeimg", &cfg::deathnoticeimg, "0"),
        mk("gore", I, &cfg::gore, 0, 4, "0"),
        mk("language", R, &cfg::language, 0, 0, "English", sf_path, check::language),

        // Display.
        mk("win", Rd::toggle, &cfg::win, 0, 1, "0", 0, check::win),
        mk("shadows", I, &cfg::shadows, 0, 100, "50"),
        mk("mapshadows", I, &cfg::mapshadows, 0, 4, "0"),
        mk("light", I, &cfg::light, 0, 3, "0"),
        bo("playershadows", &cfg::playershadows, "0"),
        bo("itemshadows", &cfg::itemshadows, "0"),
        mk("particles", I, &cfg::particles, 0, 4, "0"),
        bo("bullets", &cfg::bullets, "0"),
        bo("visibleshots", &cfg::visibleshots, "0"),
        mk("tileanimations", Rd::boolean, &cfg::tileanimations, 0, 1, "0", sf_nogame),
        mk("fowdetails", I, &cfg::fowdetails, 0, 2, "0"),
        mk("fowalpha", I, &cfg::fowalpha, 0, 100, "30"),
        mk("shadowz_wall", I, &cfg::shadowz_wall, 20, 300, "25"),
        mk("shadowz_obstacle", I, &cfg::shadowz_obstacle, 0, 19, "15"),
        mk("shadowshade_wall", I, &cfg::shadowshade_wall, 0, 10, "0"),
        mk("shadowshade_obstacle", I, &cfg::shadowshade_obstacle, 0, 10, "0"),
        mk("shadow_angle", I, &cfg::shadow_angle, 0, 90, "40"),
        mk("shadow_frameskipping", I, &cfg::shadow_frameskipping, 1, 4, "2"),

        // Sound and network.
        mk("volume", I, &cfg::volume, 0, 100, "0"),
        bo("mapsounds", &cfg::mapsounds, "0"),
        mk("soundmode", I, &cfg::soundmode, 0, 2, "0"),
        mk("sounddriver", R, &cfg::sounddriver, 0, 0, "", 0, check::sounddriver),
        mk("connection", I, &cfg::connection, 0, 2, "0"),
        mk("localport/clientport", I, &cfg::localport, 0, 65535, "0"),
        mk("download", I, &cfg::download, 0, 10, "6"),
        mk("vorx_user", R, &cfg::vorx_user, 0, 0, "", sf_nogame),
        mk("vorx_pw", R, &cfg::vorx_pw, 0, 0, "", sf_nogame),
        bo("vorx_checkversion", &cfg::vorx_checkversion, "1"),

        // Server settings that clients know.
        pr(mk("sv_name", R, {}, 0, 30, ""), cfg::sv_name, 1),
        pr(mk("sv_hostport", I, {}, 0, 65535, "0", 0, check::hostport), cfg::sv_hostport),
        pr(mk("sv_password", R, {}, 0, 255, ""), cfg::sv_password),
        pr(mk("sv_rcon", R, {}, 0, 30, "", 0, check::rcon), cfg::sv_rcon),
        pr(mk("sv_maxplayers", I, {}, 1, 32, "0", 0, check::maxplayers), cfg::sv_maxplayers),
        pr(bo("sv_fow", {}, "0"), cfg::sv_fow, 2),
        pr(mk("sv_friendlyfire", Rd::boolean, {}, 0, 1, "0"), cfg::sv_friendlyfire),
        pr(bo("sv_lan", {}, "0"), cfg::sv_lan),
        pr(bo("sv_vorxonly", {}, "0"), cfg::sv_vorxonly),
        pr(bo("sv_maptransfer", {}, "0"), cfg::sv_maptransfer),
        pr(bo("sv_spraytransfer", {}, "0"), cfg::sv_spraytransfer),
        pr(mk("sv_gamemode/sv_gm", I, {}, 0, 4, "0"), cfg::sv_gamemode, 7),
        pr(mk("sv_specmode", I, {}, 0, 2, "0"), cfg::sv_specmode, 3),
        pr(mk("sv_map/map/changemap/changelevel", R, {}, 0, 0, "", sf_map), cfg::sv_map),
        pr(mk("mp_timelimit", I, {}, 0, 10000, "0"), cfg::mp_timelimit),
        pr(mk("mp_winlimit", I, {}, 0, 1000000, "0"), cfg::mp_winlimit),
        pr(mk("mp_roundlimit", I, {}, 0, 1000000, "0"), cfg::mp_roundlimit),
        pr(mk("mp_roundtime", I, {}, 1, 99, "5"), cfg::mp_roundtime, 4),
        pr(mk("mp_freezetime", I, {}, 0, 30, "0"), cfg::mp_freezetime, 5),
        pr(fl("mp_buytime", nullptr, 0, 1000000, "0"), cfg::mp_buytime),
        pr(mk("mp_startmoney", I, {}, 0, 16000, "800"), cfg::mp_startmoney),
        pr(mk("mp_teamkillpenalty", I, {}, 0, 1000000, "0"), cfg::mp_teamkillpenalty),
        pr(mk("mp_hostagepenalty", I, {}, 0, 1000000, "0"), cfg::mp_hostagepenalty),
        pr(bo("mp_tkpunish", {}, "0"), cfg::mp_tkpunish),
        pr(bo("mp_idlekick", {}, "0"), cfg::mp_idlekick),
        pr(bo("mp_vulnerablehostages", {}, "0"), cfg::mp_vulnerablehostages),
        pr(bo("mp_autoteambalance", {}, "1"), cfg::mp_autoteambalance),
        pr(mk("mp_c4timer", I, {}, 0, 255, "35"), cfg::mp_c4timer, 6),
        pr(mk("mp_respawndelay", I, {}, 0, 255, "0"), cfg::mp_respawndelay, 8),
        pr(bo("mp_infammo", {}, "0"), cfg::mp_infammo, 9),
        pr(bo("mp_radar", {}, "1"), cfg::mp_radar, 10),
        pr(mk("mp_supply_items", W, {}, 0, 800, "", sf_supply), cfg::mp_supply_items, 11),
        pr(mk("mp_buymenu", W, {}, 0, 800, ""), cfg::mp_buymenu, 12),
        pr(mk("mp_hud", Rd::lowbyte, {}, 0, 255, "127"), cfg::mp_hud, 13),
        pr(mk("mp_flashlight", Rd::lowbyte, {}, 0, 255, "1"), cfg::mp_flashlight, 14),

        // Game settings of the hosting program.
        mk("transfer_speed", I, &cfg::transfer_speed, 1, 500, "25"),
        mk("mp_idletime", I, &cfg::mp_idletime, 10, 3600, "60"),
        mk("mp_idleaction", I, &cfg::mp_idleaction, 0, 4, "0"),
        fl("mp_damagefactor", &cfg::mp_damagefactor, 0, 1000, "1.0"),
        bo("mp_killinfo", &cfg::mp_killinfo, "1"),
        mk("mp_unbuyable", W, &cfg::mp_unbuyable, 0, 1000, "Tactical Shield"),
        mk("mp_deathdrop", I, &cfg::mp_deathdrop, 0, 4, "0"),
        bo("mp_dropgrenades", &cfg::mp_dropgrenades, "1"),
        bo("mp_mapgoalscore", &cfg::mp_mapgoalscore, "1"),
        bo("mp_killbuildingmoney", &cfg::mp_killbuildingmoney, "1"),
        mk("mp_killbuildings", I, &cfg::mp_killbuildings, 0, 3, "1"),
        mk("mp_pinglimit", I, &cfg::mp_pinglimit, 0, 10000, "500"),
        mk("mp_dmspawnmoney", I, &cfg::mp_dmspawnmoney, 0, 16000, "2000"),
        mk("mp_dispenser_money", I, &cfg::mp_dispenser_money, 0, 16000, "100"),
        mk("mp_dispenser_health", I, &cfg::mp_dispenser_health, 0, 100, "10"),
        mk("mp_turretdamage", I, &cfg::mp_turretdamage, 0, 1000, "5"),
        mk("mp_unbuildable", W, &cfg::mp_unbuildable, 0, 1000, ""),
        mk("mp_killteambuildings", I, &cfg::mp_killteambuildings, 0, 2, "2"),
        mk("mp_weaponfadeout", I, &cfg::mp_weaponfadeout, 0, 60, "15"),
        bo("mp_curtailedexplosions", &cfg::mp_curtailedexplosions, "1"),
        bo("mp_grenaderebuy", &cfg::mp_grenaderebuy, "0"),
        fl("mp_mapvoteratio", &cfg::mp_mapvoteratio, 0, 1, "0.6"),
        fl("mp_kickpercent", &cfg::mp_kickpercent, 0, 1, "0.66"),
        fl("mp_zombiedmg", &cfg::mp_zombiedmg, 0, 1, "0.5"),
        mk("mp_zombierecover", I, &cfg::mp_zombierecover, 0, 100, "3"),
        mk("mp_zombiespeedmod", I, &cfg::mp_zombiespeedmod, -100, 100, "0"),
        mk("mp_trace", I, &cfg::mp_trace, 0, 6, "0"),
        mk("mp_maxclientsip", I, &cfg::mp_maxclientsip, 1, 32, "5"),
        bo("mp_floodprot", &cfg::mp_floodprot, "1"),
        fl("mp_kevlar", &cfg::mp_kevlar, 0, 1, "0.3"),
        mk("mp_reservations", R, &cfg::mp_reservations, 0, 3000, ""),
        bo("mp_randomspawn", &cfg::mp_randomspawn, "0"),
        mk("mp_luaserver", R, &cfg::mp_luaserver, 0, 300, "server.lua", sf_path | sf_runfile),
        bo("mp_luamap", &cfg::mp_luamap, "1"),
        mk("mp_tempbantime", I, &cfg::mp_tempbantime, 1, 1440, "60"),
        mk("mp_maxrconfails", I, &cfg::mp_maxrconfails, 0, 100, "5"),
        bo("mp_natholepunching", &cfg::mp_natholepunching, "1"),
        mk("mp_teleportreload", I, &cfg::mp_teleportreload, 0, 300, "5"),
        mk("mp_zombiekillscore", I, &cfg::mp_zombiekillscore, 1, 10, "3"),
        bo("mp_antispeeder", &cfg::mp_antispeeder, "0"),
        mk("mp_zombiekillequip", I, &cfg::mp_zombiekillequip, 0, 255, "86"),
        bo("mp_autogamemode", &cfg::mp_autogamemode, "0"),
        bo("mp_localrconoutput", &cfg::mp_localrconoutput, "1"),
        mk("mp_lagcompensation", I, &cfg::mp_lagcompensation, 0, 10, "5"),
        mk("mp_postspawn", I, &cfg::mp_postspawn, 0, 5940, "30"),
        bo("sv_checkvorxlogin/mp_checkvorxlogin", &cfg::sv_checkvorxlogin, "1"),
        mk("sv_rconusers", W, &cfg::sv_rconusers, 0, 0, "", sf_trim),
        mk("bot_prefix", R, &cfg::bot_prefix, 0, 10, ""),
        mk("bot_count", I, &cfg::bot_count, 0, 32, "0"),
        mk("bot_jointeam", I, &cfg::bot_jointeam, 0, 2, "0"),
        mk("bot_skill", I, &cfg::bot_skill, 0, 4, "0"),
        mk("bot_weapons", I, &cfg::bot_weapons, 0, 7, "0"),
        tg("bot_freeze", &cfg::bot_freeze, "0"),

        // Editor, menu, HUD, screenshots.
        bo("editor_minimap", &cfg::editor_minimap, "1"),
        bo("editor_grid", &cfg::editor_grid, "1"),
        bo("editor_shadows", &cfg::editor_shadows, "1"),
        bo("editor_entities", &cfg::editor_entities, "1"),
        bo("editor_entitygraphics", &cfg::editor_entitygraphics, "1"),
        mk("menu_gfx", I, &cfg::menu_gfx, 0, 2, "2"),
        bo("menu_sfx", &cfg::menu_sfx, "1"),
        mk("menu_red", I, &cfg::menu_red, 0, 255, "255"),
        mk("menu_green", I, &cfg::menu_green, 0, 255, "255"),
        mk("menu_blue", I, &cfg::menu_blue, 0, 255, "255"),
        mk("menu_svreqdelay", I, &cfg::menu_svreqdelay, 30, 3000, "30"),
        mk("hud_deathnotice_time", I, &cfg::hud_deathnotice_time, 0, 60, "8"),
        mk("hud_saytext_time", I, &cfg::hud_saytext_time, 0, 60, "10"),
        mk("hud_drawhistory_time", I, &cfg::hud_drawhistory_time, 0, 60, "8"),
        mk("hud_centertext_time", I, &cfg::hud_centertext_time, 0, 60, "5"),
        bo("hud_fireinthehole", &cfg::hud_fireinthehole, "1"),
        bo("hud_fullrankinfo", &cfg::hud_fullrankinfo, "0"),
        mk("screen_format", I, &cfg::screen_format, 0, 1, "0"),
        mk("screen_quality", I, &cfg::screen_quality, 0, 100, "75"),
        mk("screen_folder", W, &cfg::screen_folder, 0, 100, "screens", sf_path, check::screenfolder),

        // Statistics.
        mk("stats", I, &cfg::stats, 0, 1, "1"),
        mk("stats_folder", W, &cfg::stats_folder, 0, 1000, "sys\\stats", sf_path, check::statsfolder),
        mk("stats_output", W, &cfg::stats_output, 0, 1000, "serverstats.html", sf_path, check::statsoutput),
        mk("stats_update", I, &cfg::stats_update, 1, 300, "5"),
        mk("stats_rank", I, &cfg::stats_rank, 0, 2, "2"),

        // Debugging and logging.
        tg("debug", &cfg::debug, "1"),
        tg("debuglog", &cfg::debuglog, "1"),
        tg("debugai", &cfg::debugai, "0"),
        tg("debuglua", &cfg::debuglua, "1"),
        tg("debuglag", &cfg::debuglag, "0"),
        tg("logsplit", &cfg::logsplit, "1"),
        tg("logstamp", &cfg::logstamp, "1"),
    };
}

struct Index {
    std::vector<Tsetting> rows = makesettings();
    std::unordered_map<std::string, size_t> byname;
    Index() {
        for (size_t i = 0; i < rows.size(); ++i)
            for (const std::string& n : split(rows[i].names, "/")) byname.emplace(n, i);
    }
};

Index& settingindex() {
    static Index ix;
    return ix;
}

// The parameter, read and clamped or cut as the row says, before any check
// sees it.
Sval readparam(const Tsetting& s) {
    Sval v;
    switch (s.read) {
    case Rd::integer:
        v.i = paramint(nextparam(), s.lo, s.hi);
        break;
    case Rd::toggle:
        v.i = parambool(nextparam(), static_cast<int>(getsval(s.ref).i));
        break;
    case Rd::boolean:
        v.i = parambool(nextparam(), -1);
        break;
    case Rd::decimal:
        v.f = paramfloat(nextparam(), s.flo, s.fhi);
        break;
    case Rd::lowbyte:
        v.i = static_cast<int64_t>(static_cast<uint32_t>(toint(nextparam())) & 0xFFu);
        break;
    case Rd::rest:
    case Rd::word:
        v.s = s.read == Rd::rest ? restparam() : nextparam();
        if (s.hi > 0) v.s = cutstr(v.s, s.hi);
        if (s.flags & sf_trim) v.s = trim(v.s);
        break;
    }
    return v;
}

bool same(const Sref& a, const Sref& b) {
    const Sval x = getsval(a), y = getsval(b);
    return x.i == y.i && x.f == y.f && x.s == y.s;
}

void runsetting(const Tsetting& s) {
    Sval v = readparam(s);
    if ((s.flags & sf_nogame) && ingame()) return;
    if ((s.flags & sf_runfile) && !cmdrunsfileallowed(s.name())) return;
    if ((s.flags & sf_path) && !v.s.empty()) {
        std::string checked;
        if (!cmdpath(v.s, checked)) return;
    }
    if (s.check && !s.check(s, v)) return;

    const Sval old = getsval(s.ref);
    const Sval oldinforce = getsval(s.inforce);
    setsval(s.ref, v);
    if (s.pair && hosting == 1) {
        if (s.channel == 0) {
            setsval(s.inforce, getsval(s.ref));
        } else if (!same(s.ref, s.inforce)) {
            setsval(s.inforce, getsval(s.ref));
            if (links.serversettings) links.serversettings(s.channel);
        }
    }
    if (s.effect) s.effect(s, old, oldinforce);
}

// The names settingvalue knows, in the order it compares them.
const std::vector<std::string> valuenames = {"name",
                                             "markplayer",
                                             "lefthand",
                                             "recoil",
                                             "wiggle",
                                             "spraylogo",
                                             "spraycolor",
                                             "relativemovement",
                                             "hud_fastswitch",
                                             "grenademode",
                                             "ah",
                                             "drawradar",
                                             "autoswitch",
                                             "autoscreen",
                                             "dmgindicator",
                                             "gore",
                                             "shadows",
                                             "mapshadows",
                                             "playershadows",
                                             "itemshadows",
                                             "particles",
                                             "bullets",
                                             "visibleshots",
                                             "tileanimations",
                                             "fowdetails",
                                             "fowalpha",
                                             "shadowz_wall",
                                             "shadowz_obstacle",
                                             "shadowshade_wall",
                                             "shadowshade_obstacle",
                                             "shadow_angle",
                                             "shadow_frameskipping",
                                             "volume",
                                             "mapsounds",
                                             "soundmode",
                                             "sounddriver",
                                             "connection",
                                             "localport",
                                             "vorx_user",
                                             "sv_name",
                                             "sv_hostport",
                                             "sv_password",
                                             "sv_rcon",
                                             "sv_maxplayers",
                                             "sv_fow",
                                             "sv_friendlyfire",
                                             "sv_lan",
                                             "sv_vorxonly",
                                             "sv_maptransfer",
                                             "sv_spraytransfer",
                                             "sv_gamemode",
                                             "sv_specmode",
                                             "sv_map",
                                             "mp_timelimit",
                                             "mp_winlimit",
                                             "mp_roundlimit",
                                             "mp_roundtime",
                                             "mp_freezetime",
                                             "mp_buytime",
                                             "mp_startmoney",
                                             "mp_teamkillpenalty",
                                             "mp_hostagepenalty",
                                             "mp_tkpunish",
                                             "mp_idlekick",
                                             "mp_vulnerablehostages",
                                             "mp_autoteambalance",
                                             "mp_flashlight",
                                             "bot_prefix",
                                             "bot_count",
                                             "bot_jointeam",
                                             "bot_skill",
                                             "bot_weapons",
                                             "debug",
                                             "debugai",
                                             "debuglog",
                                             "debuglua",
                                             "debuglag",
                                             "logsplit",
                                             "logstamp",
                                             "menu_gfx",
                                             "menu_sfx",
                                             "menu_red",
                                             "menu_green",
                                             "menu_blue",
                                             "menu_svreqdelay",
                                             "hud_deathnotice_time",
                                             "hud_saytext_time",
                                             "hud_drawhistory_time",
                                             "hud_centertext_time",
                                             "hud_fireinthehole",
                                             "hud_fullrankinfo",
                                             "screen_format",
                                             "screen_quality",
                                             "screen_folder",
                                             "transfer_speed",
                                             "mp_postspawn",
                                             "mp_c4timer",
                                             "mp_damagefactor",
                                             "mp_killinfo",
                                             "mp_unbuyable",
                                             "mp_deathdrop",
                                             "mp_dropgrenades",
                                             "mp_mapgoalscore",
                                             "mp_curtailedexplosions",
                                             "mp_infammo",
                                             "mp_kevlar",
                                             "mp_luaserver",
                                             "mp_luamap",
                                             "mp_autogamemode",
                                             "mp_lagcompensation",
                                             "mp_radar",
                                             "mp_buymenu",
                                             "mp_hud",
                                             "mp_idletime",
                                             "mp_idleaction",
                                             "mp_pinglimit",
                                             "mp_grenaderebuy",
                                             "mp_mapvoteratio",
                                             "mp_kickpercent",
                                             "mp_trace",
                                             "mp_antispeeder",
                                             "mp_maxclientsip",
                                             "mp_floodprot",
                                             "mp_reservations",
                                             "mp_tempbantime",
                                             "mp_maxrconfails",
                                             "mp_natholepunching",
                                             "mp_localrconoutput",
                                             "sv_checkvorxlogin",
                                             "mp_checkvorxlogin",
                                             "sv_rconusers",
                                             "mp_dmspawnmoney",
                                             "mp_respawndelay",
                                             "mp_weaponfadeout",
                                             "mp_randomspawn",
                                             "mp_killbuildingmoney",
                                             "mp_killbuildings",
                                             "mp_dispenser_money",
                                             "mp_dispenser_health",
                                             "mp_turretdamage",
                                             "mp_unbuildable",
                                             "mp_killteambuildings",
                                             "mp_teleportreload",
                                             "mp_supply_items",
                                             "mp_zombiedmg",
                                             "mp_zombierecover",
                                             "mp_zombiespeedmod",
                                             "mp_zombiekillscore",
                                             "mp_zombiekillequip",
                                             "stats",
                                             "stats_folder",
                                             "stats_output",
                                             "stats_update",
                                             "stats_rank"};

} // namespace

std::string Tsetting::name() const {
    return cutat(names, "/");
}

const std::vector<Tsetting>& settingtable() {
    return settingindex().rows;
}

void setsettingfx(const std::string& n, Scheck check, Seffect effect) {
    Index& ix = settingindex();
    auto it = ix.byname.find(n);
    if (it == ix.byname.end()) return;
    Tsetting& s = ix.rows[it->second];
    if (check) s.check = check;
    if (effect) s.effect = effect;
}

const Tsetting* findsetting(const std::string& n) {
    const Index& ix = settingindex();
    auto it = ix.byname.find(n);
    return it == ix.byname.end() ? nullptr : &ix.rows[it->second];
}

Sval getsval(const Sref& r) {
    Sval v;
    if (auto p = std::get_if<uint8_t*>(&r)) v.i = **p;
    if (auto p = std::get_if<uint16_t*>(&r)) v.i = **p;
    if (auto p = std::get_if<int*>(&r)) v.i = **p;
    if (auto p = std::get_if<float*>(&r)) v.f = **p;
    if (auto p = std::get_if<std::string*>(&r)) v.s = **p;
    return v;
}

void setsval(const Sref& r, const Sval& v) {
    if (auto p = std::get_if<uint8_t*>(&r)) **p = static_cast<uint8_t>(v.i);
    if (auto p = std::get_if<uint16_t*>(&r)) **p = static_cast<uint16_t>(v.i);
    if (auto p = std::get_if<int*>(&r)) **p = static_cast<int>(v.i);
    if (auto p = std::get_if<float*>(&r)) **p = v.f;
    if (auto p = std::get_if<std::string*>(&r)) **p = v.s;
}

std::string settingtext(const Tsetting& s) {
    const Sval v = getsval(s.ref);
    if (std::holds_alternative<float*>(s.ref)) return ftos(v.f);
    if (std::holds_alternative<std::string*>(s.ref)) return (s.flags & sf_supply) ? arrayjoin(v.s) : v.s;
    return itos(v.i);
}

std::string settingvalue(const std::string& n) {
    for (const std::string& known : valuenames)
        if (known == n) return settingtext(*findsetting(n));
    return "";
}

const std::vector<std::string>& settingvaluenames() {
    return valuenames;
}

void applystart(const Tsetting& s) {
    Sval v;
    v.i = toint(s.start);
    v.f = tofloat(s.start);
    v.s = s.start;
    setsval(s.ref, v);
}

void resetsettings() {
    for (const Tsetting& s : settingtable()) {
        applystart(s);
        if (s.pair) setsval(s.inforce, Sval{});
    }
    cfg::mp_supply_items[2].clear();
    cfg::mp_buymenu[2].clear();
    cfg::mp_hud[2] = 0;
    initserversettings();
}

namespace {

// What the completion list shows for a setting's one parameter: the range of
// a number, or what kind of text it takes.
std::string settingparams(const Tsetting& s) {
    switch (s.read) {
    case Rd::integer:
        return itos(s.lo) + ".." + itos(s.hi);
    case Rd::toggle:
    case Rd::boolean:
        return "0/1";
    case Rd::lowbyte:
        return "0..255";
    case Rd::decimal:
        return "number";
    case Rd::rest:
    case Rd::word:
        break;
    }
    if (s.flags & sf_map) return "map";
    if (s.flags & sf_path) return "file";
    return "text";
}

} // namespace

void registersettingcommands() {
    for (const Tsetting& s : settingtable()) {
        const Tsetting* row = &s;
        const int flags = cmdf_setting | ((s.flags & (sf_path | sf_map)) ? cmdf_takespath : 0);
        regcmd(
            s.names, [row](const std::string&) { runsetting(*row); }, flags);
        setcmdparams(s.names, settingparams(s));
    }
}

} // namespace fw
