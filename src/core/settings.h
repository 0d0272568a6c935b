// Settings, as globals named after their console commands, in their own
// namespace (cfg::name), so that no local of the same name stands for one.
//
// Every global here is set only through its command (settingstable.h holds
// the one table that reads, clamps and stores them); the rest of the program
// reads them where they take effect. Each is a row of settingslist.h, which
// gives its type and the value it is defined with: the value at program
// start, before any settings file runs.
//
// A command with two names stores into the global of the first name
// (autoscreen, localport). The server settings that clients must know are
// [configured, in force] pairs in svsettings.h; "win" lives with the command
// line in cmdline.h.
#pragma once

#include "core/svsettings.h"

#include <cstdint>
#include <string>

namespace fw::cfg {

#define FW_SETTING(var, aliases, type, ...) extern type var;
#include "core/settingslist.h"

} // namespace fw::cfg
