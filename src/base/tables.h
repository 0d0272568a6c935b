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
