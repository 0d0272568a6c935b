// Windows: their frame, fade, close button, title-bar grab, children and
// popups; their order, opening and closing; and the effects over them.
#include "gui/window.h"

#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "core/media.h"
#include "core/settings.h"
#include "gui/textinput.h"
#include "gui/tooltip.h"
#include "platform/gfx.h"
#include "platform/input.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace fw {

namespace {

// Built on first use, so that windows defined as globals in any file can
// register while the program's globals are made, and outlive them.
std::vector<std::shared_ptr<Tgui_win>>& windowlist() {
    static std::vector<std::shared_ptr<Tgui_win>> list;
    return list;
}
// The windows defined as globals, in their order of registration, with
// what they were made with.
struct Globalwindow {
    Tgui_win* win;
    std::string title;
    float x, y;
    int w, h;
};
std::vector<Globalwindow>& globalwindows() {
    static std::vector<Globalwindow> list;
    return list;
}

// A global window in the list: it lives as long as the program, so the
// list's reference owns nothing.
std::shared_ptr<Tgui_win> unowned(Tgui_win* win) {
    return std::shared_ptr<Tgui_win>(std::shared_ptr<Tgui_win>{}, win);
}

constexpr int titleheight = 20;
// A closing window's ghost shrinks by this factor a frame, to no less than
// this height, so that a full-height window has collapsed to its title bar
// as the ghost fades out.
constexpr float ghostshrink = 0.8f;
constexpr int ghostminheight = 32;
// An effect whose opacity has fallen below this is spent; subtracting the
// steps in floats leaves a speck otherwise.
constexpr float fxspent = 1.0e-4f;

// The modal window while it shows; a hidden one blocks nothing.
Tgui_win* modalwindow() {
    return guimodal && guimodal->visible == 1 ? guimodal.get() : nullptr;
}

// A window leaving the screen lets go of the glow of its children and of
// the focus when one of them has it.
void dropfocusof(Tgui_win& win) {
    if (!guifocus) return;
    bool focused = false;
    for (const auto& child : win.childs) {
        child->overblend = 0;
        if (child == guifocus) focused = true;
    }
    if (focused) setguievent(nullptr);
}

} // namespace

std::vector<std::shared_ptr<Tgui_win>>& guiwindows = windowlist();
reclist<Tgui_fx> guifxlist;

Tgui_win::Tgui_win(unlisted, std::string wintitle, float winx, float winy, int winw, int winh) {
    typ = gui_win;
    title = std::move(wintitle);
    x = winx;
    y = winy;
    w = winw;
    h = winh;
    xbutton = 1;
    moveable = 1;
}

Tgui_win::Tgui_win(std::string wintitle, float winx, float winy, int winw, int winh)
    : Tgui_win(unlisted{}, std::move(wintitle), winx, winy, winw, winh) {
    global = true;
    windowlist().push_back(unowned(this));
    globalwindows().push_back({this, title, x, y, w, h});
}

Tgui_win::~Tgui_win() {
    // A window the list owns is no longer in it when it goes.
    if (!global) return;
    std::erase_if(windowlist(), [this](const auto& w) { return w.get() == this; });
    std::erase_if(globalwindows(), [this](const Globalwindow& g) { return g.win == this; });
}

std::shared_ptr<Tgui_win> Tgui_win::Create(std::string wintitle, float winx, float winy, int winw, int winh) {
    auto win =
        std::shared_ptr<Tgui_win>(new Tgui_win(unlisted{}, std::move(wintitle), winx, winy, winw, winh));
    windowlist().push_back(win);
    return win;
}

void windowtofront(const Tgui_win& win) {
    auto& list = windowlist();
    auto it = std::find_if(list.begin(), list.end(), [&win](const auto& w) { return w.get() == &win; });
    if (it != list.end()) std::rotate(it, it + 1, list.end());
}

Tgui_win* frontwindow() {
    const auto& list = windowlist();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->visible == 1) return it->get();
    return nullptr;
}

void drawwindowbody(float x, float y, int w, int h) {
    gfx::drawimage(guiimg_c, x, y, 0);
    gfx::drawimage(guiimg_c, x + float(w - 16), y, 1);
    gfx::drawimage(guiimg_c, x, y + float(h - 16), 2);
    gfx::drawimage(guiimg_c, x + float(w - 16), y + float(h - 16), 3);
    gfx::drawrect(x + 16, y, float(w - 32), 16);
    gfx::drawrect(x, y + 16, float(w), float(h - 32));
    gfx::drawrect(x + 16, y + float(h - 16), float(w - 32), 16);
}

void Tgui_win::draw() {
    const int front = guitop;
    // Fade: the front window comes back to full brightness (or fades out its
    // opening flash); the others darken.
    if (front == 1) {
        if (blendin < 1) {
            blendin = 0;
            if (activefade < 0) {
                activefade = std::min(0, int(float(activefade) + 10 * frametime));
                blendin = activefade;
            }
        } else {
            blendin = std::max(0, int(float(blendin) - 30 * frametime));
        }
    } else {
        activefade = std::max(-100, int(float(activefade) - 10 * frametime));
        blendin = activefade;
    }

    const int sx = screenx(), sy = screeny();
    const float fx = float(sx), fy = float(sy);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setblend(gfx::Blend::Alpha);
    guicolor(60, blendin);
    gfx::setalpha(0.9f);
    drawwindowbody(fx, fy, w, h);

    gfx::setalpha(1);
    guicolor(front == 1 ? 255 : 150, blendin);
    gfx::setfont(fontbig);
    if (loading == 0) {
        gfx::drawtext(title, fx + 16, fy + 1);
    } else {
        // Within one turn, so that it never overflows; a quarter turn adds a dot.
        loading_rot = (loading_rot + 5) % 360;
        gfx::drawtext(title + std::string(size_t(std::clamp(loading_dots, 0, 3)), '.'), fx + 35, fy + 1);
        gfx::setrotation(float(loading_rot));
        gfx::drawimage(guiload, fx + 24, fy + 10);
        gfx::setrotation(0);
        if (loading_rot % 90 == 0) loading_dots = loading_dots >= 3 ? 0 : loading_dots + 1;
    }

    guicolor(100, blendin);
    gfx::drawrect(fx + 16, fy + titleheight, float(w - 32), 1);

    bool closehover = false;
    if (xbutton == 1) {
        closehover = front == 1 && mousein(sx + w - 36, sy, 20, titleheight);
        int level = 150;
        if (closehover) {
            level = mousehit[1] != 0 ? 255 : 200;
            if (mouseafterhit[1] != 0) {
                guievent = guiev_close;
                setguievent(this);
                clearpopups();
            }
        }
        guicolor(level, blendin);
        gfx::drawimage(guiicons, fx + float(w - 34), fy + 2, 0);
    }

    // Children, then the popups over them; while popups are open the
    // children take no input, and the popups take it in the front window's
    // pass only.
    const bool popups = !guipopups.empty();
    if (popups) guitop = 0;
    for (size_t i = 0; i < childs.size(); ++i) {
        const std::shared_ptr<Tgui> child = childs[i]; // kept while it draws
        if (child->visible == 1) child->draw();
    }
    if (popups) {
        guitop = front;
        guipopups.each([](Tgui& popup) { popup.draw(); });
    }
    guitop = front;

    if (!closehover && front == 1 && moveable == 1 && mousedown[1] != 0 && mousein(sx, sy, w, titleheight)) {
        guievent = guiev_grab;
        setguievent(this);
        guidragx = int(mousex - sx);
        guidragy = int(mousey - sy);
        windowtofront(*this);
        clearpopups();
    }

    // Tab arrives as a typed character, the last of its frame, after the
    // field it leaves took what was typed before it; the front window hands
    // the keyboard on.
    if (front == 1 && !typedtext.empty() && typedtext.back() == '\t') Tgui_in::tab(*this);
}

void Tgui_win::open(int modal, int silent) {
    if (visible == 0) {
        visible = 1;
        activefade = 0;
    }
    clearpopups();
    if (cfg::menu_gfx > 0) blendin = 255;
    if (silent == 0) guisound(snd_wpnmoveselect);
    const Tgui_win* m = modalwindow();
    if (!m || m == this) windowtofront(*this);
    if (modal == 1) guimodal = std::static_pointer_cast<Tgui_win>(ref());
}

void Tgui_win::close(int fx) {
    if (visible != 1) return;
    visible = 0;
    activefade = 0;
    clearpopups();
    if (guimodal.get() == this) guimodal.reset();
    if (fx == 1) {
        if (cfg::menu_gfx > 0) Tgui_fx::Create(this, guifx_ghost);
        guisound(snd_wpnselect);
    }
    dropfocusof(*this);
}

void Tgui_win::tofront() {
    clearpopups();
    const Tgui_win* m = modalwindow();
    if (!m || m == this) windowtofront(*this);
}

void Tgui_win::swap(Tgui_win& other) {
    clearpopups();
    visible = 0;
    if (guimodal.get() == this) guimodal.reset();
    dropfocusof(*this);
    other.open(0, 1);
}

void Tgui_win::closeall() {
    for (const auto& win : windowlist()) win->visible = 0;
    clearpopups();
    guimodal.reset();
    setguievent(nullptr);
}

void Tgui_win::activate() {
    if (mousedown[1] == 0 || modalwindow()) return;
    const Tgui_win* front = frontwindow();
    const auto& list = windowlist();
    // The topmost visible window under the mouse is the one clicked.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Tgui_win& win = **it;
        if (win.visible != 1 || !mousein(win.screenx(), win.screeny(), win.w, win.h)) continue;
        if (&win == front) return;
        guievent = guiev_grab;
        setguievent(&win);
        guidragx = int(mousex - win.screenx());
        guidragy = int(mousey - win.screeny());
        windowtofront(win);
        // The press and every key of the frame are used up; the button stays
        // held, so that the press may go on as a drag.
        input::flushkeys();
        flushinput(0);
        clearpopups();
        return;
    }
}

int Tgui_win::covers(int px, int py) {
    // In doubles, so that no window size a caller sets can overflow the sums.
    const double mx = px, my = py;
    for (const auto& win : windowlist())
        if (win->visible == 1 && mx >= win->x && mx <= double(win->x) + win->w && my >= win->y &&
            my <= double(win->y) + win->h)
            return 1;
    return 0;
}

Tgui_fx& Tgui_fx::Create(const Tgui* widget, int kind) {
    auto fx = std::make_shared<Tgui_fx>();
    if (widget) {
        fx->x = widget->x;
        fx->y = widget->y;
        fx->w = widget->w;
        fx->h = widget->h;
        if (kind != guifx_ghost && widget->parent) {
            fx->x += widget->parent->x;
            fx->y += widget->parent->y;
        }
    }
    fx->typ = kind;
    fx->alpha = 1.0f;
    return guifxlist.add(std::move(fx));
}

void Tgui_fx::draw() {
    switch (typ) {
    case guifx_ghost:
        if (h > ghostminheight) {
            const int shrunk = std::max(ghostminheight, int(float(h) * ghostshrink));
            y += float((h - shrunk) / 2);
            h = shrunk;
        }
        alpha -= 0.1f;
        break;
    case guifx_click:
    case guifx_optionflash:
        x -= 1;
        y -= 1;
        w += 2;
        h += 2;
        alpha -= 0.1f;
        break;
    case guifx_particle:
    case guifx_character:
        xs *= 0.96f;
        ys += 0.25f;
        x += xs;
        y += ys;
        if (typ == guifx_particle && ys > 8) h += 1;
        if (typ == guifx_character) rot += rots;
        alpha -= 0.015f;
        break;
    case guifx_highlight:
        alpha -= 0.02f;
        break;
    default:
        alpha = 0; // no such effect
        break;
    }
    if (!(alpha > fxspent)) {
        guifxlist.free(this);
        return;
    }

    gfx::setrotation(typ == guifx_character ? rot : 0);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(alpha);
    if (typ == guifx_particle || typ == guifx_character)
        gfx::setcolor(r, g, b);
    else
        gfx::setcolor(255, 255, 255);
    switch (typ) {
    case guifx_ghost:
        drawwindowbody(x, y, w, h);
        break;
    case guifx_click:
        gfx::drawrect(x, y, float(w), float(h));
        break;
    case guifx_optionflash:
    case guifx_particle:
        gfx::drawoval(x, y, float(w), float(h));
        break;
    case guifx_character:
        if (w >= 1 && w <= 255) gfx::drawtext(std::string(1, char(w)), x, y);
        break;
    case guifx_highlight: {
        const double deg = double(clockms) * std::numbers::pi / 180.0;
        gfx::setalpha(alpha * float(std::fabs(std::sin(deg))));
        gfx::drawrect(x, y, float(w), float(h));
        break;
    }
    default:
        break;
    }
    gfx::setrotation(0);
}

void Tgui_fx::clear() {
    guifxlist.freeall();
}

// Where the game information window opens.
Tgui_win gameinfowin("", 20, 20, 600, 440);

void resetwindows() {
    auto& list = windowlist();
    // The windows made by Create go when `made` does, after the list is whole again.
    const std::vector<std::shared_ptr<Tgui_win>> made = std::move(list);
    list.clear();
    for (const Globalwindow& g : globalwindows()) {
        Tgui_win& win = *g.win;
        win.title = g.title;
        win.x = g.x;
        win.y = g.y;
        win.w = g.w;
        win.h = g.h;
        win.childs.clear(); // the builders fill them
        win.visible = win.active = 0;
        win.blendin = 0;
        win.overblend = 0;
        win.activefade = win.loading = win.loading_rot = win.loading_dots = 0;
        win.xbutton = win.moveable = 1;
        list.push_back(unowned(g.win));
    }
    clearvalues(guifxlist);
}
const resetat registeredwindows(resetstage::console, resetwindows);

} // namespace fw
