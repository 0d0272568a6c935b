/*
 * Checks the fixed tables for game modes, hook names, spray colours, NPC health and bot skills
 * against literal values. The tables are globals filled by init functions, so each test calls the
 * ones it needs before reading and does not depend on the order of the tests. Game modes are read
 * both straight from the per-column arrays and through gamemoderow, which gathers one mode's
 * columns and also accepts numbers outside the table.
 */
#include "base/botskills.h"
#include "base/gamemodes.h"
#include "base/hooktable.h"
#include "base/npchealth.h"
#include "base/spraycolors.h"
#include "base/text.h"

#include <gtest/gtest.h>

#include <set>

namespace fw {
namespace {

// A mode number from a server or a script outside the table reads as an
// unknown mode without teams; a known one as its row.
TEST(Tables, AGameModesRowIsCheckedByItsNumber) {
    initgamemodes();
    // 5 is the first number past the last mode, 4; -1 and 1 << 30 lie far enough out that using
    // them as an index would leave the arrays.
    for (const int mode : {-1, 5, 7, 1 << 30}) {
        const Tgamemoderow row = gamemoderow(mode);
        EXPECT_EQ(row.name, "? ? ?") << mode;
        EXPECT_EQ(row.shortname, "? ? ?") << mode;
        EXPECT_EQ(row.teams + row.rounds + row.respawn + row.melee1 + row.melee2, 0) << mode;
        // The joined text is empty only if all four parts are, so one comparison covers them.
        EXPECT_EQ(row.team1name + row.team2name + row.spawnitems1 + row.spawnitems2, "") << mode;
    }
    const Tgamemoderow zombies = gamemoderow(4);
    EXPECT_EQ(zombies.name, gmname[4]);
    EXPECT_EQ(zombies.shortname, gmshortname[4]);
    EXPECT_EQ(zombies.teams, 1);
    EXPECT_EQ(zombies.melee1, 78);
    EXPECT_EQ(zombies.team1name, "Zombies");
    EXPECT_EQ(gamemoderow(0).team1name, "");
}

TEST(Tables, GameModes) {
    initgamemodes();
    struct Row {
        const char* name;
        int teams, rounds, respawn;
    };
    // Sized by gamemodecount, so the loop below reaches every mode; a mode added to the table
    // needs a row here too, or its name would be a null pointer.
    const Row rows[gamemodecount] = {{"Standard", 1, 1, 0},
                                     {"Deathmatch", 0, 0, 1},
                                     {"Team Deathmatch", 1, 0, 1},
                                     {"Construction", 1, 0, 1},
                                     {"Zombies!", 1, 1, 1}};
    for (size_t m = 0; m < gamemodecount; ++m) {
        EXPECT_EQ(gmname[m], rows[m].name);
        EXPECT_EQ(gmteams[m], rows[m].teams) << m;
        EXPECT_EQ(gmrounds[m], rows[m].rounds) << m;
        EXPECT_EQ(gmrespawn[m], rows[m].respawn) << m;
    }
    EXPECT_EQ(gmshortname[1], "DM");
    EXPECT_EQ(gmshortname[2], "Team DM");
    // Construction hands out the wrench and its items.
    EXPECT_EQ(gmmelee1[3], 74);
    EXPECT_EQ(gmspawnitems1[3], "2,50");
    EXPECT_EQ(gmspawnitems2[3], "1,50");
    // Zombies: team 1 gets nothing but its claw and is called "Zombies".
    EXPECT_EQ(gmmelee1[4], 78);
    EXPECT_EQ(gmmelee2[4], 50);
    EXPECT_EQ(gmspawnitems1[4], "");
    EXPECT_EQ(gmspawnitems2[4], "1");
    EXPECT_EQ(gmteam1name[4], "Zombies");
    EXPECT_EQ(gmteam2name[4], "Survivors");
    EXPECT_EQ(gmteam1name[0], "");
}

TEST(Tables, HookNames) {
    // Set beforehand so that the last loop proves inithooknames clears the use flags as well as
    // filling the names.
    hookused[7] = 1;
    inithooknames();
    EXPECT_EQ(hookname[0], "");
    EXPECT_EQ(hookname[1], "join");
    EXPECT_EQ(hookname[12], "parse");
    EXPECT_EQ(hookname[17], "rcon");
    EXPECT_EQ(hookname[68], "log");
    EXPECT_EQ(hookname[95], "clientdata");
    // These ids have no name, and the slots must stay empty so that later hooks keep their
    // numbers, such as 68 for "log".
    for (int id = 18; id <= 29; ++id) EXPECT_EQ(hookname[static_cast<size_t>(id)], "") << id;
    std::set<std::string> names;
    // Empty names are skipped, since together they would add one more entry to the set. Two hooks
    // sharing a name would collapse into one and lower the count.
    for (const std::string& n : hookname)
        if (!n.empty()) names.insert(n);
    EXPECT_EQ(names.size(), 56u); // all named hooks, no name twice
    for (int used : hookused) EXPECT_EQ(used, 0);
}

// Whole arrays are compared where possible, which pins their lengths too: ten health values, with
// 0 at index 0 and from 6 on, and five aim steps. For the bot view ranges only the first and last
// skill are checked, 300 by 220 and 330 by 250.
TEST(Tables, SprayNpcAndBotValues) {
    initspraycolors();
    initnpchealth();
    initbotskills();
    EXPECT_EQ(sprayrgb[0], (std::array<int, 3>{255, 182, 24}));
    EXPECT_EQ(sprayrgb[5], (std::array<int, 3>{123, 73, 0}));
    EXPECT_EQ(sprayrgb[7], (std::array<int, 3>{33, 36, 33}));
    EXPECT_EQ(npchealth, (std::array<int, 10>{0, 150, 30, 20, 200, 100, 0, 0, 0, 0}));
    EXPECT_EQ(botaimstep, (std::array<int, 5>{5, 7, 9, 15, 25}));
    EXPECT_EQ(botviewx[4], 330);
    EXPECT_EQ(botviewy[4], 250);
    EXPECT_EQ(botviewx[0], 300);
    EXPECT_EQ(botviewy[0], 220);
}

} // namespace
} // namespace fw
