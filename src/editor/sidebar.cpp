// The editor's sidebar: file and map buttons, tab and mode buttons, and the
// three tab pages (the tile palette, the entity types, the tools).
#include "editor/editor.h"

#include "base/reset.h"
#include "base/text.h"
#include "core/lang.h"
#include "editor/dialogs.h"
#include "world/entities.h"

#include <array>

namespace fw {

// Builds the editor's sidebar, shows one of its three tab pages at a time and turns clicks on its
// widgets into state changes. initsidebar creates the widgets as children of sidebarwin, with
// shared pointers to them kept at file level. sidebarclick compares a clicked widget with those
// pointers and passes the click to sidebartab, sidebarmode or entityfilter, changes the brush
// modifier itself, or hands it to the dialogs. The chosen tab and mode are stored nowhere else:
// edtab and edmode read them back from the sel fields of the buttons.
Tgui_win sidebarwin("sidebar", 0, -32, 152, 528);
std::shared_ptr<Tgui_ibtn> sbnew, sbopen, sbsave, sbmapsettings, sboptions, sbquit;
std::shared_ptr<Tgui_ibtn> sbtiles, sbentities, sbtools, sbpaint, sbrect, sbfill;
// Holds the brush as well as the palette: painting takes the tile from sel, the modifier byte from
// modifier and the blend record from data.
std::shared_ptr<Tgui_tilelist> sbtilelist;
std::shared_ptr<Tgui_btn> sbtileprops;
std::shared_ptr<Tgui_ibtn> sbrotation;
std::shared_ptr<Tgui_btn> sbbrightness;
std::shared_ptr<Tgui_combo> sbentcategory;
std::shared_ptr<Tgui_list> sbentlist;
std::shared_ptr<Tgui_opt> sbtooloption;
std::shared_ptr<Tgui_combo> sbexportscale;
std::shared_ptr<Tgui_btn> sbexport, sbshiftmap;

namespace {

// The export scale chosen when the sidebar is built.
constexpr int defaultexportscale = 2;

// A null widget is skipped, so pages can be switched even while widgets do not exist.
void show(const std::shared_ptr<Tgui>& widget, bool on) {
    if (widget) widget->visible = on ? 1 : 0;
}

// A button that does not exist counts as not selected, so edtab and edmode give -1 before the
// sidebar is built.
int selof(const std::shared_ptr<Tgui_ibtn>& button) {
    return button && button->sel != 0 ? 1 : 0;
}

// The lower-cased first `n` letters of a text.
std::string head(const std::string& text, int n) {
    return lower(left(text, n));
}

} // namespace

int edtab() {
    if (selof(sbtiles)) return 0;
    if (selof(sbentities)) return 1;
    if (selof(sbtools)) return 2;
    return -1;
}

int edmode() {
    if (selof(sbpaint)) return 0;
    if (selof(sbrect)) return 1;
    if (selof(sbfill)) return 2;
    return -1;
}

// Can run again: the old children are dropped first, and each pointer is then overwritten with a
// new widget. The three pages overlap from y 90 downwards, which is why sidebartab has to hide
// them before use.
int initsidebar() {
    // Must come before the clear, while the list still holds the old children to compare with the
    // focus.
    for (const auto& child : sidebarwin.childs)
        if (child == guifocus) setguievent(nullptr);
    sidebarwin.childs.clear();
    sidebarwin.title = "sidebar";
    sidebarwin.xbutton = 0;
    sidebarwin.moveable = 0;
    Tgui* p = &sidebarwin;

    sbnew = Tgui_ibtn::Create(p, 5, 39, 1, langtexts[421]); // 421 "New Map"
    sbopen = Tgui_ibtn::Create(p, 27, 39, 2, langtexts[422]); // 422 "Open Map"
    sbsave = Tgui_ibtn::Create(p, 49, 39, 3, langtexts[423]); // 423 "Save Map"
    sbmapsettings = Tgui_ibtn::Create(p, 83, 39, 4, langtexts[424]); // 424 "Map Properties"
    sboptions = Tgui_ibtn::Create(p, 105, 39, 10, langtexts[425]); // 425 "Editor Options"
    sbquit = Tgui_ibtn::Create(p, 127, 39, 0, langtexts[426]); // 426 "Leave Editor"
    sbtiles = Tgui_ibtn::Create(p, 5, 64, 8, langtexts[427]); // 427 "Tiles"
    sbentities = Tgui_ibtn::Create(p, 27, 64, 9, langtexts[428]); // 428 "Entities"
    sbtools = Tgui_ibtn::Create(p, 49, 64, 4, langtexts[429]); // 429 "Tools"
    sbpaint = Tgui_ibtn::Create(p, 83, 64, 5, langtexts[430]); // 430 "Paint"
    sbrect = Tgui_ibtn::Create(p, 105, 64, 6, langtexts[431]); // 431 "Rectangle"
    sbfill = Tgui_ibtn::Create(p, 127, 64, 7, langtexts[432]); // 432 "Fill"
    sbtilelist = Tgui_tilelist::Create(p, 5, 90, 5, 15);
    // Reads edpulse at each call, so the palette follows the running value and not the one at
    // creation.
    sbtilelist->pulse = [] { return edpulse; };
    // 433 "All|Info|Environment|Generators|Functions|Tri..."
    sbentcategory = Tgui_combo::Create(p, langtext(433), 5, 90, 142);
    sbentlist = Tgui_list::Create(p, 5, 115, 142, 377);
    sbtileprops = Tgui_btn::Create(p, langtexts[434], 5, 469, 142, 17); // 434 "Tile Properties"
    sbrotation = Tgui_ibtn::Create(p, 5, 488, 15, langtexts[435]); // 435 "Rotate brush"
    sbbrightness = Tgui_btn::Create(p, langline(436, {"100"}), 27, 488, 60, 20); // 436 "$1%"
    sbtooloption = Tgui_opt::Create(p, langtext(437), 5, 90); // 437 "Distance|Path length|Path search|Blend"
    // 438 "Image 100%|Image 50%|Image 25%|Image 12.5%|Im..."
    sbexportscale = Tgui_combo::Create(p, langtext(438), 5, 197, 142);
    sbexportscale->setid(defaultexportscale);
    sbexport = Tgui_btn::Create(p, langtexts[439], 5, 222, 142, 20); // 439 "Export"
    sbshiftmap = Tgui_btn::Create(p, langtexts[440], 5, 257, 142, 20); // 440 "Shift Map"
    // No tab is chosen until the editor is entered.
    sidebartab(-1);
    initdialogs();
    return 0;
}

// A tab outside 0 to 2 hides all pages and leaves no tab button selected. The paint mode buttons
// are hidden with the tile page but keep their sel, so the mode survives a change of tab.
void sidebartab(int tab) {
    for (const auto& b : {sbtiles, sbentities, sbtools})
        if (b) b->sel = 0;
    const std::array<std::shared_ptr<Tgui>, 4> tiles = {sbpaint, sbrect, sbfill, sbtilelist};
    const std::array<std::shared_ptr<Tgui>, 3> tilebuttons = {sbtileprops, sbrotation, sbbrightness};
    const std::array<std::shared_ptr<Tgui>, 2> entities = {sbentcategory, sbentlist};
    const std::array<std::shared_ptr<Tgui>, 4> tools = {sbtooloption, sbexportscale, sbexport, sbshiftmap};
    // The inner lambda is generic because the widget arrays differ in length and so in type.
    auto page = [&](bool on) {
        return [on](const auto& widgets) {
            for (const auto& w : widgets) show(w, on);
        };
    };
    // The scroll bars are widgets of their own, so hiding a list is not enough; each bar is
    // switched along with it.
    auto bars = [&](bool tileson, bool entitieson) {
        if (sbtilelist) show(sbtilelist->vscr, tileson);
        if (sbentlist) show(sbentlist->vscr, entitieson);
    };
    page(tab == 0)(tiles);
    page(tab == 0)(tilebuttons);
    page(tab == 1)(entities);
    page(tab == 2)(tools);
    bars(tab == 0, tab == 1);
    if (tab == 0 && sbtiles) sbtiles->sel = 1;
    if (tab == 1 && sbentities) sbentities->sel = 1;
    if (tab == 2 && sbtools) sbtools->sel = 1;
}

// Selects exactly one of the three modes; a number out of range leaves the current choice alone.
void sidebarmode(int mode) {
    if (mode < 0 || mode > 2) return;
    const std::array<std::shared_ptr<Tgui_ibtn>, 3> modes = {sbpaint, sbrect, sbfill};
    for (int i = 0; i < 3; ++i)
        if (modes[size_t(i)]) modes[size_t(i)]->sel = i == mode ? 1 : 0;
}

void entityfilter(const std::string& category) {
    if (!sbentlist) return;
    std::vector<std::string>& list = sbentlist->list;
    list.clear();
    // 433 "All|Info|Environment|Generators|Functions|Tri..."
    const std::vector<std::string> all = langtext(433);
    // The first entry stands for all categories. Names are then grouped in the order of the
    // prefixes below, and a name with none of them is not listed.
    if (category == all.front()) {
        for (const char* prefix : {"inf", "env", "gen", "fun", "tri"})
            for (const std::string& name : entname)
                if (!name.empty() && head(name, 3) == prefix) list.push_back(name);
    } else {
        // Matches on the first three letters without regard to case: "Generators" gives "gen". The
        // key's real length is used, so a shorter category compares fewer letters.
        const std::string key = head(category, 3);
        const int n = int(key.size());
        for (const std::string& name : entname)
            if (!name.empty() && head(name, n) == key) list.push_back(name);
    }
    // The selection is the name itself, not an index; with no match it becomes empty.
    sbentlist->sel = list.empty() ? std::string() : list.front();
    if (sbentlist->vscr) {
        // The new list starts at its top, since the old scroll position belonged to other content.
        sbentlist->vscr->scr = 0;
        sbentlist->vscr->maxscr = int(list.size());
    }
}

// Returns true when the click was handled here or by the dialogs, false for null or a foreign
// widget.
bool sidebarclick(const Tgui* w) {
    if (!w) return false;
    auto is = [w](const auto& widget) { return widget && widget.get() == w; };
    if (is(sbquit)) {
        edquitquestion();
    } else if (is(sbtiles) || is(sbentities) || is(sbtools)) {
        sidebartab(is(sbtiles) ? 0 : is(sbentities) ? 1 : 2);
        edpickmode = 0;
    } else if (is(sbpaint) || is(sbrect) || is(sbfill)) {
        sidebarmode(is(sbpaint) ? 0 : is(sbrect) ? 1 : 2);
        edpickmode = 0;
    } else if (is(sbtooloption)) {
        // Tool options are stored from 100 upwards, so option 2 gives 102, while 0 means no
        // picking.
        edpickmode = 100 + sbtooloption->sel;
        edtooldrag = 0;
    } else if (is(sbentcategory)) {
        entityfilter(sbentcategory->title);
    } else if (is(sbrotation)) {
        uint8_t& m = sbtilelist->modifier;
        // The low two bits hold the rotation and wrap from 3 to 0; the other bits stay. A modifier
        // of 7 becomes 4.
        m = uint8_t((m & ~3) | ((m + 1) & 3));
    } else if (is(sbbrightness)) {
        uint8_t& m = sbtilelist->modifier;
        // Bits 2 to 5 hold the brightness step, which runs from 0 to 9 and then starts over. With
        // 0x25 the step is 9, so it returns to 0 and 0x01 remains; 0x05 goes from step 1 to 2 and
        // becomes 0x09.
        const int step = (m >> 2) & 15;
        m = uint8_t((m & ~0x3C) | ((step >= 9 ? 0 : step + 1) << 2));
    } else if (dialogsidebarclick(w)) {
        // A button that opens a dialog or acts through one.
    } else {
        return false;
    }
    return true;
}

// The window's child list and these pointers both own the widgets, so both must be cleared to
// release them. A new widget pointer belongs in this list too.
void resetsidebar() {
    sidebarwin.childs.clear();
    clearvalues(sbnew, sbopen, sbsave, sbmapsettings, sboptions, sbquit, sbtiles, sbentities, sbtools, sbpaint,
                sbrect, sbfill, sbtilelist, sbtileprops, sbrotation, sbbrightness, sbentcategory, sbentlist,
                sbtooloption, sbexportscale, sbexport, sbshiftmap);
}
const resetat registeredsidebar(resetstage::console, resetsidebar);

} // namespace fw
