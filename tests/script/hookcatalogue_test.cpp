// The hook catalogue: the 56 hooks by id and name, and that the game raises
// every one of them, each by a site the tests drive or by the frame.
#include "app/frame.h"
#include "base/hooktable.h"
#include "base/timer.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "hooksites.h"
#include "net/server.h"
#include "platform/files.h"
#include "platform/sys.h"
#include "world/mapfixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

// The hooks the frame raises without arguments in a hosted game.
const std::set<std::string> timehooks = {"ms100", "second", "minute", "always"};

using LuaHookCatalogue = LuaHooks;

TEST_F(LuaHookCatalogue, TheFiftySixHooksHaveTheirIds) {
    const std::map<int, std::string> catalogue = {
        {1, "join"},          {2, "leave"},        {3, "team"},           {4, "spawn"},
        {5, "startround"},    {6, "endround"},     {7, "second"},         {8, "minute"},
        {9, "always"},        {10, "name"},        {11, "mapchange"},     {12, "parse"},
        {13, "serveraction"}, {14, "trigger"},     {15, "triggerentity"}, {16, "ms100"},
        {17, "rcon"},         {30, "buy"},         {31, "collect"},       {32, "drop"},
        {33, "select"},       {34, "reload"},      {35, "attack"},        {36, "attack2"},
        {37, "walkover"},     {38, "projectile"},  {39, "move"},          {40, "movetile"},
        {50, "hit"},          {51, "kill"},        {52, "die"},           {53, "break"},
        {54, "usebutton"},    {60, "use"},         {61, "say"},           {62, "sayteam"},
        {63, "radio"},        {64, "spray"},       {65, "vote"},          {66, "build"},
        {67, "menu"},         {68, "log"},         {69, "buildattempt"},  {70, "flashlight"},
        {80, "flagtake"},     {81, "flagcapture"}, {82, "dominate"},      {83, "bombplant"},
        {84, "bombdefuse"},   {85, "bombexplode"}, {86, "vipescape"},     {87, "hostagerescue"},
        {88, "objectdamage"}, {89, "objectkill"},  {90, "objectupgrade"}, {95, "clientdata"},
    };
    ASSERT_EQ(catalogue.size(), 56u);
    inithooknames();
    for (int id = 0; id < hookcount; ++id) {
        SCOPED_TRACE(id);
        const auto it = catalogue.find(id);
        EXPECT_EQ(hookname[size_t(id)], it != catalogue.end() ? it->second : "");
        EXPECT_EQ(hookused[size_t(id)], 0);
    }
}

// Every hook is raised, by a site the hook tests drive or by the frame.
TEST_F(LuaHookCatalogue, EveryHookIsRaisedByADrivenSiteOrTheFrame) {
    inithooknames();
    std::set<std::string> raised(timehooks);
    raised.insert("join");
    for (const sitecase& c : hooksites()) raised.insert(c.hook);
    for (const std::string& name : hookname) {
        if (name.empty()) continue;
        EXPECT_EQ(raised.count(name), 1u) << name << " is raised by no site the tests drive";
    }
}

// Each raised hook is raised by driving its site.
TEST_F(LuaHookCatalogue, EachRaisedHookIsRaisedByItsSite) {
    for (const sitecase& c : hooksites()) {
        SCOPED_TRACE(c.hook);
        fresh(c.family, c.hook, "nil", "nil");
        c.event(*this);
        EXPECT_FALSE(calls(c.hook).empty());
    }
    // The frame raises the time hooks of a hosted game: a frame a minute
    // after the first one raises all four.
    fresh("time", "always", "nil", "nil");
    gamestate = gs_game;
    sys::test_setclock(100000);
    clockms = sys::millisecs();
    Ttimer::freeall();
    createframetimers();
    framebegin();
    ASSERT_EQ(luastring("calls = {}", 0, 0), 0);
    sys::test_setclock(100000 + 60000);
    framebegin();
    for (const std::string& hook : timehooks) {
        SCOPED_TRACE(hook);
        EXPECT_EQ(calls(hook), (lines{hook + " first", hook + " last"}));
    }
}

// The host's own player joins when a listen server starts, with the server
// script's functions on the hook.
using LuaHookCatalogueJoin = MapFixture;

TEST_F(LuaHookCatalogueJoin, TheHostsOwnPlayerJoinsWhenTheServerStarts) {
    newmap(9, 7, 7);
    addentity(ent_info_t, 2, 2);
    ASSERT_EQ(savemap("yard"), 1);
    freemap();
    std::string hooks;
    ASSERT_TRUE(files::readfile(FW_SOURCE_DIR "/tests/data/lua/hooks.lua", hooks));
    sysfolder = dir;
    inithooknames();
    put("lua/server.lua", hooks + "\nwatch('join')\n");
    cfg::mp_luaserver = "server.lua";
    cfg::sv_map[0] = "yard";
    cfg::sv_hostport[0] = 0; // no fixed port: tests run side by side
    startserver();
    ASSERT_NE(localplayer, nullptr);
    EXPECT_EQ(LuaHooks::calls("join"), (lines{"join first 1", "join last 1"}));
}

} // namespace
} // namespace fw::testing
