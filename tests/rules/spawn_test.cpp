// Spawning: the spawn hook's answer and the equipment it gives, the
// placement, the respawn's money and message 21 on both sides.
#include "base/tables.h"
#include "base/text.h"
#include "core/conlog.h"
#include "game/items.h"
#include "game/player.h"
#include "rules/combatfixture.h"
#include "rules/spawn.h"
#include "script/lua.h"
#include "support/hookscript.h"
#include "world/map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::testing {
namespace {

class RoundsSpawn : public CombatFixture {
  public:
    void SetUp() override {
        CombatFixture::SetUp();
        initgamemodes();
    }

    // The types a player carries, in the order they were made.
    static std::vector<int> carried(int id) {
        std::vector<int> out;
        itemlist.each([&](Titem& i) {
            if (i.id == 0 && i.player == id) out.push_back(i.typ);
        });
        return out;
    }
    static int held(int id) {
        const Tpl* p = Tpl::get(id);
        return p != nullptr && p->weapon != nullptr ? p->weapon->typ : 0;
    }
};

TEST_F(RoundsSpawn, EquipmentFollowsTheHooksAnswer) {
    struct equipcase {
        const char* what;
        int mode, team, noweapons;
        std::vector<int> before; // carried before, the first one held
        std::string hook;
        std::vector<int> givestuff;
        std::vector<int> after;
        int held;
    } cases[] = {
        {"the mode's items", 0, 1, 0, {}, "", {2, 50}, {2, 50}, 2},
        {"team 2's items", 0, 2, 0, {}, "", {1, 50}, {1, 50}, 1},
        {"a kept pistol is not replaced", 0, 1, 0, {3}, "", {50}, {3, 50}, 3},
        {"x gives only the melee item", 0, 1, 0, {}, "x", {50}, {50}, 50},
        {"X in upper case too", 0, 2, 0, {}, "X", {50}, {50}, 50},
        {"a list is given over kept slots", 0, 1, 0, {3}, "3,4", {3, 4, 50}, {3, 4, 50}, 3},
        {"only real item types from a list",
         0,
         1,
         0,
         {},
         "30, 0,-5,100,255,42,abc,,51",
         {30, 51, 50},
         {30, 51, 50},
         30},
        {"no weapons on the map", 0, 1, 2, {}, "", {50}, {50}, 50},
        {"a list still given without weapons", 0, 1, 2, {}, "1", {1, 50}, {1, 50}, 1},
        {"the melee item is not given twice", 0, 1, 0, {50}, "", {2}, {50, 2}, 50},
        {"Construction's knife and wrench", 3, 1, 0, {}, "", {2, 50, 74}, {2, 50, 74}, 2},
        {"Zombies' claw and nothing else", 4, 1, 0, {}, "", {78}, {78}, 78},
        {"a spectator gets nothing", 0, 0, 0, {}, "", {}, {}, 0},
    };
    for (const equipcase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        sv_gamemode = {uint8_t(c.mode), uint8_t(c.mode)};
        noweapons = c.noweapons;
        Tpl& p = player(1, c.team);
        p.givestuff = {99};
        for (int typ : c.before) give(p, typ);
        equipplayer(p, c.hook);
        EXPECT_EQ(carried(1), c.after);
        EXPECT_EQ(held(1), c.held);
        if (c.team != 0) {
            EXPECT_EQ(p.givestuff, c.givestuff);
        }
    }
}

TEST_F(RoundsSpawn, TheSpawnHookAnswersWithItsLastFunctionAndDefersConsoleLines) {
    struct hookcase {
        const char* what;
        std::string script;
        std::string answer;
        int errors;
    } cases[] = {
        {"no hook", "", "", 0},
        {"a list", "function a(id) return '3,' .. id end addhook('spawn', 'a')", "3,7", 0},
        {"the last of two wins",
         "function a(id) return 'x' end function b(id) return '30' end addhook('spawn', 'a', 0) "
         "addhook('spawn', 'b', 1)",
         "30", 0},
        {"an error keeps the answer before it",
         "function a(id) return 'X' end function b(id) error('boom') end addhook('spawn', 'a', 0) "
         "addhook('spawn', 'b', 1)",
         "X", 1},
        {"a number reads as text", "function a(id) return 51 end addhook('spawn', 'a')", "51", 0},
        {"console lines wait", "function a(id) parse('echo later') return '' end addhook('spawn', 'a')", "",
         0},
    };
    for (const hookcase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        startscripts();
        if (!c.script.empty()) {
            ASSERT_EQ(luastring(c.script, 0, 0), 0);
        }
        conlines.clear();
        parsequeue.clear();
        EXPECT_EQ(spawnhook(7), c.answer);
        EXPECT_EQ(parsequeueactive, 0);
        int errors = 0;
        for (const std::string& l : conlines)
            if (l.find("LUA ERROR: ") != std::string::npos) ++errors;
        EXPECT_EQ(errors, c.errors);
        const bool deferred = c.script.find("parse(") != std::string::npos;
        EXPECT_EQ(parsequeue, deferred ? std::vector<std::string>{"echo later"} : std::vector<std::string>{});
        for (const std::string& l : conlines) EXPECT_NE(l, "later");
        runparse();
        EXPECT_EQ(!conlines.empty() && conlines.back() == "later", deferred);
    }
}

} // namespace
} // namespace fw::testing
