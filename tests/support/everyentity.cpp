/*
 * Builds a map in the program's global map state and saves it, going through a fixed order: drop
 * the old map, load the tileset, set the size, make the grids, add the entities, save, free the
 * entities. place() adds each entity to the global list that savemap() later writes, which is why
 * neither call passes a map along. A loop lays the valid types out on a grid, and hand-placed
 * variants follow on rows the grid never uses. Parameters are written as short text keys, so a
 * case reads like the entity's own int and string slots.
 */
#include "support/everyentity.h"

#include "base/text.h"
#include "world/entities.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/tiles.h"

#include <initializer_list>
#include <utility>

namespace fw::testing {

namespace {

// One entity: type, tile, then "iN=V" and "sN=V" parameters.
void place(int typ, int x, int y, std::initializer_list<std::pair<const char*, const char*>> params = {}) {
    // Te::add() puts the entity in the shared list and returns it for filling in. Slots that
    // params doesn't name keep what add() gave them.
    Te& e = Te::add();
    e.typ = typ;
    e.x = x;
    e.y = y;
    for (const auto& [key, value] : params) {
        // Only the one character after the letter is read, so keys reach slots 0 to 9: "i9" gives
        // 9, but "i10" would give 1 and write the wrong slot.
        const size_t i = size_t(key[1] - '0');
        // Values are text in both cases. An i key is converted with toint(), while a key with
        // another first letter keeps the text as it is, so a fraction such as "0.5" has to go in
        // an s slot.
        if (key[0] == 'i')
            e.ints[i] = toint(value);
        else
            e.strs[i] = value;
    }
}

// Floor everywhere; the walls name tiles 12 and 13 of the tileset.
constexpr int floorframe = 0, wallframe = 13;

} // namespace

int writeeveryentitymap(const std::string& name, const std::string& folder) {
    // Has to come first, so that nothing of a map loaded earlier ends up in the saved file.
    freemap();
    // The tileset path is relative, so the working folder matters. A failure here returns before
    // the size is set or an entity added, but the previous map is already gone.
    if (loadtiles("standard.png") != 1 || tilecount < wallframe) return 0;
    loadtileinfo();
    // The size globals hold the last tile index and not the count: 20 x 15 tiles give 19 and 14.
    // They must be set before makemapgrids(), which takes no size of its own, and the frames can
    // be filled only once the grids exist.
    mapwidth = everyentitywidth - 1;
    mapheight = everyentityheight - 1;
    makemapgrids();
    mapframe.fill(floorframe);

    // Every named type, nine to a row, two tiles apart; the drawn ones with
    // what makes them show.
    int n = 0;
    // The index n counts only valid types, so gaps in the type numbers leave no holes on the map.
    for (int t = 0; t < entitytypecount; ++t) {
        if (!entitytypevalid(t)) continue;
        // With n = 0 this gives tile (1, 1), with n = 10 tile (3, 3). Both coordinates are always
        // odd and x stays within 17. Rows end at 13 for n up to 62, so 63 types fit; a 64th would
        // land on row 15, outside the map.
        const int x = 1 + (n % 9) * 2, y = 1 + (n / 9) * 2;
        ++n;
        switch (t) {
        case ent_info_storm:
            place(t, x, y, {{"i0", "90"}, {"i1", "0"}});
            break;
        case ent_info_noweapons:
            place(t, x, y, {{"i0", "1"}});
            break;
        case ent_info_ctf_flag:
            place(t, x, y, {{"i0", "0"}});
            break;
        case ent_info_dom_point:
            place(t, x, y, {{"i0", "1"}, {"i1", "1"}});
            break;
        case ent_info_nobuildings:
        case ent_info_teamgate:
        case ent_env_room:
        case ent_env_lightstripe:
        case ent_info_noweather:
            place(t, x, y, {{"i0", "1"}, {"i1", "1"}});
            break;
        case ent_env_item:
            place(t, x, y, {{"i0", "1"}, {"i1", "2"}, {"i2", "3"}});
            break;
        case ent_env_sprite:
            place(t, x, y,
                  {{"s0", "gfx/sprites/flare1.bmp"},
                   {"i0", "48"},
                   {"i1", "32"},
                   {"i4", "30"},
                   {"i5", "255"},
                   {"i6", "160"},
                   {"i7", "60"},
                   {"s1", "1"},
                   {"s3", "0"},
                   {"i9", "3"}});
            break;
        case ent_env_sound:
            place(t, x, y, {{"s0", "sfx/env/mystery.wav"}, {"s1", "0.5"}});
            break;
        case ent_env_decal:
            place(t, x, y, {{"i0", "1"}, {"i1", "255"}, {"i2", "255"}, {"i3", "255"}, {"s0", "1"}});
            break;
        case ent_env_breakable:
            place(t, x, y, {{"i0", "13"}, {"i1", "100"}, {"s0", "0"}});
            break;
        case ent_env_explode:
            place(t, x, y, {{"i0", "64"}, {"i1", "50"}});
            break;
        case ent_env_hurt:
            place(t, x, y, {{"i0", "10"}, {"i2", "1"}, {"i3", "1"}});
            break;
        case ent_env_image:
            place(t, x, y, {{"s0", "gfx/hud_dot.bmp"}, {"i2", "1"}});
            break;
        case ent_env_object:
            place(t, x, y,
                  {{"i0", "0"}, {"i1", "120"}, {"i2", "200"}, {"i3", "90"}, {"s0", "1"}, {"s1", "1"}});
            break;
        case ent_env_npc:
            place(t, x, y, {{"i1", "1"}});
            break;
        case ent_env_light:
            place(t, x, y, {{"i0", "96"}, {"i1", "255"}, {"i2", "220"}, {"i3", "160"}, {"i5", "360"}});
            break;
        case ent_gen_particles:
            place(t, x, y, {{"s0", "16744448"}, {"i0", "2000"}, {"i1", "4000"}, {"i4", "-1"}, {"i5", "-1"}});
            break;
        case ent_gen_sprites:
            place(t, x, y, {{"i0", "2"}, {"i1", "255"}, {"i2", "255"}, {"i3", "255"}, {"s0", "1"}});
            break;
        case ent_gen_weather:
            place(t, x, y, {{"i0", "0"}, {"i1", "8"}});
            break;
        case ent_gen_fx:
            place(t, x, y, {{"i0", "1"}, {"i2", "32"}, {"i4", "32"}, {"i5", "100"}});
            break;
        case ent_func_teleport:
            place(t, x, y, {{"i0", "1"}, {"i1", "13"}});
            break;
        case ent_func_dynwall:
            // This wall has i1 at 0; the two on the bottom row use 1 and 4 with the same tile, so
            // the map holds three settings of it.
            place(t, x, y, {{"i0", "12"}, {"i1", "0"}, {"s0", "0"}});
            break;
        case ent_func_message:
            place(t, x, y, {{"s0", "Every_entity"}, {"i0", "3"}});
            break;
        case ent_trigger_use:
            place(t, x, y, {{"i0", "3"}, {"i1", "0"}});
            break;
        case ent_trigger_delay:
            place(t, x, y, {{"i0", "2"}});
            break;
        default:
            // Types without a case are placed bare. A newly added type therefore still gets on the
            // map, but needs its own case if it takes parameters to be seen.
            place(t, x, y);
            break;
        }
    }
    // The other kinds of the drawn types, along the bottom rows.
    const int by = everyentityheight - 3;
    // The row by is 12 and by + 2 is 14, the last one. Both are even while the grid above uses odd
    // rows, so these never share a tile with it. The objects here take i0 from 1 to 5, next to the
    // 0 in the switch.
    place(ent_env_object, 1, by,
          {{"i0", "1"}, {"i1", "90"}, {"i2", "170"}, {"i3", "70"}, {"s0", "1"}, {"s1", "1"}});
    place(ent_env_object, 4, by, {{"i0", "2"}, {"i1", "255"}, {"s0", "1"}, {"s1", "1"}});
    place(ent_env_object, 6, by,
          {{"i0", "3"}, {"i1", "255"}, {"i2", "255"}, {"i3", "255"}, {"s0", "1"}, {"s1", "1"}});
    place(ent_env_object, 8, by,
          {{"i0", "4"}, {"i1", "255"}, {"i2", "255"}, {"i3", "255"}, {"s0", "1"}, {"s1", "1"}});
    place(ent_env_object, 10, by,
          {{"i0", "5"}, {"i1", "255"}, {"i2", "240"}, {"i3", "200"}, {"s0", "1"}, {"s1", "0.6"}});
    place(ent_func_dynwall, 12, by, {{"i0", "12"}, {"i1", "1"}});
    place(ent_func_dynwall, 13, by, {{"i0", "12"}, {"i1", "4"}});
    place(ent_trigger_use, 15, by, {{"i0", "9"}, {"i1", "1"}});
    place(ent_trigger_use, 17, by, {{"i0", "13"}, {"i1", "2"}});
    place(ent_info_ctf_flag, 2, by + 2, {{"i0", "1"}});
    place(ent_info_dom_point, 5, by + 2, {{"i0", "0"}, {"i1", "2"}});
    place(ent_info_dom_point, 8, by + 2, {{"i0", "2"}, {"i1", "0"}});
    place(ent_env_sprite, 11, by + 2,
          {{"s0", "gfx/sprites/flare3.bmp"},
           {"i0", "32"},
           {"i1", "32"},
           {"i5", "120"},
           {"i6", "200"},
           {"i7", "255"},
           {"s1", "0.8"},
           {"s3", "2"},
           {"s4", "1"},
           {"i9", "3"}});
    place(ent_env_image, 14, by + 2, {{"s0", "gfx/hud_dot.bmp"}, {"i2", "0"}});

    // The result is kept because the entities must still exist while the file is written, and they
    // are freed whether or not saving worked.
    const int written = savemap(name, folder);
    Te::freeall();
    return written;
}

} // namespace fw::testing
