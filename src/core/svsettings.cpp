// The server settings' arrays, their start values and the supply item list.
#include "core/svsettings.h"

#include "base/reset.h"
#include "base/text.h"
#include "core/settingstable.h"

namespace fw {
namespace cfg {

#define FW_PAIR(var, aliases, type, size, ...) std::array<type, size> var{};
#include "core/settingslist.h"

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
