// The item and weapon type table.
//
// Every item that exists in the game is a type 0 to 99. Its values are
// written once, as one constant row per type in `itemrows`; `defineitems`
// copies them into the parallel columns (`itemname`, `itemdmg`, ...) that the
// game reads by type. Types without a row keep the empty row: the name "",
// every number 0, no sound. The pictures and reload sounds of each row belong
// to the weapon media (game/itemmedia.h), which finds them by the row's name.
//
// A type that comes from outside (the network, a script, a setting) may be any
// number: read the columns through `itemindex`, which turns every number
// outside 0..99 into the empty row 0.
#pragma once

#include "platform/audio.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace fw {

constexpr int itemtypecount = 100;

// Item types by name: the numbers of the table's rows, the same on the wire,
// in maps, in scripts and in settings.
enum itemtypes : int {
    it_usp = 1,
    it_glock = 2,
    it_deagle = 3,
    it_p228 = 4,
    it_elite = 5,
    it_fiveseven = 6,
    it_m3 = 10,
    it_xm1014 = 11,
    it_mp5 = 20,
    it_tmp = 21,
    it_p90 = 22,
    it_mac10 = 23,
    it_ump45 = 24,
    it_ak47 = 30,
    it_sg552 = 31,
    it_m4a1 = 32,
    it_aug = 33,
    it_scout = 34,
    it_awp = 35,
    it_g3sg1 = 36,
    it_sg550 = 37,
    it_galil = 38,
    it_famas = 39,
    it_m249 = 40,
    it_shield = 41, // tactical shield
    it_laser = 45,
    it_flamethrower = 46,
    it_rpglauncher = 47,
    it_rocketlauncher = 48,
    it_grenadelauncher = 49,
    it_knife = 50,
    it_he = 51,
    it_flashbang = 52,
    it_smokegrenade = 53,
    it_flare = 54,
    it_bomb = 55,
    it_defusekit = 56,
    it_kevlar = 57,
    it_kevlarhelm = 58,
    it_nightvision = 59,
    it_gasmask = 60,
    it_primaryammo = 61,
    it_secondaryammo = 62,
    it_plantedbomb = 63,
    it_medikit = 64,
    it_bandage = 65,
    it_coins = 66,
    it_money = 67,
    it_gold = 68,
    it_machete = 69,
    it_redflag = 70,
    it_blueflag = 71,
    it_gasgrenade = 72,
    it_molotov = 73,
    it_wrench = 74,
    it_snowball = 75,
    it_airstrike = 76,
    it_mine = 77,
    it_claw = 78,
    it_lightarmor = 79,
    it_armor = 80,
    it_heavyarmor = 81,
    it_medicarmor = 82,
    it_superarmor = 83,
    it_stealthsuit = 84,
    it_chainsaw = 85,
    it_gutbomb = 86,
    it_lasermine = 87,
    it_portalgun = 88,
    it_satchel = 89, // satchel charge
    it_m134 = 90,
    it_fnf2000 = 91,
};

// The weapon code of a hit or a death is an item type, 0 for none, or one
// of these codes of what no weapon dealt: the same in message 19, the kill
// feed and the hooks' arguments.
enum deathcodes : int {
    // The deadly tile modes mode_deadly_normal .. mode_deadly_abyss, in
    // their order.
    death_deadlyground = 240,
    death_explodingground = 241,
    death_toxicground = 242,
    death_abyss = 243,
    death_soldier = 248,          // the soldier NPC's shots
    death_npc = 249,              // an NPC's bite or beam, the snark's burst
    death_unlisted = 250,         // a death without a kill-feed entry
    death_explosioncommand = 251, // the console's explosion
    death_teambalance = 252,      // a team-balance move: no kill-feed entry, no death counted
    death_turret = 253,
    death_gatefield = 254,
    death_barbedwire = 255,       // costs nothing when it kills a team mate
};

// A player's armour is its points, 0 to 200, or one of these codes of the
// special armour it wears: the armour's item type counted from 201, the
// same on the wire and in the scripts' player values.
enum armourcodes : int {
    armour_light = 201,   // it_lightarmor
    armour_normal = 202,  // it_armor
    armour_heavy = 203,   // it_heavyarmor
    armour_medic = 204,   // it_medicarmor: heals its wearer
    armour_super = 205,   // it_superarmor
    armour_stealth = 206, // it_stealthsuit: its wearer is all but invisible
};

// The code of the special armour of item type `type` (it_lightarmor to
// it_stealthsuit), and the item type of a special armour's code.
constexpr int armourcode(int type) {
    return armour_light + (type - it_lightarmor);
}
constexpr int armouritem(int armour) {
    return it_lightarmor + (armour - armour_light);
}
// The armour is one of the special armours' codes, not points.
constexpr bool specialarmour(int armour) {
    return armour >= armour_light && armour <= armour_stealth;
}

// One type's constant values.
struct Titemtype {
    int id = 0;
    const char* name = "";
    int slot = 0;    // 1 primary, 2 secondary, 3 melee, 4 grenades, 5 bomb and mines, 6 satchel; 0 none
    int subslot = 0; // order inside slots 4 and 5
    int price = 0;
    int dmg = 0;    // one hit, or the explosion or effect
    int dmg_z1 = 0; // secondary attack or zoom level 1
    int dmg_z2 = 0; // zoom level 2
    int rate = 0;   // between two attacks, in 40 ms
    int reload = 0; // in 5 ms
    int ammo = 0;   // spare ammunition given with it; -1 unlimited
    int ammoin = 0; // clip, or the count carried of slots 4-6
    int range = 0;
    int dispersion = 0;
    int recoil = 0;
    float speed = 0;        // added to the movement speed while held
    int length = 0;         // from the player's centre to the muzzle, in pixels
    const char* sound = ""; // fire sound in sfx/weapons/, "" none
};

// Every type that has a row, by ascending id.
constexpr size_t itemrowcount = 72;
extern const std::array<Titemtype, itemrowcount> itemrows;

// The column index of a type from anywhere: the type itself within 0..99,
// else 0, whose row is empty.
constexpr size_t itemindex(int type) {
    return type >= 0 && type < itemtypecount ? static_cast<size_t>(type) : 0;
}
// True for a type the table in force defines: 1..99 with a name.
bool itemknown(int type);
// The constant row of a type; the empty row for a type without one.
const Titemtype& itemrow(int type);

// Fills every column from the rows (the sounds from those loaded at
// start-up) and `maxitemspeed`; running it again gives the same table.
void defineitems();

// The columns, by type.
extern std::array<std::string, itemtypecount> itemname;
extern std::array<audio::SoundPtr, itemtypecount> itemsound; // fire sound, null none
extern std::array<int, itemtypecount> itemdmg;
extern std::array<int, itemtypecount> itemdmg_z1;
extern std::array<int, itemtypecount> itemdmg_z2;
extern std::array<int, itemtypecount> itemrate;
extern std::array<int, itemtypecount> itemreload;
extern std::array<int, itemtypecount> itemammo;   // spare ammunition given with the weapon
extern std::array<int, itemtypecount> itemammoin; // clip size (carried count for slots 4-6)
extern std::array<int, itemtypecount> itemprice;
extern std::array<int, itemtypecount> itemrange;
extern std::array<int, itemtypecount> itemdispersion;
extern std::array<float, itemtypecount> itemspeed; // added to the movement speed while held
extern std::array<int, itemtypecount> itemslot;    // inventory slot, 0 none
extern std::array<int, itemtypecount> itemsubslot;
extern std::array<int, itemtypecount> itemlength;
extern std::array<int, itemtypecount> itemrecoil;

// The inventory slot of any type (0 none; a type outside the table reads
// as the empty row).
inline int slotoftype(int type) {
    return itemslot[itemindex(type)];
}

// A column as scripts read it: "name" is text, the other keys whole numbers.
struct Titemvalue {
    bool found = false; // false for a key that names no column
    bool istext = false;
    std::string text;
    int number = 0;
};
// The value of a type's column under its script key ("name", "dmg", "dmg_z1",
// "dmg_z2", "rate", "reload", "ammo", "ammoin", "price", "range",
// "dispersion", "slot", "recoil"); any type number reads safely.
Titemvalue itemkeyvalue(int type, std::string_view key);

// Empties the columns, as before defineitems.
void resetitemtable();

} // namespace fw
