// The rows of the item table and the columns made from them.
#include "game/itemtable.h"

#include "base/reset.h"
#include "core/media.h"
#include "game/itemmedia.h"

#include <algorithm>

namespace fw {

namespace {

// Equipment, pick-ups, flags and armours: carried in no slot, they have a
// name and a price and take effect when given.
constexpr Titemtype pickup(int id, const char* name, int price) {
    // Fields not set here keep the defaults of Titemtype, so such a row has slot 0, no damage,
    // speed 0 and the sound "", for which defineitems stores a null pointer.
    Titemtype t;
    t.id = id;
    t.name = name;
    t.price = price;
    return t;
}

} // namespace

// clang-format off
const std::array<Titemtype, itemrowcount> itemrows = {{
//   id  name                slot sub price  dmg  z1  z2  rate reload ammo ammoin range disp recoil speed length sound
    {1, "USP", 2, 0, 500, 24, 0, 0, 9, 220, 100, 12, 300, 0, 2, 0.5f, 19, "usp.wav"},
    {2, "Glock", 2, 0, 400, 21, 0, 0, 9, 220, 120, 20, 250, 0, 2, 0.5f, 19, "glock18.wav"},
    {3, "Deagle", 2, 0, 650, 34, 0, 0, 15, 210, 35, 7, 300, 0, 4, 0.5f, 19, "deagle.wav"},
    {4, "P228", 2, 0, 600, 22, 0, 0, 9, 270, 53, 13, 300, 0, 2, 0.5f, 19, "p228.wav"},
    {5, "Elite", 2, 0, 1000, 22, 0, 0, 8, 250, 120, 15, 300, 0, 2, 0.5f, 19, "elite.wav"},
    {6, "Five-Seven", 2, 0, 750, 21, 0, 0, 7, 480, 100, 20, 300, 0, 2, 0.5f, 19, "fiveseven.wav"},
    {10, "M3", 1, 0, 1700, 26, 0, 0, 20, 450, 32, 8, 50, 10, 5, 0.0f, 28, "m3.wav"},
    {11, "XM1014", 1, 0, 3000, 22, 0, 0, 12, 350, 32, 7, 50, 10, 5, 0.0f, 28, "xm1014.wav"},
    {20, "MP5", 1, 0, 1500, 13, 0, 0, 3, 230, 120, 30, 300, 2, 1, 0.0f, 30, "mp5.wav"},
    {21, "TMP", 1, 0, 1250, 9, 0, 0, 2, 200, 120, 30, 100, 4, 1, 0.35f, 20, "tmp.wav"},
    {22, "P90", 1, 0, 2350, 11, 0, 0, 2, 350, 100, 50, 300, 3, 1, 0.0f, 22, "p90.wav"},
    {23, "Mac 10", 1, 0, 1400, 9, 0, 0, 2, 340, 90, 30, 100, 4, 1, 0.35f, 20, "mac10.wav"},
    {24, "UMP45", 1, 0, 1700, 15, 0, 0, 4, 350, 90, 25, 300, 3, 1, 0.0f, 22, "ump45.wav"},
    {30, "AK-47", 1, 0, 2500, 22, 0, 0, 3, 275, 90, 30, 300, 3, 2, 0.0f, 26, "ak47.wav"},
    {31, "SG552", 1, 0, 3500, 24, 35, 0, 4, 250, 90, 30, 325, 0, 1, 0.0f, 30, "sg552.wav"},
    {32, "M4A1", 1, 0, 3100, 22, 0, 0, 3, 220, 90, 30, 300, 2, 1, 0.0f, 26, "m4a1.wav"},
    {33, "Aug", 1, 0, 3500, 24, 35, 0, 4, 420, 90, 30, 325, 0, 1, 0.0f, 30, "aug.wav"},
    {34, "Scout", 1, 0, 2750, 45, 50, 100, 20, 180, 60, 10, 350, 0, 2, 0.1f, 30, "scout.wav"},
    {35, "AWP", 1, 0, 4750, 50, 65, 150, 65, 400, 30, 10, 400, 0, 6, -0.5f, 33, "awp.wav"},
    {36, "G3SG1", 1, 0, 5000, 32, 37, 45, 6, 460, 60, 20, 350, 1, 4, -0.3f, 30, "g3sg1.wav"},
    {37, "SG550", 1, 0, 4200, 30, 35, 40, 6, 450, 90, 30, 350, 1, 4, -0.3f, 30, "sg550.wav"},
    {38, "Galil", 1, 0, 2000, 13, 0, 0, 3, 250, 90, 35, 300, 1, 2, 0.0f, 24, "galil.wav"},
    {39, "Famas", 1, 0, 2250, 14, 0, 0, 3, 250, 90, 25, 300, 1, 2, 0.0f, 24, "famas.wav"},
    {40, "M249", 1, 0, 5750, 15, 0, 0, 2, 460, 200, 100, 300, 8, 2, -0.5f, 28, "m249.wav"},
    {41, "Tactical Shield", 1, 0, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -0.2f, 0, ""},
    {45, "Laser", 1, 0, 6500, 1000, 0, 0, 30, 200, 45, 15, 1000, 0, 6, -0.3f, 30, "laser.ogg"},
    {46, "Flamethrower", 1, 0, 3200, 30, 0, 0, 3, 200, 200, 100, 55, 0, 0, -0.1f, 25, "flamethrower.ogg"},
    {47, "RPG Launcher", 1, 0, 4000, 325, 0, 0, 50, 500, 2, 1, 700, 0, 2, -0.1f, 30, "rocket.ogg"},
    {48, "Rocket Launcher", 1, 0, 5500, 70, 0, 0, 20, 300, 60, 20, 700, 0, 2, -0.1f, 30, "rocket.ogg"},
    {49, "Grenade Launcher", 1, 0, 5500, 75, 0, 0, 20, 300, 60, 20, 320, 0, 2, -0.1f, 30, "glaunch.ogg"},
    {50, "Knife", 3, 0, 0, 45, 90, 0, 8, 0, 0, 0, 7, 0, 0, 0.75f, 25, "knife_slash.wav"},
    {51, "HE", 4, 0, 300, 105, 0, 0, 10, 0, 0, 1, 320, 0, 0, 0.5f, 0, ""},
    {52, "Flashbang", 4, 1, 200, 0, 0, 0, 10, 0, 0, 2, 320, 0, 0, 0.5f, 0, ""},
    {53, "Smoke Grenade", 4, 2, 300, 0, 0, 0, 10, 0, 0, 1, 320, 0, 0, 0.5f, 0, ""},
    {54, "Flare", 4, 3, 150, 0, 0, 0, 10, 0, 0, 1, 320, 0, 0, 0.5f, 0, ""},
    {55, "Bomb", 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.3f, 0, ""},
    pickup(56, "Defuse Kit", 200),
    pickup(57, "Kevlar", 650),
    pickup(58, "Kevlar+Helm", 1000),
    pickup(59, "Night Vision", 1250),
    pickup(60, "Gas Mask", 250),
    pickup(61, "Primary Ammo", 50),
    pickup(62, "Secondary Ammo", 50),
    pickup(63, "Planted Bomb", 0),
    pickup(64, "Medikit", 0),
    pickup(65, "Bandage", 0),
    pickup(66, "Coins", 0),
    pickup(67, "Money", 0),
    pickup(68, "Gold", 0),
    {69, "Machete", 3, 0, 0, 175, 0, 0, 14, 0, 0, 0, 12, 0, 0, 0.5f, 25, "machete_slash.wav"},
    pickup(70, "Red Flag", 0),
    pickup(71, "Blue Flag", 0),
    {72, "Gas Grenade", 4, 4, 300, 9, 0, 0, 10, 0, 0, 1, 320, 0, 0, 0.5f, 0, ""},
    {73, "Molotov Cocktail", 4, 5, 300, 4, 0, 0, 10, 0, 0, 1, 320, 0, 0, 0.5f, 0, ""},
    {74, "Wrench", 3, 0, 0, 30, 0, 0, 10, 0, 0, 0, 7, 0, 0, 0.75f, 25, "knife_slash.wav"},
    {75, "Snowball", 4, 6, 50, 35, 0, 0, 10, 0, 0, 10, 320, 0, 0, 0.5f, 0, ""},
    {76, "Air Strike", 4, 7, 500, 1500, 0, 0, 10, 0, 0, 1, 320, 0, 0, 0.5f, 0, ""},
    {77, "Mine", 5, 8, 400, 150, 0, 0, 10, 0, 0, 3, 120, 0, 0, 0.5f, 0, ""},
    {78, "Claw", 3, 0, 0, 50, 90, 0, 12, 0, 0, 0, 9, 0, 0, 0.55f, 25, "melee.wav"},
    pickup(79, "Light Armor", 0),
    pickup(80, "Armor", 0),
    pickup(81, "Heavy Armor", 0),
    pickup(82, "Medic Armor", 0),
    pickup(83, "Super Armor", 0),
    pickup(84, "Stealth Suit", 0),
    {85, "Chainsaw", 3, 0, 0, 60, 0, 0, 3, 0, 0, 0, 12, 0, 0, -0.2f, 30, "chainsaw.wav"},
    {86, "Gut Bomb", 4, 0, 150, 50, 0, 0, 10, 0, 0, 1, 320, 0, 0, 0.5f, 0, ""},
    {87, "Laser Mine", 5, 9, 400, 150, 0, 0, 10, 0, 0, 3, 200, 0, 0, 0.5f, 0, ""},
    {88, "Portal Gun", 1, 0, 10000, 0, 0, 0, 5, 0, -1, 0, 300, 0, 5, 0.0f, 30, "portalgun.ogg"},
    {89, "Satchel Charge", 6, 0, 300, 100, 0, 0, 10, 0, 0, 5, 320, 0, 0, 0.5f, 0, ""},
    {90, "M134", 1, 0, 8100, 13, 0, 0, 2, 600, 800, 400, 300, 5, 1, -1.0f, 32, "m134.wav"},
    {91, "FN F2000", 1, 0, 3500, 26, 0, 0, 3, 220, 90, 30, 300, 2, 1, 0.0f, 23, "fnf2000.wav"},
}};
// clang-format on

std::array<std::string, itemtypecount> itemname;
// Null for a type without a row and for a row whose sound is "", such as 51 (HE).
std::array<audio::SoundPtr, itemtypecount> itemsound;
// The columns are writable copies: a changed entry leaves itemrows as it was, so itemrow still
// gives the constant value and the next defineitems puts it back.
std::array<int, itemtypecount> itemdmg;
std::array<int, itemtypecount> itemdmg_z1;
std::array<int, itemtypecount> itemdmg_z2;
// Counted in units of 40 ms: the AWP's 65 is 2600 ms between two shots.
std::array<int, itemtypecount> itemrate;
// Counted in units of 5 ms, not the 40 ms of itemrate: the USP's 220 is 1100 ms.
std::array<int, itemtypecount> itemreload;
std::array<int, itemtypecount> itemammo;
std::array<int, itemtypecount> itemammoin;
std::array<int, itemtypecount> itemprice;
std::array<int, itemtypecount> itemrange;
std::array<int, itemtypecount> itemdispersion;
// May be negative. localmove adds it to a base of 2.0, so the Knife's 0.75 gives 2.75 and the
// M134's -1.0 gives 1.0, before its other adjustments.
std::array<float, itemtypecount> itemspeed;
std::array<int, itemtypecount> itemslot;
std::array<int, itemtypecount> itemsubslot;
std::array<int, itemtypecount> itemlength;
std::array<int, itemtypecount> itemrecoil;

// Reads the constant rows and not the columns, so it gives the same answer before defineitems and
// after resetitemtable. The reference stays valid for the whole run, because both the rows and the
// empty row are static.
const Titemtype& itemrow(int type) {
    static const Titemtype emptyrow{};
    // Where each type's row is in itemrows, -1 without one.
    static const std::array<int, itemtypecount> rowoftype = [] {
        // The zeros of this initialiser would not do as "no row", since 0 is the position of the
        // USP; the fill with -1 keeps the two apart.
        std::array<int, itemtypecount> at{};
        at.fill(-1);
        // Positions differ from ids because the ids have gaps: id 1 is at position 0, but id 10
        // (M3) is at position 6. Ids must be unique, as a later row with the same id would take
        // over the entry.
        for (size_t i = 0; i < itemrows.size(); ++i) at[itemindex(itemrows[i].id)] = static_cast<int>(i);
        return at;
    }();
    // The range is tested before the cast, since a negative type would become a huge index. Type
    // 10 gives position 6, while 7 and 100 both give -1 and so the empty row.
    const int at = type >= 0 && type < itemtypecount ? rowoftype[static_cast<size_t>(type)] : -1;
    return at < 0 ? emptyrow : itemrows[static_cast<size_t>(at)];
}

// Must run before the columns are read for real values; until then every type looks like one
// without a row.
void defineitems() {
    // Clears first because the loop writes only the types that have a row; a value set elsewhere
    // for type 7, say, would otherwise survive.
    resetitemtable();
    // resetitemtable does not touch this maximum, so it restarts here. Starting from 0 means that
    // negative speeds never count; with these rows it ends at 0.75, from the Knife and the Wrench.
    maxitemspeed = 0;
    for (const Titemtype& r : itemrows) {
        const size_t t = itemindex(r.id);
        itemname[t] = r.name;
        // Tests the first character, so a row's sound must be "" and never a null pointer. The
        // AK-47 asks for "sfx/weapons/ak47.wav".
        itemsound[t] = *r.sound != 0 ? startupsound(std::string("sfx/weapons/") + r.sound) : nullptr;
        itemdmg[t] = r.dmg;
        itemdmg_z1[t] = r.dmg_z1;
        itemdmg_z2[t] = r.dmg_z2;
        itemrate[t] = r.rate;
        itemreload[t] = r.reload;
        itemammo[t] = r.ammo;
        itemammoin[t] = r.ammoin;
        itemprice[t] = r.price;
        itemrange[t] = r.range;
        itemdispersion[t] = r.dispersion;
        itemspeed[t] = r.speed;
        itemslot[t] = r.slot;
        itemsubslot[t] = r.subslot;
        itemlength[t] = r.length;
        itemrecoil[t] = r.recoil;
        maxitemspeed = std::max(maxitemspeed, r.speed);
    }
}

// `found` speaks of the key alone, not of the type: type 150 with "dmg" reads entry 0 and comes
// back found with the number 0. Use itemknown to learn whether the type exists.
Titemvalue itemkeyvalue(int type, std::string_view key) {
    struct Key {
        std::string_view key;
        // Points at the live column, so although the key list is built only once, each call
        // returns the column's present value.
        const std::array<int, itemtypecount>* column;
    };
    static const Key keys[] = {
        {"dmg", &itemdmg},       {"dmg_z1", &itemdmg_z1},
        {"dmg_z2", &itemdmg_z2}, {"rate", &itemrate},
        {"reload", &itemreload}, {"ammo", &itemammo},
        {"ammoin", &itemammoin}, {"price", &itemprice},
        {"range", &itemrange},   {"dispersion", &itemdispersion},
        {"slot", &itemslot},     {"recoil", &itemrecoil},
    };
    Titemvalue v;
    const size_t t = itemindex(type);
    // Handled apart from the list because the name column holds strings, while the list can only
    // point at int columns.
    if (key == "name") {
        v.found = v.istext = true;
        v.text = itemname[t];
        return v;
    }
    // Keys match exactly, case included. One that is not listed, such as "speed" or "length",
    // leaves `found` false and the number 0.
    for (const Key& k : keys)
        if (k.key == key) {
            v.found = true;
            v.number = (*k.column)[t];
        }
    return v;
}

// Leaves itemrows and maxitemspeed alone. Afterwards itemknown is false for every type until
// defineitems runs again.
void resetitemtable() {
    clearvalues(itemname, itemsound, itemdmg, itemdmg_z1, itemdmg_z2, itemrate, itemreload, itemammo,
                itemammoin, itemprice, itemrange, itemdispersion, itemspeed, itemslot, itemsubslot,
                itemlength, itemrecoil);
}
// Constructed during static initialisation, which passes the function and its stage to resetat
// without any call from the game's code.
const resetat registereditemtable(resetstage::tables, resetitemtable);

// Judges by the name column, not by itemrows, so the answer depends on defineitems having run:
// then 56 is known and 7 is not.
bool itemknown(int type) {
    return type >= 1 && type < itemtypecount && !itemname[itemindex(type)].empty();
}

} // namespace fw
