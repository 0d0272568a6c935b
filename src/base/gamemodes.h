// The game modes' table, indexed by the game mode in force (0 to 4): names,
// teams, rounds, respawn, melee weapons, spawn items and team names.
//
// Parallel global arrays that start empty; start-up fills them once
// (initgamemodes) and nothing changes them afterwards.
#pragma once

#include <array>
#include <string>

namespace fw {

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

// Empties the table, as before start-up fills it.
void resetgamemodes();

} // namespace fw
