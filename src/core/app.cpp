// Program start-up and the main loop.
//
// The start-up runs a fixed sequence of steps, each once, because later steps
// rely on what earlier ones built (the language texts before the menus, the
// option records before the settings files, the settings files before the
// command line's start actions). The main loop then runs for ever: no step of
// the game leaves it, and every stop ends the process from where it is decided.
#include "core/app.h"

#include "core/cmdline.h"
#include "core/console.h"
#include "core/draw.h"
#include "core/frame.h"
#include "core/gameframe.h"
#include "core/globals.h"
#include "core/keys.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/options.h"
#include "core/settingsfiles.h"
#include "core/svsettings.h"
#include "core/tables.h"
#include "core/text.h"
#include "core/timer.h"
#include "editor/editor.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "gui/menu.h"
#include "hud/gamemenu.h"
#include "online/updater.h"
#include "online/vorx.h"
#include "platform/audio.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "script/bots.h"
#include "script/lua.h"
#include "world/entities.h"
#include "world/lighting/slengine.h"
#include "world/lighting/smartlighting.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace fw {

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
    if (aupdownload(std::string(updatehost) + "/aup/fwnd_" + "win" + ".aup", folder + "/data.aup") == 1 &&
        aupunpack(folder + "/data.aup", folder + "/../") != 0) {
        sys::messagebox("Ferrowind", "Ferrowind has been updated!", false);
        sys::runprocess({folder + "/../ferrowind", "-postupdate"});
        std::exit(0);
    }
    sys::messagebox("Ferrowind", "Auto Update failed! Please update manually!", true);
    std::exit(1);
}

void mainloop() {
    for (;;) {
        framebegin();
        switch (gamestate) {
        case 0:
            mainmenu();
            break;
        case 1:
        case 2:
        case 3:
            gameframe();
            break;
        case 4:
            editor();
            break;
        default:
            return;
        }
        frameend();
    }
}

} // namespace

int appmain(const std::vector<std::string>& args) {
    // 1-3: the fourteen embedded images ship as files beside the program and
    // load by name like the rest; the platform layers start on first use; every
    // global list exists from its definition.
    // 4
    gfx::settitle(windowtitle);
    // 5
    loadlanguage("English");
    // 6
    versiontext = versiontext_value;
    // 7
    clockms = sys::millisecs();
    createframetimers();
    initserversettings();
    // 8: the remaining global arrays are created empty with their owners.
    initspraycolors();
    // 9
    inittileclass();
    // 10-11
    checkinstall();
    parsecmdline(args);
    // 12: the driver is chosen inside opengraphics, which falls back once.
    // 13
    if (updatemode == 1) runupdate();
    // 14
    opengraphics();
    // 15
    centrearea();
    gfx::showcursor(false);
    // 16: OpenAL joins the audio drivers (when its library is present) unless switched off.
    if (useopenal == 1) audio::enableopenal();
    // 17
    sys::seedrnd(sys::millisecs());
    // 18
    writeversion();
    // 19
    SL_Startup();
    lighttiledetail = 1;
    // 20-21
    readsounddriver();
    loadmedia();
    // 22
    defineitems();
    loadallweaponimages();
    // 23-30
    initkeynames();
    initoptions();
    initgamemodes();
    initconsolewindow();
    finishtileclass2();
    initentitytypes();
    initparticlelists();
    initdotypes();
    initnpchealth();
    // 31-33
    buildmenus();
    initsidebar();
    initbotskills();
    initgamemenu();
    // 34-35
    inithooknames();
    luareset();
    // 36
    ircusertext = "fwnd" + replace(replace(versiontext, ".", ""), " ", "");
    // 37-39
    loadbotnames();
    loadconfig();
    execfile(sysfolder + "\\server.cfg");
    execfile(sysfolder + "\\autoexec.cfg");
    // 40-44
    if (showintro == 1) splash();
    vorxstart();
    firststart();
    startactions();
    Tconcmd::loadcmds();
    // 45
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

} // namespace fw
