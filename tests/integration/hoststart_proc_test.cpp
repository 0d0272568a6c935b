// The real program hosting a Deathmatch from the command line: its host
// starts as a spectator behind the briefing and the team page, chooses a
// side with the keys and a click into the view as a player does, and comes
// into the game as a joining player would: the mode's weapon and money, no
// death on the scoreboard and no round end for him.
#include "support/joinsession.h"

#include "base/text.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

TEST(HostStartProcess, TheHostChoosesATeamAndPlaysDeathmatchWithTheModesWeaponAndMoney) {
    Program host;
    // The briefing gives way to the team page (Escape), whose first row and
    // first look are chosen by their number keys; a click into the view
    // respawns. The last dump comes well after a round end would have
    // been announced.
    scriptfor(host, "ingame\n"
                    "wait 10\n"
                    "dump start.txt\n"
                    "key escape\n"
                    "page 10\n"
                    "key 1\n"
                    "page 11\n"
                    "key 1\n"
                    "page 0\n"
                    "dump chosen.txt\n"
                    "respawn 320 420\n"
                    "wait 5\n"
                    "dump alive.txt\n"
                    "wait 250\n"
                    "dump later.txt\n"
                    "console echo host done\n");
    ASSERT_TRUE(starthost(host, "dm_yard", freeport(), {"mp_autogamemode 0", "sv_gamemode 1", "mp_startmoney 800",
                                                         "mp_dmspawnmoney 2000", "mp_respawndelay 0"}))
        << host.log();
    ASSERT_TRUE(host.waitfor("\nhost done", 180000)) << host.log();

    const Dump start = dumpfile(host, "start.txt");
    EXPECT_EQ(start.field("player 1", "team"), "0") << start.text;
    EXPECT_EQ(start.field("player 1", "health"), "0") << start.text;
    EXPECT_EQ(start.field("hud", "menu"), "10") << start.text;

    const Dump chosen = dumpfile(host, "chosen.txt");
    EXPECT_EQ(chosen.field("player 1", "team"), "1") << chosen.text;
    EXPECT_EQ(chosen.field("player 1", "look"), "0") << chosen.text;

    for (const char* name : {"alive.txt", "later.txt"}) {
        SCOPED_TRACE(name);
        const Dump d = dumpfile(host, name);
        EXPECT_EQ(d.field("player 1", "team"), "1") << d.text;
        EXPECT_EQ(d.field("player 1", "health"), "100") << d.text;
        EXPECT_EQ(d.field("player 1", "weapon"), "2") << d.text; // the Terrorists' pistol
        EXPECT_EQ(d.field("player 1", "money"), "2000") << d.text;
        EXPECT_EQ(d.field("player 1", "deaths"), "0") << d.text;
        EXPECT_EQ(d.field("round", "ending"), "0") << d.text;
        EXPECT_EQ(d.field("round", "rounds"), start.field("round", "rounds")) << d.text;
    }
    host.stop();
    EXPECT_FALSE(sanitizerreport(host.output())) << host.output();
}

} // namespace
} // namespace fw::testing
