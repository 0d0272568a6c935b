/*
 * Runs one-line text inputs: it finds the part of the text to show, places the caret and applies
 * keys to the text. Each frame draw handles the mouse first, then draws what inputview chose, and
 * last lets edit change the text, so a typed character appears one frame later. All inputs share
 * one caretpos, which is why tab and a click set it and draw clamps it. It counts characters of
 * the full text from 0, also while the text is scrolled or shown as asterisks.
 */
#include "gui/textinput.h"

#include "base/framestate.h"
#include "base/reset.h"
#include "base/text.h"
#include "core/command.h"
#include "core/console.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "gui/popups.h"
#include "gui/textmeasure.h"
#include "gui/window.h"
#include "platform/gfx.h"
#include "platform/sys.h"

#include <algorithm>

namespace fw {

std::shared_ptr<Tgui_in> coninput;

// coninput must be set on entry. After parsecmd it may be null or a different input, and the one
// that exists then is emptied and gets the keyboard.
void runconsoleline() {
    // The command may rebuild the console (`language`): the text is taken
    // first and the input line looked up again afterwards.
    const std::string text = coninput->txt;
    parsecmd(text);
    addhistory(text, 1);
    if (coninput) {
        coninput->txt.clear();
        caretpos = 0;
        setguievent(coninput);
    }
}

Tinputview inputview(std::string_view t, int caretat, int w, bool focused, Tcharwidths& widths) {
    Tinputview v;
    const int len = static_cast<int>(t.size());
    const long long room = static_cast<long long>(w) - 4;
    const int caret = std::clamp(caretat, 0, len);
    long long total = widths.text(t);
    if (focused && total <= room) {
        v.count = len;
        // Text that just fills the room would put the caret at w - 2; it is held at w - 4 to stay
        // inside the frame.
        v.caretx = static_cast<int>(std::min<long long>(2 + widths.text(t.substr(0, size_t(caret))), w - 4));
        return v;
    }
    if (focused) {
        // Scroll left one character at a time until the caret is at most
        // 4 pixels right of the middle or the rest fits.
        long long cx = widths.text(t.substr(0, size_t(caret)));
        // With w 104 (room 100) and 20 characters of 10 pixels, a caret at 8 starts with cx 80.
        // Four characters go, cx is 40 and 42 is within the limit of 48, so first is 4 and the
        // caret is drawn at 42. The test of total ends the scrolling once the text's end is in
        // view.
        while (v.first < len && 2 + cx > w / 2 - 4 && total > room) {
            const int cw = widths.of(t[size_t(v.first)]);
            // Hiding a character before the caret moves the caret left; hiding one after it only
            // shortens the rest. In a very narrow input the scroll can get that far.
            if (v.first < caret) cx -= cw;
            total -= cw;
            ++v.first;
        }
        v.caretx = static_cast<int>(2 + cx);
    }
    const std::string_view rest = t.substr(size_t(v.first));
    // At least one character is shown, even one wider than the room.
    v.count = rest.empty() ? 0 : std::max(1, widths.fitting(rest, room));
    return v;
}

int caretbyclick(std::string_view t, int first, int mx, int w, Tcharwidths& widths) {
    const int len = static_cast<int>(t.size());
    // The strips at both edges mean the start and end of the whole text, also when it is scrolled.
    if (mx <= 2) return 0;
    if (mx >= w - 2) return len;
    long long px = 2;
    for (int i = std::clamp(first, 0, len); i < len; ++i) {
        const int cw = widths.of(t[size_t(i)]);
        // The left half of a character, rounded up, puts the caret before it and the right half
        // after it. For a 9-pixel character starting at 2, mx up to 7 gives i and 8 to 11 give i +
        // 1.
        if (mx <= px + (cw + 1) / 2) return i;
        if (mx <= px + cw) return i + 1;
        px += cw;
    }
    return len;
}

// Read as Latin-1, the codes are vowels with a circumflex, and each becomes its plain vowel. The
// result 0 tells edit to insert nothing, so the input stays empty and the next character passes
// through here as well.
int consolefirstchar(int c) {
    switch (c) {
    case '^':
        return 0;
    case 0xC2:
        return 'A';
    case 0xCA:
        return 'E';
    case 0xCE:
        return 'I';
    case 0xD4:
        return 'O';
    case 0xDB:
        return 'U';
    case 0xE2:
        return 'a';
    case 0xEA:
        return 'e';
    case 0xEE:
        return 'i';
    case 0xF4:
        return 'o';
    case 0xFB:
        return 'u';
    default:
        return c;
    }
}

// Only the first line is taken, without control characters: "ab\tc\nd" gives "abc". The comparison
// with 32 needs the unsigned value, or characters above 127 would be skipped where char is signed.
std::string pastetext(std::string_view clip) {
    std::string out;
    for (char ch : clip) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r' || c == '\n') break;
        if (c < 32) continue;
        if (static_cast<int>(out.size()) >= inputmaxchars) break;
        out += ch;
    }
    return out;
}

// ---- The widget -----------------------------------------------------------------

std::shared_ptr<Tgui_in> Tgui_in::Create(Tgui* parent, float x, float y, int w, int h) {
    auto in = newwidget<Tgui_in>(gui_in, parent, x, y, w, h);
    in->active = 1;
    // The order in childs is also the order in which tab visits the inputs.
    if (parent) parent->childs.push_back(in);
    return in;
}

// Only the place and visibility change; the text and `active` stay as they were.
void Tgui_in::reset(float nx, float ny, int nw, int nh) {
    x = nx;
    y = ny;
    w = nw;
    h = nh;
    visible = 1;
}

void Tgui_in::tab(Tgui_win& window) {
    // A copy of the children: giving the keyboard runs no code that could
    // change them, but the walk must not depend on that.
    const std::vector<std::shared_ptr<Tgui>> kids = window.childs;
    // give casts to Tgui_in without a check, so it may only get widgets that passed this test of
    // typ.
    auto takes = [](const Tgui& c) { return c.typ == gui_in && c.visible == 1 && c.active == 1; };
    auto give = [](const std::shared_ptr<Tgui>& c) {
        setguievent(c);
        caretpos = static_cast<int>(static_cast<const Tgui_in&>(*c).txt.size());
    };
    // Stays at the end when the keyboard is elsewhere, which makes the walk start with the
    // window's first usable input.
    auto at = kids.end();
    if (guifocus && guifocus->typ == gui_in)
        at = std::find_if(kids.begin(), kids.end(), [](const auto& c) { return c == guifocus; });
    if (at != kids.end()) {
        for (auto it = at + 1; it != kids.end(); ++it)
            if (takes(**it)) return give(*it);
    }
    for (const auto& c : kids)
        if (takes(*c)) {
            // Coming back to the focused input means that it is the only usable one; its caret
            // then stays in place.
            if (c != guifocus) give(c);
            return;
        }
}

void Tgui_in::draw() {
    const auto keep = ref(); // the context menu and the events may replace references to it
    const int sx = screenx(), sy = screeny(), blend = parentblend();
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    Tcharwidths widths;
    const bool hover = guitop == 1 && active == 1 && mousein(sx, sy, w, h);
    if (hover) cursorkind = 4;
    // One asterisk for each character keeps the lengths equal, so a caret position found in the
    // asterisks also holds in txt.
    const std::string shown = pw == 1 ? std::string(txt.size(), '*') : std::string();
    const std::string& t = pw == 1 ? shown : txt;

    if (hover && mousedown[2] && !mousedown[1]) {
        guievent = guiev_rightclick;
        setguievent(this);
        Tgui_cm::Create(parent, float(mousex), float(mousey),
                        // 223 "Clear", 224 "Cut", 225 "Copy", 226 "Paste"
                        {langtexts[223], langtexts[224], langtexts[225], langtexts[226]});
    } else if (hover && mousedown[1]) {
        // The caret goes under the pointer, in the text as it was shown:
        // scrolled when the input had the keyboard until this click.
        const bool had = guilastfocus.get() == this || guifocus.get() == this;
        const int first = had ? inputview(t, caretpos, w, true, widths).first : 0;
        caretpos = caretbyclick(t, first, mousex - sx, w, widths);
        guievent = guiev_edit;
        setguievent(this);
        if (cfg::menu_gfx > 0) Tgui_fx::Create(this, 1);
        guisound(snd_wpnselect);
    }

    // Read only after the mouse was handled, because a click may just have moved the keyboard
    // here.
    const bool focused = guifocus.get() == this;
    // The text may have become shorter since the caret was set, and edit's backspace reads txt at
    // caretpos - 1 without testing the upper end.
    if (focused) caretpos = std::clamp(caretpos, 0, static_cast<int>(txt.size()));
    guicolor(active == 0 ? 100 : focused ? 255 : hover ? 200 : 150, blend);
    guioutline(sx, sy, w, h, false);
    gfx::setalpha(0.3f);
    guicolor(0, blend);
    gfx::drawrect(float(sx + 1), float(sy + 1), float(w - 2), float(h - 2));
    gfx::setalpha(1);

    const int ty = sy - 1 + h / 2 - gfx::textheight(t) / 2;
    // An inactive input can still have the keyboard; it then shows its text from the start,
    // without a caret, and takes no keys.
    const bool editing = focused && active == 1;
    const Tinputview view = inputview(t, editing ? caretpos : 0, w, editing, widths);
    guicolor(editing ? 255 : active == 1 ? 150 : 100, blend);
    // mid counts from 1, inputview from 0.
    gfx::drawtext(mid(t, view.first + 1, view.count), float(sx + 2), float(ty));
    if (editing && caretblink == 1) gfx::drawrect(float(sx + view.caretx), float(sy + 3), 1, float(h - 6));
    if (editing) edit(ty, sx + view.caretx, widths);

    // The input may show only part of its text, so the tooltip gives all of it; a password is left
    // out.
    if (hover && pw == 0 && guifocus.get() != this && !txt.empty()) requesttooltip(txt);
}

void Tgui_in::edit(int ty, int caretx, Tcharwidths& widths) {
    // A deleted character flies off from where it stood.
    auto fly = [&](char c, int at) {
        // The flying character would reveal one of a password.
        if (cfg::menu_gfx <= 1 || pw == 1) return;
        Tgui_fx& fx = Tgui_fx::Create(this, 4);
        fx.w = static_cast<unsigned char>(c);
        fx.x = float(at);
        fx.y = float(ty);
        fx.r = fx.g = fx.b = 255;
        fx.xs = float(sys::rnd(-1, 1));
        fx.ys = float(sys::rnd(-1, 1));
        fx.rots = float(sys::rnd(-1, 1));
    };
    // Every character typed since the last frame, in order: a fast typist
    // or a slow frame brings several, and all of them come before an Enter.
    // The caret's place moves with them, for the flight of a deleted one.
    int cx = caretx;
    for (const char typed : typedtext) {
        const int c = static_cast<unsigned char>(typed);
        // Read anew for each character, so the length limit also holds when several arrive in one
        // frame.
        const int len = static_cast<int>(txt.size());
        if (c == 8) {
            if (len > 0 && caretpos > 0) {
                const char gone = txt[size_t(caretpos - 1)];
                cx -= widths.of(gone);
                fly(gone, cx);
                txt.erase(size_t(caretpos - 1), 1);
                caretpos -= 1;
            }
        } else if (c == 24) {
            // Code 24 is Ctrl+X, 3 is Ctrl+C and 22 is Ctrl+V. There is no selection: each acts on
            // the whole text, and pasting replaces it. From a password input the clipboard gets an
            // empty text.
            sys::setclipboard(pw == 1 ? std::string() : txt);
            txt.clear();
            caretpos = 0;
        } else if (c == 3) {
            sys::setclipboard(pw == 1 ? std::string() : txt);
        } else if (c == 22) {
            txt = pastetext(sys::getclipboard());
            caretpos = static_cast<int>(txt.size());
        } else if (c >= 32 && c <= 255 && len < inputmaxchars) {
            const int at = std::clamp(caretpos, 0, len);
            const int put = len == 0 && this == coninput.get() ? consolefirstchar(c) : c;
            if (put == 0) continue;
            txt.insert(size_t(at), 1, static_cast<char>(put));
            caretpos = at + 1;
            cx += widths.of(static_cast<char>(put));
        }
    }
    if (keyenter) {
        guievent = guiev_enter;
        setguievent(this);
    }
    const int now = static_cast<int>(txt.size());
    // Delete takes the character right of the caret, so unlike backspace it leaves caretpos alone.
    if (keydelete && now > 0 && caretpos < now) {
        fly(txt[size_t(caretpos)], cx);
        txt.erase(size_t(caretpos), 1);
    }
    if (keyleft && caretpos > 0) caretpos -= 1;
    if (keyright && caretpos < static_cast<int>(txt.size())) caretpos += 1;
    // With Home and End in the same frame, End wins.
    if (keyhome) caretpos = 0;
    if (keyend) caretpos = static_cast<int>(txt.size());
}

void resettextinput() {
    clearvalues(coninput);
}
const resetat registeredtextinput(resetstage::console, resettextinput);

} // namespace fw
