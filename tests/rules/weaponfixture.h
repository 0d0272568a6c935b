// The weapon actions' tests: a live round on a small floor map on the host,
// the real item table without spread, players holding real carried weapons,
// and a target that counts the damage the shots do to it.
#pragma once

#include "app/reset.h"
#include "base/state.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/udpcon.h"
#include "rules/round.h"
#include "support/calllog.h"
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "support/objectfixture.h"
#include "world/particles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fw::testing {

using lines = std::vector<std::string>;

class WeaponFixture : public ::testing::Test {
  protected:
    static constexpr int32_t start = 100000;
    static constexpr int targethealth = 1000000;

    void SetUp() override { fresh(); }
    void TearDown() override { resetprocess(); }

    // The host of a live round; every message to the joined players is
    // noted in the call log.
    static void fresh() {
        objectmap(19, 19, start, 7);
        initparticlelists();
        plainshots();
        defineitems();
        itemdispersion.fill(0);
        cfg::sv_friendlyfire = {0, 0};
        cfg::sv_gamemode = {0, 0};
        cfg::mp_infammo = {0, 0};
        roundlive = 1;
        calllog::lines.clear();
    }
    // A living player at (x, y) facing `rot`, holding his carried weapon of
    // type `typ` (0 nothing) with `ammoin` rounds in the clip and `ammo` spare.
    static Tpl& armed(int id, int team, int typ, int ammoin, int ammo, float x = 100, float y = 304,
                      float rot = 90) {
        Tpl& p = playerat(id, team, x, y);
        p.rot = rot;
        if (typ != 0) {
            Titem::give(id, typ, ammo, ammoin);
            p.setweapon(typ, 0);
        }
        return p;
    }
    // Carries one more weapon without holding it.
    static Titem& carries(int id, int typ, int ammoin = 10, int ammo = 20) {
        return *Titem::give(id, typ, ammo, ammoin);
    }
    // A target 45 pixels ahead of the default shooter whose 24 x 24 box
    // counts every hit's damage.
    static Tdo& target(float x = 145, float y = 304) {
        Tdo& o = objectat(900, 30, 0, 0);
        o.x = x;
        o.y = y;
        o.health = targethealth;
        Tdoc::add(o, -12, -12, 24, 24);
        return o;
    }
    static int taken(const Tdo& o) { return targethealth - o.health; }
    // The player's connection, as a joined client's.
    static void joined(Tpl& p) {
        static uint16_t port = 41000;
        p.con = Tudp_con::Create(0x7F000001, port++);
        p.net_mode = 1;
    }
    // The bytes appended to the player's current packet ("" none).
    static std::string sent(const Tpl& p) { return p.con && p.con->lp ? p.con->lp->d : std::string(); }
    // The noted calls that begin with `prefix`; all notes are then forgotten.
    static lines notes(const std::string& prefix) {
        lines out;
        for (std::string& l : notesandqueues())
            if (l.rfind(prefix, 0) == 0) out.push_back(std::move(l));
        return out;
    }
    // The time left on a timer from now.
    static int32_t left(const std::shared_ptr<Ttimer>& t) { return t ? clocksub(t->time, clockms) : -1; }
    static int32_t left(const Ttimer& t) { return clocksub(t.time, clockms); }
};

} // namespace fw::testing
