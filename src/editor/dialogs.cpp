// The editor's dialogs: their windows and widgets, built in the current
// language, and the routing of the frame's GUI events to their handlers.
#include "editor/dialogs.h"

#include "base/reset.h"
#include "core/lang.h"
#include "editor/dialogs_internal.h"
#include "editor/editor.h"
#include "world/entities.h"
#include "world/mapimages.h"
#include "world/tiles.h"

#include <vector>

namespace fw {

// Keeps one global window per dialog and a shared pointer for each widget that the editor has to
// reach again; plain captions live only in their window's childs. initdialogs() fills the windows,
// so the widget pointers are null before its first call and after resetdialogs(), and each rebuild
// points them at new widgets. The windows themselves stay, which lets code tell them apart by
// address, as dialogclosed() does. Clicks, keyboard focus and closing come in through
// dialogclick(), dialogedit() and dialogclosed(), which hand them to the handlers of the single
// dialogs.
Tgui_win edoptionswin("", 155, 5, 300, 200);
std::shared_ptr<Tgui_chk> edoptminimap, edoptgrid, edoptshadows, edoptentities, edoptentgfx;
std::shared_ptr<Tgui_btn> edoptok, edoptcancel;

Tgui_win browsewin("", 155, 5, 480, 470);
std::shared_ptr<Tgui_list> browselist;
std::shared_ptr<Tgui_in> browsename;
std::shared_ptr<Tgui_btn> browseok, browsecancel;

Tgui_win mapsetwin("", 155, 5, 480, 250);
std::shared_ptr<Tgui_in> mapsetwidth, mapsetheight, mapsettileset, mapsetbackimg, mapsetscrollx,
    mapsetscrolly;
std::shared_ptr<Tgui_ibtn> mapsetbackclear;
std::shared_ptr<Tgui_col> mapsetbackcolor;
std::shared_ptr<Tgui_chk> mapsetscrolltile;
std::shared_ptr<Tgui_btn> mapsetok, mapsetcancel;

Tgui_win tilepropwin("", 155, 5, 480, 470);
std::shared_ptr<Tgui_btn> tilepropprev, tilepropnext, tilepropclose, tilepropsave, tilepropload;
std::shared_ptr<Tgui_img> tilepropimage;
std::shared_ptr<Tgui_lbl> tilepropnumber;
std::shared_ptr<Tgui_opt> tilepropmode;

Tgui_win entpropwin("", 155, 5, 480, 470);
std::shared_ptr<Tgui_lbl> entpropcoords, entproprotlabel;
std::shared_ptr<Tgui_in> entpropname, entproptrigger;
std::shared_ptr<Tgui_rot> entproprot;
std::shared_ptr<Tgui_btn> entpropok, entpropcancel, entpropdelete;
// These pools are shared by the forms of all entity types, so their sizes are limits: a form can
// show at most 15 labels and 15 inputs, and 10 each of options, checks and combos.
std::array<std::shared_ptr<Tgui_lbl>, 15> entproplabels;
std::array<std::shared_ptr<Tgui_in>, 15> entpropinputs;
std::array<std::shared_ptr<Tgui_opt>, 10> entpropoptions;
std::array<std::shared_ptr<Tgui_chk>, 10> entpropchecks;
std::array<std::shared_ptr<Tgui_combo>, 10> entpropcombos;
std::shared_ptr<Tgui_col> entpropcolor;
std::shared_ptr<Tgui_img> entpropimage;
// Weak, so that an open properties window does not keep a deleted entity alive. Read it through
// ededited(), which also checks that the entity is still in entlist.
std::weak_ptr<Te> edediting;

Tgui_win colorwin("", 95, 144, 451, 193);
std::array<std::shared_ptr<Tgui_lbl>, 3> colorvalues;
std::array<std::shared_ptr<Tgui_hscr>, 3> colorsliders;
std::shared_ptr<Tgui_col> colorpreview;
std::array<std::shared_ptr<Tgui_col>, 16> colorswatches;
std::shared_ptr<Tgui_btn> colorok, colorcancel;
std::shared_ptr<Tgui_col> colortarget;

Tgui_win shiftwin("", 155, 5, 242, 120);
std::shared_ptr<Tgui_btn> shiftup, shiftdown, shiftleft, shiftright;

Tgui_win blendwin("", 283, 158, 150, 165);
std::array<std::shared_ptr<Tgui_ibtn>, 9> blenddirs;
std::shared_ptr<Tgui_combo> blendtype;
std::shared_ptr<Tgui_btn> blendok, blendcancel;

namespace {

// The windows in the order they are built.
const std::vector<Tgui_win*>& dialogwindows() {
    // Holds addresses of globals, which stay valid for the whole run. resetdialogs() empties the
    // windows listed here, so a new dialog window needs an entry.
    static const std::vector<Tgui_win*> windows = {&edoptionswin, &tilepropwin, &browsewin, &mapsetwin,
                                                   &entpropwin,   &shiftwin,    &colorwin,  &blendwin};
    return windows;
}

// A language text with ":" after it.
std::string colon(int entry) {
    return langtexts[size_t(entry)] + ":";
}

// A window emptied for a new build: its title, place and no widgets. A
// widget of it that held the keyboard lets go.
Tgui* startwindow(Tgui_win& win, int titleentry, float x, float y) {
    // The focus test has to come before the clearing, as it finds the focused widget by looking
    // through childs.
    for (const auto& child : win.childs)
        if (child == guifocus) setguievent(nullptr);
    win.childs.clear();
    win.title = langtexts[size_t(titleentry)];
    // A window that the user has moved goes back to its first place on a rebuild. Its size is not
    // touched and remains the one given to its constructor.
    win.x = x;
    win.y = y;
    return &win;
}

std::shared_ptr<Tgui_btn> button(Tgui* p, int caption, float x, float y, int w = 100, int h = 20) {
    return Tgui_btn::Create(p, langtexts[size_t(caption)], x, y, w, h);
}

// A widget placed by each entity type's form: hidden until then.
template <class T> std::shared_ptr<T> pooled(std::shared_ptr<T> widget) {
    // The widget still belongs to its window while hidden; the zero positions and empty texts
    // given at creation are placeholders until a form uses it.
    widget->visible = 0;
    return widget;
}

void buildoptions() {
    Tgui* p = startwindow(edoptionswin, 441, 155, 5);
    Tgui_lbl::Create(p, colon(442), 16, 32);
    // The boxes are created without the current settings; whoever opens the window has to put
    // those in. edsavecfg() writes a box's state as soon as the box exists, and the setting itself
    // only while the pointer is null.
    edoptminimap = Tgui_chk::Create(p, langtexts[443], 100, 32); // 443 "Minimap"
    edoptgrid = Tgui_chk::Create(p, langtexts[444], 100, 52); // 444 "Grid"
    edoptshadows = Tgui_chk::Create(p, langtexts[445], 100, 72); // 445 "Shadows"
    edoptentities = Tgui_chk::Create(p, langtexts[446], 100, 92); // 446 "Entities"
    edoptentgfx = Tgui_chk::Create(p, langtexts[447], 100, 112); // 447 "Entity images"
    edoptok = button(p, 30, 74, 164);
    edoptcancel = button(p, 27, 184, 164);
}

void buildbrowser() {
    Tgui* p = startwindow(browsewin, 448, 155, 5);
    browselist = Tgui_list::Create(p, 16, 25, 448, 379);
    browsename = Tgui_in::Create(p, 16, 409, 448, 20);
    // edsavedialog() replaces this caption and the window's title in place, and they stay replaced
    // until the next build. Code that opens the browser for another purpose has to set both.
    browseok = button(p, 30, 259, 434);
    browsecancel = button(p, 27, 364, 434);
}

void buildmapsettings() {
    Tgui* p = startwindow(mapsetwin, 449, 155, 5);
    Tgui_lbl::Create(p, colon(450), 16, 32);
    mapsetwidth = Tgui_in::Create(p, 216, 32, 50, 20);
    Tgui_lbl::Create(p, "x", 267, 32);
    mapsetheight = Tgui_in::Create(p, 276, 32, 50, 20);
    Tgui_lbl::Create(p, colon(451), 16, 57);
    mapsettileset = Tgui_in::Create(p, 216, 57, 200, 20);
    Tgui_lbl::Create(p, colon(452), 16, 102);
    mapsetbackimg = Tgui_in::Create(p, 216, 102, 200, 20);
    mapsetbackclear = Tgui_ibtn::Create(p, 421, 102, 0, langtexts[453]); // 453 "Remove the background image"
    Tgui_lbl::Create(p, colon(454), 16, 127);
    mapsetbackcolor = Tgui_col::Create(p, 216, 127, 110, 20);
    Tgui_lbl::Create(p, colon(455), 16, 152);
    mapsetscrollx = Tgui_in::Create(p, 216, 152, 50, 20);
    Tgui_lbl::Create(p, "x", 267, 152);
    mapsetscrolly = Tgui_in::Create(p, 276, 152, 50, 20);
    Tgui_lbl::Create(p, colon(456), 16, 177);
    mapsetscrolltile = Tgui_chk::Create(p, langtexts[457], 216, 180); // 457 "Background moves with the map"
    // Its text is squeezed within the window's inner edge, where the buttons end.
    mapsetscrolltile->w = mapsetwin.w - 16 - 216;
    mapsetok = button(p, 30, 259, 214);
    mapsetcancel = button(p, 27, 364, 214);
}

void buildtileprops() {
    Tgui* p = startwindow(tilepropwin, 458, 155, 5);
    tilepropprev = Tgui_btn::Create(p, "<", 16, 32, 20, 32);
    tilepropimage = Tgui_img::Create(p, tilesetimg, 41, 32, "");
    tilepropnext = Tgui_btn::Create(p, ">", 78, 32, 20, 32);
    tilepropnumber = Tgui_lbl::Create(p, langtexts[459], 108, 38); // 459 "Tile"
    std::vector<std::string> modes;
    // The options follow the order of tilemodeentries, so an option's position is an index into
    // that array and not the mode code itself.
    for (int code : tilemodeentries) modes.push_back(tilemodename(code));
    tilepropmode = Tgui_opt::Create(p, modes, 16, 74);
    tilepropclose = button(p, 31, 364, 434);
    tilepropsave = button(p, 460, 16, 409, 250);
    tilepropload = button(p, 461, 16, 434, 250);
}

void buildentityprops() {
    Tgui* p = startwindow(entpropwin, 462, 155, 5);
    entpropcoords = Tgui_lbl::Create(p, langline(463, {"X", "Y"}), 16, 32); // 463 "Position $1, $2"
    // A long type name at far coordinates is squeezed short of the rows at 216.
    entpropcoords->w = 190;
    Tgui_lbl::Create(p, colon(199), 16, 57);
    entpropname = Tgui_in::Create(p, 91, 57, 100, 20);
    Tgui_lbl::Create(p, colon(464), 16, 82);
    entproptrigger = Tgui_in::Create(p, 91, 82, 100, 20);
    entproprotlabel = Tgui_lbl::Create(p, colon(465), 16, 107);
    entproprot = Tgui_rot::Create(p, 91, 107);
    entpropok = button(p, 30, 259, 434);
    entpropcancel = button(p, 27, 364, 434);
    entpropdelete = button(p, 33, 16, 434);
    // The loops go by reference because each one stores the new widget in its array element; a
    // copy would leave the global pointers as they were.
    for (auto& l : entproplabels) l = pooled(Tgui_lbl::Create(p, "", 0, 0));
    for (auto& in : entpropinputs) in = pooled(Tgui_in::Create(p, 0, 0, 100, 20));
    for (auto& o : entpropoptions) o = pooled(Tgui_opt::Create(p, {""}, 0, 0));
    for (auto& c : entpropchecks) c = pooled(Tgui_chk::Create(p, "", 0, 0));
    for (auto& c : entpropcombos) c = pooled(Tgui_combo::Create(p, {""}, 0, 0, 0));
    entpropcolor = pooled(Tgui_col::Create(p, 216, 127, 110, 20));
    entpropimage = pooled(Tgui_img::Create(p, nullptr, 0, 0, ""));
}

void buildshift() {
    Tgui* p = startwindow(shiftwin, 466, 155, 5);
    // The four buttons form a cross: left spans 16 to 116 and right 126 to 226, with up and down
    // centred between them at 71 to 171.
    shiftup = button(p, 467, 71, 32);
    shiftdown = button(p, 468, 71, 82);
    shiftleft = button(p, 469, 16, 57);
    shiftright = button(p, 470, 126, 57);
}

void buildcolor() {
    Tgui* p = startwindow(colorwin, 471, 95, 144);
    for (int i = 0; i < 3; ++i) {
        const float y = float(32 + 20 * i);
        // The captions are taken as 472 + i, so the entries 472 to 474 must stay together and in
        // the order of the colour parts that the sliders stand for.
        Tgui_lbl::Create(p, colon(472 + i), 66, y);
        colorvalues[size_t(i)] = Tgui_lbl::Create(p, "0", 126, y);
        auto& bar = colorsliders[size_t(i)];
        bar = Tgui_hscr::Create(p, 165, y, 270);
        // The slider's range ends at the highest value of a colour part, so its position can be
        // used as the value without scaling.
        bar->maxscr = colormax;
    }
    colorpreview = Tgui_col::Create(p, 16, 32, 45, 60);
    for (int i = 0; i < 16; ++i) {
        // Two rows of eight: swatch 10 is in column 2, row 1, so it lies at x = 16 + 106 = 122 and
        // y = 102 + 25 = 127.
        const int column = i % 8, row = i / 8;
        auto& swatch = colorswatches[size_t(i)];
        swatch = Tgui_col::Create(p, float(16 + 53 * column), float(102 + 25 * row), 48, 20);
        swatch->r = swatchcolors[size_t(i)][0];
        swatch->g = swatchcolors[size_t(i)][1];
        swatch->b = swatchcolors[size_t(i)][2];
    }
    colorok = button(p, 30, 230, 157);
    colorcancel = button(p, 27, 335, 157);
}

void buildblend() {
    Tgui* p = startwindow(blendwin, 475, 283, 158);
    constexpr std::array<int, 9> icons = {20, 15, 21, 18, 0, 16, 23, 17, 22};
    // Index i is row * 3 + column, and icon, tooltip text and position all follow from it. For i =
    // 5 that is column 2, row 1: x = 87, y = 54, icon 16 and text 481. The entries 476 to 484 must
    // therefore keep their order, and so must the icons.
    for (int i = 0; i < 9; ++i)
        blenddirs[size_t(i)] = Tgui_ibtn::Create(p, float(43 + 22 * (i % 3)), float(32 + 22 * (i / 3)),
                                                 icons[size_t(i)], langtexts[size_t(476 + i)]);
    blendtype = Tgui_combo::Create(p, langtext(485), 5, 105, 140); // 485 "Soft|Hard|Wide|Noisy|Jagged"
    blendtype->setid(0);
    blendok = Tgui_btn::Create(p, langtexts[lang_ok], 5, float(blendwin.h - 36), 68, 20);
    blendcancel = Tgui_btn::Create(p, langtexts[lang_cancel], 77, float(blendwin.h - 36), 68, 20);
}

} // namespace

// With eight swatches to a row, each colour from column 1 on has its brighter form directly below
// it, such as 128, 0, 0 at index 2 above 255, 0, 0 at index 10. Column 0 pairs black with white.
const std::array<std::array<int, 3>, 16> swatchcolors = {{{0, 0, 0},
                                                          {128, 128, 128},
                                                          {128, 0, 0},
                                                          {128, 128, 0},
                                                          {0, 128, 0},
                                                          {0, 128, 128},
                                                          {0, 0, 128},
                                                          {128, 0, 128},
                                                          {255, 255, 255},
                                                          {192, 192, 192},
                                                          {255, 0, 0},
                                                          {255, 255, 0},
                                                          {0, 255, 0},
                                                          {0, 255, 255},
                                                          {0, 0, 255},
                                                          {255, 0, 255}}};

void initdialogs() {
    // A rebuild replaces the fields a picker may be editing.
    colortarget.reset();
    // Captions are copied from the language texts while building, so a change of language shows
    // only after another call. The new widgets start blank: typed text, check states and
    // selections are not carried over.
    buildoptions();
    buildbrowser();
    buildmapsettings();
    buildtileprops();
    buildentityprops();
    buildshift();
    buildcolor();
    buildblend();
}

void edopenwindow(Tgui_win& window) {
    // A window that is already open is only raised, so asking for it twice does not open it again.
    if (window.visible == 0)
        window.open(0, 0);
    else
        window.tofront();
}

void edmessage(int title, const std::vector<std::string>& lines) {
    // The single button goes in the last argument and the one before it stays empty, which is
    // where edquestion() puts "Yes".
    msgbox(langtexts[size_t(title)], lines, "", langtexts[lang_ok]);
}

void edquestion(int title, int text) {
    msgbox(langtexts[size_t(title)], langtext(text), langtexts[28], langtexts[lang_no]); // 28 "Yes"
}

bool edmsgboxtitled(int title) {
    // The title text is the only mark of which question is open. Questions that must be told apart
    // need different titles, and the comparison uses the texts of the current language.
    return msgboxwin && msgboxwin->title == langtexts[size_t(title)];
}

Te* ededited() {
    const std::shared_ptr<Te> e = edediting.lock();
    // The lock succeeds as long as anything still owns the entity, even after it has left the
    // map's list, so membership is tested as well. The local share ends on return: use the pointer
    // at once and do not store it.
    if (!e || !entlist.share(e.get())) return nullptr;
    return e.get();
}

bool dialogclick(const Tgui* w) {
    if (!w) return false;
    // The first handler that accepts the widget ends the search, so the later ones do not see that
    // click. The message box is asked last.
    return filedialogclick(w) || tiledialogclick(w) || msgboxanswer(w);
}

void dialogedit() {
    if (!guifocus) return;
    if (browseonfocus(guifocus.get())) {
        // When the browser has used the focus, the event is cleared and the keyboard released, so
        // that the same event is not acted on again.
        guievent = guiev_none;
        setguievent(nullptr);
    }
}

void dialogclosed(const Tgui_win& window) {
    // The tile properties are the one dialog here with work to do on closing; the others need no
    // case.
    if (&window == &tilepropwin) tilepropsclosed();
}

void resetdialogs() {
    // A widget is owned both by its window and by its global pointer, so both must let go before
    // it is destroyed. A new widget pointer therefore belongs in the list below.
    for (Tgui_win* win : dialogwindows()) win->childs.clear();
    clearvalues(edoptminimap, edoptgrid, edoptshadows, edoptentities, edoptentgfx, edoptok, edoptcancel,
                browselist, browsename, browseok, browsecancel, mapsetwidth, mapsetheight, mapsettileset,
                mapsetbackimg, mapsetscrollx, mapsetscrolly, mapsetbackclear, mapsetbackcolor,
                mapsetscrolltile, mapsetok, mapsetcancel, tilepropprev, tilepropnext, tilepropclose,
                tilepropsave, tilepropload, tilepropimage, tilepropnumber, tilepropmode, entpropcoords,
                entproprotlabel, entpropname, entproptrigger, entproprot, entpropok, entpropcancel,
                entpropdelete, entproplabels, entpropinputs, entpropoptions, entpropchecks, entpropcombos,
                entpropcolor, entpropimage, edediting, colorvalues, colorsliders, colorpreview, colorswatches,
                colorok, colorcancel, colortarget, shiftup, shiftdown, shiftleft, shiftright, blenddirs,
                blendtype, blendok, blendcancel);
}
// Objects in one source file are constructed from top to bottom, so the windows and pointers that
// resetdialogs() touches exist before it is registered.
const resetat registereddialogs(resetstage::console, resetdialogs);

} // namespace fw
