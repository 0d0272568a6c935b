// The build, supply, vote and server menus of the in-game menu: the request
// each row makes (read at the client's socket), server values that pick
// rows, the vote page's kick list, and script menus in their three layouts.
#include "hud/pagefixture.h"

#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/itemtable.h"
#include "hud/dmgind.h"
#include "hud/hudpages.h"
#include "rules/actions.h"
#include "rules/build.h"
#include "rules/servermenu.h"
#include "wire/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

class HudBuild : public HudPages {
  protected:
    // A click into the window at (x + dx, y + 12).
    void clickat(int x, int y, int dx) { click(20 + x + dx, 20 + y + 12); }
};

std::string buildmessage(int type, int tx, int ty, float rot) {
    return fw::wire::write(fw::wire::buildask{type, tx, ty, 0, rot});
}

struct buildcase {
    const char* name;
    int key;        // -1: a click at (x + dx, y)
    int x, y, dx;
    int type;
    bool removal;   // the "X" beside the row: the player's buildings of the type go
};

class HudBuildRows : public HudBuild, public ::testing::WithParamInterface<buildcase> {};

// Each row asks the rules to build its type on the chosen tile (the wire
// with the player's rotation) and closes the menu.
TEST_P(HudBuildRows, AsksToBuildItsType) {
    const buildcase& c = GetParam();
    client();
    buildx = 7;
    buildy = 9;
    buildrot = 45.0f;
    open(60);
    if (c.key >= 0)
        number(c.key);
    else
        clickat(c.x, c.y, c.dx);
    const int tile = c.removal ? 65535 : -1;
    const std::string want = c.removal ? buildmessage(c.type, tile, tile, 0)
                                       : buildmessage(c.type, 7, 9, c.type == 2 ? 45.0f : 0.0f);
    EXPECT_EQ(calls(), lines{sent(want)});
    EXPECT_EQ(hudmenuwin.visible, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HudBuildRows,
    ::testing::Values(buildcase{"barricade", 1, 0, 0, 0, 1, false}, buildcase{"wire", 2, 0, 0, 0, 2, false},
                      buildcase{"key3", 3, 0, 0, 0, 3, false}, buildcase{"key5", 5, 0, 0, 0, 5, false},
                      buildcase{"key6", 6, 0, 0, 0, 6, false}, buildcase{"key7", 7, 0, 0, 0, 8, false},
                      buildcase{"key8", 8, 0, 0, 0, 7, false}, buildcase{"key9", 9, 0, 0, 0, 9, false},
                      buildcase{"wirebymouse", -1, 16, 60, 30, 2, false},
                      buildcase{"mouseonly13", -1, 314, 280, 30, 13, false},
                      buildcase{"mouseonly14", -1, 314, 310, 30, 14, false},
                      buildcase{"remove6", -1, 261, 220, 12, 6, true},
                      buildcase{"remove7", -1, 261, 280, 12, 7, true},
                      buildcase{"remove13", -1, 559, 280, 12, 13, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a local player only the close row is left.
TEST_F(HudBuild, WithoutPlayerOnlyCloses) {
    client();
    localplayer = nullptr;
    open(60);
    number(1);
    clickat(314, 280, 30);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(hudmenuwin.visible, 1);
    number(0);
    EXPECT_EQ(hudmenuwin.visible, 0);
}

// ---- Supply -----------------------------------------------------------------

std::string supplymessage(int key) {
    return fw::wire::write(fw::wire::useask{150, key, 11, 12});
}

struct supplycase {
    const char* name;
    std::string items; // the setting in force: one byte per item type
    int page;
    int key;   // pressed, or -1 for a click at y
    int y;
    int fired; // the key reported, 0 none
};

class HudSupply : public HudBuild, public ::testing::WithParamInterface<supplycase> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HudBuild::SetUp());
        for (int id = 1; id < 100; ++id) itemname[size_t(id)] = "item" + itos(id);
        itemname[40] = "";
        usetilex = 11;
        usetiley = 12;
    }
};

// Usable entries keep their place's key; unusable ones (0, beyond the item
// table, unnamed) leave a gap in the keys but not in the rows; page 61
// stops before the seventh; only nine places count.
TEST_P(HudSupply, OffersTheServersItems) {
    const supplycase& c = GetParam();
    client();
    cfg::mp_supply_items[1] = c.items;
    open(c.page);
    EXPECT_EQ(hudmenuwin.title, "e373");
    if (c.key >= 0)
        number(c.key);
    else
        clickat(16, c.y, 30);
    EXPECT_EQ(calls(), c.fired == 0 ? lines{} : lines{sent(supplymessage(c.fired))});
    EXPECT_EQ(hudmenuwin.visible, c.fired == 0 ? 1 : 0);
}

const std::string seven{5, 6, 7, 8, 9, 10, 11};
const std::string hostile{0, char(0xC8), char(0xFF), 40, 100, 5, 1, 2, 3, 4};

INSTANTIATE_TEST_SUITE_P(
    Cases, HudSupply,
    ::testing::Values(supplycase{"secondrowkey3", std::string{5, 0, 6}, 61, -1, 60, 3},
                      supplycase{"firstrowkey1", std::string{5, 0, 6}, 61, -1, 30, 1},
                      supplycase{"skippedkey2", std::string{5, 0, 6}, 61, 2, 0, 0},
                      supplycase{"sixthon61", seven, 61, -1, 180, 6},
                      supplycase{"seventhnoton61", seven, 61, 7, 0, 0},
                      supplycase{"seventhbelowgapon62", seven, 62, -1, 230, 7},
                      supplycase{"gapisempty", seven, 62, -1, 205, 0},
                      supplycase{"beyondtable", hostile, 62, 2, 0, 0},
                      supplycase{"highbyte", hostile, 62, 3, 0, 0},
                      supplycase{"unnamed", hostile, 62, 4, 0, 0},
                      supplycase{"itemhundred", hostile, 62, 5, 0, 0},
                      supplycase{"aftergaps", hostile, 62, -1, 30, 6},
                      supplycase{"ninthplace", hostile, 62, 9, 0, 9},
                      supplycase{"tenthignored", hostile, 62, -1, 30 + 30 * 4 + 20, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Vote -------------------------------------------------------------------

std::string votemessage(int kind, const std::string& text) {
    return fw::wire::write(fw::wire::voteask{kind, text});
}

class HudVote : public HudBuild {
  protected:
    // Players of every team besides the local one.
    static void others() {
        addplayer(2, 1, 0, 100, "t1");
        addplayer(3, 2, 0, 100, "ct");
        addplayer(4, 3, 0, 100, "vip");
        addplayer(5, 0, 0, 100, "spec");
        addplayer(6, 2, 1, 0, "deadbot");
    }
};

// The kick list holds an empty first entry and the players of the own side
// in list order; the map input is emptied.
TEST_F(HudVote, SetupListsTheOwnSide) {
    struct {
        int team;
        lines names;
    } cases[] = {{2, {"", "ct", "vip", "deadbot"}}, {3, {"", "ct", "vip", "deadbot"}}, {1, {"", "t1"}}, {0, {""}}};
    for (const auto& c : cases) {
        localplayer = nullptr;
        Tpl::freeall();
        client(c.team);
        others();
        hudmenucombo->combo = {"old"};
        hudmenucombo->title = "old";
        hudmenuinput->txt = "de_x";
        Tgui_hudmen::votesetup();
        EXPECT_EQ(hudmenucombo->combo, c.names) << c.team;
        EXPECT_EQ(hudmenucombo->title, "");
        EXPECT_EQ(hudmenuinput->txt, "");
    }
}

// The kick row sends the chosen player; the map row the typed map without
// its extension; the combo box and input show on this page only.
TEST_F(HudVote, RowsSendTheVote) {
    client(2);
    others();
    Tgui_hudmen::votesetup();
    open(100);
    EXPECT_EQ(hudmenucombo->visible, 1);
    EXPECT_EQ(hudmenuinput->visible, 1);
    EXPECT_EQ(hudmenuwin.title, "e235");
    hudmenucombo->title = "vip";
    number(1);
    EXPECT_EQ(calls(), lines{sent(votemessage(1, "vip"))});
    EXPECT_EQ(hudmenuwin.visible, 0);

    calllog::lines.clear();
    open(100);
    hudmenuinput->txt = "as_snow.map";
    clickat(346, 200, 30);
    EXPECT_EQ(calls(), lines{sent(votemessage(2, "as_snow"))});

    open(60);
    EXPECT_EQ(hudmenucombo->visible, 0);
    EXPECT_EQ(hudmenuinput->visible, 0);
}

// A spectator's kick row ignores the mouse.
TEST_F(HudVote, SpectatorKickRowIsDimmed) {
    client(0);
    open(100);
    clickat(346, 150, 30);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(hudmenuwin.visible, 1);
}

// ---- Server menus -------------------------------------------------------------

TEST(HudMenuEntry, ReadsParenthesesAndEscapes) {
    struct {
        const char* entry;
        const char* text;
        int enabled;
    } cases[] = {{"Plain", "Plain", 1},    {"(B)", "B", 0},      {"\\(C", "(C", 1},  {"(D", "D", 0},
                 {"(E\\)", "E\\)", 0},     {"()", "", 0},        {"(", "", 0},       {"a\\(b\\(c", "a(b(c", 1},
                 {"x)", "x)", 1},          {"((F))", "(F)", 0}};
    for (const auto& c : cases) {
        int enabled = -1;
        EXPECT_EQ(menuentrytext(c.entry, enabled), c.text) << c.entry;
        EXPECT_EQ(enabled, c.enabled) << c.entry;
    }
}

std::string menumessage(int id, const std::string& title, int button) {
    return fw::wire::write(fw::wire::luamenuask{id, title, button});
}

struct menucase {
    const char* name;
    int layout;
    int key;   // pressed, or -1 for a click on row `row`
    int row;
    int fired; // the choice reported, -1 none
};

class HudServerMenu : public HudBuild, public ::testing::WithParamInterface<menucase> {};

// The script's menu in its layout: a row reports its number (a dimmed row
// only by its key), the close row reports 0, and the window closes at once
// although the widget's close leaves this page open.
TEST_P(HudServerMenu, ReportsTheChoice) {
    const menucase& c = GetParam();
    client();
    servermenutitle = "Shop";
    servermenulayout = c.layout;
    servermenuitems = {"", "Rifle", "(B)", "\\(C", "", "Last"};
    servermenuright = {"", "2500", "", "", "", ""};
    servermenuitems[9] = "Nine";
    open(120);
    const int x = static_cast<int>(hudmenuwin.x);
    if (c.layout >= 0 && c.layout <= 2) {
        EXPECT_EQ(hudmenuwin.title, "Shop");
    }
    if (c.layout == 0 || c.layout == 1) {
        EXPECT_EQ(hudmenuwin.w, c.layout == 0 ? 272 : 600);
    }
    EXPECT_EQ(x, c.layout == 2 ? 10000 : 20);
    if (c.key >= 0)
        number(c.key);
    else
        clickat(c.layout == 1 ? 400 : 16, c.row == 0 ? 440 - 46 : 30 + 30 * (c.row - 1), 30);
    EXPECT_EQ(calls(), c.fired < 0 ? lines{} : lines{sent(menumessage(1, "Shop", c.fired))});
    EXPECT_EQ(hudmenuwin.visible, c.fired < 0 ? 1 : 0);
    EXPECT_EQ(hudmenu.menu, 120);
}

INSTANTIATE_TEST_SUITE_P(Cases, HudServerMenu,
                         ::testing::Values(menucase{"key1", 0, 1, 0, 1}, menucase{"clickrow1", 0, -1, 1, 1},
                                           menucase{"dimmedbykey", 0, 2, 0, 2},
                                           menucase{"dimmedbymouse", 0, -1, 2, -1},
                                           menucase{"escapedenabled", 0, -1, 3, 3},
                                           menucase{"emptyrow", 0, 4, 0, -1}, menucase{"ninth", 0, 9, 0, 9},
                                           menucase{"widerow", 1, -1, 5, 5},
                                           menucase{"closerow", 0, -1, 0, 0}, menucase{"closekey", 1, 0, 0, 0},
                                           menucase{"invisiblekey3", 2, 3, 0, 3},
                                           menucase{"invisibleclose", 2, 0, 0, 0},
                                           menucase{"nolayout", 3, 1, 0, -1}, menucase{"negativelayout", -1, 0, 0, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The widget's close leaves the server's menu open.
TEST_F(HudBuild, WidgetCloseKeepsServerMenu) {
    client();
    servermenutitle = "T";
    open(120);
    hudmenu.close();
    EXPECT_EQ(hudmenuwin.visible, 1);
}

} // namespace
} // namespace fw::testing
