// The script hooks' table, indexed by hook id 1 to 99 (0 unused): each
// hook's name and whether a script function is attached to it.
//
// Start-up names the hooks once (inithooknames); afterwards only `hookused`
// changes, as scripts attach and detach functions.
#pragma once

#include <array>
#include <string>

namespace fw {

inline constexpr int hookcount = 100;
// Hook ids by name: the numbers of the hook table, `hook_` and the hook's name.
enum hookids : int {
    hook_join = 1,
    hook_leave = 2,
    hook_team = 3,
    hook_spawn = 4,
    hook_startround = 5,
    hook_endround = 6,
    hook_second = 7,
    hook_minute = 8,
    hook_always = 9,
    hook_name = 10,
    hook_mapchange = 11,
    hook_parse = 12,
    hook_serveraction = 13,
    hook_trigger = 14,
    hook_triggerentity = 15,
    hook_ms100 = 16,
    hook_rcon = 17,
    hook_buy = 30,
    hook_collect = 31,
    hook_drop = 32,
    hook_select = 33,
    hook_reload = 34,
    hook_attack = 35,
    hook_attack2 = 36,
    hook_walkover = 37,
    hook_projectile = 38,
    hook_move = 39,
    hook_movetile = 40,
    hook_hit = 50,
    hook_kill = 51,
    hook_die = 52,
    hook_break = 53,
    hook_usebutton = 54,
    hook_use = 60,
    hook_say = 61,
    hook_sayteam = 62,
    hook_radio = 63,
    hook_spray = 64,
    hook_vote = 65,
    hook_build = 66,
    hook_menu = 67,
    hook_log = 68,
    hook_buildattempt = 69,
    hook_flashlight = 70,
    hook_flagtake = 80,
    hook_flagcapture = 81,
    hook_dominate = 82,
    hook_bombplant = 83,
    hook_bombdefuse = 84,
    hook_bombexplode = 85,
    hook_vipescape = 86,
    hook_hostagerescue = 87,
    hook_objectdamage = 88,
    hook_objectkill = 89,
    hook_objectupgrade = 90,
    hook_clientdata = 95,
};
// The hook's name; ids without a name cannot be attached to by name.
extern std::array<std::string, hookcount> hookname;
// 1 while at least one script function is attached (kept by the scripting layer).
extern std::array<int, hookcount> hookused;
// Names the 56 hooks and clears every in-use flag.
void inithooknames();

// Empties the table, as before start-up fills it.
void resethooknames();

} // namespace fw
