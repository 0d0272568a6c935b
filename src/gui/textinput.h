// The one-line text input: names, addresses, passwords, the console's input
// line, chat and search fields.
//
// A click gives the input the keyboard and puts the caret under the pointer;
// while it has the keyboard it takes typed Latin-1 characters, Backspace,
// Delete, the arrows, Home, End and the clipboard keys, and reports Enter as
// event 2. A text wider than the field scrolls so that the caret stays left
// of the middle. The text a user can type or paste holds no control
// characters and at most `inputmaxchars` characters. Each character is
// measured once per frame, so scrolling and cutting a long text stay linear.
#pragma once

#include "gui/gui.h"

#include <memory>
#include <string>
#include <string_view>

namespace fw {

class Tcharwidths;
struct Tgui_win;

// The most characters typing or pasting leaves in an input.
constexpr int inputmaxchars = 4096;

// What a field `w` pixels wide shows of the text `t`: the characters from
// `first` on, `count` of them, and the caret `caretx` pixels right of the
// field's left edge. With the keyboard the text scrolls to keep the caret
// in view; without it the text's beginning shows.
struct Tinputview {
    int first = 0;
    int count = 0;
    int caretx = 2;
};
Tinputview inputview(std::string_view t, int caretat, int w, bool focused, Tcharwidths& widths);

// The caret position for a click `mx` pixels right of the field's left edge,
// over the shown text `t` scrolled by `first` characters: the field's 2-pixel
// edges give the start and the end, the left half of a character the place
// before it, the right half the place after it.
int caretbyclick(std::string_view t, int first, int mx, int w, Tcharwidths& widths);

// A character typed as the first one of the empty console input: the console
// key's circumflex is dropped (0), circumflex vowels become plain vowels,
// every other character stays.
int consolefirstchar(int c);

// Clipboard text as a one-line input takes it: cut at the first line break,
// without other control characters, at most `inputmaxchars` characters.
std::string pastetext(std::string_view clip);

// The text input widget. `caretpos` (gui.h) is the caret of whichever input
// has the keyboard.
struct Tgui_in : Tgui {
    std::string txt;
    int pw = 0; // 1: shown as "*", no tooltip, no flying characters, copies ""

    static std::shared_ptr<Tgui_in> Create(Tgui* parent, float x, float y, int w, int h);
    void reset(float x, float y, int w, int h);
    // Gives the keyboard to the window's next visible, active input after
    // the focused one (the first when the focus is elsewhere), caret at the
    // end. The event code stays.
    static void tab(Tgui_win& window);
    void draw() override;

  private:
    // The keys of the frame, after drawing: the change shows next frame.
    // `ty` is the text's top, `caretx` the caret's screen x.
    void edit(int ty, int caretx, Tcharwidths& widths);
};

// The console's input line, which drops a leading circumflex; null until
// the console window is built.
extern std::shared_ptr<Tgui_in> coninput;

// Runs the console's input line as a command, keeps it in the history and
// empties the line. Call it only while `coninput` exists.
void runconsoleline();

// No console input line, as at program start.
void resettextinput();

} // namespace fw
