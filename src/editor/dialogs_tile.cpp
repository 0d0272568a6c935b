// The dialogs that act on tiles and entities: tile properties, entity
// properties, the colour picker, the shift dialog and the tile blend, and
// what they refresh in every editor frame.
#include "base/npchealth.h"
#include "base/text.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "editor/dialogs.h"
#include "editor/dialogs_internal.h"
#include "editor/editor.h"
#include "editor/edtools.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/maprefresh.h"
#include "world/resources.h"
#include "world/tilefx.h"
#include "world/tiles.h"

#include <algorithm>

namespace fw {

namespace {

template <class T, size_t N> int indexof(const Tgui* w, const std::array<std::shared_ptr<T>, N>& widgets) {
    for (size_t i = 0; i < N; ++i)
        if (is(w, widgets[i])) return int(i);
    return -1;
}

// The frame of the decal picture that the text names: a whole number from
// 0 below the picture's frame count, else -1.
int decalframe(const std::string& text) {
    // The limit of nine digits keeps the number within an int, and the digit test below turns away
    // signs and spaces. With 40 frames, "39" gives 39 while "40" gives -1.
    if (!decals || text.empty() || text.size() > 9) return -1;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    const int n = toint(text);
    return n < decals->frames() ? n : -1;
}

void refreshnear(int x, int y) {
    refreshtiles(1, 1, 1, x - 1, y - 1, x + 1, y + 1);
}

// An entity that has left the map since the form was filled is skipped, and the dialog just
// closes. Otherwise the form is stored first, so that setup and the refreshes after it work from
// the new values.
void entityok() {
    Te* e = ededited();
    if (e) {
        edentityprops(e, 1);
        e->setup(0);
        Tres::freeunused();
        refreshnear(e->x, e->y);
        if (cfg::editor_minimap == 1) edminimap();
        Ted_tr::update();
        updatelights();
    }
    entpropwin.close(1);
}

// Blend OK: the chosen direction (none for the centre button or no
// button) onto the tile the tile menu was opened on.
void blendok_click() {
    const int x = edtilemenux, y = edtilemenuy;
    blendwin.close(1);
    // The position was noted when the tile menu opened, and the dialog is not modal, so it is
    // checked again before `at` is used on it.
    if (inmap(x, y) == 0 || !mapmod.inside(x, y)) return;
    int button = -1;
    for (int i = 0; i < 9 && button < 0; ++i)
        if (blenddirs[size_t(i)] && blenddirs[size_t(i)]->sel != 0) button = i;
    // Buttons count row by row, directions clockwise from up: button 5, right of the centre, gives
    // direction 2.
    const int code = button < 0 ? -1 : blendbuttoncode[size_t(button)];
    uint8_t& modifier = mapmod.at(x, y);
    if (code < 0) {
        // Only the modifier changes here. A display record stays behind, which is why
        // edblenddialog tests the kind bits before it reads one.
        modifier = uint8_t(modifier & ~modkind_blend);
    } else {
        // 188 is binary 10111100: the brightness in bits 2 to 5 stays, while the rotation in bits
        // 0 and 1 and the old bit 6 go. A modifier of 23 (brightness step 5, rotation 3) becomes
        // 20 before the blend kind is added.
        modifier = uint8_t((modifier & 188) + modkind_blend);
        const int type = std::max(0, blendtype ? blendtype->selid() : 0);
        auto& record = mapdisplay.at(x, y);
        if (!record) record = std::make_shared<Tmap_d>();
        // One byte holds both choices: direction 3 of type 2 is stored as 19, and edblenddialog
        // gets them back as 19 % 8 = 3 and 19 / 8 = 2.
        record->frame = uint8_t(code + 8 * type);
        Ttileblend::ini(0);
    }
    // A brush holding the same tile as the changed square takes over its new modifier.
    if (sbtilelist && sbtilelist->sel == mapframe.at(x, y)) sbtilelist->modifier = modifier;
}

// Only the sliders move; the numbers and the preview follow in colorrefresh.
void colorswatch(int i) {
    for (int c = 0; c < 3; ++c) colorsliders[size_t(c)]->scr = swatchcolors[size_t(i)][size_t(c)];
}

int sliderval(int c) {
    const auto& bar = colorsliders[size_t(c)];
    return bar ? std::clamp(bar->scr, 0, colormax) : 0;
}

// The field changes only here, so cancelling has nothing to undo.
void colorokclick() {
    if (colortarget) {
        colortarget->r = sliderval(0);
        colortarget->g = sliderval(1);
        colortarget->b = sliderval(2);
    }
    colorwin.close(1);
}

// The first combo of an NPC's form chooses its kind: the health input
// takes that kind's health.
void npckindchosen() {
    const Te* e = ededited();
    if (!e || e->typ != ent_env_npc || !entpropinputs[0]) return;
    // List entries count from 0 and kinds from 1. An id of -1 becomes kind 0, which the range test
    // refuses.
    const int kind = entpropcombos[0]->selid() + 1;
    if (kind < 1 || kind >= int(npchealth.size())) return;
    entpropinputs[0]->txt = itos(npchealth[size_t(kind)]);
}

bool entitydialogclick(const Tgui* w) {
    if (is(w, entpropok)) {
        entityok();
    } else if (is(w, entpropcancel)) {
        entpropwin.close(1);
    } else if (is(w, entpropdelete)) {
        // Nothing is deleted yet: msgboxanswer knows the question by title 500 and calls
        // deleteeditedentity on yes.
        edquestion(500, 500);
    } else if (is(w, entpropcolor)) {
        edcolorpicker(entpropcolor);
    } else if (is(w, entpropcombos[0])) {
        npckindchosen();
    } else {
        return false;
    }
    return true;
}

bool tilepropclick(const Tgui* w) {
    const int tile = sbtilelist ? sbtilelist->sel : 0;
    if (is(w, tilepropprev)) {
        if (tile > 0) edtilemodeshow(tile - 1);
    } else if (is(w, tilepropnext)) {
        // The last step goes from tilecount - 1 to tilecount, so tilecount itself can be shown.
        if (tile < tilecount) edtilemodeshow(tile + 1);
    } else if (is(w, tilepropmode)) {
        // The chosen mode must be stored before the dialog is filled again, or the refill would
        // replace the choice.
        edtilemodeset(tile);
        edtilemodeshow(tile);
    } else if (is(w, tilepropclose)) {
        tilepropwin.close(1);
        tilepropsclosed();
    } else if (is(w, tilepropsave)) {
        edquestion(498, 508);
    } else if (is(w, tilepropload)) {
        edquestion(499, 509);
    } else {
        return false;
    }
    return true;
}

bool colorclick(const Tgui* w) {
    if (is(w, colorok)) {
        colorokclick();
    } else if (is(w, colorcancel)) {
        colorwin.close(1);
    } else if (const int i = indexof(w, colorswatches); i >= 0) {
        colorswatch(i);
    } else {
        return false;
    }
    return true;
}

bool shiftblendclick(const Tgui* w) {
    if (is(w, shiftup)) {
        edshift(0, -1);
    } else if (is(w, shiftdown)) {
        edshift(0, 1);
    } else if (is(w, shiftleft)) {
        edshift(-1, 0);
    } else if (is(w, shiftright)) {
        edshift(1, 0);
    } else if (const int i = indexof(w, blenddirs); i >= 0) {
        // edtool takes the button's place in the grid, 0 to 8, not the direction code.
        edtool(i);
    } else if (is(w, blendok)) {
        blendok_click();
    } else if (is(w, blendcancel)) {
        blendwin.close(1);
    } else {
        return false;
    }
    return true;
}

// While the blend tool is chosen the blend dialog stays docked and open
// beside the sidebar; otherwise a docked dialog goes away quietly.
void dockblend() {
    // The sign of the window's y tells the two uses apart: below 0 it is docked, above 0 it was
    // opened freely from the tile menu. A free dialog is docked once the tool is chosen, but is
    // left open when the tool is not.
    const bool blendtool = edtab() == 2 && sbtooloption && sbtooloption->sel == 3;
    if (blendtool) {
        if (blendwin.visible == 0 || blendwin.y > 0) {
            edsidebar(sidebar_docked);
            blendwin.open(0, 0);
        }
    } else if (blendwin.visible != 0 && blendwin.y < 0) {
        blendwin.close(0);
    }
}

// Runs every frame, so the picture follows the text as it is typed and is hidden while the text
// names no frame.
void decalpreview() {
    if (entpropwin.visible == 0 || !entpropimage) return;
    const Te* e = ededited();
    if (!e || e->typ != ent_env_decal) return;
    const int frame = entpropinputs[0] ? decalframe(entpropinputs[0]->txt) : -1;
    entpropimage->visible = frame >= 0 ? 1 : 0;
    if (frame < 0) return;
    entpropimage->img = decals;
    entpropimage->frame = frame;
}

void colorrefresh() {
    if (colorwin.visible == 0 || !colorpreview) return;
    for (int c = 0; c < 3; ++c)
        if (colorvalues[size_t(c)]) colorvalues[size_t(c)]->title = itos(sliderval(c));
    colorpreview->r = sliderval(0);
    colorpreview->g = sliderval(1);
    colorpreview->b = sliderval(2);
}

} // namespace

// The chain stops at the first handler that knows the widget, so one click acts once.
bool tiledialogclick(const Tgui* w) {
    return tilepropclick(w) || entitydialogclick(w) || colorclick(w) || shiftblendclick(w);
}

void tilepropsclosed() {
    refreshtiles(1, 1, 1, -1, -1, -1, -1);
    edminimap();
}

void deleteeditedentity() {
    // Only the entity the dialog was filled from: another one placed on its
    // tile since is not what the question asked about.
    if (const Te* e = ededited()) {
        // The position is copied because `e` may not be read after the entity is freed.
        const int x = e->x, y = e->y;
        if (Te::get(x, y) == e) {
            Te::free(x, y);
            refreshnear(x, y);
            if (cfg::editor_minimap == 1) edminimap();
        }
    }
    edediting.reset();
    entpropwin.close(1);
    if (msgboxwin) msgboxwin->close(1);
}

void edentitydialog(Te& entity) {
    edentityprops(&entity, 0);
    // The weak reference does not keep the entity alive, so the handlers ask ededited for it each
    // time.
    edediting = entlist.share(&entity);
    edopenwindow(entpropwin);
}

void edblenddialog() {
    const int x = edtilemenux, y = edtilemenuy;
    if (inmap(x, y) == 0) return;
    // The centre button is the starting choice; a tile that already has a blend replaces it below
    // with its own direction and type.
    edtool(4);
    const uint8_t modifier = mapmod.get(x, y);
    const std::shared_ptr<Tmap_d> record = mapdisplay.get(x, y);
    if ((modifier & modkind) == modkind_blend && record) {
        edtool(blendcodebutton[size_t(record->frame % 8)]);
        if (blendtype) blendtype->setid(record->frame / 8);
    }
    edsidebar(sidebar_free);
    edopenwindow(blendwin);
}

void edcolorpicker(const std::shared_ptr<Tgui_col>& field) {
    if (!field) return;
    colortarget = field;
    const std::array<int, 3> rgb = {field->r, field->g, field->b};
    // The sliders hold the colour being edited, so they take the field's values before the window
    // opens.
    for (int c = 0; c < 3; ++c)
        if (colorsliders[size_t(c)]) colorsliders[size_t(c)]->scr = std::clamp(rgb[size_t(c)], 0, colormax);
    colorwin.open(1, 0);
}

// The editor's frame calls this after drawing the GUI and handling its event, so what is set here
// shows in the next frame's drawing.
void eddialogs() {
    dockblend();
    decalpreview();
    colorrefresh();
}

} // namespace fw
