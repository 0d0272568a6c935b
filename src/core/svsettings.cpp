// The server settings' arrays, their start values and the supply item list.
#include "core/svsettings.h"

#include "base/reset.h"
#include "base/text.h"
#include "core/settingstable.h"

namespace fw {
namespace cfg {

std::array<std::string, 2> sv_name;
std::array<int, 2> sv_hostport{};
std::array<std::string, 2> sv_password;
std::array<std::string, 2> sv_rcon;
std::array<int, 2> sv_maxplayers{};
std::array<uint8_t, 2> sv_fow{};
std::array<uint8_t, 2> sv_friendlyfire{};
std::array<int, 2> sv_lan{};
std::array<uint8_t, 2> sv_vorxonly{};
std::array<uint8_t, 2> sv_maptransfer{};
std::array<uint8_t, 2> sv_spraytransfer{};
std::array<uint8_t, 2> sv_gamemode{};
std::array<uint8_t, 2> sv_specmode{};
std::array<std::string, 2> sv_map;
std::array<int, 2> mp_timelimit{};
std::array<int, 2> mp_winlimit{};
std::array<int, 2> mp_roundlimit{};
std::array<int, 2> mp_roundtime{};
std::array<int, 2> mp_freezetime{};
std::array<float, 2> mp_buytime{};
std::array<int, 2> mp_startmoney{};
std::array<int, 2> mp_teamkillpenalty{};
std::array<int, 2> mp_hostagepenalty{};
std::array<uint8_t, 2> mp_tkpunish{};
std::array<uint8_t, 2> mp_idlekick{};
std::array<uint8_t, 2> mp_vulnerablehostages{};
std::array<uint8_t, 2> mp_autoteambalance{};
std::array<int, 2> mp_c4timer{};
std::array<int, 2> mp_respawndelay{};
std::array<uint8_t, 2> mp_infammo{};
std::array<uint8_t, 2> mp_radar{};
std::array<std::string, 3> mp_supply_items;
std::array<std::string, 3> mp_buymenu;
std::array<uint8_t, 3> mp_hud{};
std::array<int, 2> mp_flashlight{};

} // namespace cfg

namespace {

// The supply items a new server offers: HE grenade, kevlar and helmet, XM1014,
// P90, M4A1, AWP, the medikit and the gas mask.
const unsigned char supplyitems[] = {51, 58, 11, 22, 32, 35, 80, 73};

} // namespace

void initserversettings() {
    // The configured elements take the table's start values; the default
    // elements are set here because no command writes them.
    for (const Tsetting& s : settingtable())
        if (s.pair && s.name() != "mp_supply_items") applystart(s);
    cfg::mp_supply_items[2].assign(std::begin(supplyitems), std::end(supplyitems));
    cfg::mp_supply_items[0] = cfg::mp_supply_items[2];
    cfg::mp_hud[2] = cfg::mp_hud[0];
}

// Every server setting is a row of the settings table, whose reset puts
// them all back to their start values.
const resetat registeredsvsettings(resetstage::console, resetsettings);

} // namespace fw
