// One frame of the main menu at its busiest: every menu window open and
// filled at once (the map list with 1,000 maps, the options on the key list,
// a help page, 1,000 downloads), the console with its 500 lines and the
// message box in front, while the mouse moves over the front windows. As in
// the GUI's own benchmark the drawing layer counts its batches without
// handing them to the renderer, so the time is the menu's work, the GUI's
// and the layer's. The goal is under 0.5 ms a frame.
//
// Run headless with SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengl.
#include "app/reset.h"
#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "core/console.h"
#include "core/controlslist.h"
#include "core/keys.h"
#include "core/lang.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/settingsfiles.h"
#include "gui/gui.h"
#include "gui/maplist.h"
#include "gui/menu.h"
#include "gui/menuhelpers.h"
#include "gui/menuwindows.h"
#include "gui/msgbox.h"
#include "gui/optionswindow.h"
#include "gui/serveroptionswindow.h"
#include "gui/textbox.h"
#include "gui/textinput.h"
#include "gui/window.h"
#include "platform/gfx.h"
#include "runfolderstart.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace fw;

// The program's start-up as far as the menus need it, in the run folder;
// false with `error` set when something is missing.
bool startmenus(std::string& error) {
    if (!bench::startinrunfolder(0, 0, error)) return false;
    cfg::menu_sfx = 0;
    cfg::menu_gfx = 0;
    frametime = 1;
    loadlanguage("English");
    initkeynames();
    initoptions();
    initgamemodes();
    initconsolewindow();
    buildmenus();
    gamestate = gs_menu;
    if (!helpwin || !downloadswin) {
        error = "buildmenus made no windows";
        return false;
    }
    return true;
}

// Every window of the menus open and filled, the console and the message
// box last, in front.
void fillmenus() {
    const std::vector<std::shared_ptr<Tgui_win>> windows{
        helpwin, serverlistwin, connectwin, filterwin, serverinfowin, rconwin, joinwin,
        updatewin, newswin, ircwin, friendswin, downloadswin};
    for (const auto& w : windows)
        if (w) w->open(0, 0);
    showhelp(langline(35));
    // The options on the controls page: the key list of controls.lst.
    loadcontrolslist();
    showoptions(1);
    if (optionswin) optionswin->open(0, 0);
    // The server options on the map page, over 1,000 maps.
    showserveroptions(1);
    if (serveroptionswin) serveroptionswin->open(0, 0);
    // The list reads the maps folder; 1,000 lines under ten headings stand
    // for a folder of 1,000 maps.
    if (maplistwidget) {
        maplistwidget->map.clear();
        for (int i = 0; i < 1000; ++i)
            maplistwidget->map.push_back(i % 100 == 0 ? ":Map type " + itos(i / 100) : "de_map" + itos(i));
        maplistwidget->vscr->maxscr = int(maplistwidget->map.size());
        maplistwidget->sel = "de_map500";
        maplistwidget->centersel();
    }
    downloadslist->list.clear();
    for (int i = 0; i < 1000; ++i) downloadslist->list.push_back("maps/download" + itos(i) + ".map");
    downloadslist->vscr->maxscr = int(downloadslist->list.size());
    for (int i = 0; i < 500; ++i)
        conmsg(i % 10 == 0 ? color_red + "Error line " + itos(i)
                           : "Console line " + itos(i) + " with some words that take room in the box");
    parsecmd("console");
    msgbox(langline(22), langtext(23), langline(24), langline(29));
}

void BM_MenuFrameEveryWindow(benchmark::State& state) {
    std::string error;
    if (!startmenus(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    menufade = 2;
    fillmenus();
    int open = 0;
    for (const auto& w : guiwindows) open += w->visible;
    updategui();
    mainmenu();

    gfx::test_countonly(true);
    int64_t frames = 0, calls = 0;
    int step = 0;
    for (auto _ : state) {
        // The mouse sweeps over the message box and the windows behind it.
        step = (step + 1) % 100;
        const int oldx = mousex, oldy = mousey;
        mousex = 100 + step * 4;
        mousey = 150 + step;
        mousedx = mousex - oldx;
        mousedy = mousey - oldy;
        gfx::resetdrawcalls();
        updategui();
        mainmenu();
        gfx::flip();
        calls += gfx::drawcalls();
        ++frames;
    }
    gfx::test_countonly(false);
    state.counters["drawcalls"] = frames ? double(calls) / double(frames) : 0;
    state.counters["windows"] = double(open);
    state.counters["maplines"] = maplistwidget ? double(maplistwidget->map.size()) : 0;
    state.counters["conlines"] = double(conlines.size());
    resetprocess();
}

BENCHMARK(BM_MenuFrameEveryWindow)->Name("MenuFrameEveryWindow")->Unit(benchmark::kMillisecond);

} // namespace
