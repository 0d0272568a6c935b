/*
 * Copies a constant table of modes into parallel global arrays and hands back single rows by mode
 * number. The lookup reads the arrays, not the constant table, so initgamemodes has to run before
 * gamemoderow gives real data. After resetgamemodes the arrays need filling again.
 */
#include "base/gamemodes.h"

#include "base/reset.h"

namespace fw {

// One index means the same mode in all these arrays: at 3, Construction, gmteams holds 1, gmrounds
// 0 and gmmelee1 74.
std::array<std::string, gamemodecount> gmname;
std::array<std::string, gamemodecount> gmshortname;
std::array<int, gamemodecount> gmteams;
std::array<int, gamemodecount> gmrounds;
std::array<int, gamemodecount> gmrespawn;
std::array<int, gamemodecount> gmmelee1;
std::array<int, gamemodecount> gmmelee2;
std::array<std::string, gamemodecount> gmspawnitems1;
std::array<std::string, gamemodecount> gmspawnitems2;
std::array<std::string, gamemodecount> gmteam1name;
std::array<std::string, gamemodecount> gmteam2name;

namespace {

// The rows below are filled by position, so field order decides what each number means; swapping
// two of the ints would still compile.
struct Gamemode {
    const char* name;
    const char* shortname;
    int teams, rounds, respawn, melee1, melee2;
    const char *spawnitems1, *spawnitems2, *team1name, *team2name;
};

// Item types: 50 knife, 74 wrench, 78 claw; 1 and 2 the two starting pistols.
constexpr Gamemode gamemodes[gamemodecount] = {
    {"Standard", "Standard", 1, 1, 0, 50, 50, "2", "1", "", ""},
    {"Deathmatch", "DM", 0, 0, 1, 50, 50, "2", "1", "", ""},
    {"Team Deathmatch", "Team DM", 1, 0, 1, 50, 50, "2", "1", "", ""},
    {"Construction", "Construction", 1, 0, 1, 74, 74, "2,50", "1,50", "", ""},
    {"Zombies!", "Zombies!", 1, 1, 1, 78, 50, "", "1", "Zombies", "Survivors"},
};

} // namespace

void initgamemodes() {
    for (int i = 0; i < gamemodecount; ++i) {
        const Gamemode& g = gamemodes[i];
        const auto k = static_cast<size_t>(i);
        gmname[k] = g.name;
        gmshortname[k] = g.shortname;
        gmteams[k] = g.teams;
        gmrounds[k] = g.rounds;
        gmrespawn[k] = g.respawn;
        gmmelee1[k] = g.melee1;
        gmmelee2[k] = g.melee2;
        gmspawnitems1[k] = g.spawnitems1;
        gmspawnitems2[k] = g.spawnitems2;
        gmteam1name[k] = g.team1name;
        gmteam2name[k] = g.team2name;
    }
}

Tgamemoderow gamemoderow(int mode) {
    Tgamemoderow row;
    // Both bounds are tested before the cast to size_t, where -1 would turn into a huge index.
    // Modes -1 and 5 both leave here with the row's zero defaults.
    if (mode < 0 || mode >= gamemodecount) {
        row.name = row.shortname = "? ? ?";
        return row;
    }
    const auto k = static_cast<size_t>(mode);
    row.name = gmname[k];
    row.shortname = gmshortname[k];
    row.teams = gmteams[k];
    row.rounds = gmrounds[k];
    row.respawn = gmrespawn[k];
    row.melee1 = gmmelee1[k];
    row.melee2 = gmmelee2[k];
    row.spawnitems1 = gmspawnitems1[k];
    row.spawnitems2 = gmspawnitems2[k];
    row.team1name = gmteam1name[k];
    row.team2name = gmteam2name[k];
    return row;
}

void resetgamemodes() {
    clearvalues(gmname, gmshortname, gmteams, gmrounds, gmrespawn, gmmelee1, gmmelee2, gmspawnitems1, gmspawnitems2,
                gmteam1name, gmteam2name);
}
// Built during static initialisation, so the reset is tied to the tables stage without a call from
// start-up code.
const resetat registeredgamemodes(resetstage::tables, resetgamemodes);

} // namespace fw
