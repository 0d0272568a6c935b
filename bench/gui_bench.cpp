// The GUI's own frame cost: `updategui` and `drawgui` with ten open windows
// that hold every widget kind (one of them a 10,000-entry list, one a
// 5,000-line text box), an open drop-down list and a tooltip, while the
// mouse moves over the front window. The drawing layer builds and counts its
// batches but does not hand them to the renderer (its count-only mode), so
// the time is the GUI's work and the layer's; text widths are measured as
// always. The goal is under 0.3 ms a frame.
//
// The second benchmark adds one line of n bytes to a text box, which wraps
// it to the box's width: twice the text should take about twice the time.
// Run headless with SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengl.
#include "app/reset.h"
#include "base/color.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "core/imagetable.h"
#include "core/media.h"
#include "core/settings.h"
#include "gui/gui.h"
#include "gui/imagewidgets.h"
#include "gui/lists.h"
#include "gui/popups.h"
#include "gui/textbox.h"
#include "gui/textinput.h"
#include "gui/tooltip.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "runfolderstart.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

using namespace fw;

// The run folder's media in a 640 x 480 window, in the menu; false with
// `error` set when either is missing.
bool startgui(std::string& error) {
    if (!bench::startinrunfolder(0, 0, error)) return false;
    cfg::menu_sfx = 0;
    gamestate = gs_menu;
    frametime = 1;
    return true;
}

// A window at (x, y) with one widget of every kind; `rows` entries in its
// list and `lines` lines in its text box.
std::shared_ptr<Tgui_win> fullwindow(int n, int rows, int lines) {
    auto win = Tgui_win::Create("Window " + itos(n), float(10 + 8 * n), float(10 + 6 * n), 500, 400);
    Tgui* w = win.get();
    Tgui_lbl::Create(w, "A label", 16, 30);
    Tgui_btn::Create(w, "A button", 16, 50, 100, 20)->progress = 40;
    Tgui_ibtn::Create(w, 120, 50, 3, "An icon");
    Tgui_chk::Create(w, "A check box", 16, 80)->state = 1;
    Tgui_opt::Create(w, {"One", "Two", "Three"}, 16, 100);
    Tgui_tab::Create(w, {"Game", "Net", "Controls"}, 16, 170);
    auto col = Tgui_col::Create(w, 160, 50, 40, 20);
    col->r = 200;
    Tgui_img::Create(w, guiicons, 210, 50, "icon")->frame = 4;
    Tgui_rot::Create(w, 380, 30)->rot = 45;
    Tgui_hscr::Create(w, 16, 200, 200)->maxscr = 100;
    auto list = Tgui_list::Create(w, 16, 220, 150, 95);
    for (int i = 0; i < rows; ++i) list->list.push_back("Entry " + itos(i));
    list->vscr->maxscr = int(list->list.size());
    list->sel = "Entry 3";
    auto alist = Tgui_alist::Create(w, 180, 220, 150, 95, {0, 60});
    for (int i = 0; i < 20; ++i) alist->list.push_back(i % 5 == 0 ? ":Group" : "Name\xA6" + itos(i));
    alist->vscr->maxscr = int(alist->list.size());
    Tgui_combo::Create(w, {"Low", "Medium", "High"}, 250, 80, 100)->title = "Medium";
    Tgui_in::Create(w, 250, 110, 200, 20)->txt = "Some typed text";
    auto box = Tgui_tb::Create(w, 340, 140, 150, 250);
    box->links = 1;
    for (int i = 0; i < lines; ++i)
        box->addline(i % 7 == 0 ? colorprefix(255, 200, 0) + "A coloured line www.example.org"
                                : "Line " + itos(i) + " of the text box, long enough to wrap once");
    return win;
}

void BM_GuiFrameTenWindows(benchmark::State& state) {
    std::string error;
    if (!startgui(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::shared_ptr<Tgui_win>> windows;
    for (int n = 0; n < 10; ++n) windows.push_back(fullwindow(n, n == 9 ? 10000 : 30, n == 9 ? 5000 : 50));
    for (auto& win : windows) win->open(0, 1);
    Tgui_win& front = *windows.back();
    // An open drop-down list of a combo box of 30 entries in the front window.
    std::vector<std::string> entries;
    for (int i = 0; i < 30; ++i) entries.push_back("Choice " + itos(i));
    auto combo = Tgui_combo::Create(&front, entries, 250, 140, 80);
    mousex = int(front.x) + 250 + 70;
    mousey = int(front.y) + 145;
    mousedown[1] = 1;
    mousehit[1] = 1;
    updategui();
    drawgui();
    mousedown[1] = mousehit[1] = 0;

    gfx::test_countonly(true);
    int64_t frames = 0, calls = 0;
    int step = 0;
    for (auto _ : state) {
        // The mouse wanders over the front window's list and widgets; the
        // last frames of each sweep rest on the icon button, whose tooltip
        // then shows.
        step = (step + 1) % 60;
        const int oldx = mousex, oldy = mousey;
        if (step < 35) {
            mousex = int(front.x) + 20 + step * 4;
            mousey = int(front.y) + 230 + step % 80;
        } else {
            mousex = int(front.x) + 130;
            mousey = int(front.y) + 60;
        }
        mousedx = mousex - oldx;
        mousedy = mousey - oldy;
        gfx::resetdrawcalls();
        updategui();
        drawgui();
        gfx::flip();
        calls += gfx::drawcalls();
        ++frames;
    }
    gfx::test_countonly(false);
    state.counters["drawcalls"] = frames ? double(calls) / double(frames) : 0;
    state.counters["popups"] = double(guipopups.size());
    benchmark::DoNotOptimize(combo);
    resetprocess();
}

BENCHMARK(BM_GuiFrameTenWindows)->Name("GuiFrameTenWindows")->Unit(benchmark::kMillisecond);

// One line of n bytes of words added to a text box and wrapped.
void BM_GuiFrameAddLongLine(benchmark::State& state) {
    std::string error;
    if (!startgui(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto win = Tgui_win::Create("Text", 10, 10, 600, 400);
    auto box = Tgui_tb::Create(win.get(), 16, 30, 560, 350);
    const size_t n = size_t(state.range(0));
    std::string line;
    line.reserve(n);
    while (line.size() < n) line += "wrapping words of a long line ";
    line.resize(n);
    for (auto _ : state) {
        box->clear();
        box->addline(line);
        benchmark::DoNotOptimize(box->size());
    }
    state.counters["rows"] = double(box->size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
    resetprocess();
}

BENCHMARK(BM_GuiFrameAddLongLine)
    ->Name("GuiFrameAddLongLine")
    ->Arg(1 << 20)
    ->Arg(2 << 20)
    ->Unit(benchmark::kMillisecond);

} // namespace
