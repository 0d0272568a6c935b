// The settings' globals, defined with their values at program start.
#include "core/settings.h"

#include "base/reset.h"
#include "core/settingstable.h"

namespace fw {
namespace cfg {

#define FW_SETTING(var, aliases, type, reader, lo, hi, start, ...) type var{start};
#include "core/settingslist.h"

} // namespace cfg

// Every setting here is a row of the settings table, whose reset puts them
// all back to their start values.
const resetat registeredsettings(resetstage::console, resetsettings);

} // namespace fw
