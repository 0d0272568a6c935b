// Program start-up and the main loop.
//
// The start-up runs a fixed sequence of steps, each once, because later steps
// rely on what earlier ones built (the language texts before the menus, the
// option records before the settings files, the settings files before the
// command line's start actions). The main loop then runs for ever: no step of
// the game leaves it, and every stop ends the process from where it is decided.
#include "app/app.h"

#include "base/botskills.h"
#include "base/gamemodes.h"
#include "base/hooktable.h"
#include "base/npchealth.h"
#include "base/reset.h"
#include "app/wiring.h"
#include "base/spraycolors.h"
#include "core/cmdline.h"
#include "core/console.h"
#include "core/draw.h"
#include "app/frame.h"
#include "app/gameframe.h"
#include "base/state.h"
#include "core/keys.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/settingsfiles.h"
#include "core/svsettings.h"
#include "base/text.h"
#include "base/timer.h"
#include "editor/editor.h"
#include "game/dynobj.h"
#include "game/itemmedia.h"
#include "game/items.h"
#include "gui/consolewindow.h"
#include "gui/menu.h"
#include "hud/gamewindows.h"
#include "net/connect.h"
#include "net/netloop.h"
#include "net/server.h"
#include "online/updater.h"
#include "online/vorx.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "script/bots.h"
#include "script/lua.h"
#include "world/entities.h"
#include "world/lighting/slengine.h"
#include "world/lighting/smartlighting.h"
#include "world/mapcycle.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace fw {

void firststart() {
    const std::string file = sysfolder + "\\core\\started.cfg";
    if (files::filetype(file) == files::isfile) return;
    files::LineWriter out;
    out.open(file);
    out.writeline(sys::currentdate());
    out.close(); // a settings folder without "core" cannot keep it: the introduction opens every time
    showhelp("introduction");
    openhelpwindow(200, 10);
}


void startactions() {
    int start = 0;
    if (!cmdmap.empty()) start = 1;
    if (!cmdpassword.empty()) {
        cfg::sv_password[0] = cmdpassword;
        start = 1;
    }
    if (!cmdname.empty()) {
        cfg::sv_name[0] = cmdname;
        start = 1;
    }
    const int maxplayers = toint(cmdmaxplayers);
    if (maxplayers >= 1 && maxplayers <= 32) {
        cfg::sv_maxplayers[0] = maxplayers;
        start = 1;
    }
    const int port = toint(cmdport);
    if (port > 0) {
        // The console setting keeps ports within 0..65535; so does the command line.
        cfg::sv_hostport[0] = port < 65535 ? port : 65535;
        start = 1;
    }
    if (!cmdrcon.empty()) {
        cfg::sv_rcon[0] = cmdrcon;
        start = 1;
    }
    if (!cmdlua.empty()) {
        cfg::mp_luaserver = cmdlua;
        start = 1;
    }
    if (!cmdjoin.empty()) {
        setserveraddress(cmdjoin);
        // The start-up took its time since the clock was last read: the
        // join dialog's time-out counts from the attempt, not from before.
        clockms = sys::millisecs();
        connect(0);
    } else if (start == 1) {
        cfg::sv_map[0] = cmdmap;
        if (cfg::sv_map[0].empty()) cfg::sv_map[0] = nextmap();
        savesvmap();
        startserver();
    }
}


const std::string versiontext_value = "b 0.1.2.0";
std::string versiontext;
std::string ircusertext;

namespace {

const char* const windowtitle = "Tallowmere's Ferrowind";

// Where the update mode fetches the update package from.
const char* const updatehost = "update.ferrowind.invalid";

// The update runs in a copy of the program in the "update" subfolder: it
// fetches the package, unpacks it over the program folder above and starts
// the updated program.
[[noreturn]] void runupdate() {
    if (gfx::opengraphics(400, 70, false, windowtitle)) {
        gfx::cls();
        textcenter("Connecting to Update Server...", 200, 20);
        gfx::flip();
    }
    const std::string folder = sys::appdir();
    // The package and its signature beside it: nothing is unpacked unless
    // the signature verifies.
    const std::string package = std::string(updatehost) + "/aup/fwnd_" + "win" + ".aup";
    if (aupdownload(package, folder + "/data.aup") == 1 &&
        aupdownload(package + ".sig", folder + "/data.aup.sig") == 1 &&
        aupunpack(folder + "/data.aup", folder + "/../") != 0) {
        sys::messagebox("Ferrowind", "Ferrowind has been updated!", false);
        sys::runprocess({folder + "/../ferrowind", "-postupdate"});
        std::exit(0);
    }
    sys::messagebox("Ferrowind", "Auto Update failed! Please update manually!", true);
    std::exit(1);
}

void mainloop() {
    // The start-up's sounds decode on a thread of their own once the first
    // frame is on screen, so that they neither hold it up nor take a core
    // from it; one played before its turn is decoded as it is played.
    if (!mainframe()) return;
    audio::decodeinbackground();
    while (mainframe()) {
    }
}

} // namespace

bool mainframe() {
    framebegin();
    if (gamestate == gs_menu) {
        // In a game the console key reaches the console through its bind.
        menuconsolekey();
        mainmenu();
    } else if (gameframestate()) {
        gameframe();
    } else if (gamestate == gs_editor) {
        // The console works in the editor as in the menu.
        menuconsolekey();
        editor();
    } else {
        return false;
    }
    frameend();
    return true;
}

void initstartuptables() {
    initkeynames();
    initoptions();
    initgamemodes();
    initconsolewindow();
    finishtileclass2();
    initentitytypes();
    initparticlelists();
    initdotypes();
    initnpchealth();
    buildmenus();
    initsidebar();
    initbotskills();
    initgamemenu();
    inithooknames();
    luareset();
}

void loadgamedata() {
    loadmedia();
    // The weapon media are found by the item names, so the item table comes first.
    defineitems();
    loadallweaponimages();
    initstartuptables();
    loadbotnames();
}

void runsettingsfiles() {
    loadconfig();
    execfile(sysfolder + "\\server.cfg");
    execfile(sysfolder + "\\autoexec.cfg");
}

int appmain(const std::vector<std::string>& args) {
    // First of all, so that no part of the start-up lets SDL take the signals.
    sys::catchstopsignals();
    // The platform layers start on first use and every global list exists from
    // its definition; the embedded images ship as files beside the program and
    // load by name like the rest. The layers are wired before anything can run
    // a command, so that the first command already has its real body.
    wirelayers();
    gfx::settitle(windowtitle);
    // The built-in English texts come first: every later message may use them.
    loadlanguage("English");
    versiontext = versiontext_value;
    // The interval timers count from here, with the clock read once.
    clockms = sys::millisecs();
    createframetimers();
    initserversettings();
    // The constant tables that need no media.
    initspraycolors();
    inittileclass();
    // The install check and the switches come before the window opens: they
    // choose its size and mode, and -update never opens the game window.
    checkinstall();
    parsecmdline(args);
    if (updatemode == 1) runupdate();
    // The driver is chosen inside opengraphics, which falls back once.
    opengraphics();
    centrearea();
    gfx::showcursor(false);
    // OpenAL joins the audio drivers (when its library is present) unless switched off.
    if (useopenal == 1) audio::enableopenal();
    sys::seedrnd(sys::millisecs());
    writeversion();
    SL_Startup();
    lighttiledetail = 1;
    // The sound driver named in config.cfg is chosen before any sound loads.
    readsounddriver();
    loadgamedata();
    ircusertext = "fwnd" + replace(replace(versiontext, ".", ""), " ", "");
    // The settings files run once everything they can set exists.
    runsettingsfiles();
    if (showintro == 1) splash();
    vorxstart();
    firststart();
    // The command line's join or server start comes after the settings files,
    // so that its options override what they configured.
    startactions();
    Tconcmd::loadcmds();
    mainloop();
    return 0;
}

int appentry(int argc, char** argv) {
    static bool entered = false;
    if (entered) return 0;
    entered = true;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    appmain(args);
    return 0;
}

void resetapp() {
    // The guard of appentry stays: the program starts once per process.
    clearvalues(versiontext, ircusertext);
}
const resetat registeredapp(resetstage::process, resetapp);

} // namespace fw
