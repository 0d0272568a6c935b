// The start-up images in loading order. The loader walks this table with the
// mask colour and handle mode of each entry; the content generator draws one
// file per entry at the size the entry gives.
#include "core/imagetable.h"

#include "core/media.h"

namespace fw {

namespace {

// Builders for the kinds of entries, so that each row reads like its file.
Imagefile single(const char* path, gfx::ImageRef* global, uint32_t mask, int w, int h, bool centre) {
    // The first three fields are set by position, so their order in Imagefile matters here and in
    // anim. The cell and frame fields keep their defaults, as the picture is a single one.
    Imagefile f{path, global, mask};
    f.width = w;
    f.height = h;
    f.centre = centre;
    return f;
}

Imagefile anim(const char* path, gfx::ImageRef* global, uint32_t mask, int cellw, int cellh, int frames,
               int cols, bool centre) {
    // Describes a sheet by its cell size, frame count and columns, and leaves width and height at
    // their defaults. For example, 24 frames of 16x16 in 8 columns fill 3 rows, a picture of
    // 128x48.
    Imagefile f{path, global, mask};
    f.cellw = cellw;
    f.cellh = cellh;
    f.frames = frames;
    f.cols = cols;
    f.centre = centre;
    return f;
}

Imagefile alpha(Imagefile f) {
    // Like the other modifiers below, it takes the entry by value and returns the changed copy, so
    // that calls can be nested around single or anim in one row.
    f.alpha = true;
    return f;
}

Imagefile embedded(Imagefile f) {
    // The rows marked with this are exactly those whose path lies in gfx/embedded/; keep the two
    // in step when adding one.
    f.embedded = true;
    return f;
}

Imagefile flags(Imagefile f, int flags) {
    // Replaces the flags instead of adding to them: of two nested calls only the outer one's value
    // would stay, so combine several flags in one argument.
    f.flags = flags;
    return f;
}

Imagefile handle(Imagefile f, int x, int y) {
    // Sets the handle in pixels but leaves the centre field alone, so the row that uses it passes
    // false for centre.
    f.handlex = x;
    f.handley = y;
    return f;
}

Imagefile unchecked(Imagefile f) {
    f.checked = false;
    return f;
}

// Each row stores the address of the image global it belongs to, not the image, so the table can
// be built before anything is loaded. The order of the rows is the loading order.
std::vector<Imagefile> build() {
    const uint32_t M = maskmagenta, B = maskblack;
    std::vector<Imagefile> t;
    // Magenta, centre handles: players, weapons' extra pictures, creatures.
    const char* const skins[9] = {"gfx/player/t1.bmp",  "gfx/player/t2.bmp",  "gfx/player/t3.bmp",
                                  "gfx/player/t4.bmp",  "gfx/player/ct1.bmp", "gfx/player/ct2.bmp",
                                  "gfx/player/ct3.bmp", "gfx/player/ct4.bmp", "gfx/player/vip.bmp"};
    // The index ties path and global together: 0 to 3 are the t skins, 4 to 7 the ct skins and 8
    // the vip. A further skin needs the array size, this count and playerskins changed together.
    for (int i = 0; i < 9; ++i) t.push_back(anim(skins[i], &playerskins[i], M, 32, 32, 6, 6, true));
    t.push_back(anim("gfx/player/legs.bmp", &legsimg, M, 32, 32, 8, 8, true));
    t.push_back(anim("gfx/equipment.bmp", &equipmentimg, M, 32, 32, 3, 3, true));
    t.push_back(single("gfx/player/randomplayer.bmp", &randomplayerimg, M, 32, 32, true));
    t.push_back(single("gfx/player/marker.bmp", &markerimg, M, 40, 40, true));
    t.push_back(anim("gfx/player/hostages.bmp", &hostagesimg, M, 32, 32, 8, 8, true));
    t.push_back(single("gfx/weapons/usp_silenced.bmp", &uspsilencedimg, M, 8, 22, true));
    t.push_back(single("gfx/weapons/m4a1_silenced.bmp", &m4a1silencedimg, M, 9, 32, true));
    t.push_back(single("gfx/weapons/rpg.bmp", &rpgimg, M, 9, 22, true));
    t.push_back(single("gfx/weapons/rocket.bmp", &rocketimg, M, 7, 16, true));
    t.push_back(single("gfx/weapons/grenade.bmp", &grenadeimg, M, 7, 9, true));
    // The cells are only 2 pixels wide, so the four frames make a strip of 8x33.
    t.push_back(anim("gfx/weapons/noflag.bmp", &noflagimg, M, 2, 33, 4, 4, true));
    t.push_back(single("gfx/weapons/remote.bmp", &remoteimg, M, 8, 12, true));
    t.push_back(single("gfx/weapons/turret.bmp", &turretimg, M, 32, 32, true));
    t.push_back(single("gfx/weapons/turret2.bmp", &turret2img, M, 32, 32, true));
    t.push_back(single("gfx/weapons/turret3.bmp", &turret3img, M, 32, 32, true));
    t.push_back(anim("gfx/npc/zombie.bmp", &zombieimg, M, 32, 32, 6, 6, true));
    t.push_back(single("gfx/npc/headcrab.bmp", &headcrabimg, M, 24, 24, true));
    t.push_back(single("gfx/npc/snark.bmp", &snarkimg, M, 16, 16, true));
    t.push_back(single("gfx/npc/vortigaunt.bmp", &vortigauntimg, M, 32, 32, true));
    t.push_back(single("gfx/npc/soldier.bmp", &soldierimg, M, 32, 32, true));
    // Magenta, handles at the top-left corner: menu, GUI and cursors.
    t.push_back(single("gfx/splash.bmp", &splashimg, M, 640, 480, false));
    t.push_back(embedded(single("gfx/embedded/squint.bmp", &squintimg, M, 80, 40, false)));
    t.push_back(alpha(anim("gfx/gui_c.bmp", &guiimg_c, M, 16, 16, 4, 4, false)));
    t.push_back(alpha(anim("gfx/gui_server.bmp", &guiserverimg, M, 10, 10, 6, 6, false)));
    // One of two rows that set load flags; blendmap.bmp at the end is the other.
    t.push_back(flags(single("gfx/netspeed.bmp", &netspeedimg, M, 3, 7, false), loadmasked));
    t.push_back(alpha(anim("gfx/gui_icons.bmp", &guiicons, M, 16, 16, 24, 8, false)));
    // Unlike the rest of this group, this picture has a centred handle.
    t.push_back(alpha(single("gfx/gui_load.bmp", &guiload, M, 20, 20, true)));
    t.push_back(alpha(single("gfx/gui_shade.bmp", &guishade, M, 10, 20, false)));
    t.push_back(anim("gfx/pointer.bmp", &pointerimg, M, 23, 23, 4, 4, false));
    t.push_back(single("gfx/cursor.bmp", &cursorimg, M, 7, 15, false));
    // Black: the HUD.
    t.push_back(anim("gfx/hud_nums.bmp", &hudnumsimg, B, 24, 33, 12, 12, false));
    t.push_back(single("gfx/hud_slot.bmp", &hudslotimg, B, 150, 44, false));
    t.push_back(anim("gfx/hud_slotheads.bmp", &hudslotheadsimg, B, 10, 10, 9, 9, false));
    t.push_back(single("gfx/hud_radar.bmp", &hudradarimg, B, 105, 105, false));
    t.push_back(anim("gfx/hud_symbols.bmp", &hudsymbols, B, 32, 32, 12, 12, false));
    // The arrow and the dot below are centred, while the other HUD pictures have their handle at
    // the top-left corner.
    t.push_back(single("gfx/hud_arrow.bmp", &hudarrowimg, B, 24, 16, true));
    t.push_back(single("gfx/hud_buildhelper.png", &hudbuildhelperimg, B, 82, 82, false));
    t.push_back(single("gfx/hud_dot.bmp", &huddotimg, B, 5, 5, true));
    // The only row with checked set to false.
    t.push_back(unchecked(alpha(single("gfx/hud_shade.bmp", &hudshadeimg, B, 256, 1, false))));
    // Black: sprites, all alpha and centred.
    t.push_back(alpha(single("gfx/sprites/wave.bmp", &waveimg, B, 32, 32, true)));
    t.push_back(alpha(single("gfx/sprites/raindrop.bmp", &raindropimg, B, 5, 16, true)));
    const char* const puffs[4] = {"gfx/embedded/smokepuff0.bmp", "gfx/embedded/smokepuff1.bmp",
                                  "gfx/embedded/smokepuff2.bmp", "gfx/embedded/smokepuff3.bmp"};
    // The digit in the file name is the index in smokepuffimgs, so the paths must stay in this
    // order.
    for (int i = 0; i < 4; ++i)
        t.push_back(embedded(alpha(single(puffs[i], &smokepuffimgs[i], B, 32, 32, true))));
    t.push_back(embedded(alpha(single("gfx/embedded/sgsmoke.bmp", &sgsmokeimg, B, 64, 64, true))));
    t.push_back(alpha(single("gfx/sprites/snowflake.bmp", &snowflakeimg, B, 9, 9, true)));
    t.push_back(alpha(single("gfx/sprites/flare1.bmp", &flareimg, B, 64, 64, true)));
    t.push_back(alpha(single("gfx/sprites/flare3.bmp", &flare3img, B, 128, 128, true)));
    t.push_back(embedded(alpha(single("gfx/embedded/shadow.bmp", &shadowimg, B, 32, 32, true))));
    // Black: the world's effects and decorations.
    t.push_back(alpha(anim("gfx/shadowmap.bmp", &shadowmapimg, B, 32, 32, 18, 6, false)));
    t.push_back(anim("gfx/explosion.bmp", &explosionimg, B, 32, 32, 10, 10, true));
    // 72 frames in 12 columns make 6 rows, a sheet of 384x192.
    t.push_back(alpha(anim("gfx/decals.bmp", &decals, B, 32, 32, 72, 12, true)));
    t.push_back(alpha(anim("gfx/fragments.bmp", &fragmentsimg, B, 32, 32, 16, 8, true)));
    t.push_back(alpha(single("gfx/knifeslash.bmp", &knifeslashimg, B, 32, 32, true)));
    t.push_back(single("gfx/nvshader.bmp", &nvshaderimg, B, 128, 128, false));
    t.push_back(alpha(single("gfx/blood.bmp", &bloodimg, B, 32, 32, true)));
    t.push_back(embedded(single("gfx/embedded/scope.png", &scopeimg, B, 200, 200, true)));
    // A second scope picture of the same size with a global of its own, so loading it does not
    // replace the embedded one above.
    t.push_back(single("gfx/scope.png", &scopeimg2, B, 200, 200, true));
    t.push_back(
        handle(embedded(single("gfx/embedded/palmleave.png", &palmleaveimg, B, 30, 48, false)), 15, 2));
    t.push_back(embedded(single("gfx/embedded/treeleaves.png", &treeleavesimg, B, 48, 48, true)));
    t.push_back(single("gfx/weapons/mag.bmp", &magimg, B, 6, 10, true));
    t.push_back(anim("gfx/buildings.png", &buildingsimg, B, 32, 32, 10, 10, true));
    // Magenta again: map decorations and the tile helpers.
    t.push_back(embedded(anim("gfx/embedded/buttons.bmp", &buttonsimg, M, 32, 32, 10, 10, true)));
    t.push_back(embedded(anim("gfx/embedded/objects.bmp", &objectsimg, M, 32, 32, 10, 10, true)));
    t.push_back(anim("gfx/weapons/lasermine_planted.bmp", &lasermineplantedimg, M, 32, 32, 3, 3, true));
    t.push_back(embedded(anim("gfx/embedded/laserminebeam.bmp", &laserminebeamimg, M, 1, 32, 4, 4, true)));
    t.push_back(embedded(anim("gfx/embedded/fogmap.png", &fogmapimg, M, 32, 32, 16, 8, false)));
    // 40 frames in 8 columns make 5 rows, a sheet of 256x160.
    t.push_back(flags(anim("gfx/blendmap.bmp", &blendmapimg, M, 32, 32, 40, 8, false), loaddynamic));
    return t;
}

} // namespace

const std::vector<Imagefile>& startupimages() {
    // Built on the first call and kept until the program ends, so later calls return the same
    // table and callers may hold on to the reference.
    static const std::vector<Imagefile> table = build();
    return table;
}

const std::vector<Extrafile>& extraimages() {
    // These rows hold only a path and a size, with no image global or mask, so they cannot stand
    // in the start-up table.
    static const std::vector<Extrafile> table = {
        {"gfx/tallowmere.bmp", 256, 64},
        {"logos/stencil.bmp", 32, 32},
        {"logos/target.bmp", 32, 32},
        {"logos/wings.bmp", 32, 32},
        {"logos/tallowmere.bmp", 32, 32},
    };
    return table;
}

} // namespace fw
