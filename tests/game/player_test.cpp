// The player list: players freed while the players are being walked (a kick
// from a command run for one player, a map change from a script) must leave
// the walk safe and out of sight of the freed records.
#include "game/player.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace fw {
namespace {

class PlayerList : public ::testing::Test {
  protected:
    void SetUp() override {
        Tpl::freeall();
        for (int id = 1; id <= 4; ++id) {
            auto p = std::make_shared<Tpl>();
            p->id = id; // before adding: the list finds players by the id they were added with
            playerlist.add(p);
        }
    }
    void TearDown() override { Tpl::freeall(); }
};

TEST_F(PlayerList, PlayersFreedDuringAWalkAreNotSeenAgain) {
    std::vector<int> visited;
    playerlist.each([&](Tpl& p) {
        visited.push_back(p.id);
        if (p.id == 2) {
            EXPECT_TRUE(playerlist.free(&p));                // the player being walked
            EXPECT_TRUE(playerlist.free(playerlist.get(3))); // and the one after it
            EXPECT_EQ(playerlist.get(2), nullptr);
            EXPECT_EQ(playerlist.get(3), nullptr);
            EXPECT_EQ(playerlist.size(), 2u);
            p.x = 1.0f; // still a valid record for the rest of this step
            EXPECT_EQ(p.id, 2);
        }
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 4}));

    visited.clear();
    playerlist.each([&](Tpl& p) { visited.push_back(p.id); });
    EXPECT_EQ(visited, (std::vector<int>{1, 4}));
}

TEST_F(PlayerList, FreeingEveryPlayerDuringAWalkEndsItAndForgetsTheLocalPlayer) {
    localplayer = playerlist.get(2);
    ASSERT_NE(localplayer, nullptr);
    EXPECT_EQ(localid(), 2);

    std::vector<int> visited;
    playerlist.each([&](Tpl& p) {
        visited.push_back(p.id);
        Tpl::freeall();
        EXPECT_EQ(localplayer, nullptr);
        EXPECT_EQ(localid(), 0);
        EXPECT_TRUE(playerlist.empty());
        EXPECT_EQ(p.id, 1);
    });
    EXPECT_EQ(visited, (std::vector<int>{1}));
    EXPECT_EQ(playerlist.get(1), nullptr);
}

} // namespace
} // namespace fw
