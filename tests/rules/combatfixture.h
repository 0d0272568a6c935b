// The hosted floor map of the combat tests: the item table filled, the
// messages to the joined players noted in the call log, players
// made living with full health, and the helpers that spell the messages the
// host sends.
#pragma once

#include "app/reset.h"
#include "base/state.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "support/calllog.h"
#include "support/hudqueues.h"
#include "support/objectfixture.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "world/entities.h"
#include "world/particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace fw::testing {

using lines = std::vector<std::string>;

class CombatFixture : public ::testing::Test {
  public:
    void SetUp() override { fresh(); }
    void TearDown() override {
        resetprocess();
        held.clear();
    }

    // A hosted Standard game on a 20 x 20 floor map with no rule switched on
    // that a test does not ask for.
    void fresh() {
        held.clear();
        objectmap(19, 19, 50000, 7);
        initentitytypes();
        initparticlelists();
        defineitems();
        plainshots();
        cfg::sv_gamemode = {0, 0};
        cfg::sv_friendlyfire = {0, 0};
        cfg::mp_teamkillpenalty = {0, 0};
        cfg::mp_kevlar = 0.5f;
        cfg::mp_killinfo = 0;
        cfg::mp_deathdrop = 0;
        cfg::dmgindicator = 0;
        calllog::lines.clear();
    }

    // A living player of the team at (x, y), on that tile.
    static Tpl& player(int id, int team, float x = 100, float y = 100) { return playerat(id, team, x, y); }
    // The same player joined over a loopback connection that the test reads.
    static Tpl& joined(int id, int team, float x = 100, float y = 100) {
        Tpl& p = playerat(id, team, x, y);
        p.con = Tudp_con::Create(0x7F000001, uint16_t(41000 + id));
        p.net_mode = 1;
        return p;
    }
    // The bytes appended to a joined player's current packet.
    static std::string received(const Tpl& p) { return p.con && p.con->lp ? p.con->lp->d : std::string(); }

    // The calls noted so far, forgotten afterwards.
    static lines calls() { return takecalls(); }
    // Of the calls noted so far, those that start with `start`.
    static lines calls(const std::string& start) {
        lines out;
        for (const std::string& l : calllog::lines)
            if (l.rfind(start, 0) == 0) out.push_back(l);
        for (const std::string& l : hudqueues())
            if (l.rfind(start, 0) == 0) out.push_back(l);
        return out;
    }

    static std::string damagemsg(int victim, int source, int health, int armour) {
        return fw::wire::write(fw::wire::damage{victim, source, health, armour});
    }
    static std::string killmsg(int victim, int killer, int weapon, int x, int y) {
        return fw::wire::write(fw::wire::kill{victim, killer, weapon, x, y});
    }
    static std::string killinfomsg(const std::string& text) {
        return fw::wire::write(fw::wire::chat{0, 1, text});
    }
    // How the watch notes a message to every joined player.
    static std::string joinednote(const std::string& message, int reliable) {
        return "sendtojoined " + hexbytes(message) + " " + std::to_string(reliable);
    }

    // Gives a player a carried item of the type; the first one given is held.
    Titem& give(Tpl& p, int typ, int ammoin = 1) {
        auto w = std::make_shared<Titem>();
        w->typ = typ;
        w->player = p.id;
        w->ammoin = ammoin;
        itemlist.add(w);
        if (p.weapon == nullptr) p.weapon = w.get();
        return *w;
    }

    std::vector<std::shared_ptr<Titem>> held;
};

} // namespace fw::testing
