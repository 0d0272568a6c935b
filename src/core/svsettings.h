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
// A new array holds zeros and empty texts; initserversettings() writes the
// start values into element 0 (and element 2) once at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace fw {
namespace cfg {

extern std::array<std::string, 2> sv_name;
extern std::array<int, 2> sv_hostport;
extern std::array<std::string, 2> sv_password;
extern std::array<std::string, 2> sv_rcon;
extern std::array<int, 2> sv_maxplayers;
extern std::array<uint8_t, 2> sv_fow;
extern std::array<uint8_t, 2> sv_friendlyfire;
extern std::array<int, 2> sv_lan;
extern std::array<uint8_t, 2> sv_vorxonly;
extern std::array<uint8_t, 2> sv_maptransfer;
extern std::array<uint8_t, 2> sv_spraytransfer;
extern std::array<uint8_t, 2> sv_gamemode; // also "sv_gm"
extern std::array<uint8_t, 2> sv_specmode;
extern std::array<std::string, 2> sv_map; // also "map", "changemap", "changelevel"
extern std::array<int, 2> mp_timelimit;
extern std::array<int, 2> mp_winlimit;
extern std::array<int, 2> mp_roundlimit;
extern std::array<int, 2> mp_roundtime;
extern std::array<int, 2> mp_freezetime;
extern std::array<float, 2> mp_buytime;
extern std::array<int, 2> mp_startmoney;
extern std::array<int, 2> mp_teamkillpenalty;
extern std::array<int, 2> mp_hostagepenalty;
extern std::array<uint8_t, 2> mp_tkpunish;
extern std::array<uint8_t, 2> mp_idlekick;
extern std::array<uint8_t, 2> mp_vulnerablehostages;
extern std::array<uint8_t, 2> mp_autoteambalance;
extern std::array<int, 2> mp_c4timer;
extern std::array<int, 2> mp_respawndelay;
extern std::array<uint8_t, 2> mp_infammo;
extern std::array<uint8_t, 2> mp_radar;
// One character per item type, its code the type number (at most nine).
extern std::array<std::string, 3> mp_supply_items;
// Groups separated by "|", item type numbers by ",".
extern std::array<std::string, 3> mp_buymenu;
extern std::array<uint8_t, 3> mp_hud; // bits of the HUD elements shown
extern std::array<int, 2> mp_flashlight;

} // namespace cfg

// Gives the server settings their start values: element 0 (and element 2 of
// mp_supply_items and mp_hud). The values in force stay as they are.
void initserversettings();


} // namespace fw
