// The buy menu's data: a server's own lists read safely (hostile numbers,
// unknown and unpriced ids, the nine-row limit), the item panel's picture
// scale and its text lines for weapons and equipment; and the buying
// commands on a host's map with a buy zone.
#include "hud/buymenu.h"

#include "app/reset.h"
#include "base/state.h"
#include "core/command.h"
#include "core/lang.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "hud/gamemenu.h"
#include "rules/round.h"
#include "support/objectfixture.h"
#include "world/entities.h"
#include "world/map.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

class BuyMenuData : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        defineitems();
        for (int i = 199; i <= 278; ++i) langtexts[size_t(i)] = std::string("e").append(std::to_string(i));
        langtexts[262] = "hits $1";
        langtexts[265] = "zoom $1 $2";
        langtexts[267] = "armour $1";
        langtexts[258] = "spread $1";
    }
    void TearDown() override { resetprocess(); }
};

TEST_F(BuyMenuData, ServerListsGiveTheirValidIdsInOrderAtMostNine) {
    struct Case {
        const char* setting;
        int c;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"1,2|10", 1, {1, 2}},
        {"1,2|10", 2, {10}},
        {"1,2|10", 3, {}}, // no such group: back and close rows only
        {"1,2|10", 6, {}},
        {"0,5,999,6", 1, {5, 6}},
        {"1,2,3,4,5,6,10,11,20,21,22,23", 1, {1, 2, 3, 4, 5, 6, 10, 11, 20}},
        // Not numbers, no price (50 the knife, 7 unused), negative, empty.
        {"abc,50,7,-3,,  4 ,x", 1, {4}},
        // Numbers that would wrap to a valid id read as out of range.
        {"4294967297,4294967302,$100000001,-4294967295,6", 1, {6}},
        {"000000000000005", 1, {5}},
        {"$A,%1011", 1, {10, 11}},
        {"||||51", 5, {51}},
        {"1", 0, {}},
        {"1|1|1|1|1|1|1", 7, {}},
        {"", 1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(buymenuids(c.setting, c.c), c.ids) << c.setting << " group " << c.c;
}

// Rows as "key:item" (a dimmed one "key:item-") with their heights.
std::string rowtext(int page) {
    std::string out;
    for (const Tbuyrow& r : buypagerows(page)) {
        if (!out.empty()) out += " ";
        out += std::to_string(r.key) + ":" + std::to_string(r.id) + (r.enabled == 0 ? "-" : "") + "@" +
               std::to_string(r.y);
    }
    return out;
}

TEST_F(BuyMenuData, BuiltInPagesFollowTheTeamAndTheMap) {
    struct Case {
        int team; // -1 no local player
        int bombspots;
        int page;
        const char* rows;
    };
    const Case cases[] = {
        {1, 1, 21, "1:1@30 2:2@60 3:3@90 4:4@120 5:5@150 6:6@180"},
        {2, 1, 22, "1:10@30 2:11@60"},
        {1, 1, 23, "1:23@30 2:20@60 3:22@90 4:24@120"},
        {2, 1, 23, "1:21@30 2:20@60 3:22@90 4:24@120"},
        {-1, 1, 23, "1:21@30 2:20@60 3:22@90 4:24@120"},
        {1, 1, 24, "1:38@30 2:30@60 3:31@90 4:34@150 5:35@180 6:36@210 7:37@240"},
        {2, 1, 24, "1:39@30 2:32@60 3:33@90 4:34@150 5:35@180 6:36@210 7:37@240"},
        {0, 1, 24, "1:39@30 2:32@60 3:33@90 4:34@150 5:35@180 6:36@210 7:37@240"},
        {-1, 1, 24, ""}, // back and close rows only
        {1, 1, 25, "1:40@30"},
        {2, 1, 26, "1:57@30 2:58@60 3:52@90 4:51@120 5:53@150 6:56@180 7:59@210 8:41@240 9:54@270"},
        {2, 0, 26, "1:57@30 2:58@60 3:52@90 4:51@120 5:53@150 6:56-@180 7:59@210 8:41@240 9:54@270"},
        {1, 1, 26, "1:57@30 2:58@60 3:52@90 4:51@120 5:53@150 6:56-@180 7:59@210 8:41-@240 9:54@270"},
        {-1, 1, 26, "1:57@30 2:58@60 3:52@90 4:51@120 5:53@150 6:56-@180 7:59@210 8:41-@240 9:54@270"},
        {2, 1, 20, ""},
        {2, 1, 27, ""},
    };
    Tpl me;
    for (const Case& c : cases) {
        me.team = c.team;
        localplayer = c.team >= 0 ? &me : nullptr;
        mission_bombspots = c.bombspots;
        EXPECT_EQ(rowtext(c.page), c.rows) << "team " << c.team << " page " << c.page;
    }
    localplayer = nullptr;
}

TEST_F(BuyMenuData, ListNumbersAreHeldInsteadOfWrapping) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"5", 5},          {"  7", 7},          {"+3x", 3},      {"$1F", 31},
        {"%101", 5},       {"abc", 0},          {"", 0},         {"2147483647", INT_MAX},
        {"4294967297", INT_MAX}, {"-99999999999", INT_MIN}, {"$FFFFFFFFF", INT_MAX},
        {"0000000000000000000012", 12},
    };
    for (const Case& c : cases) EXPECT_EQ(listnumber(c.text), c.value) << c.text;
}

TEST_F(BuyMenuData, PicturesAreEnlargedByTheirSize) {
    struct Case {
        int w, h;
        float s;
    };
    const Case cases[] = {{120, 20, 2.0f}, {160, 20, 1.5f}, {80, 30, 3.0f}, {100, 35, 3.0f},
                          {101, 35, 2.0f}, {40, 36, 2.0f},  {150, 55, 2.0f}, {40, 56, 1.5f}};
    for (const Case& c : cases) EXPECT_EQ(buypicturescale(c.w, c.h), c.s) << c.w << " x " << c.h;
}

std::vector<std::string> texts(const std::vector<Tbuyinfoline>& lines) {
    std::vector<std::string> out;
    for (const Tbuyinfoline& l : lines)
        out.push_back(std::to_string(l.dy) + " " + l.label + (l.value.empty() ? "" : " = " + l.value) +
                      (l.red ? " (red)" : ""));
    return out;
}

TEST_F(BuyMenuData, TheItemPanelShowsAWeaponsFigures) {
    // The USP: rate 9 fires 60000 / 360 = 166 times a minute.
    EXPECT_EQ(texts(weaponinfolines(1)),
              (std::vector<std::string>{"0 e199: = USP", "20 e242: = 500 $", "40 e243: = 24", "60 e244: = 12|100",
                                        "80 e245: = 166 e246", "100 e247: = e250 (300)", "120 e252: = e254",
                                        "140 e255: = e256", "160 e261"}));
    // A shotgun's note counts its five pellets; a damage setting shows.
    itemdmg[10] = 20;
    const auto m3 = texts(weaponinfolines(10));
    ASSERT_FALSE(m3.empty());
    EXPECT_EQ(m3.back(), "160 hits 100");
    // Range classes, the speed's sign and the dispersion's band.
    itemrange[3] = 20;
    itemspeed[3] = 0;
    itemdispersion[3] = 3;
    const auto deagle = texts(weaponinfolines(3));
    EXPECT_EQ(deagle[5], "100 e247: = e248 (20)");
    EXPECT_EQ(deagle[6], "120 e252: = e253");
    EXPECT_EQ(deagle[7], "140 e255: = spread 3");
    // A sniper rifle's two zoom damages.
    EXPECT_EQ(texts(weaponinfolines(35)).back(),
              "160 zoom " + std::to_string(itemdmg_z1[35]) + " " + std::to_string(itemdmg_z2[35]));
    // A rate the table never holds shows 0 instead of dividing by zero.
    itemrate[4] = 0;
    EXPECT_EQ(texts(weaponinfolines(4))[4], "80 e245: = 0 e246");
}

TEST_F(BuyMenuData, TheItemPanelShowsEquipmentNotesAndAPriceTooHigh) {
    EXPECT_EQ(texts(weaponinfolines(57)), (std::vector<std::string>{"0 e199: = Kevlar", "20 e242: = 650 $",
                                                                     "40 e266: = 65", "160 armour 65"}));
    EXPECT_EQ(texts(weaponinfolines(52)).back(), "160 e268");
    // The shield is no weapon here: its two notes.
    EXPECT_EQ(texts(weaponinfolines(41)),
              (std::vector<std::string>{"0 e199: = Tactical Shield", "20 e242: = 1000 $", "140 e275", "160 e276"}));
    // Too dear for the local player: the price in red; enough money: not.
    Tpl me;
    me.money = 999;
    localplayer = &me;
    EXPECT_TRUE(weaponinfolines(41)[1].red);
    me.money = 1000;
    EXPECT_FALSE(weaponinfolines(41)[1].red);
    localplayer = nullptr;
    // Out of the table: nothing.
    EXPECT_TRUE(weaponinfolines(-5).empty());
    EXPECT_TRUE(weaponinfolines(100).empty());
}

// --- the commands ---

// The buy zones of both teams cover tile (3, 4).
constexpr float inx = 3 * 32 + 16, iny = 4 * 32 + 16;

class BuyCommands : public ::testing::Test {
  protected:
    void SetUp() override { fresh(); }
    void TearDown() override { resetprocess(); }
    // A host's map whose buy zones cover tile (3, 4), in a game.
    static void fresh() {
        objectmap(9, 9, 50000, 3);
        defineitems();
        initentitytypes();
        entityat(ent_info_t, 3, 4);
        entityat(ent_info_ct, 3, 4);
        cfg::sv_gamemode = {0, 0};
        cfg::mp_buytime = {1.5f, 1.5f};
        cfg::mp_buymenu = {"", "", ""};
        cfg::mp_unbuyable = "";
        mission_bombspots = 1;
        phasetimer.time = clockms;
        gamestate = gs_game;
    }
    // The living local player of the team in the buy zone.
    static Tpl& me(int team, int money) {
        Tpl& p = playerat(1, team, inx, iny);
        p.money = money;
        localplayer = &p;
        localalive = 1;
        return p;
    }
};

TEST_F(BuyCommands, ShortNamesBuyTheirItems) {
    struct Case {
        const char* line;
        int team;
        std::vector<int> types; // what the line pays for
    };
    const Case cases[] = {
        {"usp", 2, {1}},         {"glock", 1, {2}},       {"elites", 1, {5}},       {"elite", 1, {5}},
        {"fn57", 2, {6}},        {"m3", 1, {10}},         {"xm1014", 1, {11}},      {"mp5", 1, {20}},
        {"tmp", 2, {21}},        {"p90", 1, {22}},        {"mac10", 1, {23}},       {"ump45", 1, {24}},
        {"ak47", 1, {30}},       {"sg552", 1, {31}},      {"m4a1", 2, {32}},        {"aug", 2, {33}},
        {"scout", 1, {34}},      {"awp", 2, {35}},        {"g3sg1", 1, {36}},       {"sg550", 2, {37}},
        {"galil", 1, {38}},      {"famas", 2, {39}},      {"m249", 1, {40}},        {"shield", 2, {41}},
        {"hegren", 1, {51}},     {"flash", 1, {52}},      {"sgren", 1, {53}},       {"flare", 1, {54}},
        {"defuser", 2, {56}},    {"vest", 1, {57}},       {"vesthelm", 1, {58}},    {"nvgs", 1, {59}},
        {"usp; usp", 2, {1}}, // the second is refused: he owns one
    };
    for (const Case& c : cases) {
        fresh();
        Tpl& p = me(c.team, 16000);
        parsecmd(c.line);
        int paid = 0;
        for (int t : c.types) paid += itemprice[size_t(t)];
        EXPECT_EQ(p.money, 16000 - paid) << c.line;
        const int type = c.types.front();
        if (itemslot[size_t(type)] >= 1 && itemslot[size_t(type)] <= 4) {
            EXPECT_EQ(Titem::counttypeatplayer(1, type), 1) << c.line;
        }
    }
}

TEST_F(BuyCommands, AmmunitionCommandsRefillTheirSlot) {
    Tpl& p = me(1, 16000);
    parsecmd("ak47; glock");
    const int start = p.money;
    auto spare = [](int type) {
        int n = -1;
        itemlist.each([&](Titem& it) {
            if (it.player == 1 && it.typ == type) n = it.ammo;
        });
        return n;
    };
    itemlist.each([](Titem& it) { it.ammo = 0; });
    struct Case {
        const char* line;
        int refilled; // the weapon whose spare ammunition comes back
        int other;    // the one that stays empty
    };
    for (const Case& c : {Case{"buyammo1", 30, 2}, Case{"secammo", 2, 30}}) {
        itemlist.each([](Titem& it) { it.ammo = 0; });
        parsecmd(c.line);
        EXPECT_GT(spare(c.refilled), 0) << c.line;
        EXPECT_EQ(spare(c.other), 0) << c.line;
    }
    EXPECT_EQ(p.money, start - itemprice[61] - itemprice[62]);
}

TEST_F(BuyCommands, BuyingNeedsAGame) {
    Tpl& p = me(1, 16000);
    gamestate = gs_editor;
    parsecmd("ak47; buyammo1; buy; buyequip");
    EXPECT_EQ(p.money, 16000);
    EXPECT_EQ(hudmenuwin.visible, 0);
}

TEST_F(BuyCommands, MenuCommandsOpenTheirPageForALivingPlayer) {
    struct Case {
        const char* line;
        int alive, visible, page;
    };
    const Case cases[] = {{"buy", 1, 1, 20}, {"buyequip", 1, 1, 26}, {"buy", 0, 0, 10}, {"buyequip", 0, 0, 10}};
    for (const Case& c : cases) {
        hudmenuwin.visible = 0;
        hudmenuwin.w = 272;
        hudmenu.menu = 10;
        me(1, 800);
        localalive = c.alive;
        parsecmd(c.line);
        EXPECT_EQ(hudmenuwin.visible, c.visible) << c.line;
        EXPECT_EQ(hudmenu.menu, c.page) << c.line;
        if (c.visible == 1) {
            EXPECT_EQ(hudmenuwin.w, 600) << c.line;
        }
    }
}

} // namespace
} // namespace fw::testing
