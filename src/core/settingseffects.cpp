// What settings do beyond storing their value. Each function here is named
// in a row of the settings table; the parts of the program they reach
// (lighting, menus, the online client, the server) are called by their own
// names.
#include "core/settingseffects.h"

#include "core/cmdline.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/console.h"
#include "core/globals.h"
#include "core/lang.h"
#include "core/optionsdialog.h"
#include "core/rcon.h"
#include "core/settings.h"
#include "core/settingsfiles.h"
#include "core/svsettings.h"
#include "core/text.h"
#include "editor/editor.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/player.h"
#include "gui/menu.h"
#include "hud/gamemenu.h"
#include "net/netloop.h"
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

const std::string red = std::string(1, colorchar) + "255000000";

bool ingame() {
    return stateclass() == 1;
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
    if (fw::mapshadows == 2) TSmartLighting::ReInitDaylight(4);
    if (fw::mapshadows == 3) TSmartLighting::ReInitDaylight(2);
    if (fw::mapshadows == 4) TSmartLighting::ReInitDaylight(1);
}

} // namespace

// ---- Checks -------------------------------------------------------------------

bool name(const Tsetting&, Sval& v) {
    if (v.s.empty()) v.s = langtexts[36];
    return true;
}

bool language(const Tsetting&, Sval& v) {
    if (v.s == fw::language) return false;
    if (loadlanguage(v.s) == 0) {
        conmsg(red + "ERROR: language file '" + languagepath(v.s) + "' does not exist!");
        return false;
    }
    return true;
}

bool win(const Tsetting&, Sval&) {
    return cmdwinmode == -1;
}

bool sounddriver(const Tsetting&, Sval& v) {
    if (v.s == langtexts[183]) return true;
    return v.s != fw::sounddriver && audio::hasdriver(v.s);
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

bool supplyitems(const Tsetting&, Sval& v) {
    v.s = cmd_mp_supply_items(v.s);
    return true;
}

// ---- Effects --------------------------------------------------------------------

void name(const Tsetting&, const Sval& old, const Sval&) {
    if (fw::name != old.s && (gamestate == 1 || gamestate == 2)) setname(localid(), fw::name, 1, 0);
}

void spraycolor(const Tsetting&, const Sval&, const Sval&) {
    if (ingame() && localplayer != nullptr) localplayer->spraycol = fw::spraycolor;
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
    if (fw::win != old.i) opengraphics();
}

void shadows(const Tsetting&, const Sval& old, const Sval&) {
    if (fw::shadows == old.i || bigmap != 0 || fw::mapshadows <= 1 || !ingame()) return;
    TSmartLighting::SetDaylightTransparency(255 * (100 - fw::shadows) / 100);
    reinitdaylight();
}

void mapshadows(const Tsetting&, const Sval& old, const Sval&) {
    if (fw::mapshadows == old.i || bigmap != 0 || fw::mapshadows <= 1 || !ingame()) return;
    reinitdaylight();
}

void light(const Tsetting&, const Sval& old, const Sval&) {
    if (fw::light == old.i || bigmap != 0 || fw::light == 0 || !ingame()) return;
    ensurelightmap(lightmaplights);
    if (fw::light == 1) TSmartLighting::ReInitBuffer(8);
    if (fw::light == 2) TSmartLighting::ReInitBuffer(4);
    if (fw::light == 3) TSmartLighting::ReInitBuffer(2);
}

void frameskipping(const Tsetting&, const Sval&, const Sval&) {
    TSmartLighting::SetFrameSkipping(shadow_frameskipping);
}

void vorxlogin(const Tsetting& s, const Sval&, const Sval&) {
    // A new account name or password drops the login; the online client logs
    // in again with them at its next second.
    const bool isuser = s.name() == "vorx_user";
    if (isuser ? vorx_user != vorxloginname : vorx_pw != vorxloginpw) {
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
    if (sv_rcon[0] == old.s) return;
    // A confirmed remote-control login was made with the old password.
    for (const auto& p : playerlist) p->validrconpw = 0;
}

void friendlyfire(const Tsetting&, const Sval&, const Sval& oldinforce) {
    if (hosting != 1 || sv_friendlyfire[1] == oldinforce.i) return;
    chatmsg(0, 2, sv_friendlyfire[1] ? "friendly fire ENABLED" : "friendly fire DISABLED", 1, 0);
}

void maxrconfails(const Tsetting&, const Sval&, const Sval&) {
    if (mp_maxrconfails == 0) rconfaillist.clear();
}

void botfreeze(const Tsetting&, const Sval&, const Sval&) {
    loadbotscript();
}

// ---- The map commands --------------------------------------------------------------

void mapcommand(const std::string& word) {
    const std::string text = restparam();
    std::string checked;
    if (!text.empty() && !cmdpath(text, checked)) return;
    const std::string remembered = sv_map[0];
    sv_map[0] = text;
    const std::string file = "maps/" + text + ".map";
    if (files::filetype(file) != files::isfile) {
        conmsg(red + "LOAD MAP: '" + file + "' does not exist");
        sv_map[0] = remembered;
        return;
    }
    if (gamestate == 1 || gamestate == 2) {
        // A client only configures; the host changes the map unless sv_map
        // names the map already configured or a change is under way.
        if (hosting == 1 && (word != "sv_map" || text != remembered) && mapchanging == 0) {
            savesvmap();
            changemap(0, 1, text);
            sv_map[1] = text;
        }
    } else if (word != "sv_map") {
        savesvmap();
        startserver();
    }
}

} // namespace fw::settingfx
