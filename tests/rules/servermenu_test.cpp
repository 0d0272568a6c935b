// Script menus: the reader of menu texts, what a client shows and sends,
// and what the host sends and lets players answer.
#include "app/reset.h"
#include "base/state.h"
#include "game/player.h"
#include "hud/gamemenu.h"
#include "net/udpcon.h"
#include "rules/servermenu.h"
#include "support/calllog.h"
#include "support/hookscript.h"
#include "support/objectfixture.h"
#include "support/sendwatch.h"
#include "wire/messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

class CombatMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        watchsendtojoined();
        calllog::lines.clear();
    }
    void TearDown() override { resetprocess(); }

    static Tpl& player(int id, bool joined) {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->team = 1;
        if (joined) {
            p->con = Tudp_con::Create(0x7F000001, uint16_t(42000 + id));
            p->net_mode = 1;
        }
        return playerlist.add(p);
    }
    // A menu the server opens (button 255) or a client's press in one.
    static std::string msg(int id, const std::string& text, int button) {
        if (button == 255) return fw::wire::write(fw::wire::luamenu{id, text, button});
        return fw::wire::write(fw::wire::luamenuask{id, text, button});
    }
    // The host with its own player 1, joined players 2 and 3, a player 4
    // still joining and a bot 5; script functions on the hook "menu".
    static void hostgame() {
        startscripts();
        localplayer = &player(1, false);
        player(2, true);
        player(3, true);
        player(4, false).con = Tudp_con::Create(0x7F000001, 42004);
        player(5, false).bot = 1;
        watchhook("menu");
        calllog::lines.clear();
    }
};

// How a menu text reads: title and layout, then captions and values of
// buttons 1 to 9 (empty ones left out here).
struct readcase {
    const char* name;
    std::string text;
    int opens;
    const char* title;
    int layout;
    lines items; // "caption=value" of buttons 1 to 9, in order
};

class CombatMenuRead : public CombatMenu, public ::testing::WithParamInterface<readcase> {};

TEST_P(CombatMenuRead, ReadsTheMenuText) {
    const readcase& c = GetParam();
    const scriptmenu m = readscriptmenu(c.text);
    EXPECT_EQ(m.opens, c.opens);
    EXPECT_EQ(m.title, c.title);
    EXPECT_EQ(m.layout, c.layout);
    EXPECT_EQ(m.items[0], "");
    EXPECT_EQ(m.right[0], "");
    lines items;
    for (size_t i = 1; i < 10; ++i)
        if (!m.items[i].empty() || !m.right[i].empty()) items.push_back(m.items[i] + "=" + m.right[i]);
    EXPECT_EQ(items, c.items);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CombatMenuRead,
    ::testing::Values(
        readcase{"shop", "Shop,Rifle|2500,Pistol|800", 1, "Shop", 0, {"Rifle=2500", "Pistol=800"}},
        readcase{"invisible", "Info@i,Yes,No", 1, "Info", 2, {"Yes=", "No="}},
        readcase{"wide", "Wide@b,A", 1, "Wide", 1, {"A="}},
        readcase{"lastsuffixcounts", "T@b@i,A", 1, "T@b", 2, {"A="}},
        readcase{"escapedbar", "T,A\\|B", 1, "T", 0, {"A|B="}},
        readcase{"escapedthensplit", "T,a\\||b\\|c", 1, "T", 0, {"a|=b|c"}},
        readcase{"twelveentries",
                 "T,1,2,3,4,5,6,7,8,9,10,11",
                 1,
                 "T",
                 0,
                 {"1=", "2=", "3=", "4=", "5=", "6=", "7=", "8=", "9="}},
        readcase{"nocomma", "Just a title|x", 0, "", 0, {}}, readcase{"empty", "", 0, "", 0, {}},
        readcase{"unavailable", "T,(Rifle|2500)", 1, "T", 0, {"(Rifle=2500"}},
        readcase{"unavailablewithescapedclose", "T,(Rifle|25\\)", 1, "T", 0, {"(Rifle=25)"}},
        readcase{"parentheses", "T,Cap\\)|a\\(b\\)", 1, "T", 0, {"Cap)=a(b)"}},
        readcase{"valuewithoutcaptionparenthesis", "T,Cap|x)", 1, "T", 0, {"Cap=x)"}},
        // Texts that end or split where a reader could run past the end.
        readcase{"trailingbackslash", "T,abc\\", 1, "T", 0, {"abc\\="}},
        readcase{"lonebackslash", "T\\,\\", 1, "T\\", 0, {"\\="}}, readcase{"lonebar", "T,|", 1, "T", 0, {}},
        readcase{"leadingbar", "T,|800", 1, "T", 0, {"=800"}},
        readcase{"barsonly", "T,||", 1, "T", 0, {"=|"}},
        readcase{"escapedbaronly", "T,\\|", 1, "T", 0, {"|="}},
        readcase{"emptyentries", "T,,,x,", 1, "T", 0, {"x="}}, readcase{"commasonly", ",,,", 1, "", 0, {}},
        readcase{"loneparenthesis", "T,(", 1, "T", 0, {"(="}},
        readcase{"parenthesesonly", "T,(|)", 1, "T", 0, {"(="}},
        readcase{"parenthesisvalue", "T,(|\\)", 1, "T", 0, {"(=)"}},
        readcase{"suffixonly", "@b,x", 1, "", 1, {"x="}}, readcase{"shortsuffix", "@,x", 1, "@", 0, {"x="}}),
    [](const auto& info) { return std::string(info.param.name); });

// The byte case cannot be written in the table's "caption=value" form with
// its zero bytes kept: they stay in the texts as they came.
TEST_F(CombatMenu, ZeroBytesStayInTheirTexts) {
    const scriptmenu m = readscriptmenu(std::string("T\0,a\0|b\0", 8));
    EXPECT_EQ(m.title, std::string("T\0", 2));
    EXPECT_EQ(m.items[1], std::string("a\0", 2));
    EXPECT_EQ(m.right[1], std::string("b\0", 2));
}

// A received menu fills the menu page and opens it in the layout's window;
// a text without a comma only empties the buttons.
TEST_F(CombatMenu, AClientShowsAReceivedMenu) {
    hosting = 0;
    servermenu(0, "Shop@b,Rifle|2500,Pistol|800", 255, 0);
    EXPECT_EQ(servermenutitle, "Shop");
    EXPECT_EQ(servermenulayout, 1);
    EXPECT_EQ(servermenuitems[1], "Rifle");
    EXPECT_EQ(servermenuright[2], "800");
    EXPECT_EQ(hudmenu.menu, 120);
    EXPECT_EQ(hudmenuwin.visible, 1);
    EXPECT_EQ(hudmenuwin.x, 20);
    EXPECT_EQ(hudmenuwin.w, 600);
    EXPECT_EQ(menuopen, 1);

    servermenu(0, "Info@i,Yes", 255, 0);
    EXPECT_EQ(hudmenuwin.x, 10000);
    EXPECT_EQ(hudmenuwin.w, 272);
    EXPECT_EQ(servermenuitems[2], "");

    servermenu(0, "Plain,Yes", 255, 0);
    EXPECT_EQ(hudmenuwin.x, 20);
    EXPECT_EQ(hudmenuwin.w, 272);

    hudmenuwin.close(0);
    hudmenu.menu = 2;
    servermenu(0, "No comma here", 255, 0);
    EXPECT_EQ(servermenutitle, "Plain");
    EXPECT_EQ(servermenuitems[1], "");
    EXPECT_EQ(hudmenu.menu, 2);
    EXPECT_EQ(hudmenuwin.visible, 0);
}

// A client reports a pressed button (0 to 254) to the server and shows
// nothing; other calls send nothing.
TEST_F(CombatMenu, AClientReportsItsButton) {
    hosting = 0;
    localplayer = &player(7, false);
    servermenu(7, "Shop", 3, 1);
    servermenu(7, "Shop", 0, 1);
    servermenu(7, "Shop", 255, 1);
    servermenu(7, "Shop", -1, 1);
    servermenu(7, "Shop", 3, 0);
    EXPECT_EQ(takecalls(), (lines{"sendtoserver " + hexbytes(msg(7, "Shop", 3)) + " 1",
                                  "sendtoserver " + hexbytes(msg(7, "Shop", 0)) + " 1"}));
    EXPECT_EQ(hudmenu.menu, 10);
}

// A menu for everybody goes to every joined player and shows here; one for
// a joined player goes to him alone; one for the host's own player only
// shows here.
TEST_F(CombatMenu, TheHostSendsMenusToTheAddressedPlayers) {
    hostgame();
    servermenu(0, "Vote,Yes,No", 255, 1);
    EXPECT_EQ(takecalls(), lines{"sendtojoined " + hexbytes(msg(0, "Vote,Yes,No", 255)) + " 1"});
    EXPECT_EQ(servermenutitle, "Vote");
    EXPECT_EQ(hudmenu.menu, 120);
    ASSERT_NE(Tpl::get(2)->con->lp, nullptr);
    EXPECT_EQ(Tpl::get(2)->con->lp->d, msg(0, "Vote,Yes,No", 255));
    EXPECT_EQ(Tpl::get(2)->con->lp->id % 2, 0);

    hudmenu.menu = 2;
    servermenu(3, "Shop,Rifle", 255, 1);
    EXPECT_EQ(takecalls(), lines{"sendtoplayer 3 " + hexbytes(msg(3, "Shop,Rifle", 255)) + " 1"});
    EXPECT_EQ(servermenutitle, "Vote");
    EXPECT_EQ(hudmenu.menu, 2);

    servermenu(1, "Own@b,A", 255, 1);
    EXPECT_EQ(takecalls(), lines{});
    EXPECT_EQ(servermenutitle, "Own");

    // A text longer than the message carries is cut as the wire cuts it.
    servermenu(2, "Long," + std::string(70000, 'x'), 255, 1);
    const lines calls = takecalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "sendtoplayer 2 " + hexbytes(msg(2, "Long," + std::string(65530, 'x'), 255)) + " 1");
}

// The hook runs for a button of the menu a player was last sent, and for
// nothing else: a menu never sent, another player's, an earlier one, a
// button above 9, a player on a freed id.
TEST_F(CombatMenu, TheHookRunsOnlyForButtonsOfTheMenuSent) {
    hostgame();
    servermenu(2, "Admin,Kick all", 1, 1);
    servermenu(2, "Admin,Kick all", 255, 0);
    EXPECT_EQ(takecalls(), lines{}) << "a menu never sent";

    servermenu(0, "Vote,Yes,No", 255, 1);
    servermenu(3, "Shop@b,Rifle", 255, 1);
    takecalls();
    servermenu(2, "Vote", 2, 1);
    servermenu(1, "Vote", 0, 1);
    servermenu(3, "Shop", 9, 1);
    EXPECT_EQ(takecalls(), (lines{"hook menu 2 Vote 2", "hook menu 1 Vote 0", "hook menu 3 Shop 9"}));

    servermenu(3, "Vote", 1, 1);   // replaced by his own
    servermenu(2, "Shop", 1, 1);   // somebody else's
    servermenu(3, "Shop@b", 1, 1); // the title is read without its suffix
    servermenu(4, "Vote", 1, 1);   // still joining when it went out
    servermenu(5, "Vote", 1, 1);   // a bot
    servermenu(2, "Vote", 10, 1);
    servermenu(2, "Vote", 255, 0);
    servermenu(2, "Vote", -1, 1);
    servermenu(0, "Vote", 1, 1);
    servermenu(33, "Vote", 1, 1);
    Tpl::free(2);
    player(2, true);
    servermenu(2, "Vote", 1, 1);
    EXPECT_EQ(takecalls(), lines{});

    // A text without a comma opens nothing and leaves the menu it had.
    servermenu(3, "Shop", 255, 1);
    takecalls();
    servermenu(3, "Shop", 4, 1);
    EXPECT_EQ(takecalls(), lines{"hook menu 3 Shop 4"});
}

// Ids a script may pass that name nobody: nothing is sent or shown.
TEST_F(CombatMenu, MenusForNobodyGoNowhere) {
    hostgame();
    for (int id : {-1, 6, 32, 33, 255, 256, 1 << 30}) {
        SCOPED_TRACE(id);
        servermenu(id, "Menu,A", 255, 1);
        EXPECT_EQ(takecalls(), lines{});
        EXPECT_EQ(hudmenu.menu, 10);
    }
}

} // namespace
} // namespace fw::testing
