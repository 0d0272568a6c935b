// The order matters where records point at other state: record lists are
// freed while the tables, grids and images they refer to still exist (a
// light takes its contribution out of the lighting engine's tables as it
// goes; a trigger queue holds entities), and the platform comes last, once
// nothing above it holds an image, a sound or a socket.
#include "app/reset.h"

#include "app/app.h"
#include "app/frame.h"
#include "app/gameframe.h"
#include "app/testscript.h"
#include "app/wiring.h"
#include "base/framestate.h"
#include "base/standins.h"
#include "base/state.h"
#include "base/tables.h"
#include "base/timer.h"
#include "core/binds.h"
#include "core/cmdline.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/console.h"
#include "core/controlslist.h"
#include "core/keys.h"
#include "core/lang.h"
#include "core/links.h"
#include "core/media.h"
#include "core/options.h"
#include "core/rcon.h"
#include "core/settingsfiles.h"
#include "core/settingstable.h"
#include "game/dynobj.h"
#include "game/itemmedia.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/projectiles.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "game/remotelist.h"
#include "game/tween.h"
#include "editor/editor.h"
#include "gui/consolewindow.h"
#include "gui/gui.h"
#include "gui/maplist.h"
#include "gui/menu.h"
#include "gui/menuhelpers.h"
#include "gui/menuwindows.h"
#include "gui/msgbox.h"
#include "gui/optionsdialog.h"
#include "gui/optionswindow.h"
#include "gui/popups.h"
#include "gui/serveroptionswindow.h"
#include "gui/textbox.h"
#include "gui/textinput.h"
#include "gui/tooltip.h"
#include "gui/window.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "hud/hud.h"
#include "hud/hudmsg.h"
#include "hud/hudtext.h"
#include "net/ban.h"
#include "net/floodguard.h"
#include "net/netloop.h"
#include "net/lan.h"
#include "net/netstate.h"
#include "net/sendto.h"
#include "net/stats.h"
#include "net/transfer.h"
#include "net/udpcon.h"
#include "online/http.h"
#include "online/joinmenu.h"
#include "online/serverlist.h"
#include "online/vorx.h"
#include "platform/audio.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/sys.h"
#include "rules/actions.h"
#include "rules/attack.h"
#include "rules/buy.h"
#include "rules/chat.h"
#include "rules/damage.h"
#include "rules/round.h"
#include "rules/roundstart.h"
#include "rules/servermenu.h"
#include "script/botai.h"
#include "script/bots.h"
#include "script/lua.h"
#include "world/entities.h"
#include "world/fog.h"
#include "world/freeline.h"
#include "world/lighting/slengine.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"
#include "world/mapdraw.h"
#include "world/mapfile.h"
#include "world/mapimages.h"
#include "world/maprefresh.h"
#include "world/particles.h"
#include "world/path.h"
#include "world/resources.h"
#include "world/rspawn.h"
#include "world/tilefx.h"
#include "world/tiles.h"
#include "world/triggers.h"

namespace fw {

void resetprocess() {
    // The records and the lists that hold them.
    resettriggers();
    resetplayers();
    resettweens();
    resetdynobjs();
    resetdologic();
    resetentitystate();
    resetparticles();
    resetresources();
    resetrspawn();
    resetpath();
    resetfreeline();
    resetround();
    resetroundstart();
    resetbuy();
    resetchat();
    resetactions();
    resetattack();
    resetexplosions();
    resetservermenu();
    resetbotqueue();
    resetbotnames();
    resetbotai();
    resetsendto();
    resettransfers();
    resetlua();
    resetluahooks();
    resetluatimers();
    resettilefx();
    resetsmartlighting();
    sl::resetengine();
    resetframestate();
    resettimers();

    // The map, the tables and the media the records referred to.
    resetmap();
    resetmapfile();
    resetmapimages();
    resetmaplight();
    resetmapdraw();
    resetfog();
    resettiles();
    resettileset();
    resetitems();
    resetprojectiles();
    resethostages();
    resetitemtable();
    resetitemmedia();
    resetmedia();
    resettables();

    // The console, the settings and what the subsystems keep beside them.
    resetcommands();
    resetbinds();
    resetconsole();
    resetconlog();
    resetcontrolslist();
    resetoptions();
    resetsettingsfiles();
    resetsettings();
    resetcmdline();
    resetkeynames();
    resetlang();
    resetrcon();
    resetremotelist();
    resetgamemenu();
    resetgamewindows();
    resethudstate();
    resethudtexts();
    resethudmsg();
    resetchatline();
    resetwindows();
    resetgui();
    resetmsgbox();
    resetmenu();
    resetmenuwindows();
    resetconsolewindow();
    resetmenuhelpers();
    resetoptionswindow();
    resetoptionsdialog();
    resetserveroptionswindow();
    resetmaplist();
    resetfloodguards();
    resetbans();
    resettooltip();
    resettextinput();
    resettextbox();
    resetpopups();
    reseteditor();
    resetstats();
    resetudpcon();
    resetnetstate();
    resetnetloop();
    resettransferlist();
    resetlan();
    Thttp::reset();
    resetvorx();
    resetserverlist();
    resetjoinmenu();
    resetframe();
    resetgameframe();
    resettestscript();
    resetapp();
    resetstate();
    resetlinks();
    resetstandincalls();

    // The platform, once nothing above holds its images, sounds or sockets.
    gfx::test_reset();
    audio::test_reset();
    input::test_reset();
    sys::test_reset();

    wirelayers();
}

} // namespace fw
