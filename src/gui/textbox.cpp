/*
 * Turns text of any length into rows that fit a box's width and draws the rows in view, with their
 * colours and clickable links. New text reaches addline, which has wrapline cut it and stores the
 * pieces; drawing, searching and copying work on these stored pieces and never wrap again.
 * Whatever changes the number of rows has to end in update, because the scroll bar holds its own
 * copy of the counts. draw and copyline take their first row from the same firstrow call, so both
 * count rows from the same place. Clicks are reported through the shared guievent and guilinktext.
 */
#include "gui/textbox.h"

#include "base/color.h"
#include "base/framestate.h"
#include "base/reset.h"
#include "base/text.h"
#include "core/draw.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "gui/popups.h"
#include "gui/textmeasure.h"
#include "gui/window.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/sys.h"

#include <algorithm>

namespace fw {

std::shared_ptr<Tgui_tb> conbox;

namespace {

// Kept as char so that the marks compare equal to text bytes where char is signed; the int 0xBB
// would not.
constexpr char linkopen = '\xBB';
constexpr char linkclose = '\xAB';

// wrapline drops the character it breaks at, so a character added here also disappears wherever a
// row ends at it.
bool breakchar(char c) {
    return c == ' ' || c == '-' || c == '/';
}

std::string piece(std::string_view prefix, std::string_view text) {
    std::string s;
    s.reserve(prefix.size() + text.size());
    s.append(prefix);
    s.append(text);
    return s;
}

} // namespace

std::string_view withoutcolor(std::string_view line) {
    // The prefix is ten characters long: the mark and three numbers of three digits. A line may
    // end inside its prefix; the min then makes all of it prefix and the text empty, where substr
    // would throw for a start past the end.
    if (!line.empty() && line[0] == colorchar) return line.substr(std::min<size_t>(10, line.size()));
    return line;
}

// Example with 10-pixel characters and width 50: "abc defgh" measures 90. The scan notes the blank
// at index 3 and is cut at the sixth character, so "abc" goes out and 40 pixels leave the rest.
// The remaining 50 fit, and "defgh" goes out whole.
std::vector<std::string> wrapline(std::string_view line, long long width, Tcharwidths& widths) {
    std::vector<std::string> out;
    const std::string_view text = withoutcolor(line);
    const std::string_view prefix = line.substr(0, line.size() - text.size());
    // The width still to be placed. It is lowered piece by piece, as measuring the rest again for
    // each piece would make long lines slow.
    long long restwidth = widths.text(text);
    if (restwidth <= width) {
        out.push_back(piece(prefix, text));
        return out;
    }
    // Each scan starts at the rest's beginning and ends where a character
    // stops fitting; it only re-reads what lies behind the last break, so
    // the whole wrap reads each character about twice.
    size_t start = 0;
    // A first character wider than the box gives an empty first piece and no progress. From the
    // second scan on at least one character is taken, so the loop ends even at width 0.
    size_t first = 1; // the first scan may cut before its first character, later ones never
    for (;;) {
        const std::string_view rest = text.substr(start);
        long long used = 0, atbreak = 0;
        size_t brk = 0, i = 0;
        bool cut = false;
        // Characters before `first` are not tested against the width, but they still use some of
        // it.
        for (size_t k = 0; k + 1 < first && k < rest.size(); ++k) used += widths.of(rest[k]);
        for (i = first; i <= rest.size(); ++i) {
            used += widths.of(rest[i - 1]);
            if (used > width) {
                cut = true;
                break;
            }
            // Only what stands before the break has to fit, since the break character is dropped.
            // Index 0 is never noted, which leaves brk 0 free to mean that no break was found.
            if (i < rest.size() && breakchar(rest[i])) {
                brk = i;
                atbreak = used;
            }
        }
        if (!cut) {
            out.push_back(piece(prefix, rest));
            return out;
        }
        size_t take, skip;
        long long gone;
        // Without a break the cut falls before the character that overflowed and nothing is
        // dropped. With one, the dropped character's width must go into gone too, or restwidth
        // would stay too large.
        if (brk == 0) {
            take = skip = i - 1;
            gone = used - widths.of(rest[i - 1]);
        } else {
            take = brk;
            skip = brk + 1;
            gone = atbreak + widths.of(rest[brk]);
        }
        out.push_back(piece(prefix, rest.substr(0, take)));
        start += skip;
        restwidth -= gone;
        if (restwidth <= width) {
            out.push_back(piece(prefix, text.substr(start)));
            return out;
        }
        first = 2;
    }
}

// The results are views into text and hold only as long as its bytes do. "a\r\nb\n" gives "a" and
// "b".
std::vector<std::string_view> textlines(std::string_view text) {
    std::vector<std::string_view> out;
    size_t p = 0;
    for (size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', p)) {
        size_t end = lf;
        // The test against p matters for an empty first line, which has no character before its
        // line feed.
        if (end > p && text[end - 1] == '\r') --end;
        out.push_back(text.substr(p, end - p));
        p = lf + 1;
    }
    if (p < text.size()) out.push_back(text.substr(p));
    return out;
}

std::vector<Tlinkspan> linkspans(std::string_view line) {
    std::vector<Tlinkspan> out;
    // The search resumes right after the opening mark, not after the span, because the mark that
    // ends one link may open the next. In "\xBBa\xBBb\xAB" the spans are 0 to 3 with "a" and 2 to
    // 5 with "b", sharing the mark at 2.
    for (size_t p = line.find(linkopen); p != std::string_view::npos; p = line.find(linkopen, p + 1)) {
        const char marks[] = {linkclose, linkopen};
        const size_t mark = line.find_first_of(std::string_view(marks, 2), p + 1);
        Tlinkspan s;
        s.start = p;
        if (mark == std::string_view::npos) {
            // Without a closing mark the link runs to the end of the line,
            // and all of it after the opening mark is its text.
            s.end = line.size();
            s.text = line.substr(p + 1);
        } else {
            s.end = mark + 1;
            s.text = line.substr(p + 1, mark - p - 1);
        }
        out.push_back(s);
    }
    return out;
}

// ---- The widget -----------------------------------------------------------------

std::shared_ptr<Tgui_tb> Tgui_tb::Create(Tgui* parent, float x, float y, int w, int h) {
    auto box = newwidget<Tgui_tb>(gui_tb, parent, x, y, w, h);
    if (parent) parent->childs.push_back(box);
    // The scroll bar lies over the right 16 pixels of the box's own width, so w covers both.
    box->vscr = Tgui_vscr::Create(parent, x + float(w - 16), y, h);
    box->update();
    return box;
}

void Tgui_tb::update() {
    if (!vscr) return;
    // The row height follows `small`, so changing that needs another update: a box 200 high holds
    // 10 big rows or 14 small ones. Stored lines keep the breaks of the font they were added in.
    vscr->scrv = h / rowheight();
    vscr->maxscr = static_cast<int>(lines.size());
}

void Tgui_tb::addline(std::string_view text) {
    const FontRef font = small == 1 ? fontsmall : fontbig;
    Tcharwidths widths(font);
    // The 24 pixels are the scroll bar's 16, the 4 that draw leaves before the text and 4 more
    // after it.
    std::vector<std::string> pieces = wrapline(text, static_cast<long long>(w) - 24, widths);
    // Only the newest lines stay, so pieces that would go at once are never kept.
    const size_t keep = std::min<size_t>(pieces.size(), tbmaxlines);
    for (size_t i = pieces.size() - keep; i < pieces.size(); ++i) lines.push_back(std::move(pieces[i]));
    while (lines.size() > size_t(tbmaxlines)) lines.pop_front();
    update();
}

void Tgui_tb::add(std::string_view text) {
    for (std::string_view line : textlines(text)) addline(line);
}

int Tgui_tb::loadfile(const std::string& path, int clearfirst) {
    // Emptying comes before reading, so with clearfirst 1 the box ends up empty also when the file
    // cannot be read.
    if (clearfirst == 1) clear();
    std::string bytes;
    if (!files::readfile(path, bytes)) return 0;
    for (const std::string& line : splitlines(bytes)) addline(line);
    return 1;
}

void Tgui_tb::clear() {
    lines.clear();
    update();
}

int Tgui_tb::size() const {
    return static_cast<int>(lines.size());
}

long long Tgui_tb::chars() const {
    long long n = 0;
    for (const auto& l : lines) n += static_cast<long long>(l.size());
    return n;
}

// The search looks at one stored piece at a time: a text that wrapping split over two rows is not
// found.
void Tgui_tb::scrollto(std::string_view text) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) {
            if (vscr) vscr->scr = std::min(static_cast<int>(i), vscr->maxscr);
            return;
        }
}

void Tgui_tb::copyline(Tgui_tb* box) {
    if (!box) return;
    // The line whose row reaches down to the menu's height, or the last one.
    int64_t y = box->screeny();
    const int r = box->rowheight();
    std::string_view last;
    const int first =
        box->vscr ? firstrow(box->vscr->scr, box->vscr->maxscr, box->vscr->scrv, int64_t(box->lines.size()))
                  : 0;
    // Rows are told apart by their lower edge. With the box at 100, 20-pixel rows and the menu
    // opened at 135, the edges 120 and 140 choose the second row shown. An empty box copies an
    // empty text.
    for (size_t i = size_t(first); i < box->lines.size(); ++i) {
        y += r;
        last = box->lines[i];
        if (y >= cmopeny || y > 480) break;
    }
    sys::setclipboard(std::string(withoutcolor(last)));
}

void Tgui_tb::copyall(Tgui_tb* box) {
    if (!box) return;
    std::string all;
    for (const auto& l : box->lines) {
        all.append(withoutcolor(l));
        all.append("\r\n");
    }
    sys::setclipboard(all);
}

void Tgui_tb::draw() {
    // Keeps the box alive until draw returns, whatever the event and menu calls do to other
    // references.
    const auto keep = ref();
    const int sx = screenx(), sy = screeny(), blend = parentblend();
    const int r = rowheight();
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    if (border == 1) drawlistframe(sx, sy, w, h, blend, 0.5f, 0);
    if (guitop == 1 && mousedown[2] && mousein(sx, sy, w - 15, h)) {
        guievent = guiev_rightclick;
        setguievent(this);
        // 220 "Copy line", 221 "Copy all"
        std::vector<std::string> entries = {langtexts[220], langtexts[221]};
        // 222 "Clear console", 220 "Copy line", 221 "Copy all"
        if (this == conbox.get()) entries = {langtexts[222], "", langtexts[220], langtexts[221]};
        Tgui_cm::Create(parent, float(mousex), float(mousey), std::move(entries));
    }
    // The clip spares the outline and the scroll bar, so a row that is only partly in view can be
    // drawn whole.
    rect(sx + 1, sy + 1, w - 17, h - 2);
    gfx::setfont(small == 1 ? fontsmall : fontbig);
    Tcharwidths widths;
    const int first = vscr ? firstrow(vscr->scr, vscr->maxscr, vscr->scrv, int64_t(lines.size())) : 0;
    const int64_t stop = int64_t(sy) + h;
    int64_t y = sy;
    for (size_t i = size_t(first); i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string_view text = withoutcolor(line);
        // A difference in length means that a prefix was taken off. mid counts from 1, so the
        // digits "255128000" after the mark give red 255, green 128 and blue 0.
        if (text.size() != line.size()) {
            // A short or broken prefix reads as the digits it has.
            guicolorofs(toint(mid(line, 2, 3)), toint(mid(line, 5, 3)), toint(mid(line, 8, 3)), blend);
        } else {
            guicolor(150, blend);
        }
        gfx::drawtext(std::string(text), float(sx + 4), float(y));
        if (links == 1 && text.find(linkopen) != std::string_view::npos)
            drawlinks(text, sx, int(y), blend, widths);
        y += r;
        // y is already the next row's top here. The walk runs a little past the lower edge, and
        // the clip hides the surplus.
        if (y - 2 * r > stop) break;
    }
    // Clip and font are shared drawing state, so both are put back for whatever is drawn next.
    rect(0, 0, 640, 480);
    gfx::setfont(fontbig);
}

// draw has already drawn the whole line; each span is drawn over it again in the link colour, so
// x0 must repeat draw's 4-pixel indent.
void Tgui_tb::drawlinks(std::string_view text, int sx, int y, int blend, Tcharwidths& widths) {
    // Widths of the text up to each span, read in one walk along the line.
    long long before = 0;
    size_t measured = 0;
    for (const Tlinkspan& span : linkspans(text)) {
        // Measuring goes from one span's start to the next. Going on from the previous end would
        // miscount where two spans share a mark.
        before += widths.text(text.substr(measured, span.start - measured));
        measured = span.start;
        const std::string_view shown = text.substr(span.start, span.end - span.start);
        const long long spanw = widths.text(shown);
        const long long x0 = sx + 4 + before;
        const bool hover =
            guitop == 1 && mousex >= x0 && mousex <= x0 + spanw && mousey > y && mousey < y + rowheight();
        if (hover) {
            guicolorofs(255, 255, 0, blend);
            if (mousedown[1]) {
                guievent = guiev_link;
                setguievent(this);
                guilinktext = std::string(span.text);
            }
            if (cfg::menu_gfx > 1 && !shown.empty()) {
                const int k = sys::rand(0, static_cast<int>(shown.size()) - 1);
                Tgui_fx& fx = Tgui_fx::Create(this, 4);
                // An effect of kind 4 carries the character's code in w, not a width.
                fx.w = static_cast<unsigned char>(shown[size_t(k)]);
                fx.x = float(x0 + widths.text(shown.substr(0, size_t(k))));
                fx.y = float(y);
                fx.r = fx.g = 255;
                fx.b = 0;
                fx.xs = float(sys::rnd(-1, 1));
                fx.ys = float(sys::rnd(-1, 1));
                fx.rots = float(sys::rnd(-1, 1));
                fx.alpha = 0.3f;
            }
        } else {
            guicolorofs(180, 180, 100, blend);
        }
        gfx::drawtext(std::string(shown), float(x0), float(y));
    }
}

void resettextbox() {
    clearvalues(conbox);
}
const resetat registeredtextbox(resetstage::console, resettextbox);

} // namespace fw
