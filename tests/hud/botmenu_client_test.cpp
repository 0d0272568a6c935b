// The bot menu (page 50) and its settings pages (51, 52) on a client: bots
// live on the server only, so every row asks the server through remote
// control with the command line the server's console runs, and the client's
// own settings stay as they were.
#include "hud/pagefixture.h"

#include "base/codec.h"
#include "core/rcon.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "support/netfixture.h"
#include "support/sendwatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

class HudBotsClient : public HudPages {
  protected:
    // A client with a remote-control password the server took, among two
    // bots of team 1 (one dead) and one of team 2 as the server reports
    // them (ping 65534); 5 of 12 places taken.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HudPages::SetUp());
        client();
        rcon_password = "pw";
        rconpwok = 1;
        cfg::sv_maxplayers[1] = 12;
        addplayer(2, 1).ping = 65534;
        addplayer(3, 1, 0, 0).ping = 65534;
        addplayer(4, 2).ping = 65534;
        addplayer(5, 2);
    }
    // What the client sent the server since the page opened.
    static lines sent() {
        lines out;
        for (const std::string& l : calllog::lines)
            if (l.rfind("sendtoserver ", 0) == 0) out.push_back(l);
        return out;
    }
    // Message 241 with the password and the command, as remote control
    // sends them.
    static std::string rcon(const std::string& command) {
        return "sendtoserver " +
               hexbytes(msgs::write(msgs::rcon{scramble(rcon_password, scramblekey_rconpassword, 0),
                                               scramble(command, scramblekey_rconcommand, 0)})) +
               " 1";
    }
};

struct rowcase {
    int page, key;
    const char* command; // the line the server is asked to run
    int open;            // the window afterwards
};

class HudBotsClientRows : public HudBotsClient, public ::testing::WithParamInterface<rowcase> {};

// Each row of the settings pages asks for its value, the value in force
// too; the client's own value stays.
TEST_P(HudBotsClientRows, AskTheServerForTheSetting) {
    const rowcase& c = GetParam();
    cfg::bot_skill = 2;
    cfg::bot_weapons = 7;
    open(c.page);
    number(c.key);
    EXPECT_EQ(sent(), lines{rcon(c.command)});
    EXPECT_EQ(hudmenuwin.visible, c.open);
    EXPECT_EQ(cfg::bot_skill, 2);
    EXPECT_EQ(cfg::bot_weapons, 7);
}

INSTANTIATE_TEST_SUITE_P(Settings, HudBotsClientRows,
                         ::testing::Values(rowcase{51, 1, "bot_skill 0", 0}, rowcase{51, 3, "bot_skill 2", 0},
                                           rowcase{51, 5, "bot_skill 4", 0},
                                           rowcase{52, 1, "bot_weapons 0", 0},
                                           rowcase{52, 8, "bot_weapons 7", 0}));

// The row of the skill in force takes the mouse on a client (the server's
// value may differ from the client's).
TEST_F(HudBotsClient, TheSkillInForceIsClickable) {
    cfg::bot_skill = 2;
    open(51);
    clickrow(16, 210);
    EXPECT_EQ(sent(), lines{rcon("bot_skill 2")});
    EXPECT_EQ(hudmenuwin.visible, 0);
}

// Without a password the server took nothing is asked: remote control says
// why, the page closes as on the host.
TEST_F(HudBotsClient, WithoutAPasswordNothingIsSent) {
    rcon_password.clear();
    open(52);
    number(3);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(hudmenuwin.visible, 0);
}

class HudBotsClientForwarded : public HudBotsClient, public ::testing::WithParamInterface<rowcase> {};

// The bot menu's rows reach the bot commands' bodies, which on a client
// forward their command line to the server. Adding and removing single bots
// keeps the page open for the next press.
TEST_P(HudBotsClientForwarded, ForwardTheBotCommand) {
    const rowcase& c = GetParam();
    open(50);
    number(c.key);
    EXPECT_EQ(sent(), lines{rcon(c.command)});
    EXPECT_EQ(hudmenuwin.visible, c.open);
    EXPECT_EQ(hudmenu.menu, 50);
}

INSTANTIATE_TEST_SUITE_P(Rows, HudBotsClientForwarded,
                         ::testing::Values(rowcase{50, 1, "bot_kill", 0}, rowcase{50, 2, "bot_add_t", 1},
                                           rowcase{50, 3, "bot_add_ct", 1}, rowcase{50, 4, "bot_remove_t", 1},
                                           rowcase{50, 5, "bot_remove_ct", 1},
                                           rowcase{50, 6, "bot_remove_all", 0}));

} // namespace
} // namespace fw::testing
