// Script images: the host's changes and their message 51 bodies byte for
// byte, the client applying those bodies (short ones refused, values from
// the wire made finite), the setters' rules for ids and types, and which
// drawing pass draws an image of each mode, for whom and when.
#include "game/dynobj.h"

#include "app/reset.h"
#include "app/scene.h"
#include "base/framestate.h"
#include "base/state.h"
#include "game/player.h"
#include "game/tween.h"
#include "hud/hud.h"
#include "net/sendto.h"
#include "platform/gfx.h"
#include "rules/round.h"
#include "support/calllog.h"
#include "support/runfolderscene.h"
#include "support/scenesetup.h"
#include "support/screencompare.h"
#include "support/sendwatch.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace {

using lines = std::vector<std::string>;

class Images : public ::testing::Test {
  protected:
    Images() {
        resetprocess();
        testing::watchsendtojoined();
        initdotypes();
        hosting = 1;
    }
    ~Images() override { resetprocess(); }

    // An image object made by hand, with a picture of its own.
    static Tdo& image(int id, int mode, float x, float y) {
        auto o = std::make_shared<Tdo>();
        o->id = id; // before listing: the list finds records by id
        o->typ = 40;
        o->mode = mode;
        o->x = x;
        o->y = y;
        o->color = {255, 255, 255};
        o->alpha = 1;
        o->scalex = o->scaley = 1;
        o->img = gfx::createimage(8, 8);
        Pixmap* pm = o->img->lock(0);
        for (uint32_t& px : pm->pixels) px = 0xFFFFFFFF;
        o->img->unlock(0);
        o->img->midhandle();
        return dolist.add(o);
    }
    static Tdo& building(int id, int typ) {
        auto o = std::make_shared<Tdo>();
        o->id = id;
        o->typ = typ;
        o->x = 64;
        o->y = 96;
        return dolist.add(o);
    }
    static lines sent() {
        lines out;
        for (const std::string& l : calllog::lines)
            if (l.rfind("sendtojoined ", 0) == 0) out.push_back(l);
        calllog::lines.clear();
        return out;
    }
    // Message 51 of the kind with its tail, without its id byte.
    template <class T> static std::string body51(int kind, const T& tail) {
        return (wire::write(wire::dynamicimage{kind}) + wire::write(tail)).substr(1);
    }
    // The bytes of a host's message 51 without its id byte, as a client reads them.
    static Tudp_p body(const std::string& line) {
        Tudp_p p;
        const std::string hex = line.substr(13, line.size() - 13 - 2);
        for (size_t i = 3; i + 2 <= hex.size(); i += 3) p.d += char(std::stoi(hex.substr(i, 2), nullptr, 16));
        return p;
    }
};

TEST_F(Images, EveryChangeGoesToTheJoinedPlayersByteForByte) {
    const int id = spawnimage("gfx/a.bmp", 99, 10.5f, -2, 133, 3);
    ASSERT_EQ(id, 1);
    setimagecolor(1, 300, 20, 256);
    setimagealpha(1, 0.5f);
    setimageblend(1, 258);
    setimagescale(1, 2, -1);
    setimagepos(1, 64, 32, 90);
    removeimage(1);
    EXPECT_EQ(sent(),
              (lines{
                  "sendtojoined 33 00 09 67 66 78 2F 61 2E 62 6D 70 01 00 00 00 28 41 00 00 00 C0 85 03 1",
                  "sendtojoined 33 01 01 00 2C 14 00 1",
                  "sendtojoined 33 02 01 00 00 00 00 3F 1",
                  "sendtojoined 33 03 01 00 02 1",
                  "sendtojoined 33 04 01 00 00 00 00 40 00 00 80 BF 1",
                  "sendtojoined 33 05 01 00 00 00 80 42 00 00 00 42 00 00 B4 42 1",
                  "sendtojoined 33 06 01 00 1",
              }));
    EXPECT_TRUE(dolist.empty());
}

TEST_F(Images, TheHostChoosesTheIdAndTheImageIsSetUp) {
    building(1, 3);
    const int id = spawnimage("<tile:2>", 77, 40.75f, 20.25f, 2, 0);
    EXPECT_EQ(id, 2);
    const Tdo* o = Tdo::get(2);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->typ, 40);
    EXPECT_EQ(o->x, 40);
    EXPECT_EQ(o->y, 20);
    EXPECT_EQ(o->mode, 2);
    EXPECT_EQ(o->path, "<tile:2>");
    EXPECT_EQ(o->color, (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(o->alpha, 1);
}

TEST_F(Images, BlendModesKeepTheirLowBitsBelowFourElseSolid) {
    image(5, 0, 0, 0);
    const struct {
        int given, stored;
    } cases[] = {{0, 0}, {2, 2}, {3, 3}, {4, 3}, {200, 3}, {255, 3}, {260, 3}, {258, 2}, {-1, 3}};
    for (const auto& c : cases) {
        setimageblend(5, c.given);
        EXPECT_EQ(Tdo::get(5)->blendmode, c.stored) << c.given;
    }
}

TEST_F(Images, ChangesToMissingIdsAreIgnoredAndOnlyImagesMoveOrGo) {
    setimagecolor(9, 1, 2, 3);
    setimagealpha(9, 0);
    setimageblend(9, 1);
    setimagescale(9, 2, 2);
    setimagepos(9, 1, 1, 1);
    removeimage(9);
    EXPECT_TRUE(sent().empty());

    // A building takes the look changes as scripts expect, but stays on its
    // tile and in the list.
    Tdo& wall = building(4, 3);
    setimagecolor(4, 1, 2, 3);
    setimagepos(4, 500, 500, 45);
    removeimage(4);
    EXPECT_EQ(wall.color, (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(wall.x, 64);
    EXPECT_EQ(wall.y, 96);
    EXPECT_EQ(wall.rot, 0);
    EXPECT_EQ(Tdo::get(4), &wall);
    EXPECT_EQ(sent(), lines{"sendtojoined 33 01 04 00 01 02 03 1"});
}

TEST_F(Images, RemovingAnImageEndsItsTweens) {
    image(3, 0, 0, 0);
    ASSERT_NE(Ttween::addtween(Tdo::get(3), 4, 1), nullptr);
    removeimage(3);
    EXPECT_EQ(Tdo::get(3), nullptr);
    EXPECT_TRUE(tweenlist.empty());
}

TEST_F(Images, AClientAppliesTheHostsMessagesAndSendsNothing) {
    spawnimage("gfx/b.bmp", 0, 12, 34, 201, 2);
    setimagecolor(1, 10, 20, 30);
    setimagealpha(1, 0.25f);
    setimageblend(1, 1);
    setimagescale(1, 3, 4);
    setimagepos(1, 5, 6, 7);
    const lines host = sent();
    ASSERT_EQ(host.size(), 6u);
    resetprocess();
    testing::watchsendtojoined();
    initdotypes();
    hosting = 0;
    // The client's copy takes the host's id, whatever ids are free here.
    for (const std::string& l : host) {
        Tudp_p p = body(l);
        EXPECT_EQ(applydynamicimage(p), 0) << l;
        EXPECT_EQ(p.avail(), 0) << l;
    }
    const Tdo* o = Tdo::get(1);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->path, "gfx/b.bmp");
    EXPECT_EQ(o->mode, 201);
    EXPECT_EQ(o->player, 2);
    EXPECT_EQ(o->color, (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(o->alpha, 0.25f);
    EXPECT_EQ(o->blendmode, 1);
    EXPECT_EQ(o->scalex, 3);
    EXPECT_EQ(o->scaley, 4);
    EXPECT_EQ(o->x, 5);
    EXPECT_EQ(o->y, 6);
    EXPECT_EQ(o->rot, 7);
    Tudp_p gone = body("sendtojoined 33 06 01 00 1");
    EXPECT_EQ(applydynamicimage(gone), 0);
    EXPECT_TRUE(dolist.empty());
    EXPECT_TRUE(sent().empty());
}

TEST_F(Images, AClientRefusesShortBodiesAndIgnoresUnknownKinds) {
    hosting = 0;
    image(1, 0, 0, 0);
    const std::string whole[] = {
        body51(0, wire::imagenew{"abc", 2, 1, 1, 0, 0}),
        body51(1, wire::imagecolour{1, 1, 2, 3}),
        body51(2, wire::imagealpha{1, 0.5f}),
        body51(3, wire::imageblend{1, 2}),
        body51(4, wire::imagescale{1, 1, 1}),
        body51(5, wire::imagepos{1, 1, 1, 1}),
        body51(6, wire::imageremove{1}),
    };
    for (const std::string& w : whole)
        for (size_t n = 0; n < w.size(); ++n) {
            Tudp_p p;
            p.d = w.substr(0, n);
            EXPECT_EQ(applydynamicimage(p), 1) << int(w[0]) << " cut to " << n;
        }
    EXPECT_EQ(dolist.size(), 1u);
    EXPECT_EQ(Tdo::get(1)->alpha, 1);
    // A path whose count reaches beyond the body.
    Tudp_p longpath;
    longpath.d = body51(0, wire::imagenew{std::string(200, 'a'), 1, 0, 0, 0, 0}).substr(0, 22);
    EXPECT_EQ(applydynamicimage(longpath), 1);
    Tudp_p unknown;
    unknown.d = body51(7, wire::imageremove{1});
    EXPECT_EQ(applydynamicimage(unknown), 0);
    EXPECT_EQ(dolist.size(), 1u);
}

TEST_F(Images, ValuesFromTheWireAreFiniteAndBounded) {
    hosting = 0;
    Tdo& o = image(1, 0, 0, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto apply = [](int kind, std::vector<float> v) {
        Tudp_p p;
        if (kind == 2) p.d = body51(kind, wire::imagealpha{1, v[0]});
        if (kind == 4) p.d = body51(kind, wire::imagescale{1, v[0], v[1]});
        if (kind == 5) p.d = body51(kind, wire::imagepos{1, v[0], v[1], v[2]});
        EXPECT_EQ(applydynamicimage(p), 0);
    };
    apply(2, {nan});
    EXPECT_EQ(o.alpha, 0);
    apply(2, {5});
    EXPECT_EQ(o.alpha, 1);
    apply(4, {inf, -inf});
    EXPECT_EQ(o.scalex, 100);
    EXPECT_EQ(o.scaley, -100);
    apply(5, {nan, -inf, inf});
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.y, -1.0e6f);
    EXPECT_EQ(o.rot, 1.0e6f);

    Tudp_p make;
    make.d = body51(0, wire::imagenew{"gfx/c.bmp", 8, nan, 3e38f, 0, 0});
    EXPECT_EQ(applydynamicimage(make), 0);
    ASSERT_NE(Tdo::get(8), nullptr);
    EXPECT_EQ(Tdo::get(8)->x, 0);
    EXPECT_EQ(Tdo::get(8)->y, 1.0e6f);
}

// Which pass draws what: a white 8 x 8 picture is looked for at the screen
// point where each pass would put it.
class ImagePasses : public Images {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gfx::opengraphics(640, 480, false, "images")) << gfx::graphicserror();
        viewx = 50;
        viewy = 50;
        Tpl& me = player(1, 1, 100, 400, 300);
        localplayer = &me;
        player(2, 2, 100, 300, 200);
        player(3, 1, 0, 200, 200);
    }
    static Tpl& player(int id, int team, int health, float x, float y) {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->team = team;
        p->health = health;
        p->x = x;
        p->y = y;
        return playerlist.add(p);
    }
    // Whether the pass leaves a lit pixel at screen point (x, y).
    static bool drawsat(const std::function<void()>& pass, int x, int y) {
        gfx::setclscolor(0, 0, 0);
        gfx::cls();
        pass();
        return (gfx::grabpixmap(x, y, 1, 1).get(0, 0) & 0xFFFFFF) != 0;
    }
    // The passes that draw at (x, y): "g" ground, "w" wall, "t" top, "h" HUD.
    static std::string passesat(int x, int y) {
        std::string out;
        if (drawsat(Tdo::draw_ground, x, y)) out += 'g';
        if (drawsat(Tdo::draw_wall, x, y)) out += 'w';
        if (drawsat(Tdo::draw_overwall, x, y)) out += 't';
        if (drawsat(Tdo::draw_hud, x, y)) out += 'h';
        return out;
    }
};

TEST_F(ImagePasses, EachModeIsDrawnByItsPassAtItsPlace) {
    const struct {
        int mode;
        float x, y; // the image's values
        int sx, sy; // where it should show on the screen
        const char* passes;
    } cases[] = {
        {0, 150, 120, 100, 70, "g"},  {1, 150, 120, 100, 70, "w"}, {3, 150, 120, 100, 70, "t"},
        {2, 150, 120, 150, 120, "h"}, {102, 0, 0, 250, 150, "g"},  {134, 0, 0, 250, 150, "t"},
        {202, 0, 0, 250, 150, "w"},   {101, 0, 0, 350, 250, "g"}, // the local player
        {103, 0, 0, 150, 150, ""},                                // a dead player
        {104, 0, 0, 0, 0, ""},                                    // no such player
        {4, 150, 120, 100, 70, ""},                               // no such mode
        {100, 150, 120, 100, 70, ""},                             // below the stuck modes
        {165, 0, 0, 250, 150, ""},                                // between them
    };
    for (const auto& c : cases) {
        dolist.freeall();
        image(1, c.mode, c.x, c.y);
        EXPECT_EQ(passesat(c.sx, c.sy), c.passes) << "mode " << c.mode;
    }
}

TEST_F(ImagePasses, OnlyItsPlayerSeesAnImageAndAlphaZeroDrawsNothing) {
    const struct {
        int player;
        float alpha;
        int blend;
        bool shown;
    } cases[] = {
        {0, 1, 0, true},  {1, 1, 0, true},  {3, 1, 0, false},
        {0, 0, 1, false}, {0, 0, 0, false}, {0, 0.5f, 1, true},
    };
    for (const auto& c : cases) {
        dolist.freeall();
        Tdo& o = image(1, 0, 150, 120);
        o.player = c.player;
        o.alpha = c.alpha;
        o.blendmode = c.blend;
        EXPECT_EQ(drawsat(Tdo::draw_ground, 100, 70), c.shown) << c.player << " " << c.alpha;
    }
}

TEST_F(ImagePasses, FogHidesAStuckImageUnlessItsYIsAboveZero) {
    Tdo& o = image(1, 102, 0, 0);
    playerlist.get(2)->fog = 1;
    EXPECT_FALSE(drawsat(Tdo::draw_ground, 250, 150));
    o.y = 1;
    EXPECT_TRUE(drawsat(Tdo::draw_ground, 250, 150));
    // A dead player's image comes back when he lives again.
    playerlist.get(3)->fog = 0;
    o.mode = 103;
    EXPECT_FALSE(drawsat(Tdo::draw_ground, 150, 150));
    playerlist.get(3)->health = 50;
    EXPECT_TRUE(drawsat(Tdo::draw_ground, 150, 150));
}

TEST_F(ImagePasses, AStuckImageTurnsWithItsPlayerWhenItsXIsAboveZero) {
    Tdo& o = image(1, 202, 0, 0);
    o.img = gfx::createimage(40, 2);
    Pixmap* pm = o.img->lock(0);
    for (uint32_t& px : pm->pixels) px = 0xFFFFFFFF;
    o.img->unlock(0);
    o.img->midhandle();
    playerlist.get(2)->rot = 90;
    // Lying flat, the bar reaches 15 pixels right of the player; turned with
    // him, it stands upright and reaches 15 pixels below him instead.
    EXPECT_TRUE(drawsat(Tdo::draw_wall, 265, 150));
    EXPECT_FALSE(drawsat(Tdo::draw_wall, 250, 165));
    o.x = 1;
    EXPECT_FALSE(drawsat(Tdo::draw_wall, 265, 150));
    EXPECT_TRUE(drawsat(Tdo::draw_wall, 250, 165));
}

TEST_F(ImagePasses, TheHudDrawsScreenImagesOnlyAfterAPassMetOne) {
    image(1, 2, 150, 120);
    image(2, 2, 300, 300).player = 3; // not ours
    dohudimages = 1;
    Tdo::draw_ground();
    EXPECT_EQ(dohudimages, 1);
    EXPECT_TRUE(drawsat(drawhud, 150, 120));
    EXPECT_FALSE(drawsat(drawhud, 300, 300));
    dolist.free(Tdo::get(1));
    Tdo::draw_ground();
    EXPECT_EQ(dohudimages, 0);
    Tdo::draw_wall();
    EXPECT_EQ(dohudimages, 0);
    image(3, 2, 150, 120);
    Tdo::draw_wall();
    EXPECT_EQ(dohudimages, 1);
    // Afterwards the drawing state is plain again.
    Tdo::draw_hud();
    EXPECT_EQ(gfx::getalpha(), 1);
    EXPECT_EQ(gfx::getrotation(), 0);
}

// Images of every mode, blend and look on a shipped map with players,
// drawn headless through the scene and the HUD and compared with the
// reference picture tests/data/screenshots/imageobjects.png (see
// tests/support/screencompare.h for the tolerance).
class ImageScene : public testing::RunFolderScene {
  protected:
    void SetUp() override {
        TempFolder::SetUp();
        ASSERT_NO_FATAL_FAILURE(openscene("imageobjects", 19));
        initdotypes();
    }
    static Tpl& player(int id, int team, int health, int tx, int ty, float rot) {
        Tpl& p = testing::addplayer(id, team, health);
        p.rot = rot;
        p.tilex = tx;
        p.tiley = ty;
        p.x = float(tx * 32 + 16);
        p.y = float(ty * 32 + 16);
        return p;
    }
    // An image made as a script makes it, on the host.
    static void image(const char* path, int mode, float x, float y, int player, int blend, float alpha,
                      float scale, float rot, int r, int g, int b) {
        const int id = spawnimage(path, -1, x, y, mode, player);
        ASSERT_GT(id, 0) << path;
        setimageblend(id, blend);
        setimagealpha(id, alpha);
        setimagescale(id, scale, scale);
        setimagepos(id, x, y, rot);
        setimagecolor(id, r, g, b);
    }
};

TEST_F(ImageScene, EveryModeBlendAndLookOfAnImage) {
    ASSERT_EQ(loadmap("dm_yard"), 1) << maperror;
    gamestate = gs_game;
    hosting = 1;
    frametime = 1;
    Tpl& me = player(1, 1, 100, 20, 17, 45);
    localplayer = &me;
    // A living player: the HUD over the scene is the living one.
    localalive = 1;
    testing::standat(me, 20, 17);
    player(2, 2, 100, 15, 19, 90);
    player(3, 1, 100, 18, 19, 200);
    player(4, 2, 100, 21, 19, 300);
    player(5, 1, 100, 24, 19, 0).fog = 1;
    player(6, 2, 0, 27, 19, 0);
    const float bx = float(viewx), by = float(viewy);
    const char* flare = "gfx/sprites/flare1.bmp<a>";
    const char* hazard = "gfx/env/hazard.bmp<m>";
    const char* fan = "gfx/env/fan.png<m>";
    // The ground, one of each blend, then colour, alpha, scale and a tile.
    for (int blend = 0; blend < 4; ++blend)
        image(flare, 0, bx + 60 + blend * 70, by + 60, 0, blend, 1, 1, 0, 255, 160, 60);
    image(hazard, 0, bx + 360, by + 60, 0, 0, 0.5f, 1.5f, 30, 255, 255, 255);
    image("<tile:5>", 0, bx + 440, by + 60, 0, 3, 1, 1, 0, 255, 255, 255);
    image(hazard, 0, bx + 520, by + 60, 0, 0, 1, 0.75f, 0, 80, 255, 80);
    // Wall and top layers, and what nobody or only another player sees.
    image(hazard, 1, bx + 60, by + 140, 0, 2, 1, 1.25f, 45, 255, 255, 255);
    image(fan, 1, bx + 160, by + 140, 0, 0, 1, 1, 10, 255, 255, 255);
    image(fan, 3, bx + 260, by + 140, 0, 1, 0.8f, 1.5f, 0, 0, 200, 255);
    image(hazard, 3, bx + 360, by + 140, 0, 0, 1, 1, 90, 255, 64, 64);
    image(hazard, 3, bx + 440, by + 140, 7, 0, 1, 1, 0, 255, 255, 255);
    image(flare, 0, bx + 520, by + 140, 0, 1, 0, 1, 0, 255, 255, 255);
    // On the screen, wherever the camera is.
    image("gfx/hud_arrow.bmp", 2, 600, 440, 0, 0, 1, 2, 0, 255, 255, 0);
    image(flare, 2, 40, 440, 1, 1, 1, 2, 0, 255, 255, 255);
    // Stuck to players: in the ground, top and wall passes, turning with
    // the player (x 1) or not, shown in the fog (y 1) or not, and none on
    // the dead player.
    image(hazard, 102, 0, 0, 0, 0, 0.8f, 1, 0, 255, 255, 255);
    image(fan, 135, 1, 0, 0, 0, 1, 1, 0, 255, 255, 255);
    image(flare, 204, 0, 0, 0, 1, 1, 1.5f, 0, 255, 60, 60);
    image(fan, 137, 0, 1, 0, 0, 1, 0.75f, 0, 255, 255, 255);
    image(hazard, 105, 0, 0, 0, 0, 1, 1, 0, 255, 255, 255);
    image(flare, 106, 0, 1, 0, 1, 1, 2, 0, 255, 255, 255);
    gfx::cls();
    drawgame();
    drawhud();
    EXPECT_TRUE(testing::matchesreference(gfx::grabpixmap(0, 0, 640, 480), "imageobjects"));
}

TEST_F(ImageScene, PicturesComeFromTilesFlaggedFilesOrNamesInsideTheFolder) {
    ASSERT_EQ(loadmap("dm_yard"), 1) << maperror;
    ASSERT_GT(tilecount, 7);
    hosting = 0; // as a client takes them from the server
    const struct {
        const char* path;
        bool picture;
        int frame;
    } cases[] = {
        {"<tile:3>", true, 3},
        {"<TILE:7>", true, 7},
        {"<tile:99999999999999999999>", true, tilecount},
        {"<tile:-4>", true, 0},
        {"<tile:>", true, 0},
        {"<sky>", false, 0},
        {"gfx/env/hazard.bmp<m>", true, 0},
        {"gfx/sprites/flare1.bmp<a>", true, 0},
        {"gfx/env/hazard.bmp<b>", true, 0},
        {"gfx/env/hazard.bmp<N>", true, 0},
        {"gfx/env/hazard.bmp<x>", false, 0},
        {"gfx/env/hazard.bmp", true, 0},
        {"gfx/missing.bmp", false, 0},
        {"../imageobjects/gfx/env/hazard.bmp", false, 0},
        {"/etc/hostname", false, 0},
        {"gfx//env/hazard.bmp", false, 0},
    };
    int id = 100;
    for (const auto& c : cases) {
        Tudp_p p;
        // A new image's message 51 without its id byte.
        p.d = (wire::write(wire::dynamicimage{0}) + wire::write(wire::imagenew{c.path, ++id, 10, 10, 0, 0}))
                  .substr(1);
        ASSERT_EQ(applydynamicimage(p), 0) << c.path;
        const Tdo* o = Tdo::get(id);
        ASSERT_NE(o, nullptr) << c.path;
        EXPECT_EQ(o->img != nullptr, c.picture) << c.path;
        EXPECT_EQ(o->frame, c.frame) << c.path;
    }
}

} // namespace
} // namespace fw
