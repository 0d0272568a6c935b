// Constant game tables that start-up fills: the game modes, the script hook
// names, the spray colours, the NPC health values and the bot skill values.
//
// They are parallel global arrays indexed by a small number (game mode, hook
// id, colour, NPC kind, bot skill). Each starts empty or zero and is filled
// once by its init function in the order start-up calls them; afterwards only
// `hookused` changes (scripts attaching and detaching functions).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace fw {

// ---- Game modes, indexed by the game mode in force (0 to 4) -------------

inline constexpr int gamemodecount = 5;
// Game modes by name: the values of `sv_gamemode`.
enum gamemodeids : int {
    gm_standard = 0,
    gm_deathmatch = 1,
    gm_teamdeathmatch = 2,
    gm_construction = 3,
    gm_zombies = 4,
};
extern std::array<std::string, gamemodecount> gmname;        // "Standard", "Deathmatch", ...
extern std::array<std::string, gamemodecount> gmshortname;   // "Standard", "DM", ...
extern std::array<int, gamemodecount> gmteams;               // 1: two teams
extern std::array<int, gamemodecount> gmrounds;              // 1: played in rounds
extern std::array<int, gamemodecount> gmrespawn;             // 1: players respawn
extern std::array<int, gamemodecount> gmmelee1;              // melee item type of team 1
extern std::array<int, gamemodecount> gmmelee2;              // melee item type of team 2
extern std::array<std::string, gamemodecount> gmspawnitems1; // item types at spawn, "2,50"
extern std::array<std::string, gamemodecount> gmspawnitems2;
extern std::array<std::string, gamemodecount> gmteam1name; // replaces team 1's name; "" keeps it
extern std::array<std::string, gamemodecount> gmteam2name;
void initgamemodes();

// One game mode's row of the tables above, for a mode number as servers,
// scripts and settings give it: a mode outside 0..4 reads "? ? ?" as both
// names and the defaults of a mode without teams (no teams, rounds,
// respawn, melee weapons, spawn items or renamed teams).
struct Tgamemoderow {
    std::string name, shortname;
    int teams = 0, rounds = 0, respawn = 0, melee1 = 0, melee2 = 0;
    std::string spawnitems1, spawnitems2;
    std::string team1name, team2name; // "" keeps the team's own name
};
Tgamemoderow gamemoderow(int mode);

// ---- Script hooks, indexed by hook id 1 to 99 (0 unused) ----------------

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

// ---- Spray colours, indexed by colour 0 to 7: red, green, blue ----------

extern std::array<std::array<int, 3>, 8> sprayrgb;
void initspraycolors();

// ---- NPC health, indexed by NPC kind 1 to 5 (others 0) ------------------

extern std::array<int, 10> npchealth;
void initnpchealth();

// ---- Bot skill, indexed by the setting bot_skill (0 to 4) ---------------

extern std::array<int, 5> botaimstep; // pixels per frame the aim point moves towards its target
extern std::array<int, 5> botviewx;  // largest horizontal distance at which a bot notices a target
extern std::array<int, 5> botviewy;  // largest vertical distance
void initbotskills();

// Empties every table, as before start-up fills them.
void resettables();

} // namespace fw
