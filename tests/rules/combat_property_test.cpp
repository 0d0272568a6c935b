// A seeded game of blood on a shipped map: random shots, mine and breakable
// blasts, kills with the team-kill and hostage penalties, infections,
// leaves, new players on freed ids, respawns, and scripts that kick from
// "die" and "objectkill" or answer an object's death with a new mine. Under
// the sanitizers nothing may touch a freed record, no life may end twice,
// nobody who left may be killed or announced, and money stays in 0..16000.
#include "combatfixture.h"
#include "core/conlog.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "net/leave.h"
#include "platform/sys.h"
#include "rules/damage.h"
#include "support/hookscript.h"
#include "support/tempfolder.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

class CombatProperty : public TempFolder {
  protected:
    void SetUp() override {
        TempFolder::SetUp();
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        ASSERT_EQ(::chdir(dir.c_str()), 0);
        namespace fs = std::filesystem;
        const fs::path run = FW_RUN_DIR;
        fs::create_directories("gfx/tiles");
        fs::create_directories("maps");
        fs::copy_file(run / "gfx/tiles/standard.png", "gfx/tiles/standard.png");
        fs::copy_file(run / "gfx/tiles/standard.inf", "gfx/tiles/standard.inf");
        fs::copy_file(run / "maps/dm_yard.map", "maps/dm_yard.map");
    }
    void TearDown() override {
        calllog::watch = nullptr;
        resetprocess();
        ASSERT_EQ(::chdir(oldcwd), 0);
        TempFolder::TearDown();
    }

    // Each player's life: true while alive, false once it ended; no entry
    // for a player who left.
    std::map<int, bool> alive;
    int deaths = 0;
    char oldcwd[4096] = {};
};

int pick(int lo, int hi) {
    return sys::rand(lo, hi);
}

// A random floor position of the loaded map, in map pixels.
void floorspot(float& x, float& y) {
    for (int tries = 0; tries < 1000; ++tries) {
        const int tx = pick(0, mapwidth), ty = pick(0, mapheight);
        if (tileclassof(maptile.get(tx, ty)) != 1) continue;
        x = float(tx * 32 + pick(4, 28));
        y = float(ty * 32 + pick(4, 28));
        return;
    }
    x = y = 16;
}

TEST_F(CombatProperty, NoLifeEndsTwiceAndMoneyStaysInRange) {
    resetprocess();
    inittileclass();
    initentitytypes();
    initgamemodes();
    ASSERT_EQ(loadmap("dm_yard"), 1) << maperror;
    ASSERT_GT(Te::count(ent_env_breakable), 0);
    defineitems();
    initparticlelists();
    namedobjecttypes();
    plainshots();
    initnpchealth();
    startscripts();
    watchsendtojoined();
    clockms = 100000;
    cfg::sv_gamemode = {0, 0};
    cfg::sv_friendlyfire = {1, 1};
    cfg::mp_teamkillpenalty = {1, 1};
    cfg::mp_hostagepenalty = {2, 2};
    cfg::mp_vulnerablehostages = {1, 1};
    cfg::mp_curtailedexplosions = 1;
    cfg::mp_killinfo = 1;
    cfg::mp_zombiekillequip = 51;
    cfg::mp_zombiekillscore = 10;
    sys::seedrnd(8128);

    // Scripts that act when lives and objects end: a kick from "die", a kick
    // or a new mine from "objectkill"; a death of a player whose life had
    // ended, or who had left, is an error.
    ASSERT_EQ(luastring("chance = 0", 0, 0), 0);
    watchhook("die", "act('died', ...)", "died", [this](const std::vector<int>& a) {
        const int victim = a.empty() ? 0 : a[0];
        const auto it = alive.find(victim);
        if (it == alive.end()) {
            ADD_FAILURE() << "player " << victim << " died after he left";
        } else if (!it->second) {
            ADD_FAILURE() << "player " << victim << " died twice in one life";
        } else {
            it->second = false;
        }
        ++deaths;
        if (pick(0, 9) == 0) playerleave(pick(1, 33), 2, 1, "");
    });
    watchhook("objectkill", "act('objectkilled', ...)", "objectkilled", [](const std::vector<int>&) {
        const int roll = pick(0, 9);
        if (roll == 0) playerleave(pick(1, 33), 2, 1, "");
        if (roll == 1 || roll == 2) {
            float x = 0, y = 0;
            floorspot(x, y);
            if (Tdo* m = Tdo::add(-1, 20, float(int(x) / 32 * 32), float(int(y) / 32 * 32))) m->health = 50;
        }
    });
    // Every removal, whoever asks for it, passes the leave hook.
    watchhook("leave", "act('left', ...)", "left", [this](const std::vector<int>& a) {
        if (!a.empty()) alive.erase(a[0]);
    });

    const auto join = [this](int team) {
        Tpl* p = Tpl::add(1);
        if (p == nullptr) return;
        p->team = team;
        p->health = 100;
        p->money = pick(0, 16000);
        p->armor = pick(0, 4) == 0 ? pick(201, 206) : pick(0, 100);
        floorspot(p->x, p->y);
        p->tilex = int(p->x) / 32;
        p->tiley = int(p->y) / 32;
        if (pick(0, 2) == 0) Titem::give(p->id, pick(0, 1) == 0 ? 30 : 51, -1, -1);
        alive[p->id] = true;
    };
    for (int i = 0; i < 20; ++i) join(i == 0 ? 3 : pick(1, 2));
    for (int i = 0; i < 6; ++i) {
        if (Thostage* h = Thostage::add(1)) floorspot(h->x, h->y);
    }

    const int weapons[] = {-1, 0, 30, 51, 72, 73, 76, 77, 78, 87, 240, 241, 250, 252, 255, 1000, -7};
    for (int step = 0; step < 1500; ++step) {
        SCOPED_TRACE(step);
        const int weapon = weapons[pick(0, int(std::size(weapons)) - 1)];
        cfg::sv_gamemode[1] = uint8_t(pick(0, 9) == 0 ? 4 : pick(0, 2));
        switch (pick(0, 9)) {
        case 0:
        case 1:
            hosthit(pick(0, 34), pick(-1, 34), pick(-60, 250), weapon, pick(0, 1));
            break;
        case 2:
            hostkill(pick(0, 34), pick(-1, 34), weapon);
            break;
        case 3: {
            // A mine goes off under somebody's feet.
            float x = 0, y = 0;
            floorspot(x, y);
            if (Tdo* m = Tdo::add(-1, 20, float(int(x) / 32 * 32), float(int(y) / 32 * 32))) {
                m->health = 1;
                m->player = pick(0, 34);
                m->damage(50, pick(0, 34));
            }
            break;
        }
        case 4: {
            // A blast on a breakable, with sometimes broken numbers.
            std::vector<std::pair<int, int>> crates;
            entlist.each([&](Te& e) {
                if (e.typ == ent_env_breakable) crates.emplace_back(e.x, e.y);
            });
            const float radius =
                pick(0, 20) == 0 ? std::numeric_limits<float>::quiet_NaN() : float(pick(-10, 250));
            if (!crates.empty()) {
                const auto c = crates[size_t(pick(0, int(crates.size()) - 1))];
                explosion(c.first * 32 + 16, c.second * 32 + 16, radius, float(pick(0, 300)), pick(0, 34),
                          weapon, pick(0, 1), pick(0, 1));
            }
            break;
        }
        case 5: {
            float x = 0, y = 0;
            floorspot(x, y);
            explosion(int(x), int(y), float(pick(1, 300)), float(pick(-100, 400)), pick(0, 34), weapon, 0, 0);
            break;
        }
        case 6:
            playerleave(pick(1, 33), 2, 1, "");
            break;
        case 7:
            join(pick(1, 3));
            break;
        case 8:
            // A dead player respawns.
            playerlist.each([&](Tpl& p) {
                if (p.health <= 0 && pick(0, 1) == 0) {
                    p.health = 100;
                    p.team = pick(1, 2);
                    alive[p.id] = true;
                }
            });
            break;
        default:
            // A shot of a hostage by a player: the hostage penalty.
            hostagelist.each([&](Thostage& h) {
                if (pick(0, 3) == 0) h.damage(pick(0, 34), pick(1, 120));
            });
            break;
        }
        playerlist.each([&](Tpl& p) {
            ASSERT_GE(p.money, 0) << p.id;
            ASSERT_LE(p.money, 16000) << p.id;
            ASSERT_GE(p.health, 0) << p.id;
            ASSERT_LE(p.health, p.maxhealth) << p.id;
            ASSERT_TRUE(alive.count(p.id) == 1) << p.id;
            ASSERT_EQ(alive[p.id], p.health > 0) << p.id;
        });
        calllog::lines.clear();
    }
    // The game was bloody enough to mean something.
    EXPECT_GT(deaths, 100);
}

} // namespace
} // namespace fw::testing
