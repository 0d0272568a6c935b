// The key binding list: rows of controls.lst with their keys, in 20-pixel
// rows under fading heading bars. A clicked row waits for the next key,
// mouse button or wheel turn, which `getkey` takes once a frame.
#include "gui/keylist.h"

#include "base/framestate.h"
#include "core/controlslist.h"
#include "core/keys.h"
#include "core/lang.h"
#include "platform/gfx.h"
#include "platform/input.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace fw {

namespace {

constexpr int keyrowheight = 20;
constexpr int keylistwidth = 232;
constexpr int keylistheight = 342;
constexpr int keyrowsinview = 17;
constexpr int keylabelscale100 = 85;

bool headingrow(size_t row) {
    return row < controlactions.size() && controlactions[row] == "blank";
}

int rowcount() {
    return static_cast<int>(std::min<size_t>(controlactions.size(), INT32_MAX));
}

// Whether key `code` was pressed this frame, clearing it. The frame begin
// has already taken the presses of the keys it names (Enter, the arrows,
// Home, End, Delete) from the platform, so those come from its flags.
bool keyhit(int code) {
    int* taken = nullptr;
    switch (code) {
    case input::key_enter: taken = &keyenter; break;
    case input::key_end: taken = &keyend; break;
    case input::key_home: taken = &keyhome; break;
    case input::key_leftarrow: taken = &keyleft; break;
    case input::key_uparrow: taken = &keyup; break;
    case input::key_rightarrow: taken = &keyright; break;
    case input::key_downarrow: taken = &keydown; break;
    case input::key_del: taken = &keydelete; break;
    default: break;
    }
    if (taken) {
        const bool hit = *taken != 0;
        *taken = 0;
        return hit;
    }
    return input::keyhits(code) > 0;
}

} // namespace

std::shared_ptr<Tgui_keys> Tgui_keys::Create(Tgui* parent, float x, float y) {
    auto widget = makechild<Tgui_keys>(parent, gui_keys, x, y);
    widget->w = keylistwidth;
    widget->h = keylistheight;
    widget->vscr = Tgui_vscr::Create(parent, x + float(keylistwidth), y, keylistheight);
    widget->vscr->maxscr = rowcount();
    widget->vscr->scrv = keyrowsinview;
    widget->keylisten = -1;
    return widget;
}

bool Tgui_keys::waiting() const {
    return keylisten >= 0 && size_t(keylisten) < controlkeys.size() && !headingrow(size_t(keylisten)) &&
           listenreads == controlslistreads;
}

void Tgui_keys::draw() {
    // A reread of the list while a row waited may have moved or removed it.
    if (keylisten != -1 && !waiting()) keylisten = -1;

    const int sx = screenx(), sy = screeny(), blend = parentblend();
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(0.5f);
    guicolor(0, blend);
    gfx::drawrect(float(sx + 1), float(sy + 1), 231, 340);
    gfx::setalpha(1);
    guicolor(150, blend);
    gfx::drawrect(float(sx), float(sy), 232, 1);
    gfx::drawrect(float(sx), float(sy), 1, 341);
    gfx::drawrect(float(sx), float(sy + 341), 232, 1);

    const size_t rows = std::min({controlactions.size(), controllabels.size(), controlkeys.size()});
    const int first = vscr ? firstrow(vscr->scr, vscr->maxscr, vscr->scrv, int64_t(rows)) : 0;
    const int64_t bottom = int64_t(sy) + keyrowheight * keyrowsinview;
    const float labelscale = float(keylabelscale100) / 100.0f;
    int64_t t64 = sy;
    for (size_t i = size_t(first); i < rows && t64 < bottom; ++i, t64 += keyrowheight) {
        const int t = static_cast<int>(t64);
        if (headingrow(i)) {
            gfx::setblend(gfx::Blend::Light);
            for (int j = 0; j < keyrowheight; ++j) {
                guicolor(60 - 2 * j, blend);
                gfx::drawrect(float(sx + 1), float(t + 1 + j), 231, 1);
            }
            gfx::setblend(gfx::Blend::Alpha);
            guicolor(200, blend);
            gfx::drawtext(controllabels[i], float(sx + 5), float(t + 1));
            continue;
        }
        const bool hover = guitop == 1 && mousein(sx, t, 233, keyrowheight - 1);
        const bool listening = keylisten == static_cast<int>(i);
        if (hover && !listening && mousedown[1] != 0) {
            keylisten = static_cast<int>(i);
            listenreads = controlslistreads;
            flushinput(1);
        }
        const bool waitingrow = keylisten == static_cast<int>(i);
        if (hover || waitingrow) {
            guicolor(255, blend);
            gfx::setblend(gfx::Blend::Light);
            gfx::setalpha(waitingrow ? 0.2f : 0.1f);
            gfx::drawrect(float(sx + 1), float(t + 1), 231, float(keyrowheight));
            gfx::setblend(gfx::Blend::Alpha);
            gfx::setalpha(1);
        } else {
            guicolor(150, blend);
        }
        gfx::setscale(labelscale, 1);
        gfx::drawtext(controllabels[i], float(sx + 5), float(t + 1));
        std::string keytext;
        if (waitingrow) {
            if (caretblink == 1) keytext = langtexts[863]; // 863 "Press a key"
        } else if (controlkeys[i] > 0 && controlkeys[i] < keynamecount) {
            keytext = keynames[controlkeys[i]];
        }
        if (!keytext.empty()) gfx::drawtext(keytext, float(sx + 150), float(t + 1));
        gfx::setscale(1, 1);
    }

    // Once a frame, whatever rows are in view: while a row waits the list
    // cannot scroll, so the wheel can be bound.
    if (keylisten == -1) {
        if (vscr) vscr->active = 1;
    } else {
        if (vscr) vscr->active = 0;
        guiwheel.reset();
        getkey();
    }
}

void Tgui_keys::getkey() {
    if (!waiting()) {
        keylisten = -1;
        return;
    }
    auto cancel = [this] {
        keylisten = -1;
        flushinput(1);
    };
    if (keyesc != 0) return cancel();
    int code = -1;
    for (int c = 8; c <= 200; ++c)
        if (keyhit(c)) {
            code = c;
            break;
        }
    if (code == input::key_escape || keyesc != 0) return cancel();
    for (int b = 1; b <= 3; ++b)
        if (mousedown[b] != 0) {
            code = b;
            mousedown[b] = 0;
        }
    if (wheeldelta != 0) {
        // The frame's wheel delta is positive for notches towards the user.
        code = wheeldelta > 0 ? input::key_wheeldown : input::key_wheelup;
        wheeldelta = 0;
    }
    if (keyconsole != 0) {
        code = input::key_console;
        keyconsole = 0;
    }
    if (code == -1) return;
    for (int& k : controlkeys)
        if (k == code) k = 0;
    controlkeys[size_t(keylisten)] = code;
    keylisten = -1;
    flushinput(1);
}

} // namespace fw
