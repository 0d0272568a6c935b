// The checks and effects of the settings table's rows (settingstable.h) that
// reach above the console: what a setting does beyond storing its value.
#pragma once

#include "core/settingstable.h"

namespace fw::settingfx {

// ---- Checks: may change the value before it is stored; false drops it -------

bool supplyitems(const Tsetting& s, Sval& v); // item names and numbers to the list

// ---- Effects: run after storing, with the old values ----------------------------

void name(const Tsetting& s, const Sval& old, const Sval& oldinforce);
void spraycolor(const Tsetting& s, const Sval& old, const Sval& oldinforce);
void language(const Tsetting& s, const Sval& old, const Sval& oldinforce);
void win(const Tsetting& s, const Sval& old, const Sval& oldinforce);
void shadows(const Tsetting& s, const Sval& old, const Sval& oldinforce);
void mapshadows(const Tsetting& s, const Sval& old, const Sval& oldinforce);
void light(const Tsetting& s, const Sval& old, const Sval& oldinforce);
void frameskipping(const Tsetting& s, const Sval& old, const Sval& oldinforce);
void vorxlogin(const Tsetting& s, const Sval& old, const Sval& oldinforce);
void filters(const Tsetting& s, const Sval& old, const Sval& oldinforce);
void rcon(const Tsetting& s, const Sval& old, const Sval& oldinforce);
void friendlyfire(const Tsetting& s, const Sval& old, const Sval& oldinforce);
void maxrconfails(const Tsetting& s, const Sval& old, const Sval& oldinforce);
void botfreeze(const Tsetting& s, const Sval& old, const Sval& oldinforce);

// ---- The map commands ---------------------------------------------------------------

// sv_map, map, changemap and changelevel: configure the map, and with the
// other names than sv_map also change to it or start a server on it.
void mapcommand(const std::string& word);

} // namespace fw::settingfx

namespace fw {

// Attaches every check and effect above to its row, and registers the map
// commands. Start-up calls it once, before any settings file runs.
void installsettingeffects();

} // namespace fw
