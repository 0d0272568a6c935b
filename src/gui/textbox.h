// The text box: a read-only view of many lines (console output, help pages,
// news, server information, chat, the message box).
//
// Lines are wrapped to the box's width once, when they are added, and kept
// already wrapped; a line may begin with a colour prefix, which every piece
// of it keeps. Wrapping measures each character once, so a megabyte line
// costs no more than twice its length, and a box keeps at most
// `tbmaxlines` lines, dropping the oldest. Only the rows in view are drawn.
// With links on, the text from a "\xBB" to the next "\xAB" (or "\xBB", or the
// line's end) is a link that reports event 9 when clicked.
#pragma once

#include "gui/lists.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Tcharwidths;

// The most lines a text box keeps; the oldest go first.
constexpr int tbmaxlines = 5000;

// The pieces of one logical line wrapped to `width` pixels: a line that fits
// stays whole; otherwise it is broken after the last blank, "-" or "/" that
// fits (that character is dropped) or, without one, where the next character
// would not fit. Every piece keeps the line's colour prefix.
std::vector<std::string> wrapline(std::string_view line, long long width, Tcharwidths& widths);

// The lines of a text that may hold line breaks: every line feed ends a line,
// a carriage return right before it goes with it, every other character is
// kept; a text ending in a line break adds no empty line after it.
std::vector<std::string_view> textlines(std::string_view text);

// The line without its colour prefix.
std::string_view withoutcolor(std::string_view line);

// A link span of a line (0-based character positions, end exclusive) and the
// link text it reports.
struct Tlinkspan {
    size_t start = 0;
    size_t end = 0;
    std::string_view text;
};
std::vector<Tlinkspan> linkspans(std::string_view line);

// The text box widget. Its scroll bar is a sibling in the same window:
// `scr` the first shown line, `maxscr` the lines, `scrv` the lines that fit.
struct Tgui_tb : Tgui {
    std::shared_ptr<Tgui_vscr> vscr;
    int border = 0; // 1: background and outline
    std::deque<std::string> lines;
    int small = 0; // 1: the small font in 14-pixel rows; else the big one in 20
    int links = 0; // 1: link spans are drawn and clicked as links

    static std::shared_ptr<Tgui_tb> Create(Tgui* parent, float x, float y, int w, int h);
    void draw() override;
    // The scroll bar's rows: the lines that fit and the lines there are.
    void update();
    // Appends one line, wrapped to the box's width in its font.
    void addline(std::string_view text);
    // Appends a text of several lines (see textlines).
    void add(std::string_view text);
    // Appends every line of a file, after emptying the box with clear 1:
    // 1 when the file could be read, else 0 and nothing added.
    int loadfile(const std::string& path, int clear);
    void clear();
    int size() const;
    // Characters of all lines, colour prefixes included.
    long long chars() const;
    // Shows the first line holding `text` first; nothing when none does.
    void scrollto(std::string_view text);
    // Puts on the clipboard the line shown at the height of the last context
    // menu (without its colour prefix); nothing for a null box.
    static void copyline(Tgui_tb* box);
    // Puts every line on the clipboard, each ended by CR LF.
    static void copyall(Tgui_tb* box);

  private:
    int rowheight() const { return small == 1 ? 14 : 20; }
    void drawlinks(std::string_view text, int sx, int y, int blend, Tcharwidths& widths);
};

// The console's output box, whose menu also offers to empty it; null until
// the console window is built.
extern std::shared_ptr<Tgui_tb> conbox;

// No console output box, as at program start.
void resettextbox();

} // namespace fw
