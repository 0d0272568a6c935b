// The editor's trigger-link lines: which lines a map's names and triggers
// give, in which order, the bound a hostile map meets, when they are built
// again, and how they are drawn.
#include "world/mapfixture.h"
#include "platform/gfx_fixture.h"

#include "base/state.h"
#include "core/conlog.h"
#include "editor/editor.h"
#include "platform/gfx.h"
#include "world/entities.h"
#include "world/map.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace fw::testing {
namespace {

using line = std::tuple<int, int, int, int>;
using linelist = std::vector<line>;

// Flattens the editor's lines into tuples, which compare with == against a literal list. The order
// is kept, so a test comparing the result checks the order of the lines as well as their ends.
linelist lines() {
    linelist out;
    for (const Ted_tr& l : Ted_tr::lines()) out.emplace_back(l.x1, l.y1, l.x2, l.y2);
    return out;
}

class TriggerLines : public MapFixture {
  protected:
    // An entity at (x, y) with a name and a trigger.
    static Te& ent(int x, int y, const std::string& name, const std::string& trigger) {
        Te& e = addentity(ent_info_t, x, y);
        e.name = name;
        e.trigger = trigger;
        return e;
    }
};

TEST_F(TriggerLines, EachTriggerPartLinksToEveryEntityOfThatName) {
    struct Ent {
        int x, y;
        std::string name, trigger;
    };
    struct Case {
        const char* what;
        std::vector<Ent> ents;
        linelist want;
    };
    // The wanted lines follow three nested orders: the entity holding the trigger, then the parts
    // of its trigger, then the entities bearing that name. With "c,b" at (1, 1), the line to c at
    // (3, 3) comes before the one to b at (2, 2), although b stands earlier in the list. The first
    // case trims a space, a tab and the byte A0 from around its parts.
    const Case cases[] = {
        {"parts are trimmed", {{1, 1, "", " b ,\tc\xA0"}, {2, 2, "b", ""}, {3, 3, "c", ""}}, {{1, 1, 2, 2}, {1, 1, 3, 3}}},
        {"empty parts match nothing",
         {{1, 1, "", ",b,,c,"}, {2, 2, "b", ""}, {3, 3, "c", ""}, {4, 4, "", ""}},
         {{1, 1, 2, 2}, {1, 1, 3, 3}}},
        {"case counts", {{1, 1, "", "B,c"}, {2, 2, "b", ""}, {3, 3, "C", ""}}, {}},
        {"an entity links to itself", {{1, 1, "a", "a"}}, {{1, 1, 1, 1}}},
        {"a name given twice gives two lines", {{1, 1, "", "b,b"}, {2, 2, "b", ""}}, {{1, 1, 2, 2}, {1, 1, 2, 2}}},
        {"every entity of the name, in list order",
         {{5, 5, "b", ""}, {1, 1, "", "b"}, {2, 2, "b", ""}},
         {{1, 1, 5, 5}, {1, 1, 2, 2}}},
        {"triggers in list order, parts in their order",
         {{1, 1, "", "c,b"}, {2, 2, "b", "c"}, {3, 3, "c", ""}},
         {{1, 1, 3, 3}, {1, 1, 2, 2}, {2, 2, 3, 3}}},
        {"off the map", {{-7, 2000, "", "far"}, {INT32_MAX, INT32_MIN, "far", ""}}, {{-7, 2000, INT32_MAX, INT32_MIN}}},
        {"no triggers", {{1, 1, "a", ""}, {2, 2, "b", ""}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one entity list; entities left from the case before would add links of
        // their own.
        entlist.freeall();
        for (const Ent& e : c.ents) ent(e.x, e.y, e.name, e.trigger);
        // The result is 0 for every case, with or without links, so it is not a count of lines.
        EXPECT_EQ(Ted_tr::update(), 0);
        EXPECT_EQ(lines(), c.want);
    }
}

TEST_F(TriggerLines, LinesKeepTheirPositionsUntilTheNextUpdate) {
    // This reference is used again after the next entity is added, so the test relies on additions
    // leaving earlier entities where they are.
    Te& a = ent(1, 1, "a", "b");
    Te& b = ent(2, 2, "b", "");
    Ted_tr::update();
    a.x = 7;
    b.y = 9;
    // The outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(lines(), (linelist{{1, 1, 2, 2}}));
    Ted_tr::update();
    EXPECT_EQ(lines(), (linelist{{7, 1, 2, 9}}));
}

// Freeing an entity builds the lines again; a new map has none.
TEST_F(TriggerLines, AFreedEntityAndANewMapTakeTheirLinesAlong) {
    ent(1, 1, "a", "b,c");
    ent(2, 2, "b", "");
    ent(3, 3, "c", "a");
    Ted_tr::update();
    // The three are (1, 1) to (2, 2), (1, 1) to (3, 3) and (3, 3) to (1, 1). Freeing the entity at
    // (2, 2) must drop only the first, with no call to update here.
    ASSERT_EQ(lines().size(), 3u);
    EXPECT_EQ(Te::free(2, 2), 1);
    EXPECT_EQ(lines(), (linelist{{1, 1, 3, 3}, {3, 3, 1, 1}}));
    freemap();
    EXPECT_TRUE(lines().empty());
}

// 1,000 entities named "a" whose triggers each name "a" a thousand times
// would ask for a billion lines: the update stops at its bound and says so
// once.
TEST_F(TriggerLines, AHostileMapMeetsTheBound) {
    std::string trigger = "a";
    for (int i = 1; i < 1000; ++i) trigger += ",a";
    // The x position numbers the entities, so the end of a line tells which one it reached.
    for (int i = 0; i < 1000; ++i) ent(i, 0, "a", trigger);
    // Cleared so that only messages from the update below are counted.
    conlines.clear();
    Ted_tr::update();
    EXPECT_EQ(Ted_tr::lines().size(), Ted_tr::maxlines);
    int said = 0;
    for (const std::string& l : conlines)
        if (l.find("trigger") != std::string::npos) ++said;
    EXPECT_EQ(said, 1);
    // Each part of a trigger gives 1,000 lines, ending at x = 0 to 999. A last line from x = 0 to
    // x = 999 therefore means the bound falls on the end of a whole part, still within the first
    // entity's trigger: a hundred parts make 100,000 lines.
    EXPECT_EQ(lines().back(), (line{0, 0, 999, 0})) << "the first entity's first hundred parts";
}

TEST_F(TriggerLines, AMapLoadedInTheEditorShowsItsLinks) {
    newmap(9, 9);
    ent(1, 1, "a", "b");
    ent(2, 2, "b", "");
    ASSERT_EQ(savemap("links", "maps/"), 1);
    freemap();
    // Must be set before loading: the load itself builds the lines, and only the state differs
    // between the two loads below.
    gamestate = gs_editor;
    ASSERT_EQ(loadmap("links", "maps/"), 1);
    EXPECT_EQ(lines(), (linelist{{1, 1, 2, 2}}));
    gamestate = gs_menu;
    freemap();
    ASSERT_EQ(loadmap("links", "maps/"), 1);
    EXPECT_TRUE(lines().empty()) << "nor in a game";
}

class TriggerLineDrawing : public TriggerLines {
  protected:
    void SetUp() override {
        TriggerLines::SetUp();
        ASSERT_TRUE(gfx::opengraphics(320, 240, false, "links")) << gfx::graphicserror();
        // With the view at the origin, screen pixels equal map pixels, which the positions sampled
        // below count on.
        viewx = viewy = 0;
        gfx::setclscolor(0, 0, 0);
        gfx::cls();
    }
    // Some state no line drawing sets.
    static void oddstate() {
        // Colour, blend mode and line width all differ from what drawing links leaves behind, so a
        // test can tell whether drawing touched them.
        gfx::setcolor(1, 2, 3);
        gfx::setalpha(0.25f);
        gfx::setblend(gfx::Blend::Shade);
        gfx::setlinewidth(3);
        gfx::setrotation(10);
        gfx::setscale(2, 2);
    }
    static Pixmap shot() { return gfx::grabpixmap(0, 0, 320, 240); }
};

TEST_F(TriggerLineDrawing, WithoutLinesTheDrawingStateStays) {
    // A name without any trigger gives no line, so both draw calls must return with the state
    // untouched.
    ent(1, 1, "a", "");
    Ted_tr::update();
    oddstate();
    Ted_tr::draw();
    Ted_tr::drawat(1, 1);
    int r, g, b;
    gfx::getcolor(r, g, b);
    EXPECT_EQ(std::tuple(r, g, b), std::tuple(1, 2, 3));
    EXPECT_EQ(gfx::getalpha(), 0.25f);
    EXPECT_EQ(gfx::getblend(), gfx::Blend::Shade);
    EXPECT_EQ(gfx::getlinewidth(), 3.0f);
    EXPECT_EQ(gfx::getrotation(), 10.0f);
    float sx, sy;
    gfx::getscale(sx, sy);
    EXPECT_EQ(sx, 2.0f);
}

TEST_F(TriggerLineDrawing, LinesRunBetweenTileCentres) {
    ent(1, 1, "a", "b");
    ent(6, 1, "b", "");
    ent(1, 4, "c", "b");
    Ted_tr::update();
    oddstate();
    Ted_tr::draw();
    int r, g, b;
    gfx::getcolor(r, g, b);
    EXPECT_EQ(std::tuple(r, g, b), std::tuple(100, 200, 255)) << "left as set";
    EXPECT_EQ(gfx::getlinewidth(), 1.0f);
    EXPECT_EQ(gfx::getblend(), gfx::Blend::Light);
    const Pixmap s = shot();
    // Tiles are 32 pixels wide, so tile 1 has its centre at 32 + 16 = 48 and tile 6 at 192 + 16 =
    // 208. The expected pixel is half the link colour over black: 100, 200, 255 becomes 50, 100,
    // 127.
    EXPECT_TRUE(near(s.get(120, 48), {50, 100, 127}, 4)); // from (48, 48) to (208, 48)
    // This point lies between the entities at (1, 1) and (1, 4), which both link to (6, 1) but not
    // to each other.
    EXPECT_TRUE(near(s.get(48, 100), {0, 0, 0}, 0));

    // At a tile: the lines from it in the link colour, those to it pulsing.
    gfx::cls();
    // Moves everything 32 pixels to the left: (1, 4) is now centred on (16, 144) and (6, 1) on
    // (176, 48). The middle of that line is (96, 96), the point sampled below.
    viewx = 32;
    clockms = 180; // sin(90 degrees): the pulse at its full half
    Ted_tr::drawat(1, 4);
    const Pixmap t = shot();
    EXPECT_TRUE(near(t.get(16 + 80, 144 - 48), {50, 100, 127}, 4)) << "(1, 4) to (6, 1)";
    EXPECT_TRUE(near(t.get(100, 48), {0, 0, 0}, 0)) << "(1, 1) to (6, 1) starts elsewhere";
    gfx::cls();
    Ted_tr::drawat(6, 1);
    const Pixmap u = shot();
    // The entity at (6, 1) has no trigger, so only lines ending there are drawn. Half of the
    // colour 50, 50, 150 over black gives 25, 25, 75.
    EXPECT_TRUE(near(u.get(100, 48), {25, 25, 75}, 4)) << "ending at (6, 1)";
    gfx::getcolor(r, g, b);
    EXPECT_EQ(std::tuple(r, g, b), std::tuple(50, 50, 150));
    EXPECT_EQ(gfx::getalpha(), 0.5f);
    clockms = 360; // sin(180 degrees)
    // Without clearing, the pixel would still show the line drawn at the pulse's peak.
    gfx::cls();
    Ted_tr::drawat(6, 1);
    EXPECT_TRUE(near(shot().get(100, 48), {0, 0, 0}, 1));
}

} // namespace
} // namespace fw::testing
