// The fixture of the hook tests: a hosted game on a floor map with the hook
// scripts of tests/data/lua loaded, and every event site of the game that
// raises a hook with arguments, ready to be driven.
#pragma once

#include "app/reset.h"
#include "base/color.h"
#include "base/hooktable.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "game/items.h"
#include "game/player.h"
#include "script/lua.h"
#include "support/calllog.h"
#include "support/hudqueues.h"
#include "support/objectfixture.h"
#include "support/tempfolder.h"
#include "world/entities.h"
#include "world/map.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw::testing {

using lines = std::vector<std::string>;

class LuaHooks : public TempFolder {
  public:
    void SetUp() override {
        TempFolder::SetUp();
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        ASSERT_EQ(::chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        resetprocess();
        held.clear();
        ASSERT_EQ(::chdir(oldcwd), 0);
        TempFolder::TearDown();
    }

    // A fresh hosted game on a floor map with the family's hook script, the
    // functions on `hook` giving what `first` and `last` say (Lua values).
    void fresh(const std::string& family, const std::string& hook, const std::string& first,
               const std::string& last) {
        held.clear();
        objectmap(19, 19, 50000, 3);
        initentitytypes();
        namedobjecttypes();
        plainshots();
        sysfolder = dir;
        cfg::debuglog = 0;
        cfg::debuglua = 0;
        inithooknames();
        luareset();
        ASSERT_NE(luastate, nullptr);
        luafile(std::string(FW_SOURCE_DIR) + "/tests/data/lua/hooks.lua");
        luafile(std::string(FW_SOURCE_DIR) + "/tests/data/lua/" + family + ".lua");
        ASSERT_EQ(luastring("plan['" + hook + "'] = {first = " + first + ", last = " + last + "}", 0, 0), 0);
        calllog::lines.clear();
        seen = conlines.size();
    }
    // The calls of the hook's functions so far.
    static lines calls(const std::string& hook) {
        lines out;
        lua_getglobal(luastate, "calls");
        for (int i = 1; i <= int(lua_objlen(luastate, -1)); ++i) {
            lua_rawgeti(luastate, -1, i);
            const std::string line = lua_tostring(luastate, -1);
            if (line.rfind(hook + " ", 0) == 0) out.push_back(line);
            lua_pop(luastate, 1);
        }
        lua_pop(luastate, 1);
        return out;
    }
    // The console's script error lines since fresh().
    lines errors() const {
        lines out;
        for (size_t i = seen; i < conlines.size(); ++i)
            if (conlines[i].rfind(color_red + "LUA ERROR: ", 0) == 0) out.push_back(conlines[i]);
        return out;
    }
    static bool noted(const std::string& start) {
        for (const std::string& l : calllog::lines)
            if (l.rfind(start, 0) == 0) return true;
        for (const std::string& l : hudqueues())
            if (l.rfind(start, 0) == 0) return true;
        return false;
    }
    static Te& ent(int typ, int x, int y, std::vector<int> ints = {}, const std::string& name = "",
                   const std::string& trigger = "") {
        Te& e = testing::entityat(typ, x, y, ints);
        e.name = name;
        e.trigger = trigger;
        return e;
    }
    // A living player of the team at the centre of tile (tx, ty), coming
    // from tile (0, 0).
    static Tpl& entering(int id, int team, int tx, int ty) {
        Tpl& p = playerat(id, team, float(tx * 32 + 16), float(ty * 32 + 16));
        p.tilex = p.tiley = 0;
        return p;
    }

    std::vector<std::shared_ptr<Titem>> held;
    size_t seen = 0;
    char oldcwd[4096] = {};
};

// One site: its hook, the family script that watches it, the arguments the
// functions get, the result that stops the event (0 when the hook has no
// result), and the event: it sets the world up, raises the event once and
// tells whether the event went on.
struct sitecase {
    const char* hook;
    const char* family;
    const char* args;
    int veto;
    std::function<bool(LuaHooks&)> event;
};

// Every site of the game that raises a hook with arguments.
std::vector<sitecase> hooksites();

} // namespace fw::testing
