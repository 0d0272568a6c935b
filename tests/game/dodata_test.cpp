// Object state messages: message 36 of every kind as a client reads it,
// bodies cut short, unknown ids and kinds, values from the wire held in
// range, what the host sends, and a client's side of 35, 37 and 49.
#include "app/reset.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/lang.h"
#include "core/settings.h"
#include "game/dynobj.h"
#include "platform/sys.h"
#include "support/calllog.h"
#include "support/objectfixture.h"
#include "support/sendwatch.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace fw {
namespace {

using lines = std::vector<std::string>;

// Tests run as a client: each starts from fresh() with hosting at 0, an empty call log and no
// objects, so the first object made gets id 1, the next 2, and so on. The messages built in the
// tests rely on that numbering.
class DoData : public ::testing::Test {
  protected:
    void SetUp() override { fresh(); }
    void TearDown() override { resetprocess(); }

    static void fresh() {
        // The 10000 is the clock, which the timer checks below count from. Hosting is switched off
        // and the log emptied last, so nothing the setup does shows up in a test.
        testing::objectmap(19, 19, 10000, 9);
        initparticlelists();
        testing::namedobjecttypes();
        hosting = 0;
        calllog::lines.clear();
    }
    // Health is set to 100 for any type instead of the type's own full health, so a changed value
    // stands out. For a building site, mode carries the type it will become.
    static Tdo& object(int typ, int tx, int ty, int team = 1, int owner = 3, int mode = 0) {
        Tdo* o = Tdo::add(-1, typ, float(tx * 32), float(ty * 32));
        o->team = team;
        o->player = owner;
        o->mode = mode;
        o->health = 100;
        return *o;
    }
    // Empties the log as it reads it, so a second call returns only what came after the first.
    static lines calls() {
        lines out(calllog::lines.begin(), calllog::lines.end());
        calllog::lines.clear();
        return out;
    }
};

// A message 36 body after its id byte, with the kind's fields.
template <class... Fields> Tudp_p body36(int id, int kind, const Fields&... fields) {
    // The apply functions start behind the message's id byte, which their caller has already read,
    // so it is cut off here. What is left is two bytes of object id, low byte first, then the
    // kind, then its fields.
    Tudp_p m;
    m.d = dodatamessage(id, kind, fields...).substr(1);
    return m;
}

// One row of the table: the object to make, the message to send it, and the check to run once the
// whole body has been read.
struct kindcase {
    const char* name;
    int typ, mode;
    int kind;
    std::string fields; // the kind's fields' bytes
    std::function<void(const Tdo&)> applied;
};

TEST_F(DoData, EveryKindAppliesAndShortBodiesChangeNothing) {
    // Rotations come from the wire as raw floats: 725.5 is brought under a full turn, 725.5 - 2 *
    // 360 = 5.5, and values that are no finite number become 0.
    const kindcase cases[] = {
        {"0 turret target", 8, 0, dodata_target, wire::write(wire::objtarget{7}),
         [](const Tdo& o) {
             EXPECT_EQ(o.target, 7);
             EXPECT_EQ(o.countdown, 15);
             ASSERT_NE(o.t2, nullptr); // made when missing
             EXPECT_EQ(o.t2->time, 10000);
         }},
        {"2 position", 3, 0, dodata_position, wire::write(wire::objposition{300, 65535}),
         [](const Tdo& o) {
             EXPECT_EQ(o.x, 300);
             EXPECT_EQ(o.m_y, 65535);
         }},
        {"3 rotation", 8, 0, dodata_rotation, wire::write(wire::objrotation{725.5f}),
         [](const Tdo& o) { EXPECT_EQ(o.rot, 5.5f); }},
        {"3 rotation, not a number", 8, 0, dodata_rotation,
         wire::write(wire::objrotation{std::numeric_limits<float>::quiet_NaN()}),
         [](const Tdo& o) { EXPECT_EQ(o.rot, 0.0f); }},
        {"3 rotation, infinite", 8, 0, dodata_rotation,
         wire::write(wire::objrotation{std::numeric_limits<float>::infinity()}),
         [](const Tdo& o) { EXPECT_EQ(o.rot, 0.0f); }},
        {"4 upgraded", 1, 0, dodata_upgrade, wire::write(wire::objupgrade{3}),
         [](const Tdo& o) {
             // Only the type changes on a client. Health stays at 100 here, whereas an upgrade on
             // the host sets the new type's full health; the host sends health in a message of its
             // own.
             EXPECT_EQ(o.typ, 3);
             EXPECT_EQ(o.health, 100);
         }},
        {"4 upgraded to no type", 1, 0, dodata_upgrade, wire::write(wire::objupgrade{200}),
         [](const Tdo& o) {
             // The unknown type is stored as it came, so code that looks things up by type has to
             // cope with it; the health value for the net must still come out as 100.
             EXPECT_EQ(o.typ, 200);
             EXPECT_EQ(o.hpupnetvalue(), 100);
         }},
        {"7 NPC step", 30, 0, dodata_npcstep,
         wire::write(wire::objstep{120, 140, -90}), // a negative angle keeps its sign
         [](const Tdo& o) {
             EXPECT_EQ(o.m_x, 120);
             EXPECT_EQ(o.m_y, 140);
             EXPECT_EQ(o.m_rot, -90);
         }},
        {"8 team", 3, 0, dodata_team, wire::write(wire::objteam{2}),
         [](const Tdo& o) {
             // Only team 0 takes the owner away; any other team leaves him in place.
             EXPECT_EQ(o.team, 2);
             EXPECT_EQ(o.player, 3);
         }},
        {"8 team 0 clears the owner", 3, 0, dodata_team, wire::write(wire::objteam{0}),
         [](const Tdo& o) {
             EXPECT_EQ(o.team, 0);
             EXPECT_EQ(o.player, 0);
         }},
        {"8 a team above 2 is the second side", 3, 0, dodata_team, wire::write(wire::objteam{250}),
         [](const Tdo& o) { EXPECT_EQ(o.team, 2); }},
    };
    for (const kindcase& c : cases) {
        SCOPED_TRACE(c.name);
        // Complete, then every shorter cut of the fields.
        const int fieldbytes = int(c.fields.size());
        for (int cut = fieldbytes; cut >= 0; --cut) {
            // Every cut needs an untouched object with id 1, since the full body has already
            // changed the first one.
            fresh();
            Tdo& o = object(c.typ, 2, 2, 1, 3, c.mode);
            // A copy, not a reference: o itself may be changed by the message.
            Tdo before = o;
            Tudp_p m = body36(1, c.kind);
            m.d += c.fields;
            // The 3 bytes of object id and kind stay whole, so only the fields are short. With cut
            // 0 the body ends right after the kind.
            m.d.resize(size_t(3 + cut));
            // Short fields still return 0; 1 is for a body that ends before its kind byte.
            EXPECT_EQ(applydynobjmode(m), 0);
            if (cut == fieldbytes) {
                c.applied(*Tdo::get(1));
                // Everything must be used up, or the rest would be read as the start of the next
                // message.
                EXPECT_EQ(m.avail(), 0);
            } else {
                const Tdo& after = *Tdo::get(1);
                // Each kind in the table writes at least one of these six, so a half-applied body
                // would show.
                EXPECT_EQ(after.target, before.target);
                EXPECT_EQ(after.x, before.x);
                EXPECT_EQ(after.rot, before.rot);
                EXPECT_EQ(after.team, before.team);
                EXPECT_EQ(after.m_rot, before.m_rot);
                EXPECT_EQ(after.typ, before.typ);
            }
        }
    }
}

TEST_F(DoData, ActivationAndTeleportsByType) {
    cfg::mp_teleportreload = 3;
    Tdo& wire = object(2, 1, 1);
    Tdo& laser = object(21, 2, 1);
    Tdo& tele = object(13, 3, 1);
    // Starts at mode 9 so that an activation that wrongly touched a wall would be seen.
    Tdo& wall = object(3, 4, 1, 1, 3, 9);
    for (int id = 1; id <= 4; ++id) {
        Tudp_p m = body36(id, dodata_activate);
        applydynobjmode(m);
    }
    EXPECT_EQ(wire.mode, 60);
    EXPECT_EQ(laser.mode, 1);
    EXPECT_EQ(tele.mode, 1);
    EXPECT_EQ(wall.mode, 9);
    Tudp_p used = body36(3, dodata_teleported);
    applydynobjmode(used);
    // Use ends the teleporter's active mode and starts its reload timer: 10000 on the clock plus 3
    // seconds of 1000 gives 13000.
    EXPECT_EQ(tele.mode, 0);
    ASSERT_NE(tele.t1, nullptr);
    EXPECT_EQ(tele.t1->time, 13000);
    EXPECT_TRUE(calls().empty()); // a client sends nothing
}

TEST_F(DoData, SitesCompleteIntoTheirBuilding) {
    // Mode 8 makes this a site for type 8. Team, owner, rotation and place must carry over, while
    // mode goes back to 0.
    Tdo& site = object(10, 4, 5, 2, 6, 8);
    site.rot = 90;
    Tudp_p m = body36(1, dodata_complete);
    applydynobjmode(m);
    // Looked up by id again, so the checks hold whether the record was changed or replaced.
    Tdo* t = Tdo::get(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->typ, 8);
    EXPECT_EQ(t->team, 2);
    EXPECT_EQ(t->player, 6);
    EXPECT_EQ(t->rot, 90);
    EXPECT_EQ(t->mode, 0);
    EXPECT_EQ(t->x, 128);
    // The building takes the site's place and its id; it does not join it in the list.
    EXPECT_EQ(dolist.size(), 1u);
    // A site building no building type stays a site.
    for (int builds : {0, 16, 20, 30, 40, 77, -1}) {
        SCOPED_TRACE(builds);
        fresh();
        object(10, 4, 5, 2, 6, builds);
        Tudp_p k = body36(1, dodata_complete);
        applydynobjmode(k);
        EXPECT_EQ(Tdo::get(1)->typ, 10);
    }
}

TEST_F(DoData, UnknownIdsAndKindsReadTheirFields) {
    object(3, 1, 1);
    // A removed object's state: the fields are read, the next message follows.
    Tudp_p m = body36(9, dodata_position, wire::objposition{1, 2});
    // The 0xEE stands for the next message's first byte. Reading it back shows that exactly this
    // message's fields were consumed.
    m.wbyte(0xEE);
    EXPECT_EQ(applydynobjmode(m), 0);
    EXPECT_EQ(m.rbyte(), 0xEE);
    // Kind 10 is unknown and counts as having no fields, so reading stops right behind the kind
    // byte.
    Tudp_p k = body36(1, 10);
    k.wbyte(0xEE);
    EXPECT_EQ(applydynobjmode(k), 0);
    EXPECT_EQ(k.rbyte(), 0xEE);
    Tudp_p shorty = body36(1, dodata_target);
    // Two bytes hold the object id alone; without a kind the message cannot be read on, hence 1.
    shorty.d.resize(2);
    EXPECT_EQ(applydynobjmode(shorty), 1);
}

TEST_F(DoData, NpcAttacksOnAClientHurtNobody) {
    object(30, 1, 1);
    Tudp_p m = body36(1, dodata_npcattack, wire::objattack{4, 2});
    applydynobjmode(m);
    EXPECT_EQ(calls(), lines{});
}

TEST_F(DoData, TheHostSendsWhatItApplies) {
    hosting = 1;
    Tdo& wire = object(2, 1, 1, 2, 5);
    // The last argument goes out as the final number of the send: 0 here, 1 below. The change is
    // applied on the host as well, so mode is already 60.
    Tdo::getdata(1, 5, nullptr, 0);
    EXPECT_EQ(wire.mode, 60);
    Tdo::getdata(1, 5, nullptr, 1);
    object(3, 2, 1, 0, 5);
    Tdo::getdata(2, 8, nullptr, 1);
    // The object was made with team 0 and owner 5; sending its team clears the owner on the host
    // just as the message does on a client.
    EXPECT_EQ(Tdo::get(2)->player, 0);
    Tdo& wall = object(3, 3, 1, 1, 5);
    wall.getdata(5); // a wall's activation changes nothing and still goes out
    // No object has id 77, so five calls leave only four sends.
    Tdo::getdata(77, 5, nullptr, 1);
    EXPECT_EQ(calls(), (lines{"sendtojoined 24 01 00 05 0", "sendtojoined 24 01 00 05 1",
                              "sendtojoined 24 02 00 08 00 1", "sendtojoined 24 03 00 05 1"}));
}

TEST_F(DoData, RemovalHealthAndSpawnOnAClient) {
    object(3, 1, 1);
    // A message 35, 37 or 49 read up to its id byte.
    const auto body = [](const std::string& message) {
        Tudp_p b;
        b.d = message;
        b.rbyte();
        return b;
    };
    // 201 is past 200, the highest value the host sends, reached with all upgrade points in. It is
    // read without error but health stays at 100.
    Tudp_p h = body(wire::write(wire::dynobjhealth{1, 201}));
    EXPECT_EQ(applydynobjhealth(h), 0);
    EXPECT_EQ(Tdo::get(1)->health, 100);
    Tudp_p h2 = body(wire::write(wire::dynobjhealth{1, 150}));
    applydynobjhealth(h2);
    // A client keeps the sent number itself, not health scaled to the type's maximum.
    EXPECT_EQ(Tdo::get(1)->health, 150);
    // Three bytes are the message id and the object id, with the health byte missing.
    Tudp_p h3 = body(wire::write(wire::dynobjhealth{1, 0}).substr(0, 3));
    EXPECT_EQ(applydynobjhealth(h3), 1);

    Tudp_p r = body(wire::write(wire::dynobjremove{1}));
    EXPECT_EQ(applydynobjremove(r), 0);
    EXPECT_EQ(Tdo::get(1), nullptr);
    // Cut in the middle of the object id.
    Tudp_p r2 = body(wire::write(wire::dynobjremove{1}).substr(0, 2));
    EXPECT_EQ(applydynobjremove(r2), 1);

    const auto spawn = [&](int id, int typ, float rot, int team) {
        return body(wire::write(wire::dospawn{id, typ, 64, 96, rot, 0, team, 4}));
    };
    Tudp_p laser = spawn(5, 21, 3, 1); // the beam's code, kept as it came
    EXPECT_EQ(applydospawn(laser), 0);
    ASSERT_NE(Tdo::get(5), nullptr);
    EXPECT_EQ(Tdo::get(5)->rot, 3);
    EXPECT_EQ(Tdo::get(5)->health, 100);
    // Bad values are brought into range instead of refusing the spawn: rotation becomes 0 and team
    // 9 becomes 2.
    Tudp_p odd = spawn(6, 8, std::numeric_limits<float>::quiet_NaN(), 9);
    applydospawn(odd);
    ASSERT_NE(Tdo::get(6), nullptr);
    EXPECT_EQ(Tdo::get(6)->rot, 0);
    EXPECT_EQ(Tdo::get(6)->team, 2);
    // Type 60 does not exist, so no object may appear.
    Tudp_p none = spawn(7, 60, 0, 1);
    applydospawn(none);
    EXPECT_EQ(Tdo::get(7), nullptr);
    Tudp_p cut = spawn(8, 3, 0, 1);
    // A spawn that ends early returns 1 and must not leave a half-filled object behind.
    cut.d.resize(13);
    EXPECT_EQ(applydospawn(cut), 1);
    EXPECT_EQ(Tdo::get(8), nullptr);
    // The log was not emptied since the start, so this covers every message above.
    EXPECT_EQ(calls(), lines{});
}

} // namespace
} // namespace fw
