// The editor's state, entering and leaving it, and its frame.
#include "editor/editor.h"

#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "editor/dialogs.h"
#include "editor/edtools.h"
#include "editor/fill.h"
#include "gui/gui.h"
#include "gui/menu.h"
#include "gui/menuhelpers.h"
#include "gui/msgbox.h"
#include "gui/textinput.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "world/entities.h"
#include "world/mapdraw.h"
#include "world/map.h"
#include "world/tiles.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace fw {

int edpulse;
std::string edbrowsefolder, edbrowsefilter;
std::string edlastmap;
int edrectpending;
int edselx1, edsely1, edselx2, edsely2;
int ededitx, ededity;
std::weak_ptr<Te> edhoverent;
std::shared_ptr<Te> edclipboard;
int edmenux, edmenuy, edtilemenux, edtilemenuy;
int edpickmode;
int edpickx, edpicky;
int edtooldrag;
int edpickw, edpickh;
int edshiftheld;

namespace {

// The camera's step per frame while a direction key is held, and where Home
// puts it.
constexpr int camerastep = 16;
constexpr int homeviewx = -395, homeviewy = -240;
// The map view starts right of the sidebar's widgets.
constexpr int mapviewleft = 120;

// Keys by the platform's codes.
constexpr int key_a = 'A', key_d = 'D', key_s = 'S', key_w = 'W', key_g = 'G', key_1 = '1';

bool held(int code) {
    return input::keydown(code);
}

// Step 3: the camera keys, only while no widget has the keyboard. Left wins
// over right and up over down.
void camerakeys() {
    if (guifocus) return;
    int dx = 0, dy = 0;
    if (held(input::key_leftarrow) || held(key_a))
        dx = -camerastep;
    else if (held(input::key_rightarrow) || held(key_d))
        dx = camerastep;
    if (held(input::key_uparrow) || held(key_w))
        dy = -camerastep;
    else if (held(input::key_downarrow) || held(key_s))
        dy = camerastep;
    // Scrolling is unbounded, but the camera never wraps.
    auto move = [](int& v, int d) {
        if (d == 0) return;
        const int64_t n = int64_t(v) + d;
        v = int(std::clamp<int64_t>(n, INT32_MIN / 2, INT32_MAX / 2));
        clearpopups();
    };
    move(viewx, dx);
    move(viewy, dy);
}

// Step 5: keys 1 to 3 choose tools options 0 to 2, unless a text input has
// the keyboard. The hits are read every frame, so that digits typed into a
// field do not act once it lets go of the keyboard.
void toolkeys() {
    int chosen = -1;
    for (int option = 0; option < 3; ++option)
        if (input::keyhits(key_1 + option) > 0 && chosen < 0) chosen = option;
    if (chosen < 0 || (guifocus && guifocus->typ == gui_in)) return;
    edpickmode = 100 + chosen;
    edtooldrag = 0;
    sidebartab(2);
    if (sbtooloption) sbtooloption->sel = chosen;
}

// Event 2: Enter in the console's input line runs it.
void enterevent() {
    if (!guifocus || !coninput || guifocus.get() != coninput.get()) return;
    runconsoleline();
}

// Event 4: a window's close button.
void closeevent() {
    const std::shared_ptr<Tgui> f = guifocus;
    if (!f || f->typ != gui_win) return;
    auto* win = static_cast<Tgui_win*>(f.get());
    win->visible = 0;
    if (guimodal.get() == win) guimodal.reset();
    if (cfg::menu_gfx > 0) Tgui_fx::Create(win, 0);
    guisound(snd_wpnselect);
    dialogclosed(*win);
}

// Step 15: the GUI event of the frame.
void dispatch() {
    switch (guievent) {
    case guiev_click: {
        const std::shared_ptr<Tgui> f = guifocus;
        if (!f) break;
        if (!sidebarclick(f.get())) dialogclick(f.get());
        break;
    }
    case guiev_edit: dialogedit(); break;
    case guiev_menu: {
        const std::string entry = guieventtext;
        serverlistbuttons(entry);
        edmenuentry(entry);
        break;
    }
    case guiev_close: closeevent(); break;
    case guiev_enter: enterevent(); break;
    default: break;
    }
}

// Step 19: the rotation icon and the brightness caption show the brush.
void brushindicators() {
    if (!sbrotation || sbrotation->visible == 0 || !sbtilelist) return;
    const int modifier = sbtilelist->modifier;
    sbrotation->frame = 15 + (modifier & 3);
    if (sbbrightness) {
        const int step = (modifier >> 2) & 15;
        sbbrightness->title = langline(436, {itos(step == 0 ? 100 : step * 10)}); // 436 "$1%"
    }
}

} // namespace

void edquitquestion() {
    if (msgboxwin && msgboxwin->visible == 1) {
        msgboxwin->tofront();
        return;
    }
    // 22 "Quit", 497 "Do you really want to leave the editor?|Chang...", 28 "Yes"
    msgbox(langtexts[22], langtext(497), langtexts[28], langtexts[lang_no]);
}

void newmap() {
    loadingscreen(langtexts[lang_pleasewait], "");
    gamestate = gs_editor;
    // The new map leaves the camera where it was.
    const int keepx = viewx, keepy = viewy;
    loadtileset(50, 50, eddefaulttileset);
    viewx = keepx;
    viewy = keepy;
    if (!sbtilelist) initsidebar();
    Tgui_win::closeall();
    sidebarwin.visible = 1;
    sidebartab(0);
    sidebarmode(0);
    const std::string all = langtext(433).front(); // 433 "All|Info|Environment|Generators|Functions|Tri..."
    entityfilter(all);
    if (sbentcategory) sbentcategory->title = all;
    edloadcfg();
    edminimap();
    edpickmode = 0;
    if (sbtilelist) {
        sbtilelist->sel = 0;
        sbtilelist->modifier = 0;
        sbtilelist->data.reset();
    }
}

int editor() {
    gfx::setrotation(0);
    gfx::setalpha(1);
    gfx::setblend(gfx::Blend::Solid);
    gfx::setcolor(255, 255, 255);
    edpulse = (edpulse + 5) % 360;

    camerakeys();
    if (keyhome != 0) {
        viewx = homeviewx;
        viewy = homeviewy;
    }
    toolkeys();
    const bool typing = guityping() != 0;
    if (!typing) edshiftheld = int(held(input::key_leftshift)) + int(held(input::key_rightshift));

    edrender();
    if (input::keyhits(key_g) > 0 && !typing) cfg::editor_grid = cfg::editor_grid == 1 ? 0 : 1;
    if (cfg::editor_grid == 1) drawmap(20, 15, layer_grid);
    // Only this frame's drawing names the entity under the mouse.
    edhoverent.reset();
    if (cfg::editor_entities == 1 || edtab() == 1) Te::drawineditor(20, 15);
    if (!typing && held(input::key_space)) Ted_tr::draw();
    if (edrectpending > 0 && edtab() == 0 && edmode() == 1)
        edselframe();
    else
        edcursor();
    if (cfg::editor_minimap == 1) eddrawminimap();
    edstatus();

    drawgui();
    dispatch();
    if (gamestate != gs_editor) return 0; // the quit question was answered

    eddialogs();
    brushindicators();
    if (mousex > mapviewleft && Tgui_win::covers(mousex, mousey) == 0) tooloverlay();

    // The close request is read every frame, so that none waits for later.
    const bool closerequest = input::closerequested();
    if (keyesc != 0 || closerequest) edquitquestion();
    return 0;
}

void closeeditor() {
    if (sbtooloption) sbtooloption->sel = 0;
    gamestate = gs_menu;
    Tgui_win::closeall();
    restartmenufade();
    flushinput(1);
}

void resettilepalette() {
    if (!sbtilelist) return;
    sbtilelist->sel = 0;
    sbtilelist->modifier = 0;
}

void reseteditor() {
    clearvalues(edpulse, edbrowsefolder, edbrowsefilter, edlastmap, edrectpending, edselx1, edsely1, edselx2,
                edsely2, ededitx, ededity, edhoverent, edclipboard, edmenux, edmenuy, edtilemenux, edtilemenuy,
                edpickmode, edpickx, edpicky, edtooldrag, edpickw, edpickh, edshiftheld);
}
const resetat registerededitor(resetstage::console, reseteditor);

} // namespace fw
