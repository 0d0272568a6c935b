// The server settings that clients must know: one global per command, an
// array [configured, in force].
//
// Element 0 is what the command sets (and what the settings files and
// `settingvalue` read); element 1 is what the game uses while hosting and what
// a client received from its server. The commands copy element 0 into force
// only while hosting; a server start copies all of them, and a client's
// elements 1 change only through its server's messages. mp_supply_items,
// mp_buymenu and mp_hud have a third element: mp_supply_items keeps there the
// list that the word "default" stands for, mp_hud its start value.
//
// Each is a row of settingslist.h. A new array holds zeros and empty texts;
// initserversettings() writes the start values into element 0 (and element
// 2) once at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace fw {
namespace cfg {

#define FW_PAIR(var, aliases, type, size, ...) extern std::array<type, size> var;
#include "core/settingslist.h"

} // namespace cfg

// Gives the server settings their start values: element 0 (and element 2 of
// mp_supply_items and mp_hud). The values in force stay as they are.
void initserversettings();


} // namespace fw
