// Picking a tile into the brush, the tile and entity context menus with
// their entries, and the entity and blend changes the tools share.
#include "editor/edtools.h"

#include "base/framestate.h"
#include "base/text.h"
#include "core/lang.h"
#include "core/settings.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/tools.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/maprefresh.h"
#include "world/tilefx.h"

#include <algorithm>
#include <cstdint>

namespace fw {

namespace {

// Entities whose changes change the tile effects.
bool tileeffect(int typ) {
    return typ == ent_info_animation || typ == ent_info_tilefx;
}

bool lighting(int typ) {
    return typ == ent_env_room || typ == ent_env_light || typ == ent_env_lightstripe;
}

// The four rotation entries in menu order, by their rotation (up, right,
// down, left).
constexpr int rotationtexts[4] = {467, 470, 468, 469};
constexpr int rotationprefix = 465, brightnessprefix = 527;

std::string prefixof(int text) {
    return langtexts[size_t(text)] + ": ";
}

// The rest of an entry after the prefix of language text `text`; false when
// the entry does not start with it.
bool after(const std::string& entry, int text, std::string& rest) {
    if (langtexts[size_t(text)].empty()) return false;
    const std::string prefix = prefixof(text);
    if (entry.size() < prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return false;
    rest = mid(entry, int(prefix.size()) + 1);
    return true;
}

bool is(const std::string& entry, int text) {
    return !langtexts[size_t(text)].empty() && entry == langtexts[size_t(text)];
}

// A rotation or brightness entry changed the menu's tile: a brush of the
// same frame takes the tile's modifier along.
void tilemenuchanged(int x, int y, uint8_t modifier) {
    mapmod.set(x, y, modifier);
    if (sbtilelist && sbtilelist->sel == mapframe.get(x, y)) sbtilelist->modifier = modifier;
}

bool tilemenuentry(const std::string& entry) {
    const int x = edtilemenux, y = edtilemenuy;
    std::string rest;
    if (after(entry, rotationprefix, rest)) {
        if (inmap(x, y) != 1) return true;
        int rotation = 0;
        for (int r = 0; r < 4; ++r)
            if (lower(rest) == lower(langtexts[size_t(rotationtexts[r])])) {
                rotation = r;
                break;
            }
        tilemenuchanged(x, y, uint8_t((mapmod.get(x, y) & ~3) | rotation));
        return true;
    }
    if (after(entry, brightnessprefix, rest)) {
        if (inmap(x, y) != 1) return true;
        int step = toint(rest) / 10;
        if (step < 0 || step > 9) step = 0; // 100 percent is step 0
        tilemenuchanged(x, y, uint8_t((mapmod.get(x, y) & ~modbrightness) | (step << 2)));
        return true;
    }
    if (is(entry, 475)) {
        edblenddialog();
        return true;
    }
    return false;
}

void copytoclipboard(const Te& e) {
    edclipboard = Te::copy(e);
    // The copy makes lighting objects of its own when it is pasted.
    edclipboard->light.reset();
}

void entitymenuentry(const std::string& entry) {
    const int x = edmenux, y = edmenuy;
    Te* e = Te::get(x, y);
    auto removewithlevels = [&] {
        edremoveentity(x, y);
        Te::updatelevels();
    };
    if (is(entry, 517)) {
        if (e) edentitydialog(*e);
    } else if (is(entry, 518)) {
        edplaceentity(x, y);
    } else if (is(entry, 519)) {
        if (e) removewithlevels();
    } else if (is(entry, 520)) {
        if (!e) return;
        copytoclipboard(*e);
        removewithlevels();
    } else if (is(entry, 521)) {
        if (e) copytoclipboard(*e);
    } else if (is(entry, 522)) {
        if (edclipboard) edpaste(x, y);
    } else if (is(entry, 523) || is(entry, 524) || is(entry, 525) || is(entry, 526)) {
        if (!e) return;
        const int mode = is(entry, 523)   ? arrange_last
                         : is(entry, 524) ? arrange_later
                         : is(entry, 525) ? arrange_earlier
                                          : arrange_first;
        e->arrange(mode);
    }
}

} // namespace

std::vector<std::string> edentitymenu(bool entityhere) {
    auto t = [](int n) { return langtexts[size_t(n)]; };
    if (entityhere) return {t(517), "", t(519), t(520), t(521), "", t(523), t(524), t(525), t(526)};
    if (edclipboard) return {t(518), t(522)};
    return {t(518)};
}

std::vector<std::string> edtilemenu() {
    std::vector<std::string> entries;
    for (const int r : rotationtexts) entries.push_back(prefixof(rotationprefix) + langtexts[size_t(r)]);
    entries.emplace_back();
    for (int p = 100; p >= 10; p -= 10) entries.push_back(prefixof(brightnessprefix) + itos(p) + "%");
    entries.emplace_back();
    entries.push_back(langtexts[475]); // 475 "Blend"
    return entries;
}

int picktile(int x, int y) {
    if (inmap(x, y) != 1 || !sbtilelist || !mapframe.inside(x, y)) return 0;
    const std::shared_ptr<Tmap_d>& record = mapdisplay.get(x, y);
    if (sbtilelist->sel == mapframe.at(x, y) && sbtilelist->modifier == mapmod.at(x, y) &&
        Tmap_d::comp(&sbtilelist->data, record.get()) != 0) {
        edtilemenux = x;
        edtilemenuy = y;
        Tgui_cm::Create(&sidebarwin, float(mousex), float(mousey), edtilemenu());
        return 0;
    }
    sbtilelist->sel = mapframe.at(x, y);
    sbtilelist->modifier = mapmod.at(x, y);
    if (record)
        Tmap_d::copy(*record, sbtilelist->data);
    else
        sbtilelist->data.reset();
    return 0;
}

void edmenuentry(const std::string& entry) {
    if (entry.empty()) return;
    if (!tilemenuentry(entry)) entitymenuentry(entry);
}

void edrefreshat(int x, int y) {
    // The tiles around the changed one that lie on the map; a change beside
    // or far off the map touches at most its edge. Entity zones are marked
    // anew over the whole map either way.
    const int64_t x1 = std::max<int64_t>(int64_t(x) - 1, 0), y1 = std::max<int64_t>(int64_t(y) - 1, 0);
    const int64_t x2 = std::min<int64_t>(int64_t(x) + 1, mapwidth), y2 = std::min<int64_t>(int64_t(y) + 1, mapheight);
    if (x1 <= x2 && y1 <= y2)
        refreshtiles(1, 1, 1, int(x1), int(y1), int(x2), int(y2));
    else
        refreshtiles(0, 0, 1);
    if (cfg::editor_minimap == 1) edminimap();
}

Te& edplaceentity(int x, int y) {
    int typ = 0;
    if (sbentlist) {
        const auto named = std::find(entname.begin(), entname.end(), sbentlist->sel);
        if (!sbentlist->sel.empty() && named != entname.end()) typ = int(named - entname.begin());
    }
    Te& e = Te::add();
    e.typ = typ;
    e.x = x;
    e.y = y;
    edentitydefaults(&e);
    if (tileeffect(typ)) Ttilefx::ini();
    edrefreshat(x, y);
    return e;
}

void edpaste(int x, int y) {
    if (!edclipboard) return;
    std::shared_ptr<Te> copy = Te::copy(*edclipboard);
    Te& e = entlist.add(copy);
    e.x = x;
    e.y = y;
    e.light.reset();
    e.setup(0);
    if (tileeffect(e.typ)) Ttilefx::ini();
    edrefreshat(x, y);
    if (!e.name.empty() || !e.trigger.empty()) Ted_tr::update();
    if (lighting(e.typ)) updatelights();
    Te::updatelevels();
}

bool edremoveentity(int x, int y) {
    const Te* e = Te::get(x, y);
    if (!e) return false;
    const bool effects = tileeffect(e->typ);
    Te::free(x, y);
    if (effects) Ttilefx::ini();
    edrefreshat(x, y);
    return true;
}

int edblenddirection(int sx, int sy, int tx, int ty) {
    const int64_t d = int64_t(sy) - ty;
    const int up = d > 0 ? 1 : d < 0 ? -1 : 0; // 1 when the neighbour lies above
    if (tx < sx) return 6 + up;
    if (tx > sx) return 2 - up;
    if (ty < sy) return 0;
    if (ty > sy) return 4;
    return -1;
}

void edsetblend(int x, int y, int direction, int type) {
    if (inmap(x, y) != 1 || !mapmod.inside(x, y)) return;
    const uint8_t m = mapmod.at(x, y);
    if (direction < 0) {
        mapmod.at(x, y) = uint8_t(m & ~modkind_blend);
        return;
    }
    mapmod.at(x, y) = uint8_t((m & 188) + modkind_blend);
    std::shared_ptr<Tmap_d>& record = mapdisplay.at(x, y);
    if (!record) record = std::make_shared<Tmap_d>();
    record->frame = uint8_t(direction + 8 * std::max(type, 0));
    Ttileblend::ini(0);
}

} // namespace fw
