// The table of every sound file: the sounds loaded at start-up in their
// loading order, the ones played later by name, and the optional per-weapon
// reload sounds (sfx/weapons/<weapon>_clipout.wav and _clipin.wav, where
// <weapon> is the item name in lower case without spaces, "-" and ".").
//
// Levels: shots, explosions and thunder peak at -3 dBFS; hits, voices and the
// radio sit a few dB lower; handling noises and items lower still; footsteps
// and the interface quietest, since they are heard all the time.
#include "sounds.h"

#include "sounds_recipes.h"

namespace fw::gen {

namespace {

// Every sound is described here as one row: an output path, a text saying what it is for, the
// recipe function, a variant number and a peak level in dB. Rows are only ever appended to a
// builder, so the order of the calls is the order of the table. Numbered takes, the weapon list
// and the reload list are expanded by loops into ordinary rows. The recipes are stored and not
// called, so no audio is made while the table is built. A variant has a meaning only together with
// its recipe: 1 is wood for one and a machete for another. The finished table is built once and
// shared by reference.
constexpr float loud = -3.0f, strong = -5.0f, medium = -7.0f, mech = -7.0f, soft = -9.0f, radiolevel = -10.0f,
                quiet = -12.0f, faint = -15.0f;

// Collects the rows for buildtable(). Nothing sorts the rows or checks for duplicates, so a path
// given twice would appear twice.
class TableBuilder {
  public:
    std::vector<SoundSpec> table;

    // The braces fill SoundSpec by position, so the order of the values here must match the order
    // of its fields. The two strings are taken by value and moved in, which lets callers pass
    // literals and joined strings alike.
    void add(std::string path, std::string role, Recipe r, int variant, float peakdb) {
        table.push_back({std::move(path), std::move(role), r, variant, peakdb});
    }
    // Numbered takes of one sound: prefix + 1..count + extension.
    void takes(const std::string& prefix, const std::string& ext, int count, const std::string& role,
               Recipe r, int variantbase, float peakdb) {
        // Counting starts at 1 in the file name, the role and the variant alike. With prefix
        // "sfx/player/pl_metal", count 4 and base 10, the rows are pl_metal1.wav to pl_metal4.wav
        // with variants 11 to 14, and the first role ends in "(1 of 4)". A count of 0 adds
        // nothing.
        for (int k = 1; k <= count; ++k)
            add(prefix + std::to_string(k) + ext,
                role + " (" + std::to_string(k) + " of " + std::to_string(count) + ")", r, variantbase + k,
                peakdb);
    }
};

// Writes the table from top to bottom in three stretches: start-up sounds, sounds played by name,
// and reload pairs. A new start-up sound has to be inserted at its place in the loading order;
// putting it elsewhere shifts the rows between.
std::vector<SoundSpec> buildtable() {
    TableBuilder t;
    // These are std::string and not char pointers, so that + joins them to the literals below.
    // Both end in a slash, which the file names rely on.
    const std::string pl = "sfx/player/", wp = "sfx/weapons/";

    // ---- Start-up, in loading order ----
    t.add(pl + "die_abyss.ogg", "death by falling into the abyss", dieabyss, 0, strong);
    t.add(pl + "die_toxic.ogg", "death by toxic gas", dietoxic, 0, strong);
    // A base of 0 makes the variant equal to the take number, here 1 to 3.
    t.takes(pl + "die", ".wav", 3, "player death cry and fall", death, 0, strong);
    t.takes(pl + "hit", ".wav", 3, "player hurt", pain, 0, strong);
    t.add(pl + "sprayer.wav", "spray logo", sprayer, 0, soft);
    t.add(pl + "spawn.wav", "player spawns", spawn, 0, medium);
    t.add(pl + "build.wav", "building placed or upgraded", build, 0, medium);
    t.add(pl + "dominate.wav", "domination point taken", dominate, 0, medium);
    // Shares its recipe with the interface sounds further down, although the file lies in the
    // player folder; the Ui value tells them apart.
    t.add(pl + "vote.wav", "a vote is cast", uisound, ui_vote, quiet);
    t.add(pl + "repair.wav", "wrench repairs a building", repair, 0, soft);
    t.add(pl + "flashlight.wav", "flashlight switched", flashlight, 0, quiet);
    // The base is the floor times ten, and takes() adds the take. Dirt is floor 0 and gets 1 to 4,
    // metal gets 11 to 14, wood as floor 6 gets 61 to 64. Ten apart leaves room for nine takes
    // before two floors would overlap.
    t.takes(pl + "pl_dirt", ".wav", 4, "footstep on dirt", footstep, fl_dirt * 10, quiet);
    t.takes(pl + "pl_metal", ".wav", 4, "footstep on metal", footstep, fl_metal * 10, quiet);
    t.takes(pl + "pl_snow", ".wav", 4, "footstep on snow", footstep, fl_snow * 10, quiet);
    t.takes(pl + "pl_step", ".wav", 4, "footstep on a plain floor", footstep, fl_step * 10, quiet);
    t.takes(pl + "pl_tile", ".wav", 4, "footstep on tiles", footstep, fl_tile * 10, quiet);
    t.takes(pl + "pl_wade", ".wav", 4, "footstep in water", footstep, fl_wade * 10, quiet);
    t.takes(pl + "pl_wood", ".wav", 4, "footstep on wood", footstep, fl_wood * 10, quiet);
    // The single zombie sounds pass their Zombie value directly as the variant, without a take
    // number.
    t.add(pl + "zm_die.wav", "zombie dies", zombie, zm_die, strong);
    t.add(pl + "zm_radio.wav", "zombie radio call", zombie, zm_radio, medium);
    t.add(pl + "zm_hit.wav", "zombie hurt", zombie, zm_hit, strong);
    t.add(pl + "zm_spray.wav", "zombie sprays", zombie, zm_spray, soft);
    // One is subtracted because takes() counts from 1: zm_attack1 is 4, so the base is 3 and the
    // variants are 4 to 7. This holds only while the four attack values stay consecutive in the
    // enum.
    t.takes(pl + "zm_attack", ".wav", 4, "zombie attacks", zombie, zm_attack1 - 1, strong);

    t.add("sfx/env/mystery.wav", "zombie round ends", mystery, 0, strong);

    // Packed like the footsteps, with the material times ten plus the take: flesh gets 1 to 3,
    // metal as material 2 gets 21 to 23.
    t.takes("sfx/materials/flesh", ".wav", 3, "bullet hits flesh", material, mat_flesh * 10, strong);
    t.takes("sfx/materials/glass", ".wav", 3, "bullet hits glass", material, mat_glass * 10, strong);
    t.takes("sfx/materials/metal", ".wav", 3, "bullet hits metal", material, mat_metal * 10, strong);
    t.takes("sfx/materials/stone", ".wav", 3, "bullet hits stone", material, mat_stone * 10, strong);
    t.takes("sfx/materials/wood", ".wav", 3, "bullet hits wood", material, mat_wood * 10, strong);
    t.add("sfx/materials/burstglass.wav", "glass breaks", burst, 0, strong);
    t.add("sfx/materials/burstwood.wav", "wood breaks", burst, 1, strong);

    t.add("sfx/wpn_denyselect.wav", "selection refused", uisound, ui_deny, quiet);
    t.add("sfx/wpn_hudon.wav", "weapon list opens", uisound, ui_hudon, quiet);
    t.add("sfx/wpn_hudoff.wav", "weapon list closes", uisound, ui_hudoff, quiet);
    // Peaks at -15, which is 3 dB below the other selection sounds around it.
    t.add("sfx/wpn_moveselect.wav", "selection moves (menus, weapon list)", uisound, ui_move, faint);
    t.add("sfx/wpn_select.wav", "selection confirmed (menus, weapon list)", uisound, ui_select, quiet);

    // The limit must match the declared size of radionames. The index serves as the variant too,
    // so a message's position in that array decides both its file name and what the recipe is
    // asked for. Messages 7 and 33 are raised by 2 dB, to -8; the || binds tighter than the ?:, so
    // the test covers both numbers.
    for (int k = 0; k < 35; ++k)
        t.add(std::string("sfx/radio/") + radionames[k] + ".ogg",
              std::string("radio message ") + std::to_string(k) + " (" + radionames[k] + ")", radio, k,
              k == 7 || k == 33 ? radiolevel + 2.0f : radiolevel);

    // One row of the weapon list, in the order of add()'s arguments but with the file name still
    // lacking its folder.
    struct Named {
        const char* file;
        const char* role;
        Recipe recipe;
        int variant;
        float peakdb;
    };
    // The order of these rows is the loading order, not that of the Gun enum, so rows must not be
    // sorted. Guns share the gunshot recipe and differ by their Gun value; for other recipes the
    // variant is a plain number, such as 0 for the knife, 1 for the machete and 2 for the claw in
    // slash.
    const Named weapons[] = {
        {"ak47.wav", "AK-47 fires", gunshot, gun_ak47, loud},
        {"aug.wav", "Aug fires", gunshot, gun_aug, loud},
        {"awp.wav", "AWP fires, then the bolt is worked", gunshot, gun_awp, loud},
        {"c4.wav", "planted bomb beeps", bombbeep, 0, soft},
        {"c4_disarm.wav", "bomb defused", bombdisarm, 0, medium},
        {"c4_explode.wav", "bomb explodes", explosion, 7, loud},
        {"deagle.wav", "Deagle fires", gunshot, gun_deagle, loud},
        {"elite.wav", "Elite fires", gunshot, gun_elite, loud},
        {"fiveseven.wav", "Five-Seven fires", gunshot, gun_fiveseven, loud},
        {"g3sg1.wav", "G3SG1 fires", gunshot, gun_g3sg1, loud},
        {"g_bounce.wav", "thrown grenade bounces", grenadebounce, 0, medium},
        {"g_flash.wav", "flashbang goes off", flashbang, 0, loud},
        {"g_smoke.wav", "smoke grenade hisses", smokegrenade, 0, medium},
        {"glock18.wav", "Glock fires", gunshot, gun_glock, loud},
        {"knife_hit.wav", "knife hits a body", stab, 0, strong},
        {"knife_hitwall.wav", "knife hits a wall", wallhit, 0, medium},
        {"knife_slash.wav", "knife or wrench swings", slash, 0, medium},
        {"machete_hit.wav", "machete hits a body", stab, 1, strong},
        {"machete_hitwall.wav", "machete hits a wall", wallhit, 1, medium},
        {"machete_slash.wav", "machete swings", slash, 1, medium},
        {"m3.wav", "M3 fires, then is pumped", gunshot, gun_m3, loud},
        {"m4a1.wav", "M4A1 fires", gunshot, gun_m4a1, loud},
        {"m249.wav", "M249 fires", gunshot, gun_m249, loud},
        {"mac10.wav", "Mac 10 fires", gunshot, gun_mac10, loud},
        {"mp5.wav", "MP5 fires (also the soldier NPC)", gunshot, gun_mp5, loud},
        {"p90.wav", "P90 fires", gunshot, gun_p90, loud},
        {"p228.wav", "P228 fires", gunshot, gun_p228, loud},
        {"scout.wav", "Scout fires, then the bolt is worked", gunshot, gun_scout, loud},
        {"sg550.wav", "SG550 fires", gunshot, gun_sg550, loud},
        {"sg552.wav", "SG552 fires", gunshot, gun_sg552, loud},
        {"tmp.wav", "TMP fires", gunshot, gun_tmp, loud},
        {"ump45.wav", "UMP45 fires", gunshot, gun_ump45, loud},
        {"usp.wav", "USP fires", gunshot, gun_usp, loud},
        {"w_clipin.wav", "reload ends (weapons without their own)", clipin, reloadvariant(rl_generic, 100),
         mech},
        {"w_clipout.wav", "reload starts (weapons without their own)", clipout, reloadvariant(rl_rifle, 100),
         mech},
        {"w_empty.wav", "trigger pulled on an empty weapon", dryfire, 0, mech},
        {"xm1014.wav", "XM1014 fires", gunshot, gun_xm1014, loud},
        {"nvg.ogg", "night vision switched on", nightvision, 0, quiet},
        {"laser.ogg", "Laser fires", laser, 0, strong},
        {"flamethrower.ogg", "Flamethrower fires", flamethrower, 0, strong},
        {"shell.wav", "spent shell lands", shellcasing, 0, faint},
        {"galil.wav", "Galil fires", gunshot, gun_galil, loud},
        {"famas.wav", "Famas fires", gunshot, gun_famas, loud},
        {"rocket.ogg", "RPG or Rocket Launcher fires", rocket, 0, loud},
        {"usp_silenced.wav", "USP fires silenced", silencedshot, 0, medium},
        {"m4a1_silenced.wav", "M4A1 fires silenced", silencedshot, 1, medium},
        {"silencer_off.wav", "silencer taken off", silencer, 1, mech},
        {"silencer_on.wav", "silencer put on", silencer, 0, mech},
        {"zoom.wav", "scope zooms", zoom, 0, mech},
        {"click.wav", "fire mode switched", modeclick, 0, mech},
        {"glaunch.ogg", "Grenade Launcher fires", grenadelaunch, 0, loud},
        {"airstrike.ogg", "air strike jet passes", airstrike, 0, strong},
        {"melee.wav", "claw swipes", slash, 2, medium},
        {"chainsaw.wav", "Chainsaw cuts", chainsaw, 0, strong},
        {"barbedwire.wav", "barbed wire snags", barbedwire, 0, medium},
        {"mine_charge.wav", "mine is being armed", minecharge, 0, soft},
        {"mine_activate.wav", "mine is live", mineactivate, 0, soft},
        {"portalgun.ogg", "Portal Gun fires", portalgun, 0, strong},
        {"m134.wav", "M134 fires", gunshot, gun_m134, loud},
        {"fnf2000.wav", "FN F2000 fires", gunshot, gun_fnf2000, loud},
    };
    // Appends the rows in list order and puts the weapons folder in front of each file name.
    for (const Named& n : weapons) t.add(wp + n.file, n.role, n.recipe, n.variant, n.peakdb);
    t.takes(wp + "ric", ".ogg", 5, "bullet ricochets", ricochet, 0, medium);
    t.takes(wp + "ricmetal", ".wav", 2, "bullet hits a shield", shieldhit, 0, medium);
    // Uses variants 1 to 6 of the explosion recipe. The planted bomb's row above already has 7, so
    // a seventh take here would ask for the bomb's sound.
    t.takes(wp + "explode", ".wav", 6, "explosion", explosion, 0, loud);

    t.add("sfx/npc/snark_attack.wav", "snark attacks", creature, cr_snarkattack, medium);
    t.add("sfx/npc/snark_die.wav", "snark dies", creature, cr_snarkdie, medium);
    t.add("sfx/npc/headcrab_attack.wav", "headcrab attacks", creature, cr_headcrabattack, medium);
    t.add("sfx/npc/headcrab_die.wav", "headcrab dies", creature, cr_headcrabdie, medium);
    t.add("sfx/npc/vortigaunt_attack.wav", "vortigaunt attacks", creature, cr_vortattack, medium);
    t.add("sfx/npc/vortigaunt_die.wav", "vortigaunt dies", creature, cr_vortdie, strong);
    t.add("sfx/npc/vortigaunt_charge.wav", "vortigaunt charges", creature, cr_vortcharge, medium);
    // Like the vortigaunt's death, this peaks at -5, 2 dB above the other creature sounds.
    t.add("sfx/npc/vortigaunt_ranged.wav", "vortigaunt's ranged attack", creature, cr_vortranged, strong);

    t.add("sfx/items/ammo.wav", "ammunition picked up", itemsound, it_ammo, soft);
    t.add("sfx/items/drop.wav", "item dropped", itemsound, it_drop, soft);
    t.add("sfx/items/kevlar.wav", "armour put on", itemsound, it_kevlar, soft);
    t.add("sfx/items/pickup.wav", "item picked up", itemsound, it_pickup, soft);

    t.takes("sfx/hostage/hos", ".wav", 5, "hostage follows or stops", hostage, 0, medium);

    // ---- Played later by name ----
    t.add("sfx/env/thunder.wav", "thunder of the weather entity", thunder, 0, loud);
    // The three ambience rows peak at -15, 12 dB under the thunder above them.
    t.add("sfx/env/machine.wav", "machines humming in a map", ambience, amb_machine, faint);
    t.add("sfx/env/water.wav", "water lapping in a map", ambience, amb_water, faint);
    t.add("sfx/env/wind.wav", "wind blowing in a map", ambience, amb_wind, faint);
    t.add("sfx/tallowmere.ogg", "start-up splash", logo, 0, strong);

    // ---- Per-weapon reload sounds, found by the weapon's name ----
    struct Reload {
        // The base is the start of the file name, while the name only goes into the role text.
        // Kind and size are packed into the variant later.
        const char* base;
        const char* name;
        ReloadKind kind;
        int size;
    };
    // Each base has to be the item name in lower case without spaces, hyphens and dots, since the
    // files are looked up that way: "Five-Seven" gives fiveseven and "FN F2000" gives fnf2000. It
    // need not match the firing sound, as the Glock shows with glock here and glock18.wav above.
    // Sizes must stay below 1000, or they would run into the kind when packed.
    const Reload reloads[] = {
        {"usp", "USP", rl_pistol, 100},
        {"glock", "Glock", rl_pistol, 90},
        {"deagle", "Deagle", rl_pistol, 130},
        {"p228", "P228", rl_pistol, 100},
        {"elite", "Elite", rl_pistol, 95},
        {"fiveseven", "Five-Seven", rl_pistol, 85},
        {"m3", "M3", rl_shotgun, 110},
        {"xm1014", "XM1014", rl_shotgun, 100},
        {"mp5", "MP5", rl_smg, 80},
        {"tmp", "TMP", rl_smg, 70},
        {"p90", "P90", rl_smg, 85},
        {"mac10", "Mac 10", rl_smg, 70},
        {"ump45", "UMP45", rl_smg, 85},
        {"ak47", "AK-47", rl_rifle, 110},
        {"sg552", "SG552", rl_rifle, 100},
        {"m4a1", "M4A1", rl_rifle, 100},
        {"aug", "Aug", rl_rifle, 95},
        {"scout", "Scout", rl_bolt, 95},
        {"awp", "AWP", rl_bolt, 120},
        {"g3sg1", "G3SG1", rl_rifle, 115},
        {"sg550", "SG550", rl_rifle, 110},
        {"galil", "Galil", rl_rifle, 105},
        {"famas", "Famas", rl_rifle, 95},
        {"m249", "M249", rl_mg, 100},
        {"laser", "Laser", rl_laser, 100},
        {"flamethrower", "Flamethrower", rl_flame, 100},
        {"rpglauncher", "RPG Launcher", rl_launcher, 110},
        {"rocketlauncher", "Rocket Launcher", rl_launcher, 100},
        {"grenadelauncher", "Grenade Launcher", rl_launcher, 85},
        {"m134", "M134", rl_mg, 125},
        {"fnf2000", "FN F2000", rl_rifle, 100},
    };
    // Every weapon yields two neighbouring rows with the same variant; only the recipe separates
    // start from end. The AK-47 is a rifle, kind 3, of size 110, so both rows carry 3 x 1000 + 110
    // = 3110. The laser peaks at -12 instead of the -7 used for the others.
    for (const Reload& r : reloads) {
        t.add(wp + r.base + "_clipout.wav", std::string(r.name) + " reload starts", clipout,
              reloadvariant(r.kind, r.size), r.kind == rl_laser ? quiet : mech);
        t.add(wp + r.base + "_clipin.wav", std::string(r.name) + " reload ends", clipin,
              reloadvariant(r.kind, r.size), r.kind == rl_laser ? quiet : mech);
    }
    return t.table;
}

} // namespace

// The table is built on the first call and kept until the program ends, so later calls cost
// nothing and the reference stays valid. The language makes this first build happen once even when
// several threads call together. Callers get it as const and must copy it to change anything.
const std::vector<SoundSpec>& soundtable() {
    static const std::vector<SoundSpec> table = buildtable();
    return table;
}

} // namespace fw::gen
