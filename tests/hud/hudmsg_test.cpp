// The HUD's message queues under a set clock: limits, restarts, the kill
// feed's causes, the server's structured chat texts, aging and the drawn
// positions of the centre and chat stacks.
#include "hud/hudmsg.h"

#include "app/reset.h"
#include "base/color.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hudtext.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "hud/hud.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "rules/round.h"
#include "support/hudqueues.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

class HudQueues : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        at(1000);
        langtexts[735] = "Laser";
        langtexts[738] = "died";
        langtexts[739] = "$1 is ranked $2";
        langtexts[637] = "$1 of $2";
        dotname[2] = "Turret";
        itemname[5] = "Glock";
        itemname[7] = "";
    }
    void TearDown() override {
        sys::test_releaseclock();
        resetprocess();
    }
    static void at(int32_t ms) {
        sys::test_setclock(ms);
        clockms = sys::millisecs();
    }
    static Tpl& player(int id, int team, const std::string& name) {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->team = team;
        p->name = name;
        return playerlist.add(p);
    }
    static const Thud_msg& only(reclist<Thud_msg>& list) {
        const Thud_msg* found = nullptr;
        list.each([&](Thud_msg& m) { found = &m; });
        EXPECT_EQ(list.size(), 1u);
        return *found;
    }
    // One frame of every queue's drawing and aging.
    static void frame() {
        Thud_msg::draw_center();
        Thud_msg::draw_action();
        Thud_msg::draw_kill();
        Thud_msg::draw_chat();
        Thud_msg::draw_money();
    }
};

// Each queue past its size keeps its newest entries, the oldest going first.
TEST_F(HudQueues, EachQueueKeepsItsNewestEntriesUpToItsLimit) {
    struct Case {
        const char* name;
        std::function<void(int)> add;
        std::function<lines()> shown;
        size_t cap;
        std::string oldestkept; // after 40 entries 0..39
    };
    const Case cases[] = {
        {"centre", [](int i) { Thud_msg::add_center("c" + std::to_string(i), 1, 2, 3, -1, 1); }, hudcentre,
         32, "c8 1 2 3 5000"},
        {"action", [](int i) { Thud_msg::add_action("a" + std::to_string(i), 1, 2, 3, -1); }, hudactions, 6,
         "a34 1 2 3 8000"},
        {"kill", [](int i) { Thud_msg::add_kill(0, 0, 0, -1, "k" + std::to_string(i)); }, hudkills, 5,
         "|k35| 0"},
        {"chat", [](int i) { Thud_msg::add_chat(0, "t" + std::to_string(i), 1, 2, 3, -1); }, hudchats, 32,
         "t8 1 2 3 10000"},
        {"money", [](int i) { Thud_msg::add_money(i + 1, 100); }, hudmoney, 32, "9 0 255 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 40; ++i) c.add(i);
        const lines shown = c.shown();
        ASSERT_EQ(shown.size(), c.cap);
        EXPECT_EQ(shown.front(), c.oldestkept);
        clearhudqueues();
    }
}

TEST_F(HudQueues, ACentreTextRestartsOrAddsByItsMode) {
    struct Case {
        const char* name;
        lines before; // added with mode 1, colour 1 2 3, 1000 ms
        std::string text;
        int mode;
        lines after;   // colour and time of each entry
        int restarted; // the entry restarted (0-based), -1 none
    };
    const Case cases[] = {
        {"mode 0, the newest text: restarted in its colour",
         {"a", "b"},
         "b",
         0,
         {"a 1 2 3 1000", "b 1 2 3 3000"},
         1},
        {"mode 0, an older text: added",
         {"a", "b"},
         "a",
         0,
         {"a 1 2 3 1000", "b 1 2 3 1000", "a 9 9 9 3000"},
         -1},
        {"mode -1, an older text: the first such restarted",
         {"a", "b", "a"},
         "a",
         -1,
         {"a 1 2 3 3000", "b 1 2 3 1000", "a 1 2 3 1000"},
         0},
        {"mode -1, a new text: added", {"a"}, "z", -1, {"a 1 2 3 1000", "z 9 9 9 3000"}, -1},
        {"mode 1: always added", {"a"}, "a", 1, {"a 1 2 3 1000", "a 9 9 9 3000"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearhudqueues();
        at(1000);
        for (const std::string& t : c.before) Thud_msg::add_center(t, 1, 2, 3, 1000, 1);
        // Let every entry fade half-way and its line shrink, so a restart shows.
        hudcenterlist.each([](Thud_msg& m) {
            m.fade = 0.5f;
            m.offset = 15;
        });
        at(5000);
        Thud_msg::add_center(c.text, 9, 9, 9, 3000, c.mode);
        EXPECT_EQ(hudcentre(), c.after);
        int i = 0;
        hudcenterlist.each([&](Thud_msg& m) {
            const bool fresh = i == c.restarted || (c.restarted < 0 && i == int(c.after.size()) - 1);
            EXPECT_EQ(m.fade, fresh ? 1.0f : 0.5f) << i;
            EXPECT_EQ(m.offset, fresh ? 20 : 15) << i;
            EXPECT_EQ(m.timer, fresh ? 5000 : 1000) << i;
            ++i;
        });
    }
}

// The cause of a death: item names only for 0..99, the listed special
// causes, and otherwise a plain "died" entry; a suicide always names its
// cause.
TEST_F(HudQueues, AKillNamesItsCauseOrSaysThePlayerDied) {
    player(1, 1, "Ann");
    player(2, 2, "Bob");
    struct Case {
        int killer, weapon;
        std::string text;
        std::string shown;
        std::string console;
    };
    const Case cases[] = {
        {1, 5, "", "Ann|Glock|Bob 5", "Ann killed Bob with Glock"},
        {1, 255, "", "Ann|Turret|Bob 255", "Ann killed Bob with Turret"},
        {1, 251, "", "Ann|Laser|Bob 251", "Ann killed Bob with Laser"},
        {1, 252, "", "Bob|died| 0", "Bob died"},
        {1, 250, "", "Bob|died| 0", "Bob died"},
        {1, -5, "", "Bob|died| 0", "Bob died"},
        {1, 100, "", "Bob|died| 0", "Bob died"},
        {1, 300, "", "Bob|died| 0", "Bob died"},
        {1, 7, "", "Bob|died| 0", "Bob died"}, // an item without a name
        {1, 0, "took it", "Ann|took it|Bob 0", "Ann killed Bob with took it"},
        {9, 5, "", "|Glock|Bob 5", "Bob killed by Glock"},     // the killer is gone
        {2, 252, "", "Bob|| 252", "Bob killed himself with "}, // a suicide names even an empty cause
        {2, 5, "", "Bob|Glock| 5", "Bob killed himself with Glock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.killer) + " " + std::to_string(c.weapon));
        clearhudqueues();
        Thud_msg::add_kill(c.killer, c.weapon, 2, -1, c.text);
        EXPECT_EQ(hudkills(), lines{c.shown});
        EXPECT_EQ(conlines.back(), c.console);
        EXPECT_EQ(only(hudkilllist).show, 8000);
    }
}

TEST_F(HudQueues, KillFeedAndChatNamesTakeTheirTeamsColours) {
    initgamemodes();
    player(1, 1, "Ann");
    player(2, 2, "Bob");
    player(3, 0, "Spec");
    struct Case {
        int mode, id;
        int chat[3], kill[3];
    };
    const Case cases[] = {
        {0, 1, {255, 25, 0}, {255, 25, 0}},    {0, 2, {50, 150, 255}, {50, 150, 255}},
        {0, 3, {255, 220, 0}, {50, 150, 255}}, {1, 1, {0, 255, 0}, {0, 255, 0}},
        {1, 3, {255, 220, 0}, {0, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.id));
        clearhudqueues();
        cfg::sv_gamemode = {uint8_t(c.mode), uint8_t(c.mode)};
        const Thud_msg* line = Thud_msg::add_chat(c.id, ": hi", 1, 2, 3, -1);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ((std::vector<int>{line->r[0], line->g[0], line->b[0]}),
                  (std::vector<int>(c.chat, c.chat + 3)));
        Thud_msg::add_kill(c.id, 5, 9, -1, "");
        const Thud_msg& k = only(hudkilllist);
        EXPECT_EQ((std::vector<int>{k.r[0], k.g[0], k.b[0]}), (std::vector<int>(c.kill, c.kill + 3)));
    }
}

// The server's texts with "\xA6" pieces: killer and rank boxes, or lines.
TEST_F(HudQueues, StructuredServerTextsBecomeBoxesOrLines) {
    struct Case {
        const char* name;
        std::string text;
        int fullrank;
        const char* local; // the local player's name, null none
        lines shown;
        int offset, show; // of the last entry
    };
    const std::string bar = "\xA6";
    const Case cases[] = {
        {"killer box", "k" + bar + "Bo" + bar + "100" + bar + "0", 0, "Me", {"killer Bo|100|0"}, 36, 10000},
        {"killer box with three pieces", "k" + bar + "Bo" + bar + "100", 0, "Me", {}, 0, 0},
        {"rank box of another, short",
         "r" + bar + "Ann" + bar + "3 of 9" + bar + "1,2,3,4,5",
         0,
         "Me",
         {"Ann is ranked 3 of 9 7 8 9 10000"},
         17,
         10000},
        {"rank box of another, full",
         "r" + bar + "Ann" + bar + "3 of 9" + bar + "1,2,3,4,5",
         1,
         "Me",
         {"rank Ann|3 of 9|1,2,3,4,5"},
         100,
         20000},
        {"own rank box",
         "r" + bar + "Me" + bar + "3 of 9" + bar + "1,2,3,4,5",
         0,
         "Me",
         {"rank Me|3 of 9|1,2,3,4,5"},
         100,
         20000},
        {"rank box without a local player",
         "r" + bar + "Ann" + bar + "3 of 9" + bar + "x",
         0,
         nullptr,
         {"rank Ann|3 of 9|x"},
         100,
         20000},
        {"rank box with three pieces", "r" + bar + "Ann" + bar + "3 of 9", 0, "Me", {}, 0, 0},
        {"other pieces are lines",
         "a" + bar + "b" + bar + bar + "c",
         0,
         "Me",
         {"a 7 8 9 10000", "b 7 8 9 10000", " 7 8 9 10000", "c 7 8 9 10000"},
         17,
         10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetprocess();
        langtexts[739] = "$1 is ranked $2";
        cfg::hud_fullrankinfo = c.fullrank;
        if (c.local != nullptr) localplayer = &player(1, 1, c.local);
        EXPECT_EQ(Thud_msg::add_chat(0, c.text, 7, 8, 9, -1), nullptr);
        EXPECT_EQ(hudchats(), c.shown);
        if (c.shown.empty()) continue;
        const Thud_msg* last = nullptr;
        hudchatlist.each([&](Thud_msg& m) { last = &m; });
        EXPECT_EQ(last->offset, c.offset);
        EXPECT_EQ(last->show, c.show);
        EXPECT_EQ(last->fade, 1.0f);
    }
}

// A line of a player holding "$2" and "\xA9" shows as typed: the name is
// substituted once, and a colour mark inside a chat line is a character.
TEST_F(HudQueues, TextsFromPeersShowAsTheyCame) {
    langtexts[739] = "$1 is ranked $2";
    localplayer = &player(1, 1, "Me");
    const std::string bar = "\xA6";
    Thud_msg::add_chat(0, "r" + bar + "$2" + bar + "1 of 2" + bar + "x", 7, 8, 9, -1);
    const std::string marked = "hi " + colorprefix(255, 0, 0) + "red";
    Thud_msg::add_chat(1, marked, 7, 8, 9, -1);
    EXPECT_EQ(hudchats(), (lines{"$2 is ranked 1 of 2 7 8 9 10000", "Me" + marked + " 7 8 9 10000"}));
}

TEST_F(HudQueues, AMoneyChangeShowsItsSizeAndSetsTheTint) {
    struct Case {
        int amount;
        std::string shown;
        int dir;
    };
    const Case cases[] = {{100, "100 0 255 0", 1},
                          {0, "0 255 0 0", -1},
                          {-3300, "3300 255 0 0", -1},
                          {std::numeric_limits<int>::min(), "2147483648 255 0 0", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        clearhudqueues();
        moneyflash = 3;
        const Thud_msg* m = Thud_msg::add_money(c.amount, 100);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(hudmoney(), lines{c.shown});
        EXPECT_EQ(m->offset, 30);
        EXPECT_EQ(moneyflashdir, c.dir);
        EXPECT_EQ(moneyflash, 100.0f);
    }
}

// Shown for its time, then 20 frames of fading, then the line shrinks a
// pixel a frame until the queue's end value.
TEST_F(HudQueues, EntriesAgeToTheirRemoval) {
    struct Case {
        const char* name;
        std::function<void()> add;
        reclist<Thud_msg>* list;
        int fadeframes, shrinkframes;
    };
    const Case cases[] = {
        {"centre", [] { Thud_msg::add_center("c", 1, 1, 1, 1000, 0); }, &hudcenterlist, 20, 10},
        {"action", [] { Thud_msg::add_action("a", 1, 1, 1, 1000); }, &hudactionlist, 20, 17},
        {"kill", [] { Thud_msg::add_kill(0, 0, 0, 1000, "x"); }, &hudkilllist, 20, 17},
        {"chat", [] { Thud_msg::add_chat(0, "t", 1, 1, 1, 1000); }, &hudchatlist, 20, 17},
        {"money", [] { Thud_msg::add_money(5, 1000); }, &hudmoneylist, 200, 30},
    };
    localalive = 1;
    cfg::mp_hud[1] = 127;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        at(1000);
        c.add();
        at(2000); // not yet past its time
        frame();
        EXPECT_EQ(only(*c.list).fade, 1.0f);
        at(2001);
        int frames = 0;
        while (!c.list->empty() && frames < 1000) {
            frame();
            ++frames;
        }
        // The float steps may need one frame more to reach 0.
        EXPECT_GE(frames, c.fadeframes + c.shrinkframes - 1);
        EXPECT_LE(frames, c.fadeframes + c.shrinkframes + 1);
    }
}

TEST_F(HudQueues, ActionLinesWaitWhileTheSlotSelectionIsOpen) {
    localalive = 1;
    slotsel = 2;
    Thud_msg::add_action("a", 1, 1, 1, 0);
    at(5000);
    for (int i = 0; i < 100; ++i) Thud_msg::draw_action();
    EXPECT_EQ(only(hudactionlist).fade, 1.0f);
    slotsel = 0;
    Thud_msg::draw_action();
    EXPECT_LT(only(hudactionlist).fade, 1.0f);
}

TEST_F(HudQueues, AHiddenKillFeedStillAges) {
    cfg::mp_hud[1] = 127 & ~64;
    Thud_msg::add_kill(0, 0, 0, 0, "x");
    at(1001);
    for (int i = 0; i < 40; ++i) Thud_msg::draw_kill();
    EXPECT_TRUE(hudkilllist.empty());
}

// 100,000 server lines in one frame: 32 are kept, and the frame's work
// stays with them.
TEST_F(HudQueues, AFloodOfServerLinesKeepsThirtyTwo) {
    std::string text;
    for (int i = 0; i < 100000; ++i) Thud_msg::add_chat(0, "line " + std::to_string(i), 255, 220, 0, -1);
    for (int i = 0; i < 5000; ++i) text.append("p").append("\xA6");
    Thud_msg::add_chat(0, text, 255, 220, 0, -1);
    Thud_msg::draw_chat();
    const lines shown = hudchats();
    ASSERT_EQ(shown.size(), hudqueuecap);
    EXPECT_EQ(shown.front(), "p 255 220 0 10000");
    EXPECT_EQ(shown.back(), " 255 220 0 10000"); // the empty piece after the last mark
}

// Drawing on an off-screen frame: where lines land.
class HudQueuesDrawn : public HudQueues {
  protected:
    void SetUp() override {
        HudQueues::SetUp();
        ASSERT_TRUE(gfx::opengraphics(640, 480, false, "hud")) << gfx::graphicserror();
        char old[4096] = {};
        ASSERT_EQ(::getcwd(old, sizeof old), old);
        ASSERT_EQ(::chdir(FW_RUN_DIR), 0);
        loadfonts();
        ASSERT_EQ(::chdir(old), 0);
        ASSERT_TRUE(fontbig && fontmid);
    }
    void TearDown() override {
        gfx::closegraphics();
        HudQueues::TearDown();
    }
    static void clear() {
        gfx::setclscolor(0, 0, 0);
        gfx::setviewport(0, 0, 640, 480);
        gfx::cls();
    }
    // The first row (from the top) with a pixel of mostly this colour, -1 none.
    static int toprow(const Pixmap& p, int r, int g, int b) {
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint32_t c = p.pixels[size_t(y) * size_t(p.width) + size_t(x)];
                const int pr = (c >> 16) & 0xFF, pg = (c >> 8) & 0xFF, pb = c & 0xFF;
                if (std::abs(pr - r) < 60 && std::abs(pg - g) < 60 && std::abs(pb - b) < 60 &&
                    pr + pg + pb > 200)
                    return y;
            }
        return -1;
    }
};

// A fading centre line shrinks from 20 to 10 pixels and goes: the lines
// below keep their place, the ones above move down by 10.
TEST_F(HudQueuesDrawn, TheCentreBlockStepsByTenWhenALineGoes) {
    Thud_msg::add_center("H", 255, 0, 0, 100000, 1);
    Thud_msg::add_center("H", 0, 255, 0, 1000, 1); // the one that goes
    Thud_msg::add_center("H", 0, 0, 255, 100000, 1);
    at(2001);
    std::vector<int> above, below;
    for (int i = 0; i < 40; ++i) {
        clear();
        Thud_msg::draw_center();
        const Pixmap p = gfx::grabpixmap(0, 0, 640, 480);
        above.push_back(toprow(p, 255, 0, 0));
        below.push_back(toprow(p, 0, 0, 255));
    }
    ASSERT_EQ(hudcenterlist.size(), 2u);
    // 20 frames of fading, then the line shrinks by one each frame.
    EXPECT_EQ(above.front() + 10, above.back());
    EXPECT_EQ(below.front() - 10, below.back());
    for (size_t i = 1; i < below.size(); ++i) {
        EXPECT_LE(below[i], below[i - 1]) << i; // never back down
        EXPECT_GE(above[i], above[i - 1]) << i; // a single step
    }
    EXPECT_EQ(below.back(), below[below.size() - 5]);
}

// A chat line pushed above y 200 keeps the alpha it lost there.
TEST_F(HudQueuesDrawn, AChatLinePushedUpLosesAlphaForGood) {
    Thud_msg::add_chat(0, "old", 255, 255, 255, 1000);
    for (int i = 0; i < 11; ++i) Thud_msg::add_chat(0, "new", 255, 255, 255, 100000);
    Thud_msg::draw_chat();
    // 380 - 12 x 17 = 176: the oldest line stands at y 176.
    const Thud_msg* oldest = nullptr;
    hudchatlist.each([&](Thud_msg& m) {
        if (oldest == nullptr) oldest = &m;
    });
    EXPECT_FLOAT_EQ(oldest->fade, 176.0f / 200.0f);
    // The newer lines leave; the old one sinks below 200 but stays dim.
    int n = 0;
    hudchatlist.each([&](Thud_msg& m) {
        if (n++ > 0) hudchatlist.free(&m);
    });
    Thud_msg::draw_chat();
    EXPECT_FLOAT_EQ(oldest->fade, 176.0f / 200.0f);
}

// The server's HUD text slots: the prefix colours (a bad one reads 0), the
// rest is text, cut to 255 characters; the alpha is held to 0..1.
// A rank box's place takes its colour from rank and count; a count the
// server sent as 0 or as no number divides nothing and reads like any other
// text, in yellow.
TEST_F(HudQueuesDrawn, ARankWithoutACountIsYellow) {
    struct Case {
        const char* rank;
        int r, g, b;
    };
    const Case cases[] = {
        {"3 of 0", 255, 220, 0},
        {"3 of x", 255, 220, 0},
        {"30 of 100", 76, 179, 0},
    };
    const std::string bar = "\xA6";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        clear();
        Thud_msg::freeall();
        langtexts[637] = "$1 of $2";
        Thud_msg::add_chat(0, "r" + bar + "Ann" + bar + c.rank + bar + "x", 7, 8, 9, -1);
        Thud_msg::draw_chat();
        // Only the place is drawn right of x 113 (the box has no statistics).
        const Pixmap p = gfx::grabpixmap(113, 0, 120, 480);
        EXPECT_GE(toprow(p, c.r, c.g, c.b), 0);
        if (c.r != 255) {
            EXPECT_EQ(toprow(p, 255, 220, 0), -1);
        }
    }
}

TEST_F(HudQueuesDrawn, ServerTextSlotsTakeTheirPrefixColourAndASaneAlpha) {
    struct Case {
        const char* name;
        std::string text;
        float alpha;
        int r, g, b; // the colour drawn, -1 nothing drawn
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"no prefix", "HHH", 1.0f, 255, 220, 0},
        {"a prefix", colorprefix(0, 255, 0) + "HHH", 1.0f, 0, 255, 0},
        {"letters in the prefix read 0", std::string(1, colorchar) + "0x0255255HHH", 1.0f, 0, 255, 255},
        {"a short prefix", std::string(1, colorchar) + "255", 1.0f, -1, -1, -1},
        {"a mark later is text", "HHH" + colorprefix(0, 255, 0), 1.0f, 255, 220, 0},
        {"NaN alpha draws nothing", "HHH", nan, -1, -1, -1},
        {"a large alpha is full", "HHH", 1e30f, 255, 220, 0},
        {"an infinite alpha is full", "HHH", inf, 255, 220, 0},
        {"a negative alpha draws nothing", "HHH", -inf, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        resethudtexts();
        hudtexts[3] = Thudtext{c.text, 100, 100, 0, c.alpha};
        Thud_msg::draw_csm();
        const Pixmap p = gfx::grabpixmap(100, 100, 200, 20);
        if (c.r < 0) {
            EXPECT_EQ(toprow(p, 255, 255, 255), -1);
            EXPECT_EQ(toprow(p, 255, 220, 0), -1);
            continue;
        }
        EXPECT_GE(toprow(p, c.r, c.g, c.b), 0);
        EXPECT_EQ(gfx::getalpha(), 1.0f);
    }
    // A long slot is measured and drawn by its first 255 characters: right
    // aligned to x 630, its end lies there.
    clear();
    resethudtexts();
    hudtexts[3] = Thudtext{std::string(255, 'i') + std::string(65000, 'W'), 630, 300, 2, 1.0f};
    Thud_msg::draw_csm();
    EXPECT_GE(toprow(gfx::grabpixmap(600, 300, 30, 16), 255, 220, 0), 0);
    // A server may place a slot at the ends of the int range: drawn off the
    // screen in every alignment, without overflowing (the sanitizers watch).
    for (const int x : {INT_MIN, INT_MIN + 1, INT_MAX - 1, INT_MAX})
        for (const int align : {0, 1, 2}) {
            clear();
            resethudtexts();
            hudtexts[3] = Thudtext{"far away", x, x, align, 1.0f};
            Thud_msg::draw_csm();
            EXPECT_EQ(toprow(gfx::grabpixmap(0, 0, 640, 480), 255, 220, 0), -1) << x << " align " << align;
        }
}

} // namespace
} // namespace fw::testing
