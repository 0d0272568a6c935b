// What settings do beyond storing their value, where that reaches above the
// console: lighting, menus, the online client, the server, the item table.
// `installsettingeffects` attaches each function to its row of the settings
// table, and puts the map commands, which load maps and start servers, over
// the plain setting the table registers for them.
#include "app/settingseffects.h"

#include "base/color.h"
#include "core/cmdline.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/console.h"
#include "base/state.h"
#include "core/lang.h"
#include "gui/optionsdialog.h"
#include "core/rcon.h"
#include "core/settings.h"
#include "core/settingsfiles.h"
#include "core/svsettings.h"
#include "base/text.h"
#include "editor/editor.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/player.h"
#include "gui/menu.h"
#include "gui/msgbox.h"
#include "hud/gamewindows.h"
#include "net/server.h"
#include "online/vorx.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "rules/actions.h"
#include "rules/chat.h"
#include "script/bots.h"
#include "world/lighting/smartlighting.h"
#include "world/maprefresh.h"

namespace fw::settingfx {

namespace {

// The supply item list of a parameter word: "default" (any case) is the
// default list; otherwise the word is split at "," and each piece, trimmed,
// names an item type by its name (any case) or its number (1 to the last
// type with a name), else 0. At most nine types are kept.
std::string supplyitemlist(const std::string& text) {
    if (lower(text) == "default") return cfg::mp_supply_items[2];
    std::string list;
    for (const std::string& raw : split(text, ",")) {
        if (list.size() >= 9) break;
        const std::string piece = trim(raw);
        int type = 0;
        for (int t = 1; t < itemtypecount; ++t) {
            if (!itemname[itemindex(t)].empty() && lower(itemname[itemindex(t)]) == lower(piece)) {
                type = t;
                break;
            }
        }
        // A number names a type only when that type has a name; any other is 0.
        if (type == 0 && !itemname[itemindex(toint(piece))].empty()) type = toint(piece);
        list += static_cast<char>(type);
    }
    return list;
}

// The lightmap must hold what the lighting layers are about to draw: build it
// when the daylight (or lights) part is missing, and redo the tiles' shadows.
void ensurelightmap(int built) {
    if (built != 0) return;
    makelightmap(1, 1, 1, 1);
    refreshtiles(0, 1, 0, -1, -1, -1, -1);
}

void reinitdaylight() {
    ensurelightmap(lightmapdaylight);
    if (fw::cfg::mapshadows == 2) TSmartLighting::ReInitDaylight(4);
    if (fw::cfg::mapshadows == 3) TSmartLighting::ReInitDaylight(2);
    if (fw::cfg::mapshadows == 4) TSmartLighting::ReInitDaylight(1);
}

} // namespace

// ---- Checks -------------------------------------------------------------------

bool supplyitems(const Tsetting&, Sval& v) {
    v.s = supplyitemlist(v.s);
    return true;
}

// ---- Effects --------------------------------------------------------------------

void name(const Tsetting&, const Sval& old, const Sval&) {
    if (fw::cfg::name != old.s && ingame()) setname(localid(), fw::cfg::name, 1, 0);
}

void spraycolor(const Tsetting&, const Sval&, const Sval&) {
    if (ingame() && localplayer != nullptr) localplayer->spraycol = fw::cfg::spraycolor;
}

void language(const Tsetting&, const Sval&, const Sval&) {
    // Everything that holds language texts is made again with the new ones.
    buildmenus();
    initsidebar();
    initgamemenu();
    initdotypes();
    consolewindow();
    defineitems();
}

void win(const Tsetting&, const Sval& old, const Sval&) {
    // The display follows the setting: it changes only when the mode asked
    // for differs from the one it is in.
    // A mode that cannot be set keeps the one the display is in, and
    // config.cfg then holds the mode shown: the settings file asks for the
    // failing mode at no later start or opening of the options.
    if (fw::cfg::win == old.i) return;
    const std::string why = changegraphics(old.i);
    if (why.empty()) return;
    savewinmode();
    msgbox("Ferrowind", {why}, langline(lang_ok), "");
}

void shadows(const Tsetting&, const Sval& old, const Sval&) {
    if (fw::cfg::shadows == old.i || bigmap != 0 || fw::cfg::mapshadows <= 1 || !ingame()) return;
    TSmartLighting::SetDaylightTransparency(255 * (100 - fw::cfg::shadows) / 100);
    reinitdaylight();
}

void mapshadows(const Tsetting&, const Sval& old, const Sval&) {
    if (fw::cfg::mapshadows == old.i || bigmap != 0 || fw::cfg::mapshadows <= 1 || !ingame()) return;
    reinitdaylight();
}

void light(const Tsetting&, const Sval& old, const Sval&) {
    if (fw::cfg::light == old.i || bigmap != 0 || fw::cfg::light == 0 || !ingame()) return;
    ensurelightmap(lightmaplights);
    if (fw::cfg::light == 1) TSmartLighting::ReInitBuffer(8);
    if (fw::cfg::light == 2) TSmartLighting::ReInitBuffer(4);
    if (fw::cfg::light == 3) TSmartLighting::ReInitBuffer(2);
}

void frameskipping(const Tsetting&, const Sval&, const Sval&) {
    TSmartLighting::SetFrameSkipping(cfg::shadow_frameskipping);
}

void vorxlogin(const Tsetting& s, const Sval&, const Sval&) {
    // A new account name or password drops the login; the online client logs
    // in again with them at its next second.
    const bool isuser = s.name() == "vorx_user";
    if (isuser ? cfg::vorx_user != vorxloginname : cfg::vorx_pw != vorxloginpw) {
        vorxstate = 0;
        vorxcountdown = 1;
        vorxloggedinname.clear();
        vorxuserid = 0;
    }
}

void filters(const Tsetting&, const Sval&, const Sval&) {
    countfilters();
}

void rcon(const Tsetting&, const Sval& old, const Sval&) {
    if (cfg::sv_rcon[0] == old.s) return;
    // A confirmed remote-control login was made with the old password.
    playerlist.each([](Tpl& p) { p.validrconpw = 0; });
}

void friendlyfire(const Tsetting&, const Sval&, const Sval& oldinforce) {
    if (hosting != 1 || cfg::sv_friendlyfire[1] == oldinforce.i) return;
    chatmsg(0, 2, cfg::sv_friendlyfire[1] ? "friendly fire ENABLED" : "friendly fire DISABLED", 1, 0);
}

void maxrconfails(const Tsetting&, const Sval&, const Sval&) {
    if (cfg::mp_maxrconfails == 0) rconfaillist.clear();
}

void botfreeze(const Tsetting&, const Sval&, const Sval&) {
    loadbotscript();
}

// ---- The map commands --------------------------------------------------------------

void mapcommand(const std::string& word) {
    const std::string text = restparam();
    std::string checked;
    if (!text.empty() && !cmdpath(text, checked)) return;
    const std::string remembered = cfg::sv_map[0];
    cfg::sv_map[0] = text;
    const std::string file = "maps/" + text + ".map";
    if (files::filetype(file) != files::isfile) {
        conmsg(color_red + "LOAD MAP: '" + file + "' does not exist");
        cfg::sv_map[0] = remembered;
        return;
    }
    if (ingame()) {
        // A client only configures; the host changes the map unless sv_map
        // names the map already configured or a change is under way.
        if (hosting == 1 && (word != "sv_map" || text != remembered) && mapchanging == 0) {
            savesvmap();
            hostchangemap(text);
            cfg::sv_map[1] = text;
        }
    } else if (word != "sv_map") {
        savesvmap();
        startserver();
    }
}

} // namespace fw::settingfx

namespace fw {

void installsettingeffects() {
    namespace fx = settingfx;
    struct Row {
        const char* name;
        Scheck check;
        Seffect effect;
    };
    static const Row rows[] = {
        {"filter_online", nullptr, fx::filters},   {"filter_nopw", nullptr, fx::filters},
        {"filter_novorx", nullptr, fx::filters},   {"filter_players", nullptr, fx::filters},
        {"filter_bots", nullptr, fx::filters},     {"filter_notfull", nullptr, fx::filters},
        {"filter_fog", nullptr, fx::filters},      {"filter_scripts", nullptr, fx::filters},
        {"filter_mode", nullptr, fx::filters},     {"filter_name", nullptr, fx::filters},
        {"filter_map", nullptr, fx::filters},      {"name", nullptr, fx::name},
        {"spraycolor", nullptr, fx::spraycolor},   {"language", nullptr, fx::language},
        {"win", nullptr, fx::win},                 {"shadows", nullptr, fx::shadows},
        {"mapshadows", nullptr, fx::mapshadows},   {"light", nullptr, fx::light},
        {"shadow_frameskipping", nullptr, fx::frameskipping},
        {"vorx_user", nullptr, fx::vorxlogin},     {"vorx_pw", nullptr, fx::vorxlogin},
        {"sv_rcon", nullptr, fx::rcon},            {"sv_friendlyfire", nullptr, fx::friendlyfire},
        {"mp_supply_items", fx::supplyitems, nullptr},
        {"mp_maxrconfails", nullptr, fx::maxrconfails},
        {"bot_freeze", nullptr, fx::botfreeze},
    };
    for (const Row& r : rows) setsettingfx(r.name, r.check, r.effect);
    // The table registered the map commands as a plain setting; their body
    // replaces that one and keeps its flags.
    const Tcommand* plain = findcmd("sv_map");
    regcmd(
        "sv_map/map/changemap/changelevel", [](const std::string& word) { fx::mapcommand(word); },
        plain ? plain->flags : cmdf_setting | cmdf_takespath);
}

} // namespace fw
