// Buying: the host's refusals in their order of precedence, what a purchase
// gives and costs (Kevlar's partial price, the old weapon dropped first),
// message 23 byte for byte both ways, a client applying the host's answer,
// the local replays stopping or going on by the answer, the round's list of
// purchases, and hostile ids, types and money.
#include "app/reset.h"
#include "base/state.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "hud/gamemenu.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "rules/buy.h"
#include "rules/round.h"
#include "support/calllog.h"
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "support/objectfixture.h"
#include "wire/messages.h"
#include "world/entities.h"
#include "world/map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace fw {
namespace {

using lines = std::vector<std::string>;
using testing::takecalls;

// The buy zones of both teams cover tile (3, 4); tile (8, 8) lies outside.
constexpr float inx = 3 * 32 + 16, iny = 4 * 32 + 16;
// A tile is 32 units wide and the 16 moves the point to its middle, so tile 3 gives 112, tile 4
// gives 144 and tile 8 gives 272.
constexpr float outx = 8 * 32 + 16, outy = 8 * 32 + 16;

// Each test drives the one function buy() in its roles: as the host deciding, as a client asking,
// and as a client applying the host's answer. The fourth argument is 1 when the local player asks
// and 0 when a request or answer comes from elsewhere; the fifth marks a replayed purchase. Tests
// with a table call SetUp and TearDown by hand for each row, on top of the calls the test
// framework makes, so both must stand being run twice in a row.
class RoundsBuy : public ::testing::Test {
  protected:
    // The state left here lets an ordinary purchase pass on the host, so a test breaks just the
    // condition it is about. Anything added here that forbids buying would change the expected
    // code of many rows.
    void SetUp() override {
        testing::objectmap(9, 9, 50000, 3);
        defineitems();
        initentitytypes();
        testing::entityat(ent_info_t, 3, 4);
        testing::entityat(ent_info_ct, 3, 4);
        cfg::sv_gamemode = {0, 0};
        cfg::mp_buytime = {1.5f, 1.5f};
        cfg::mp_buymenu = {"", "", ""};
        cfg::mp_unbuyable = "Tactical Shield";
        cfg::mp_grenaderebuy = 0;
        mission_bombspots = 1;
        // The buy time counts from this moment. With mp_buytime at 1.5 minutes it lasts 90000 ms,
        // which is why later tests step to 89 s and 91 s.
        phasetimer.time = clockms;
        // Each refusal text names its own index, so a test can tell from the shown line which text
        // was picked: code 255 shows text 560 and code 251 shows text 564.
        for (int i = 560; i <= 572; ++i) langtexts[size_t(i)] = "refusal " + std::to_string(i);
        calllog::lines.clear();
        testing::clearhudqueues();
    }
    // Returns the global state to its start, which matters because the settings, clock, lists and
    // local player used here are globals shared by the whole test program.
    void TearDown() override { resetprocess(); }

    // A living player of the team standing in the buy zones, with money.
    static Tpl& buyer(int id, int team, int money = 16000, float x = inx, float y = iny) {
        // Teams 1 and 2 both have a buy zone on the default tile, so the position need not change
        // with the team. The default money, 16000, is also the upper limit that buy() keeps.
        Tpl& p = testing::playerat(id, team, x, y);
        p.money = money;
        return p;
    }
    // A client of a server: the local player with that id.
    static Tpl& clientplayer(int id, int team, int money) {
        // Without hosting, buy() neither checks nor charges for the local player's wish; it sends
        // a request and leaves the state alone until an answer is applied.
        hosting = 0;
        Tpl& p = buyer(id, team, money);
        localplayer = &p;
        return p;
    }
    static std::string hex(const std::string& bytes) { return hexbytes(bytes); }
    // Uses the game's own writer, so comparing with it does not prove the byte layout. That is
    // checked where a test reads the bytes one by one or spells them out in hex.
    static std::string msg23(int id, int code, int money, int replay) {
        return wire::write(wire::buy{id, code, money, replay});
    }
    // The messages sent among the calls noted so far, which are forgotten.
    static lines sends() {
        // takecalls() empties the log, so a second call sees only what was sent since the first.
        // Lines that are not sends, such as hooks and centre texts, are lost with it.
        lines out;
        for (const std::string& c : takecalls())
            if (c.rfind("sendto", 0) == 0) out.push_back(c);
        return out;
    }
    static int carried(int id, int type) { return Titem::counttypeatplayer(id, type); }
    static const Titem* item(int id, int type) {
        // A carried item has id 0 and is found by its player and type. The walk does not stop at a
        // match, so of several the last is returned, and nullptr if there is none. The pointer
        // leads into the list and must not outlive the item.
        const Titem* found = nullptr;
        itemlist.each([&](Titem& it) {
            if (it.id == 0 && it.player == id && it.typ == type) found = &it;
        });
        return found;
    }
    static bool has(const lines& calls, const std::string& line) {
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }
    // Matches a centre text whatever it says, for tests that need to know that no refusal was
    // shown at all.
    static bool shown(const lines& calls) {
        return std::any_of(calls.begin(), calls.end(),
                           [](const std::string& c) { return c.rfind("centre ", 0) == 0; });
    }
};

// --- the host's refusals ---

TEST_F(RoundsBuy, RefusalsFollowTheirPrecedenceAndReachTheBuyerAlone) {
    // Setup spoils the conditions for one row after the buyer has been made, and code is the
    // refusal that must come back in the message's type field.
    struct Case {
        const char* what;
        int team, type, code;
        std::function<void(Tpl&)> setup;
    };
    // Rows that break two conditions at once fix the order. A VIP outside the zone gets 249, not
    // 255, and a poor buyer outside it gets 255, not 253. The amounts sit on the edge: type 30
    // costs 2500, so 2499 is one short, and Kevlar+Helm costs 10 for each missing point up to 100,
    // so armour 40 makes it 600 and 590 is too little.
    const Case cases[] = {
        {"outside the zone", 1, 30, 255, [](Tpl& p) { p.x = outx, p.y = outy; }},
        {"the zone code replaces a poorer refusal", 1, 30, 255,
         [](Tpl& p) { p.x = outx, p.y = outy, p.money = 0; }},
        {"the zone code replaces the map's", 1, 30, 255,
         [](Tpl& p) { p.x = outx, p.y = outy, nobuying = 1; }},
        {"the VIP, even with other reasons", 3, 7, 249, [](Tpl& p) { p.money = 0, nobuying = 1; }},
        {"the VIP outside the zone", 3, 30, 249, [](Tpl& p) { p.x = outx, p.y = outy; }},
        {"a map without buying", 2, 32, 250, [](Tpl&) { nobuying = 1; }},
        {"a zombie", 1, 30, 249,
         [](Tpl&) {
             // The buyer's team stays 1; it is mode 4 that makes this team the zombies, so the
             // check depends on both.
             cfg::sv_gamemode = {4, 4};
         }},
        {"a zombie on a map without buying", 1, 30, 249,
         [](Tpl&) {
             // Two reasons hold here. The zombie's 249 must win over the map's 250, just as the
             // VIP's does.
             cfg::sv_gamemode = {4, 4}, nobuying = 1;
         }},
        {"after the buy time", 1, 30, 254, [](Tpl&) { clockms += 91000; }},
        {"the other team's menu", 1, 32, 252, {}},
        {"the other team's menu, the other way", 2, 30, 252, {}},
        {"in no built-in menu", 1, 50, 252, {}},
        {"in no custom menu", 1, 30, 252, [](Tpl&) { cfg::mp_buymenu[1] = "1,2,3|51"; }},
        {"too little money", 1, 30, 253, [](Tpl& p) { p.money = 2499; }},
        {"Kevlar+Helm short of its partial price", 1, 58, 253, [](Tpl& p) { p.money = 590, p.armor = 40; }},
        {"nothing may be bought", 1, 30, 250, [](Tpl&) { cfg::mp_unbuyable = "all"; }},
        {"the name is unbuyable in any spelling", 1, 59, 244,
         [](Tpl&) { cfg::mp_unbuyable = "AWP, night_VISION "; }},
        {"unbuyable by default", 2, 41, 244, {}},
        {"an owned rifle", 1, 30, 251, [](Tpl& p) { Titem::give(p.id, 30, -1, -1); }},
        {"full armour", 1, 57, 251, [](Tpl& p) { p.armor = 65; }},
        {"owned night vision", 1, 59, 251, [](Tpl& p) { p.nv = 1; }},
        {"an owned kit", 2, 56, 251, [](Tpl& p) { p.defuse = 1; }},
        {"a kit without bomb spots", 2, 56, 245, [](Tpl&) { mission_bombspots = 0; }},
        {"no room for a third flashbang", 1, 52, 246, [](Tpl& p) { Titem::give(p.id, 52, 0, 2); }},
        {"full ammunition", 1, 61, 248, [](Tpl& p) { Titem::give(p.id, 30, -1, -1); }},
        {"two flashbangs bought and thrown", 1, 52, 243,
         [](Tpl& p) { p.grenrebuy = "HE,Flashbang,Flashbang,"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Tpl& p = buyer(1, c.team);
        // A row without setup holds an empty std::function, and calling that would throw.
        if (c.setup) c.setup(p);
        // Read after setup, because a row may have changed them itself; the refusal has to leave
        // exactly these values.
        const int money = p.money, armor = p.armor;
        const size_t items = itemlist.size();
        // Setup may give items, so whatever it caused is forgotten before the call under test.
        calllog::lines.clear();
        testing::clearhudqueues();
        EXPECT_EQ(buy(1, c.type, 0, 0, 0), 0);
        // The message carries the unchanged money along with the code. Comparing the whole list
        // shows that nothing went to the other players.
        EXPECT_EQ(sends(), lines{"sendtoplayer 1 " + hex(msg23(1, c.code, money, 0)) + " 1"});
        EXPECT_EQ(p.money, money);
        EXPECT_EQ(p.armor, armor);
        EXPECT_EQ(itemlist.size(), items);
        TearDown();
    }
}

TEST_F(RoundsBuy, TheBuyHooksRefusalIsCodeTwoFortyTwo) {
    testing::startscripts();
    testing::watchhook("buy", "return 1");
    Tpl& p = buyer(4, 1);
    calllog::lines.clear();
    testing::clearhudqueues();
    EXPECT_EQ(buy(4, 30, 0, 0, 0), 0);
    // The full call log is compared, not just the sends, to show that the hook runs once, before
    // the answer, and that nothing else happens.
    EXPECT_EQ(takecalls(), (lines{"hook buy 4 30", "sendtoplayer 4 " + hex(msg23(4, 242, 16000, 0)) + " 1"}));
    EXPECT_EQ(carried(4, 30), 0);
    EXPECT_EQ(p.money, 16000);
}

TEST_F(RoundsBuy, AHookThatRemovesTheBuyerEndsThePurchase) {
    testing::startscripts();
    // The hook frees the player while buy() is still running, so a pointer taken before the hook
    // no longer points to a player. The buyer has to be looked up again afterwards.
    testing::watchhook("buy", "act('leave')", "leave", [] { Tpl::free(4); });
    buyer(4, 1);
    EXPECT_EQ(buy(4, 30, 0, 0, 0), 0);
    EXPECT_EQ(Tpl::get(4), nullptr);
    EXPECT_EQ(carried(4, 30), 0);
    // Not even a refusal is sent, since there is nobody left to receive it.
    EXPECT_EQ(sends(), lines{});
}

// --- purchases ---

TEST_F(RoundsBuy, APurchaseGivesThePaysAndTellsEveryJoinedPlayer) {
    // Got is an extra check for what money and armour cannot show; rows that leave it empty are
    // covered by those two numbers.
    struct Case {
        const char* what;
        int team, type, money, wantmoney, wantarmor;
        std::function<void(Tpl&)> setup;
        std::function<bool(const Tpl&)> got;
    };
    // Kevlar is charged by the missing armour, 10 a point: from 40 to 65 is 25 points, so 300
    // becomes 50. Kevlar+Helm from 70 to 100 costs 300. Several rows end with 0 money, which shows
    // that having exactly the price is enough.
    const Case cases[] = {
        {"a rifle, in hand",
         1,
         30,
         3000,
         500,
         0,
         {},
         [](const Tpl& p) { return p.weapon != nullptr && p.weapon->typ == 30 && p.weapon->ammoin == 30; }},
        {"Kevlar over armour 40 for its partial price", 1, 57, 300, 50, 65, [](Tpl& p) { p.armor = 40; }, {}},
        {"Kevlar+Helm over armour 70", 2, 58, 16000, 15700, 100, [](Tpl& p) { p.armor = 70; }, {}},
        {"a first flashbang, in hand",
         1,
         52,
         200,
         0,
         0,
         {},
         [](const Tpl& p) {
             // The purchase is also noted by name in grenrebuy, with a comma after each name. The
             // refusal for two bought and thrown flashbangs reads that list and not the items
             // carried.
             return p.weapon != nullptr && p.weapon->typ == 52 && p.weapon->ammoin == 1 &&
                    p.grenrebuy == "Flashbang,";
         }},
        {"a second flashbang adds to the first", 1, 52, 1000, 800, 0,
         [](Tpl& p) { Titem::give(p.id, 52, 0, 1), p.grenrebuy = "Flashbang,"; },
         [](const Tpl& p) { return Titem::counttypeammoinatplayer(p.id, 52) == 2; }},
        {"a kit", 2, 56, 200, 0, 0, {}, [](const Tpl& p) { return p.defuse == 1; }},
        {"night vision", 1, 59, 1250, 0, 0, {}, [](const Tpl& p) { return p.nv == 1; }},
        {"primary ammunition", 1, 61, 100, 50, 0, [](Tpl& p) { Titem::give(p.id, 30, 10, 30); },
         [](const Tpl& p) { return item(p.id, 30) != nullptr && item(p.id, 30)->ammo == 90; }},
        {"from a custom menu", 1, 51, 300, 0, 0, [](Tpl&) { cfg::mp_buymenu[1] = "1, 2,3|51"; },
         [](const Tpl& p) { return Titem::counttypeatplayer(p.id, 51) == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Tpl& p = buyer(2, c.team, c.money);
        if (c.setup) c.setup(p);
        calllog::lines.clear();
        testing::clearhudqueues();
        EXPECT_EQ(buy(2, c.type, 0, 0, 0), 1);
        EXPECT_EQ(p.money, c.wantmoney);
        EXPECT_EQ(p.armor, c.wantarmor);
        if (c.got) {
            EXPECT_TRUE(c.got(p));
        }
        // One message goes to all joined players with the money left after paying, so a client
        // need not know any price to follow.
        EXPECT_EQ(sends(), lines{"sendtojoined " + hex(msg23(2, c.type, c.wantmoney, 0)) + " 1"});
        TearDown();
    }
}

TEST_F(RoundsBuy, TheOldWeaponOfTheSlotIsDroppedBeforeTheNewOneComes) {
    Tpl& p = buyer(1, 1, 3000);
    Titem::give(1, 38, 20, 35);
    p.setweapon(38, 0);
    calllog::lines.clear();
    testing::clearhudqueues();
    EXPECT_EQ(buy(1, 30, 0, 0, 0), 1);
    const lines sent = sends();
    // The order matters to a client: it must see the old weapon leave the slot before the new one
    // arrives. The size is asserted because the next lines index the list.
    ASSERT_EQ(sent.size(), 2u);
    // In hex 18 is message 24, 01 the player and 26 the weapon type 38. The rest of the message is
    // left open here.
    EXPECT_EQ(sent[0].rfind("sendtojoined 18 01 26 ", 0), 0u) << sent[0]; // message 24: the Galil
    EXPECT_EQ(sent[1], "sendtojoined " + hex(msg23(1, 30, 500, 0)) + " 1");
    EXPECT_EQ(carried(1, 38), 0);
    EXPECT_EQ(carried(1, 30), 1);
    ASSERT_NE(Titem::gettype(38), nullptr); // on the ground

    // Outside the zone nothing is dropped.
    p.x = outx, p.y = outy;
    // With full money the zone is the first thing that stops this purchase, so the test shows that
    // the checks come before the drop. Otherwise a refused buyer would lose his rifle.
    p.money = 16000;
    EXPECT_EQ(buy(1, 32, 0, 0, 0), 0);
    EXPECT_EQ(sends(), lines{"sendtoplayer 1 " + hex(msg23(1, 255, 16000, 0)) + " 1"});
    EXPECT_EQ(carried(1, 30), 1);
}

TEST_F(RoundsBuy, ABuyerRemovedByHisOldWeaponsDropGetsNothing) {
    testing::startscripts();
    // Here the buyer vanishes later than with the buy hook: the checks have passed and the old
    // weapon is being dropped, but nothing has been given or paid yet.
    testing::watchhook("drop", "act('leave')", "leave", [] { Tpl::free(1); });
    buyer(1, 1, 3000);
    Titem::give(1, 38, 20, 35);
    calllog::lines.clear();
    testing::clearhudqueues();
    EXPECT_EQ(buy(1, 30, 0, 0, 0), 0);
    EXPECT_EQ(Tpl::get(1), nullptr);
    EXPECT_EQ(carried(1, 30), 0);
    EXPECT_EQ(sends(), lines{});
}

TEST_F(RoundsBuy, TheHostsOwnPurchaseShowsTheMoneyAndClosesTheMenu) {
    Tpl& p = buyer(1, 1, 3000);
    localplayer = &p;
    hudmenuwin.visible = 1;
    EXPECT_EQ(buy(1, 30, 0, 1, 0), 1);
    // The amount shown is the price, 2500, in red, and not the 500 that remain.
    EXPECT_TRUE(has(takecalls(), "money 2500 255 0 0"));
    EXPECT_EQ(hudmenuwin.visible, 0);
    EXPECT_EQ(buylist[0], 30);

    // A refusal is shown in red.
    p.money = 16000;
    // Money is plentiful, so the refusal is 251 for the rifle bought above, and that code selects
    // text 564.
    buy(1, 30, 0, 1, 0);
    EXPECT_TRUE(has(takecalls(), "centre refusal 564 255 0 0 5000"));
}

// --- the client ---

TEST_F(RoundsBuy, AClientAsksTheServerWithTypeAndReplayFlag) {
    clientplayer(1, 1, 3000);
    // The result is 0 although the request went out, because nothing has been bought yet.
    EXPECT_EQ(buy(1, 30, 0, 1, 0), 0);
    EXPECT_EQ(buy(1, 57, 0, 1, 1), 0);
    // In hex 17 is message 23, 1E is type 30 and 39 is type 57; the next byte is the replay flag.
    // The request holds no money, so the host relies on its own figure.
    EXPECT_EQ(takecalls(), (lines{"sendtoserver 17 1E 00 1", "sendtoserver 17 39 01 1"}));
    EXPECT_EQ(carried(1, 30), 0);
    EXPECT_EQ(localplayer->money, 3000);
}

TEST_F(RoundsBuy, AClientReachesTheHostsStateFromTheBytes) {
    Tpl& host = buyer(5, 2, 3800);
    host.armor = 30;
    // With a connection of his own, the player's messages are gathered as real bytes in con->lp->d
    // instead of being noted in the call log.
    host.con = Tudp_con::Create(0x7F000001, 41005);
    host.net_mode = 1;
    // Armour 30 lacks 70 points, so 3800 falls by 700 to 3100, which is exactly the price of type
    // 32 and leaves 0.
    ASSERT_EQ(buy(5, 58, 0, 0, 0), 1);
    ASSERT_EQ(buy(5, 32, 0, 0, 0), 1);
    ASSERT_NE(host.con->lp, nullptr);
    const std::string bytes = host.con->lp->d;
    EXPECT_EQ(bytes, msg23(5, 58, 3100, 0) + msg23(5, 32, 0, 0));
    // These are copies, because the world is built again below and host is not used after that.
    const int money = host.money, armor = host.armor;

    SetUp();
    hosting = 0;
    Tpl& copy = buyer(5, 2, 3800);
    copy.armor = 30;
    // Each message is 6 bytes: number, player, type or code, two bytes of money and the replay
    // flag. The condition on the end keeps a partial message from being read.
    for (size_t at = 0; at + 6 <= bytes.size(); at += 6) {
        const auto b = [&](size_t i) { return int(uint8_t(bytes[at + i])); };
        ASSERT_EQ(b(0), 23);
        // Money comes low byte first: 3100 arrives as 1C 0C, and 28 plus 12 times 256 gives 3100
        // again.
        buy(b(1), b(2), b(3) | b(4) << 8, 0, b(5));
    }
    EXPECT_EQ(copy.money, money);
    EXPECT_EQ(copy.armor, armor);
    EXPECT_EQ(carried(5, 32), 1);
    ASSERT_NE(copy.weapon, nullptr);
    EXPECT_EQ(copy.weapon->typ, 32);
}

TEST_F(RoundsBuy, AClientTakesOnlyItemTypesAndKeepsMoneyInRange) {
    struct Case {
        int code, money, wantmoney;
        bool given;
    };
    // The answer's money is held between 0 and 16000, so 65535 becomes 16000 and -5 becomes 0. A
    // code that is not an item type leaves even the money alone, hence 3000 in all those rows,
    // refusal codes included.
    const Case cases[] = {
        {30, 1234, 1234, true},     {30, 65535, 16000, true}, {30, -5, 0, true},
        {30, INT_MAX, 16000, true}, {0, 100, 3000, false},    {7, 100, 3000, false},
        {99, 100, 3000, false},     {100, 100, 3000, false},  {150, 100, 3000, false},
        {199, 100, 3000, false},    {-1, 100, 3000, false},   {INT_MIN, 100, 3000, false},
        {253, 100, 3000, false},    {255, 100, 3000, false},  {300, 100, 3000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.money));
        SetUp();
        hosting = 0;
        Tpl& other = buyer(2, 1, 3000);
        EXPECT_EQ(buy(2, c.code, c.money, 0, 0), 0);
        EXPECT_EQ(other.money, c.wantmoney);
        EXPECT_EQ(int(itemlist.size()), c.given ? 1 : 0);
        EXPECT_EQ(sends(), lines{});
        TearDown();
    }
}

TEST_F(RoundsBuy, AClientShowsItsOwnRefusalInRed) {
    clientplayer(1, 1, 3000);
    hudmenuwin.visible = 1;
    // The answer names the local player, so its text is shown and his menu closes.
    buy(1, 255, 3000, 0, 0);
    EXPECT_EQ(takecalls(), lines{"centre refusal 560 255 0 0 5000"});
    EXPECT_EQ(hudmenuwin.visible, 0);
    buy(1, 242, 3000, 0, 0); // the hook's refusal has no text
    EXPECT_EQ(takecalls(), lines{});
}

// --- the replays ---

TEST_F(RoundsBuy, AReplayWaitsForEachAnswerAndStopsOnRefusalsNoPurchaseCanPass) {
    struct Case {
        int answer;
        int wantrebuy;
    };
    // Outside the zone, after the buy time, on a map without buying and
    // for the VIP nothing later can be bought; too little money, an owned
    // item or a bought one let the next entry try.
    const Case cases[] = {{255, 0}, {254, 0}, {250, 0}, {249, 0}, {253, 1}, {251, 1}, {30, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        SetUp();
        clientplayer(1, 1, 16000);
        // During a replay rebuy is 1 when the next entry may go, 2 while an answer is awaited and
        // 0 when the replay is over.
        rebuy = 1;
        EXPECT_EQ(buy(1, 30, 0, 1, 1), 0);
        EXPECT_EQ(rebuy, 2);
        EXPECT_EQ(takecalls(), lines{"sendtoserver 17 1E 01 1"});
        // Plays the server's answer. The last argument returns the replay flag that was sent, and
        // this is what moves rebuy on from 2.
        buy(1, c.answer, 13500, 0, 1);
        EXPECT_EQ(rebuy, c.wantrebuy);
        EXPECT_FALSE(shown(takecalls())); // no refusal text during a replay
        TearDown();
    }
}

TEST_F(RoundsBuy, TheHostsOwnReplayIsAnsweredAtOnce) {
    Tpl& p = buyer(1, 1, 3000);
    localplayer = &p;
    rebuy = 1;
    EXPECT_EQ(buy(1, 30, 0, 1, 1), 1);
    // The host decides within the call, so rebuy is already back at 1 and never has to wait for a
    // message.
    EXPECT_EQ(rebuy, 1);
    p.x = outx, p.y = outy;
    p.money = 16000;
    // Money and armour would allow this purchase; just the zone forbids it, and that refusal ends
    // the replay.
    EXPECT_EQ(buy(1, 57, 0, 1, 1), 0);
    EXPECT_EQ(rebuy, 0);
}

TEST_F(RoundsBuy, AutobuySkipsWhatItHasAndWhatItCannotPay) {
    clientplayer(1, 1, 3000);
    autobuyactive = 1;
    autobuyrunning = 1; // the purchases come from the list's lines
    Titem::give(1, 2, -1, -1);
    // Slot1 and slot2 are the flags expected after the step, including the answer where one was
    // sent.
    struct Step {
        int type;
        bool sent;
        int slot1, slot2;
    };
    // The start money of 3000 pays for type 30 at 2500. The answer then raises it to 10000, enough
    // for type 32 at 3100, so that step is skipped for the filled slot alone. Type 57 fills
    // neither slot and is still asked for.
    const Step steps[] = {
        {2, false, 0, 1},  // an owned pistol fills its slot
        {3, false, 0, 1},  // so later pistols are skipped
        {35, false, 0, 1}, // beyond the money
        {31, false, 0, 1}, // the same
        {30, true, 1, 1},  // asked; the answer fills the slot and brings money
        {32, false, 1, 1}, // a later rifle is skipped
        {57, true, 1, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.type);
        buy(1, s.type, 0, 1, 0);
        EXPECT_EQ(!takecalls().empty(), s.sent);
        if (s.sent) {
            EXPECT_EQ(autobuyactive, 2);
            buy(1, s.type, 10000, 0, 1);
            EXPECT_EQ(autobuyactive, 1);
            // Drops what the answer caused, so that the next step's check for an empty log sees
            // its own calls only.
            takecalls();
        }
        EXPECT_EQ(autobuyslot1, s.slot1);
        EXPECT_EQ(autobuyslot2, s.slot2);
    }
    // The list holds answered purchases in their order; the skipped types never reach it.
    EXPECT_EQ(buylist[0], 30);
    EXPECT_EQ(buylist[1], 57);
}

TEST_F(RoundsBuy, TheRoundsPurchasesBecomeTheRebuyList) {
    clientplayer(1, 1, 16000);
    // These are answers from the server. The rifle is listed once although it comes twice, and of
    // the three flashbangs two are kept.
    for (int type : {30, 52, 52, 52, 30, 57}) buy(1, type, 16000, 0, 0);
    EXPECT_EQ(buylist, (std::array<int, 10>{30, 52, 52, 57, 0, 0, 0, 0, 0, 0}));
    rebuylist = {4};
    // The list moves to rebuylist, zeros included, replacing the old entry 4, and buylist is
    // cleared for the next round.
    savebuylist();
    EXPECT_EQ(rebuylist, (std::vector<int>{30, 52, 52, 57, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(buylist, (std::array<int, 10>{}));
    // A round without purchases keeps the last list.
    savebuylist();
    EXPECT_EQ(rebuylist, (std::vector<int>{30, 52, 52, 57, 0, 0, 0, 0, 0, 0}));
}

TEST_F(RoundsBuy, AFullListTakesNoMore) {
    clientplayer(1, 1, 16000);
    // All ten places are taken and none is 0, so a further purchase must be left out instead of
    // being written past the end.
    buylist = {1, 2, 3, 4, 5, 6, 10, 11, 20, 21};
    buy(1, 30, 16000, 0, 0);
    EXPECT_EQ(buylist, (std::array<int, 10>{1, 2, 3, 4, 5, 6, 10, 11, 20, 21}));
}

// --- hostile values ---

TEST_F(RoundsBuy, HostileIdsAndTypesChangeNothing) {
    struct Case {
        int id, type;
    };
    const Case cases[] = {{0, 30},  {33, 30}, {255, 30}, {-1, 30},     {INT_MIN, 30}, {1, 0}, {1, 100},
                          {1, 150}, {1, 255}, {1, -1},   {1, INT_MAX}, {1, INT_MIN},  {1, 99}};
    // The same values are tried on the host and on a client, since each side reads ids and types
    // that come from the other.
    for (int host : {1, 0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(host) + ": " + std::to_string(c.id) + " " + std::to_string(c.type));
            SetUp();
            hosting = host;
            Tpl& p = buyer(1, 1, 5000);
            p.armor = 10;
            // The custom menu lists several of the bad types on purpose, so they must be refused
            // for what they are and not for being absent from the menu.
            cfg::mp_buymenu[1] = "0,99,100,150,255,-1";
            EXPECT_EQ(buy(c.id, c.type, 5000, 1, 0), 0);
            EXPECT_EQ(buy(c.id, c.type, 5000, 0, 1), 0);
            EXPECT_EQ(p.money, 5000);
            EXPECT_EQ(p.armor, 10);
            EXPECT_EQ(itemlist.size(), 0u);
            // A refusal to the buyer is allowed. What must not appear is the message to all joined
            // players that announces a purchase.
            for (const std::string& s : sends())
                EXPECT_EQ(s.rfind("sendtojoined", 0), std::string::npos) << s;
            TearDown();
        }
    }
}

TEST_F(RoundsBuy, MoneyStaysInRangeWithHostileArmourAndMoney) {
    Tpl& p = buyer(1, 1, INT_MAX);
    // The missing armour, 65 minus INT_MIN, does not fit an int, so the partial price has to be
    // worked out without that overflow.
    p.armor = INT_MIN;
    EXPECT_EQ(buy(1, 57, 0, 0, 0), 1);
    EXPECT_GE(p.money, 0);
    EXPECT_LE(p.money, 16000);
    EXPECT_EQ(p.armor, 65);

    p.money = -400;
    p.armor = 0;
    EXPECT_EQ(buy(1, 58, 0, 0, 0), 0);
    // Negative money is reported as 0, and it is too little for any price here, so the code is
    // 253.
    EXPECT_EQ(sends().back(), "sendtoplayer 1 " + hex(msg23(1, 253, 0, 0)) + " 1");
}

TEST_F(RoundsBuy, TheBuyTimeRunsAcrossTheClocksWrap) {
    buyer(1, 1);
    // From 1000 ms before the largest value to 88000 past the smallest is 89001 ms. Adding 90000
    // to the start would overflow, so the check has to use the time gone by.
    clockms = INT32_MAX - 1000;
    phasetimer.time = clockms;
    clockms = INT32_MIN + 88000; // 89 s later
    EXPECT_EQ(buy(1, 30, 0, 0, 0), 1);
    clockms += 2000;
    // The time is now 91001 ms. The code is 254 and not 252, so the buy time is checked before the
    // menus; 13500 is what the first rifle left.
    EXPECT_EQ(buy(1, 31, 0, 0, 0), 0); // 91 s: over, before another team's rifle
    EXPECT_EQ(sends().back(), "sendtoplayer 1 " + hex(msg23(1, 254, 13500, 0)) + " 1");
}

} // namespace
} // namespace fw
