// The script functions for images, tweens, script menus and client data
// requests, run from Lua on a hosted game: what each does to the image
// objects and tweens, what it refuses, and the bytes of the client data
// request (message 53) and the tween (message 54) as a joined client's
// socket on 127.0.0.1 receives them.
#include "app/reset.h"
#include "base/color.h"
#include "base/framestate.h"
#include "base/state.h"
#include "core/conlog.h"
#include "game/dynobj.h"
#include "game/player.h"
#include "game/tween.h"
#include "net/network.h"
#include "net/udpcon.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "platform/sock.h"
#include "script/lua.h"
#include "script/luaimages.h"
#include "support/calllog.h"
#include "support/hookscript.h"
#include "support/objectfixture.h"
#include "support/sendwatch.h"
#include "support/tempfolder.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "world/map.h"
#include "world/resources.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

// The console lines printed since the last call.
class Console {
  public:
    lines take() {
        lines out;
        for (size_t i = seen; i < conlines.size(); ++i) out.push_back(conlines[i]);
        seen = conlines.size();
        return out;
    }
    void skip() { seen = conlines.size(); }

  private:
    size_t seen = 0;
};

// A hosted game in a working folder of its own (gfx/sprites/dot.png is a
// loadable picture), with a Lua state and the messages to joined players
// noted in the call log.
class LuaImages : public TempFolder {
  protected:
    void SetUp() override {
        TempFolder::SetUp();
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        // The game's folder lies one below the temporary one, so that "../"
        // would reach a real file.
        files::createfolder(dir + "/game/gfx/sprites", true);
        ASSERT_EQ(::chdir((dir + "/game").c_str()), 0);
        ASSERT_TRUE(savepng(Pixmap(4, 4, 0xFFFF0000u), "gfx/sprites/dot.png", 1));
        ASSERT_TRUE(savepng(Pixmap(4, 4, 0xFFFF0000u), dir + "/outside.png", 1));
        resetprocess();
        watchsendtojoined();
        floormap(20, 20, 1);
        namedobjecttypes();
        startscripts();
        console.skip();
        calllog::lines.clear();
    }
    void TearDown() override {
        resetprocess();
        ASSERT_EQ(::chdir(oldcwd), 0);
        TempFolder::TearDown();
    }

    // Runs Lua text; false when it failed (its error line is then printed).
    static bool run(const std::string& text) { return luastring(text, 0, 0) == 0; }
    // A global of the state as a number (NaN when it is none).
    static double global(const char* name) {
        lua_getglobal(luastate, name);
        const double v = lua_isnumber(luastate, -1) ? lua_tonumber(luastate, -1) : std::nan("");
        lua_pop(luastate, 1);
        return v;
    }
    // A script image made by `image`, its id.
    int scriptimage(const std::string& args = "'<tile:1>', 64, 96, 0") {
        EXPECT_TRUE(run("id = image(" + args + ")"));
        calllog::lines.clear();
        console.skip();
        return int(global("id"));
    }

    Console console;
    char oldcwd[4096] = {};
};

// ---- image --------------------------------------------------------------------

TEST_F(LuaImages, ImageLoadsItsPictureOrSaysWhyNot) {
    const std::string refused = color_red + "LUA ERROR: image - can't load image at '";
    struct imagecase {
        const char* name;
        std::string path;
        bool made;
        const char* resource; // the resource the picture loaded as, "" for none
        const char* why = "";  // the reason the refusal gives
    } cases[] = {
        {"a built-in picture loads no file", "<tile:1>", true, ""},
        {"a file of the game loads", "gfx/sprites/dot.png", true, "gfx/sprites/dot.png"},
        {"any case of a name on a case-sensitive disk", "GFX/Sprites/Dot.png", true, "GFX/Sprites/Dot.png"},
        {"a load flag names the file without it", "gfx/sprites/dot.png<m>", true, "gfx/sprites/dot.png"},
        {"a missing file", "gfx/sprites/none.png", false, "", "the file cannot be read"},
        {"a path out of the game's folder", "../outside.png", false, "", "not a name inside the game's folder"},
        {"an absolute path", dir + "/outside.png", false, "", "not a name inside the game's folder"},
        {"the flag does not hide a path out of the folder", "../outside.png<m>", false, "", "not a name inside the game's folder"},
        {"an empty path", "", false, "", "not a name inside the game's folder"},
    };
    for (const imagecase& c : cases) {
        SCOPED_TRACE(c.name);
        dolist.freeall();
        reslist.freeall();
        ASSERT_TRUE(run("id = image('" + c.path + "', 10.75, -3.5, 2, 4)"));
        const int id = int(global("id"));
        if (!c.made) {
            EXPECT_EQ(id, 0);
            EXPECT_EQ(console.take(), lines{refused + c.path + "' (" + c.why + ")"});
            EXPECT_TRUE(dolist.empty());
            EXPECT_TRUE(reslist.empty());
            EXPECT_TRUE(calllog::lines.empty());
            continue;
        }
        const Tdo* o = Tdo::get(id);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->typ, 40);
        EXPECT_EQ(o->path, c.path);
        EXPECT_EQ(o->x, 10);
        EXPECT_EQ(o->y, -3);
        EXPECT_EQ(o->mode, 2);
        EXPECT_EQ(o->player, 4);
        EXPECT_EQ(console.take(), lines{});
        if (*c.resource == 0) {
            EXPECT_TRUE(reslist.empty());
        } else {
            EXPECT_NE(Tres::get(c.resource, 1), nullptr);
            EXPECT_NE(o->img, nullptr);
        }
        // The clients hear of it: message 51, kind 0.
        ASSERT_EQ(calllog::lines.size(), 1u);
        EXPECT_EQ(calllog::lines[0].rfind("sendtojoined 33 00 ", 0), 0u) << calllog::lines[0];
        calllog::lines.clear();
    }
}

// Loading a new picture is the game's work, which counts at most a
// command's cap of a frame's budget: a frame hook that loads a picture as
// large as a screen (far more than the frame's budget to decode) goes on to
// set it up, while a loop of new pictures still ends at the frame's budget.
// The frame's budget is the thread's time here, as in the game.
TEST_F(LuaImages, AFrameHookThatLoadsNewPicturesFinishesWhileALoopOfThemEnds) {
    const auto noise = [](int w, int h) {
        Pixmap pm(w, h);
        uint32_t x = 1;
        for (uint32_t& px : pm.pixels) px = 0xFF000000u | ((x = x * 1664525u + 1013904223u) >> 8);
        return pm;
    };
    ASSERT_TRUE(savepng(noise(1024, 768), "gfx/big.png", 1));
    // Sixty names of one picture: each is a file of its own to load.
    ASSERT_TRUE(savepng(noise(512, 512), "gfx/each.png", 1));
    for (int i = 1; i <= 60; ++i)
        ASSERT_EQ(::link("gfx/each.png", ("gfx/each" + std::to_string(i) + ".png").c_str()), 0);
    const std::string always = "LUA ERROR: Scripts used this frame's time (10 ms): hook 'always' function '";
    const std::string ended = "' was ended, and the frame's remaining hook calls and timers are skipped";

    ASSERT_TRUE(run("function setup() hud = image('gfx/big.png', 320, 240, 2) imagealpha(hud, 0.5) "
                    "print('set ' .. tostring(hud > 0)) end addhook('always', 'setup')"));
    console.skip();
    luaframebegin();
    runhook(hook_always);
    EXPECT_EQ(console.take(), (lines{"set true"}));

    ASSERT_TRUE(run("freehook('always', 'setup') n = 0 function many() "
                    "for i = 1, 60 do image('gfx/each' .. i .. '.png', 0, 0, 0) n = n + 1 end end "
                    "addhook('always', 'many')"));
    console.skip();
    luaframebegin();
    runhook(hook_always);
    EXPECT_EQ(console.take(), (lines{color_red + always + "many" + ended}));
    EXPECT_GE(global("n"), 5);
    EXPECT_LT(global("n"), 60);
}

TEST_F(LuaImages, ImageArgumentsAreCheckedBeforeAnythingIsMade) {
    for (const char* call : {"image()", "image('<tile:1>', 1, 2)", "image('<tile:1>', 'x', 2, 0)",
                             "image('<tile:1>', 1, 2, 0/0)", "image('<tile:1>', 1, 2, 0, 'x')",
                             "image({}, 1, 2, 0)", "image('<tile:1>', 1, 2, 2^40)",
                             // every client refuses an owner past 32: the host makes none either
                             "image('<tile:1>', 1, 2, 0, 33)", "image('<tile:1>', 1, 2, 0, 256)",
                             "image('<tile:1>', 1, 2, 0, -1)"}) {
        SCOPED_TRACE(call);
        EXPECT_FALSE(run(call));
        const lines out = console.take();
        ASSERT_EQ(out.size(), 1u);
        EXPECT_NE(out[0].find("bad argument"), std::string::npos) << out[0];
        EXPECT_TRUE(dolist.empty());
        EXPECT_TRUE(calllog::lines.empty());
    }
    // The owners every client takes: everybody (0) and each player id.
    for (const char* call : {"image('<tile:1>', 1, 2, 0, 0)", "image('<tile:1>', 1, 2, 0, 32)"}) {
        SCOPED_TRACE(call);
        EXPECT_TRUE(run(call));
    }
    dolist.freeall();
    calllog::lines.clear();
    // Positions far off are held where every client holds them too, and
    // what is no number at all is 0.
    ASSERT_TRUE(run("id = image('<tile:1>', 1e30, -1/0, 0)"));
    const Tdo* o = Tdo::get(int(global("id")));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->x, 1.0e6f);
    EXPECT_EQ(o->y, -1.0e6f);
    ASSERT_TRUE(run("id = image('<tile:1>', 0/0, 5, 0)"));
    o = Tdo::get(int(global("id")));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->x, 0);
    EXPECT_EQ(o->y, 5);
}

// ---- The image setters --------------------------------------------------------------

TEST_F(LuaImages, TheSettersChangeTheImageAndTellTheClients) {
    struct settercase {
        const char* call; // %d is the image's id
        std::array<int, 3> color;
        float alpha;
        int blend;
        float sx, sy, x, y, rot;
    } cases[] = {
        {"imagecolor(%d, 300, 20, 256)", {44, 20, 0}, 1, 0, 1, 1, 64, 96, 0},
        {"imagecolor(%d, -1, 255, 0.5)", {255, 255, 0}, 1, 0, 1, 1, 64, 96, 0},
        {"imagealpha(%d, 0.25)", {255, 255, 255}, 0.25f, 0, 1, 1, 64, 96, 0},
        {"imagealpha(%d, 7)", {255, 255, 255}, 1, 0, 1, 1, 64, 96, 0},
        {"imagealpha(%d, 0/0)", {255, 255, 255}, 0, 0, 1, 1, 64, 96, 0},
        {"imageblend(%d, 2)", {255, 255, 255}, 1, 2, 1, 1, 64, 96, 0},
        {"imageblend(%d, 258)", {255, 255, 255}, 1, 3, 1, 1, 64, 96, 0},
        {"imageblend(%d, -1)", {255, 255, 255}, 1, 3, 1, 1, 64, 96, 0},
        {"imagescale(%d, 2, -0.5)", {255, 255, 255}, 1, 0, 2, -0.5f, 64, 96, 0},
        {"imagescale(%d, 1e9, 0/0)", {255, 255, 255}, 1, 0, 100, 0, 64, 96, 0},
        {"imagepos(%d, 10.5, 20.25, 45)", {255, 255, 255}, 1, 0, 1, 1, 10.5f, 20.25f, 45},
    };
    for (const settercase& c : cases) {
        SCOPED_TRACE(c.call);
        dolist.freeall();
        const int id = scriptimage();
        char call[80];
        std::snprintf(call, sizeof call, c.call, id);
        ASSERT_TRUE(run(call));
        const Tdo* o = Tdo::get(id);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->color, c.color);
        EXPECT_EQ(o->alpha, c.alpha);
        EXPECT_EQ(o->blendmode, c.blend);
        EXPECT_EQ(o->scalex, c.sx);
        EXPECT_EQ(o->scaley, c.sy);
        EXPECT_EQ(o->x, c.x);
        EXPECT_EQ(o->y, c.y);
        EXPECT_EQ(o->rot, c.rot);
        ASSERT_EQ(calllog::lines.size(), 1u);
        EXPECT_EQ(calllog::lines[0].rfind("sendtojoined 33 0", 0), 0u) << calllog::lines[0];
        calllog::lines.clear();
    }
}

TEST_F(LuaImages, FreeImageRemovesOnlyImages) {
    const int id = scriptimage();
    objectat(60, 1, 2, 2); // a barricade
    ASSERT_TRUE(run("freeimage(60) freeimage(999) freeimage(" + std::to_string(id) + ")"));
    EXPECT_EQ(Tdo::get(id), nullptr);
    EXPECT_NE(Tdo::get(60), nullptr);
    EXPECT_EQ(takecalls(), lines{"sendtojoined 33 06 " + hexbytes(std::string{char(id), 0}) + " 1"});
}

TEST_F(LuaImages, NoIdOfAnyObjectIsChangedOrAnnounced) {
    scriptimage();
    for (const char* call :
         {"imagecolor(999, 1, 2, 3)", "imagealpha(999, 0.5)", "imageblend(999, 1)", "imagescale(999, 2, 2)",
          "imagepos(999, 1, 2, 3)", "freeimage(999)", "imagepos(-1, 1, 2, 3)", "freeimage(0)"}) {
        SCOPED_TRACE(call);
        ASSERT_TRUE(run(call));
        EXPECT_TRUE(calllog::lines.empty());
        EXPECT_EQ(console.take(), lines{});
    }
    for (const char* call : {"imagecolor(1, 1, 2)", "imagealpha('x', 1)", "imagepos(1, 2, 3)", "freeimage()",
                             "imagecolor(0/0, 1, 2, 3)"}) {
        SCOPED_TRACE(call);
        EXPECT_FALSE(run(call));
        EXPECT_EQ(console.take().size(), 1u);
        EXPECT_TRUE(calllog::lines.empty());
    }
}

// ---- Tweens -----------------------------------------------------------------

TEST_F(LuaImages, EachTweenFunctionStartsItsModeFromTheImagesValues) {
    struct tweencase {
        const char* call; // %d is the image's id
        int mode;
        int duration;
        std::array<float, 2> x, y, rot, alpha, sx, sy;
        std::array<int, 2> r;
    } cases[] = {
        // From (64, 96), turned 30, alpha 0.5, scale 2 x 3, red 10.
        {"tween_move(%d, 1000, 100, 200)",
         0,
         1000,
         {64, 100},
         {96, 200},
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0}},
        {"tween_move(%d, 1000, 100, 200, 90)",
         1,
         1000,
         {64, 100},
         {96, 200},
         {30, 90},
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0}},
        {"tween_move(%d, 1000, 100, 200, -9990)",
         0,
         1000,
         {64, 100},
         {96, 200},
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0}},
        {"tween_move(%d, 1000, 100, 200, -9989.5)",
         1,
         1000,
         {64, 100},
         {96, 200},
         {30, -9989.5f},
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0}},
        {"tween_move(%d, 1000, 100, 200, nil)",
         0,
         1000,
         {64, 100},
         {96, 200},
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0}},
        {"tween_rotate(%d, 500, 180)", 2, 500, {0, 0}, {0, 0}, {30, 180}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {"tween_rotateconstantly(%d, 5)", 3, 0, {0, 0}, {0, 0}, {30, 5}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {"tween_rotateconstantly(%d, -1000)",
         3,
         0,
         {0, 0},
         {0, 0},
         {30, -360},
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0}},
        {"tween_alpha(%d, 300, 0.25)", 4, 300, {0, 0}, {0, 0}, {0, 0}, {0.5f, 0.25f}, {0, 0}, {0, 0}, {0, 0}},
        {"tween_alpha(%d, 300, -2)", 4, 300, {0, 0}, {0, 0}, {0, 0}, {0.5f, 0}, {0, 0}, {0, 0}, {0, 0}},
        {"tween_color(%d, 300, 300, 256, -1)",
         5,
         300,
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 44}},
        {"tween_scale(%d, 300, 4, -1)", 6, 300, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {2, 4}, {3, -1}, {0, 0}},
    };
    for (const tweencase& c : cases) {
        SCOPED_TRACE(c.call);
        dolist.freeall();
        const int id = scriptimage();
        ASSERT_TRUE(run(
            "imagepos(id, 64, 96, 30) imagealpha(id, 0.5) imagescale(id, 2, 3) imagecolor(id, 10, 20, 30)"));
        calllog::lines.clear();
        char call[80];
        std::snprintf(call, sizeof call, c.call, id);
        ASSERT_TRUE(run(call));
        ASSERT_EQ(tweenlist.size(), 1u);
        const Ttween* tw = nullptr;
        tweenlist.each([&](Ttween& t) { tw = &t; });
        const Ttween& t = *tw;
        EXPECT_EQ(t.object(), Tdo::get(id));
        EXPECT_EQ(t.mode, c.mode);
        EXPECT_EQ(t.duration, c.duration);
        // The values a mode does not animate stay untouched.
        EXPECT_EQ(t.x, c.x);
        EXPECT_EQ(t.y, c.y);
        EXPECT_EQ(t.rot, c.rot);
        EXPECT_EQ(t.alpha, c.alpha);
        EXPECT_EQ(t.sx, c.sx);
        EXPECT_EQ(t.sy, c.sy);
        EXPECT_EQ(int(t.r[0]), c.r[0]);
        EXPECT_EQ(int(t.r[1]), c.r[1]);
        if (c.mode == 5) {
            EXPECT_EQ(int(t.g[1]), 0);
            EXPECT_EQ(int(t.b[1]), 255);
        }
        // Every joined player hears of it in a reliable packet of its own.
        ASSERT_EQ(calllog::lines.size(), 1u);
        EXPECT_EQ(calllog::lines[0].rfind("sendtojoined 36 0" + std::to_string(c.mode), 0), 0u)
            << calllog::lines[0];
        calllog::lines.clear();
        tweenlist.freeall();
    }
}

TEST_F(LuaImages, TweensOfWhatIsNoImageStartNothing) {
    objectat(60, 1, 2, 2); // a barricade
    for (const char* call :
         {"tween_move(999, 100, 1, 2)", "tween_rotate(0, 100, 1)", "tween_alpha(60, 100, 1)",
          "tween_rotateconstantly(-5, 1)", "tween_color(60, 100, 1, 2, 3)", "tween_scale(999, 100, 1, 1)"}) {
        SCOPED_TRACE(call);
        ASSERT_TRUE(run(call));
        EXPECT_TRUE(tweenlist.empty());
        EXPECT_TRUE(calllog::lines.empty());
    }
    const int id = scriptimage();
    for (std::string call : {"tween_move(id, 100, 1)", "tween_rotate(id, 0/0, 1)", "tween_alpha(id)",
                             "tween_move(id, 100, 1, 2, 'x')", "tween_color(id, 100, 1, 2)"}) {
        SCOPED_TRACE(call);
        EXPECT_FALSE(run(call));
        EXPECT_TRUE(tweenlist.empty());
    }
    EXPECT_NE(Tdo::get(id), nullptr);
}

TEST_F(LuaImages, ATurnLastsTheTimeItWasGiven) {
    clockms = 5000;
    const int id = scriptimage();
    ASSERT_TRUE(run("tween_rotate(id, 500, 180)"));
    const Tdo* o = Tdo::get(id);
    ASSERT_NE(o, nullptr);
    clockms = 5250;
    Ttween::update();
    EXPECT_FLOAT_EQ(o->rot, 90);
    clockms = 5500;
    Ttween::update();
    EXPECT_FLOAT_EQ(o->rot, 180);
    EXPECT_EQ(tweenlist.size(), 1u);
    clockms = 5501;
    Ttween::update();
    EXPECT_FLOAT_EQ(o->rot, 180);
    EXPECT_TRUE(tweenlist.empty());
}

// ---- menu -------------------------------------------------------------------------

TEST_F(LuaImages, MenuOpensTheServerMenuOfThePlayer) {
    auto p = std::make_shared<Tpl>();
    p->id = 3;
    p->con = Tudp_con::Create(0x7F000001, 40003);
    p->net_mode = 1;
    playerlist.add(p);
    ASSERT_TRUE(run("menu(3, 'Shop@b,Rifle|$300,(Knife)')"));
    const std::string menu = fw::wire::write(fw::wire::luamenu{3, "Shop@b,Rifle|$300,(Knife)", 255});
    EXPECT_EQ(takecalls(), lines{"sendtoplayer 3 " + hexbytes(menu) + " 1"});
    for (const char* call : {"menu('x', 'Title')", "menu(3)", "menu()"}) {
        SCOPED_TRACE(call);
        EXPECT_FALSE(run(call));
        EXPECT_TRUE(calllog::lines.empty());
    }
}

// ---- Client data ---------------------------------------------------------------------

// The host's own player 1, a bot 2, a joined client 3 and a client 4 still
// joining, whose programs listen on 127.0.0.1; the clientdata hook noted.
class LuaClientData : public LuaImages {
  protected:
    void SetUp() override {
        LuaImages::SetUp();
        localplayer = &playerat(1, 1, 100, 100);
        playerat(2, 2, 200, 100).bot = 1;
        ASSERT_EQ(udpopen(), 1);
        for (TUDPStream* s : {&joined, &joining}) {
            ASSERT_EQ(s->Init(), 1);
            ASSERT_EQ(s->SetLocalPort(0), 1);
            // Only what was sent is waited for, and it is on its way already.
            s->SetTimeouts(5000, 0);
        }
        client(3, joined, 1);
        client(4, joining, 0);
        mousex = 320;
        mousey = -5;
        viewx = 1000;
        viewy = 2000;
        watchhook("clientdata");
        calllog::lines.clear();
    }
    void client(int id, TUDPStream& s, int mode) {
        Tpl& p = playerat(id, 2, 300, 100);
        p.con = Tudp_con::Create(sock::loopback, s.GetLocalPort());
        p.net_mode = mode;
    }
    // The messages of the next datagram that player 3's program receives:
    // the bytes after the packet id and its system messages. The packet is
    // acknowledged at once, so that it is never sent again.
    std::string received() {
        udpupdate();
        if (joined.RecvMsg() <= 0) return "nothing arrived";
        const std::string d = joined.RecvBuffer;
        joined.RecvBuffer.clear();
        if (d.size() < 2) return "a datagram without id";
        Tpl::get(3)->con->clearoutbuffer(uint8_t(d[0]) | uint8_t(d[1]) << 8);
        size_t at = 2;
        while (at < d.size() && d[at] >= 1 && d[at] <= 4) at += 3;
        return at <= d.size() ? d.substr(at) : "";
    }
    // Nothing waits to be sent to the player.
    static bool quiet(int id) { return Tpl::get(id)->con->out.empty(); }

    TUDPStream joined, joining;
};

TEST_F(LuaClientData, TheHostAnswersForItsOwnPlayerAndAsksTheJoinedClients) {
    struct reqcase {
        const char* call;
        lines hook;      // the clientdata hook's calls
        std::string to3; // what player 3's program receives, "" nothing
    } cases[] = {
        {"reqcld(0, 0)", {"hook clientdata 1 0 320 -5"}, std::string("\x35\x00", 2)},
        {"reqcld(0, 1)", {"hook clientdata 1 1 1000 2000"}, std::string("\x35\x01", 2)},
        {"reqcld(0, 2)", {"hook clientdata 1 2 1320 1995"}, std::string("\x35\x02", 2)},
        // An unknown mode skips only the host's own player.
        {"reqcld(0, 9)", {}, std::string("\x35\x09", 2)},
        {"reqcld(1, 1)", {"hook clientdata 1 1 1000 2000"}, ""},
        {"reqcld(3, 2)", {}, std::string("\x35\x02", 2)},
        {"reqcld(3, 255)", {}, std::string("\x35\xFF", 2)},
        // Bots, clients still joining and players that do not exist have
        // nobody to ask; a mode no byte holds cannot be asked.
        {"reqcld(2, 0)", {}, ""},
        {"reqcld(4, 0)", {}, ""},
        {"reqcld(7, 0)", {}, ""},
        {"reqcld(0, 256)", {}, ""},
        {"reqcld(0, -1)", {}, ""},
    };
    for (const reqcase& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_TRUE(run(c.call));
        EXPECT_EQ(takecalls(), c.hook);
        if (c.to3.empty())
            EXPECT_TRUE(quiet(3));
        else
            EXPECT_EQ(received(), c.to3);
        EXPECT_TRUE(quiet(4));
    }
    for (const char* call : {"reqcld()", "reqcld(0)", "reqcld(0/0, 1)", "reqcld('all', 1)"}) {
        SCOPED_TRACE(call);
        EXPECT_FALSE(run(call));
        EXPECT_TRUE(calllog::lines.empty());
        EXPECT_TRUE(quiet(3));
    }
}

TEST_F(LuaClientData, ATweenReachesTheJoinedClientsInAPacketOfItsOwn) {
    const int id = scriptimage();
    // The image's own message 51 goes first.
    ASSERT_NE(received(), "nothing arrived");
    ASSERT_TRUE(run("tween_alpha(id, 300, 0.5)"));
    std::string want = "\x36\x04";
    want += std::string{char(id), 0, 0, 0};
    want += std::string("\x2C\x01\x00\x00", 4); // 300 ms
    want += std::string("\x00\x00\x00\x3F", 4); // 0.5
    EXPECT_EQ(received(), want);
    EXPECT_TRUE(quiet(4));
}

// A client's answer (message 53 after its id byte) on the host.
TEST_F(LuaClientData, AnAnswerReachesTheHookOnlyWhenWhole) {
    struct answercase {
        const char* name;
        std::string body;
        int sender;
        int result;
        lines hook;
        int readto; // where the packet's reading stands afterwards
    } cases[] = {
        {"the mouse on the screen",
         std::string("\x00\x10\x00\x20\x00", 5),
         3,
         0,
         {"hook clientdata 3 0 16 32"},
         5},
        {"the view",
         std::string("\x01\xFF\xFF\xFF\xFF\x05\x00\x00\x00", 9),
         3,
         0,
         {"hook clientdata 3 1 -1 5"},
         9},
        {"the mouse on the map, and the next message behind it",
         std::string("\x02\x00\x00\x00\x80\xFF\xFF\xFF\x7F\x21", 10),
         3,
         0,
         {"hook clientdata 3 2 -2147483648 2147483647"},
         9},
        {"from a sender who is no player",
         std::string("\x00\x01\x00\x02\x00", 5),
         0,
         0,
         {"hook clientdata 0 0 1 2"},
         5},
        {"a short mouse", std::string("\x00\x10\x00\x20", 4), 3, 1, {}, -1},
        {"a short view", std::string("\x01\x01\x02\x03\x04\x05\x06\x07", 8), 3, 1, {}, -1},
        {"a mode never asked", std::string("\x03\x00\x00\x00\x00", 5), 3, 1, {}, -1},
        {"no mode", "", 3, 1, {}, -1},
    };
    for (const answercase& c : cases) {
        SCOPED_TRACE(c.name);
        Tudp_p p;
        p.d = c.body;
        EXPECT_EQ(recvclientdata(p, c.sender), c.result);
        EXPECT_EQ(takecalls(), c.hook);
        if (c.readto >= 0) {
            EXPECT_EQ(p.readpos, c.readto);
        }
    }
}

// A client answers the server's request with its own values, or not at all.
TEST_F(LuaClientData, AClientAnswersTheModesItKnows) {
    hosting = 0;
    struct requestcase {
        std::string body;
        int result;
        lines sent;
    } cases[] = {
        {std::string("\x00", 1), 0, {"sendtoserver 35 00 40 01 FB FF 1"}},
        {std::string("\x01", 1), 0, {"sendtoserver 35 01 E8 03 00 00 D0 07 00 00 1"}},
        {std::string("\x02", 1), 0, {"sendtoserver 35 02 28 05 00 00 CB 07 00 00 1"}},
        {std::string("\x03", 1), 1, {}},
        {"", 1, {}},
    };
    for (const requestcase& c : cases) {
        SCOPED_TRACE(hexbytes(c.body));
        Tudp_p p;
        p.d = c.body;
        EXPECT_EQ(recvclientdata(p, 0), c.result);
        EXPECT_EQ(takecalls(), c.sent);
    }
}

} // namespace
} // namespace fw::testing
