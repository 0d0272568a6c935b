// Key names, key binds and the held-action flags, with synthetic key states.
#include "console_fixture.h"

#include "app/frame.h"
#include "base/color.h"
#include "core/keys.h"

#include <map>

namespace fw::testing {
namespace {

class ConsoleBinds : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        initkeynames();
        test_bindstate = [this](int code) {
            auto it = states.find(code);
            return it == states.end() ? 0 : it->second;
        };
    }
    // One game frame of the binds: check, note the flags, clear them.
    void frame() {
        Tbind::check(0);
        flags = {heldattack, heldattack2, heldforward, heldback, heldleft,
                 heldright,  heldspeed,   helduse,     pressuse, heldshowscores};
        Tbind::cleardowns();
    }
    std::map<int, int> states; // key code -> 0 idle, 1 pressed, 2 held
    std::vector<int> flags;
};

TEST_F(ConsoleBinds, KeyNamesBothWays) {
    struct Case {
        std::string name;
        int code;
    };
    const Case cases[] = {
        {"mouse1", 1},       {"MOUSE1", 1},      {"a", 65},         {"A", 65},        {"f1", 112},
        {"F12", 123},        {"0", 48},          {"shift", 160},    {"kp_enter", 13}, {"enter", 13},
        {"conkey", 220},     {"\"", 222},        {"\\", 226},       {"~", 192},       {"mwheelup", 290},
        {"mwheeldown", 291}, {"kp_divide", 111}, {"rightalt", 165}, {"", 0},          {"nokey", 0},
        {"kp_plus", 107},    {";", 186},
    };
    for (const Case& c : cases) EXPECT_EQ(keycode(c.name), c.code) << c.name;
    int named = 0;
    for (const std::string& n : keynames) named += n.empty() ? 0 : 1;
    EXPECT_EQ(named, 108);
    EXPECT_EQ(keynames[65], "A");
    EXPECT_EQ(keynames[220], "conkey");
}

TEST_F(ConsoleBinds, CreateReplaceRemove) {
    parsecmd("bind MOUSE1 attack; bind mouse1 attack2; bind shift speed; bind kp_enter reload; bind x use");
    ASSERT_EQ(bindlist.size(), 4u);
    EXPECT_EQ(bindlist[0].key, 1);
    EXPECT_EQ(bindlist[0].script, "attack2"); // replaced in its place
    EXPECT_EQ(bindlist[1].key, 160);
    EXPECT_EQ(bindlist[2].key, 13);
    EXPECT_EQ(Tbind::find("reload"), "enter");
    EXPECT_EQ(Tbind::find("use"), "X");
    EXPECT_EQ(Tbind::find("kill"), "kill-key");
    parsecmd("bind x");
    EXPECT_EQ(bindlist.size(), 3u);
    parsecmd("bind nokey reload");
    EXPECT_EQ(lines(), std::vector<std::string>{color_red + "BIND: Can't bind! Invalid key 'nokey'!"});
    // The double-quote key is written as three quotes and reads back.
    parsecmd("bind \"\"\" \"echo quote\"");
    EXPECT_EQ(bindlist.back().key, 222);
    EXPECT_EQ(bindlist.back().script, "echo quote");
    Tbind::freecmd("reload");
    EXPECT_EQ(bindlist.size(), 3u);
    parsecmd("unbindall");
    EXPECT_TRUE(bindlist.empty());
}

TEST_F(ConsoleBinds, AliasesKeepTheirPlaceAndMayChangeThemselves) {
    parsecmd("alias a \"echo 1\"; alias b \"echo 2\"; alias c \"echo 3\"");
    parsecmd("alias a \"echo 4\""); // replaced in its place
    parsecmd("alias b");            // removed ...
    parsecmd("alias b \"echo 5\""); // ... and new at the end
    parsecmd("alias nothere");      // removing an unknown name does nothing
    parsecmd("alias \"\"");         // neither does an empty name
    std::vector<std::string> listed;
    for (const Talias& a : aliaslist) listed.push_back(a.name + "=" + a.script);
    EXPECT_EQ(listed, (std::vector<std::string>{"a=echo 4", "c=echo 3", "b=echo 5"}));
    EXPECT_EQ(aliaslist.find("C"), nullptr);
    EXPECT_TRUE(lines().empty());

    // A running alias that redefines itself runs to its end as it was.
    const std::string script = "alias grow \"echo grown\"; echo first; nosuchcommand";
    Talias::Create("grow", script);
    parsecmd("grow");
    const auto got = lines();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "first");
    EXPECT_EQ(got[1], color_orange + "ERROR: Unknown command 'nosuchcommand' (" + script + ")");
    parsecmd("grow");
    EXPECT_EQ(lines(), std::vector<std::string>{"grown"});
}

TEST_F(ConsoleBinds, AliasesHoldABoundedAmountOfText) {
    const std::string quarter(maxaliasbytes / 4, 'x');
    for (const char* name : {"a0", "a1", "a2"}) Talias::Create(name, quarter);
    EXPECT_TRUE(lines().empty());
    const auto refused = [](const std::string& name) {
        return std::vector<std::string>{color_red + "ERROR: Cannot create alias '" + name +
                                        "' (aliases hold more than 4 MB)!"};
    };
    Talias::Create("a3", quarter);
    EXPECT_EQ(lines(), refused("a3"));
    EXPECT_EQ(aliaslist.find("a3"), nullptr);
    // Growing one that exists is refused likewise, and keeps it as it was.
    Talias::Create("a0", quarter + quarter);
    EXPECT_EQ(lines(), refused("a0"));
    EXPECT_EQ(aliaslist.find("a0")->script.size(), quarter.size());
    // Small ones still fit, and removing one makes room again.
    parsecmd("alias small \"echo s\"; alias a1");
    Talias::Create("a3", quarter);
    EXPECT_TRUE(lines().empty());
    EXPECT_NE(aliaslist.find("a3"), nullptr);
    EXPECT_EQ(aliaslist.bytes(), 3 * (quarter.size() + 2) + 5 + 6);
}

TEST_F(ConsoleBinds, HeldFlagsAndPressedCommands) {
    parsecmd(
        "bind mouse1 attack; bind mouse2 attack2; bind w forward; bind s back; bind a left; bind d right");
    parsecmd("bind e use; bind r \"echo reload\"; bind tab showscores; bind shift speed");
    states = {{1, 2}, {2, 1}, {69, 1}, {9, 2}, {160, 2}, {82, 1}};
    frame();
    EXPECT_EQ(flags, (std::vector<int>{1, 1, 0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(lines(), std::vector<std::string>{"reload"});
    // Held: attack2 reads 2, use holds without a press, the bound command does not run again.
    states = {{2, 2}, {69, 2}, {82, 2}};
    frame();
    EXPECT_EQ(flags, (std::vector<int>{0, 2, 0, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_TRUE(lines().empty());

    // The last pressed key of an axis is the preferred direction.
    states = {{87, 1}};
    frame();
    EXPECT_EQ(lastvertical, 0);
    states = {{87, 2}, {83, 1}};
    frame();
    EXPECT_EQ(lastvertical, 1);
    EXPECT_EQ(flags[2] + flags[3], 2);
    states = {{87, 1}, {83, 2}};
    frame();
    EXPECT_EQ(lastvertical, 0);
    states = {{68, 1}, {65, 2}};
    frame();
    EXPECT_EQ(lasthorizontal, 1);
    states = {{65, 1}};
    frame();
    EXPECT_EQ(lasthorizontal, 0);
}

TEST_F(ConsoleBinds, MenusChatAndTheWheel) {
    parsecmd("bind mouse1 attack; bind mwheelup \"echo up\"; bind w forward; bind f1 \"echo help\"");
    states = {{1, 2}, {290, 2}, {87, 2}, {112, 1}};
    frame(); // the wheel has no held state
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(lines(), std::vector<std::string>{"help"});
    states = {{1, 1}, {290, 1}, {87, 2}};
    menuopen = 1; // an open in-game menu takes the mouse, not the keyboard
    frame();
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[2], 1);
    EXPECT_TRUE(lines().empty());
    menuopen = 0;
    chatmode = 1; // the open chat line takes every key
    states = {{112, 1}, {87, 2}};
    frame();
    EXPECT_EQ(flags[2], 0);
    EXPECT_TRUE(lines().empty());
}

TEST_F(ConsoleBinds, BoundCommandsMayChangeTheBindList) {
    parsecmd("bind a \"unbindall\"; bind b \"echo b\"; bind c \"bind d echo\"");
    states = {{65, 1}, {66, 1}, {67, 1}};
    frame();
    // The walk goes over the binds as they were when it started.
    EXPECT_EQ(lines(), std::vector<std::string>{"b"});
    ASSERT_EQ(bindlist.size(), 1u);
    EXPECT_EQ(bindlist[0].key, 68);
}

TEST_F(ConsoleBinds, FrameBeginStatesDriveTheBinds) {
    test_bindstate = nullptr;
    parsecmd(
        "bind mouse1 attack; bind mouse2 attack2; bind mwheeldown \"echo down\"; bind escape \"echo esc\"");
    parsecmd("bind conkey \"echo con\"");
    mousedown[2] = 1;
    mousehit[1] = 1;
    wheeldelta = 1;
    keyesc = 1;
    keyconsole = 1;
    frame();
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"down", "esc", "con"}));
    mousedown[2] = 0;
    mousehit[2] = 1;
    wheeldelta = -1;
    keyesc = keyconsole = 0;
    frame();
    EXPECT_EQ(flags[1], 2);
    EXPECT_TRUE(lines().empty());
    mousehit[1] = mousehit[2] = 0;
    wheeldelta = 0;
}

TEST_F(ConsoleBinds, CommandsSetTheFlagsToo) {
    parsecmd("attack; attack2; forward; back; left; right; speed; use; showscores");
    EXPECT_EQ((std::vector<int>{heldattack, heldattack2, heldforward, heldback, heldleft, heldright,
                                heldspeed, helduse, pressuse, heldshowscores}),
              (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0, 1, 1}));
    Tbind::cleardowns();
    EXPECT_EQ(heldattack + heldattack2 + pressuse + heldshowscores, 0);
}

} // namespace
} // namespace fw::testing
