// The editor's general dialogs: options, the file browser by its purposes,
// map settings, the export of the tools tab, and the answers to the
// questions of the message box.
#include "base/text.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "editor/dialogs.h"
#include "editor/dialogs_internal.h"
#include "editor/editor.h"
#include "editor/edtools.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "world/entities.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/maprefresh.h"
#include "world/tiles.h"

#include <array>

namespace fw {

namespace {

// The file the minimap export writes, in the program folder.
constexpr const char* minimapexportfile = "mapexport.png";
// The map export's scales by the entries 0 to 5 of the scale list.
constexpr std::array<float, 6> exportscales = {1.0f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f};

bool browsertitled(int entry) {
    return browsewin.title == langtexts[size_t(entry)];
}

// The browser opened for a purpose: its title and OK caption.
void openbrowser(const std::string& folder, const std::string& filter, int title, int okcaption) {
    edbrowse(folder, filter);
    browsewin.title = langtexts[size_t(title)];
    if (browseok) browseok->title = langtexts[size_t(okcaption)];
    edopenwindow(browsewin);
}

void savemapas(const std::string& name, int failtext) {
    if (savemap(name, "maps/") == 1) {
        edlastmap = name;
        mapname = name;
        if (msgboxwin && failtext != 0) msgboxwin->close(1);
        return;
    }
    if (failtext != 0)
        edmessage(34, langtext(failtext));
    else
        edmessage(34, {"Failed to save map!"});
}

void openmap(const std::string& name) {
    freemap();
    if (loadmap(name, "maps/") == 1) {
        edlastmap = name;
    } else {
        loadtileset(50, 50, eddefaulttileset);
        edmessage(34, langtext(491)); // 491 "The map could not be loaded!"
        edlastmap = "";
    }
    edminimap();
    Ted_tr::update();
}

void savemapok(const std::string& name) {
    const bool exists = files::filetype("maps/" + name + ".map") != files::nofile;
    if (name != edlastmap && exists)
        edquestion(493, 494);
    else
        savemapas(name, 0);
}

// A chosen file for the entity dialog's first input: an image, and for a
// sprite its size in the next two inputs.
void entityimageok(const std::string& path) {
    if (fileisimage(path) == 0) {
        edmessage(34, langtext(495)); // 495 "This file is not an image!"
        return;
    }
    if (entpropinputs[0]) entpropinputs[0]->txt = path;
    const Te* e = ededited();
    if (!e || e->typ != ent_env_sprite || files::filetype(path) != files::isfile) return;
    const gfx::ImageRef img = gfx::loadimage(path);
    if (!img) return;
    if (entpropinputs[1]) entpropinputs[1]->txt = itos(img->width());
    if (entpropinputs[2]) entpropinputs[2]->txt = itos(img->height());
}

void browseokclick() {
    const std::string name = browsename ? browsename->txt : std::string();
    const std::string path = edbrowsefolder + "/" + name;
    if (browsertitled(422)) {
        if (name.empty())
            edmessage(34, langtext(492)); // 492 "Please enter a name!"
        else
            openmap(name);
    } else if (browsertitled(423)) {
        if (name.empty())
            edmessage(34, langtext(492)); // 492 "Please enter a name!"
        else
            savemapok(name);
    } else if (browsertitled(512)) {
        entityimageok(path);
    } else if (browsertitled(513)) {
        if (fileissound(path) == 0)
            edmessage(34, langtext(496)); // 496 "This file is not a sound!"
        else if (entpropinputs[0])
            entpropinputs[0]->txt = path;
    } else if (browsertitled(514) || browsertitled(515)) {
        if (fileisimage(path) == 0)
            edmessage(34, langtext(495)); // 495 "This file is not an image!"
        else if (browsertitled(514) && mapsetbackimg)
            mapsetbackimg->txt = name;
        else if (mapsettileset)
            mapsettileset->txt = name;
    }
    browsewin.close(1);
}

void mapsetokclick() {
    const int w = toint(mapsetwidth->txt), h = toint(mapsetheight->txt);
    if (mapsetwin.title == langtexts[421]) { // 421 "New Map"
        loadingscreen(langtexts[lang_pleasewait], "");
        loadtileset(w, h, mapsettileset->txt);
        // The new map has no entities: no line may point at the old ones.
        Ted_tr::update();
        edapplysettings();
        edminimap();
        mapsetwin.close(1);
        edlastmap = "";
    } else if (mapsetwin.title == langtexts[424]) { // 424 "Map Properties"
        loadingscreen(langtexts[lang_pleasewait], "");
        edresize(w, h, 0);
        edtileset(mapsettileset->txt);
        edapplysettings();
        edminimap();
        mapsetwin.close(1);
    } else {
        mapsetwin.close(1);
    }
}

void optionsokclick() {
    edsavecfg();
    edloadcfg();
    edminimap();
    edoptionswin.close(1);
}

// The map settings dialog made ready for a new map or for this one.
void fillmapsettings(bool fresh) {
    edpickmode = 0;
    mapsetwin.title = langtexts[fresh ? 421 : 424];
    mapsetok->title = langtexts[lang_ok];
    mapsetwidth->txt = fresh ? "50" : itos(int64_t(mapwidth) + 1);
    mapsetheight->txt = fresh ? "50" : itos(int64_t(mapheight) + 1);
    mapsettileset->txt = fresh ? std::string(eddefaulttileset) : tileset;
    mapsetbackimg->txt = fresh ? std::string() : back_img;
    mapsetbackcolor->r = fresh ? 0 : back_rgb[0];
    mapsetbackcolor->g = fresh ? 0 : back_rgb[1];
    mapsetbackcolor->b = fresh ? 0 : back_rgb[2];
    mapsetscrollx->txt = fresh ? "0" : itos(back_scrollx);
    mapsetscrolly->txt = fresh ? "0" : itos(back_scrolly);
    mapsetscrolltile->state = fresh ? 0 : back_scrolltile;
    edopenwindow(mapsetwin);
}

void openoptions() {
    if (edoptionswin.visible != 0) {
        edoptionswin.tofront();
        return;
    }
    edloadcfg();
    edoptminimap->state = cfg::editor_minimap;
    edoptgrid->state = cfg::editor_grid;
    edoptshadows->state = cfg::editor_shadows;
    edoptentities->state = cfg::editor_entities;
    edoptentgfx->state = cfg::editor_entitygraphics;
    edoptionswin.open(0, 0);
}

void openmapbrowser() {
    edpickmode = 0;
    openbrowser("maps", "map", 422, 486);
    browsename->txt = mapname;
    browselist->selecttext(mapname);
}

} // namespace

bool filedialogclick(const Tgui* w) {
    if (is(w, edoptok)) {
        optionsokclick();
    } else if (is(w, edoptcancel)) {
        edoptionswin.close(1);
    } else if (is(w, browselist)) {
        browsename->txt = browselist->sel;
        edbrowsego(browselist->sel);
    } else if (is(w, browseok)) {
        browseokclick();
    } else if (is(w, browsecancel)) {
        browsewin.close(1);
    } else if (is(w, mapsetok)) {
        mapsetokclick();
    } else if (is(w, mapsetcancel)) {
        mapsetwin.close(1);
    } else if (is(w, mapsetbackcolor)) {
        edcolorpicker(mapsetbackcolor);
    } else if (is(w, mapsetbackclear)) {
        mapsetbackimg->txt = "";
    } else {
        return false;
    }
    return true;
}

bool browseonfocus(const Tgui* w) {
    if (is(w, mapsetbackimg)) {
        openbrowser("gfx/backgrounds", "[image]", 514, 516);
    } else if (is(w, mapsettileset)) {
        openbrowser("gfx/tiles", "[image]", 515, 516);
    } else if (is(w, entpropinputs[0])) {
        const Te* e = ededited();
        if (!e) return false;
        if (e->typ == ent_env_sprite || e->typ == ent_env_image)
            openbrowser("gfx", "[image]", 512, 516);
        else if (e->typ == ent_env_sound)
            openbrowser("sfx", "[sound]", 513, 516);
        else
            return false;
    } else {
        return false;
    }
    return true;
}

bool dialogsidebarclick(const Tgui* w) {
    if (is(w, sbnew)) {
        fillmapsettings(true);
    } else if (is(w, sbopen)) {
        openmapbrowser();
    } else if (is(w, sbsave)) {
        edsavedialog();
    } else if (is(w, sbmapsettings)) {
        fillmapsettings(false);
    } else if (is(w, sboptions)) {
        openoptions();
    } else if (is(w, sbtileprops)) {
        edtilemodeshow(sbtilelist->sel);
        edopenwindow(tilepropwin);
    } else if (is(w, sbtilelist)) {
        if (tilepropwin.visible != 0) {
            edtilemodeshow(sbtilelist->sel);
            tilepropwin.tofront();
        }
    } else if (is(w, sbexport)) {
        edexport(sbexportscale->selid());
    } else if (is(w, sbshiftmap)) {
        edopenwindow(shiftwin);
    } else {
        return false;
    }
    return true;
}

void edexport(int entry) {
    if (entry >= 0 && entry < int(exportscales.size())) {
        edexportimage(exportscales[size_t(entry)]);
        return;
    }
    if (entry != 6 && entry != 7) return;
    // The picture is made with the entities shown or not, whatever the
    // editor shows; the editor's own minimap is made again afterwards.
    const int shown = cfg::editor_entities;
    cfg::editor_entities = entry == 7 ? 1 : 0;
    edminimap();
    const bool saved = edsaveminimap(minimapexportfile, 9);
    cfg::editor_entities = shown;
    edminimap();
    if (saved)
        edmessage(510, langtext(511)); // 511 "The minimap was saved as 'mapexport.png'."
    else
        edmessage(34, {"Failed to save 'mapexport.png'!"});
}

bool msgboxanswer(const Tgui* w) {
    if (!msgboxwin) return false;
    if (is(w, msgboxbtn2)) {
        msgboxwin->close(1);
        return true;
    }
    if (!is(w, msgboxbtn1)) return false;
    if (edmsgboxtitled(22)) {
        closeeditor();
    } else if (edmsgboxtitled(493)) {
        savemapas(browsename ? browsename->txt : std::string(), 502);
    } else if (edmsgboxtitled(498)) {
        const int saved = savetileinfo();
        if (saved == 1)
            edmessage(30, langtext(503)); // 503 "The tile modes were saved."
        else if (saved == 0)
            edmessage(34, langtext(504)); // 504 "Failed to save the tile modes!"
        else
            msgboxwin->close(1);
    } else if (edmsgboxtitled(499)) {
        const int loaded = loadtileinfo();
        if (loaded == 1)
            edmessage(30, langtext(505)); // 505 "The tile modes were loaded."
        else if (loaded == 0)
            edmessage(34, langtext(506)); // 506 "Failed to load the tile modes!"
        else if (loaded == -1)
            edmessage(34, langtext(507)); // 507 "This tileset has no saved tile modes."
        else
            msgboxwin->close(1);
        edtilemodeshow(sbtilelist->sel);
    } else if (edmsgboxtitled(500)) {
        deleteeditedentity();
    } else {
        msgboxwin->close(1);
    }
    return true;
}

} // namespace fw
