// The receive handlers of the game messages 33 to 57 on the host and on a
// client: their checks of side, sender, length and flood guard, what each
// applies from a whole message, and the values from the wire they refuse.
#include "base/state.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "game/tween.h"
#include "net/floodguard.h"
#include "net/recvcheck.h"
#include "net/sendto.h"
#include "rules/round.h"
#include "support/calllog.h"
#include "support/hookscript.h"
#include "support/netfixture.h"
#include "world/map.h"
#include "world/tiles.h"
#include "support/nonfinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace fw {
namespace {

using namespace fw::testing;

// Who receives the message, and from where it comes: on the host from
// joined player 1 or from an address that is no player's; on a client from
// the server or from another address.
enum role { host, client };
// A test names the sender by one of these values and send turns it into a connection. player1 and
// stranger mean the same on both sides, while server depends on what world has put into servercon.
enum from { player1, stranger, server };

// Item and object types the world uses.
constexpr int ak47 = 30, hegrenade = 51, flare = 54, wrench = 74, portalgun = 88, satchel = 89;
// A barricade built on the host does not stand at once: the host puts an object of type site on
// the tile and sends barricade along in the same message. Case 34 relies on this pair.
constexpr int barricade = 1, site = 10;

// Ids in the world: an object, a ground item, a flying and a ground projectile
// of player 1, an image.
constexpr int objectid = 5, itemid = 7, flyingid = 3, groundid = 4, imageid = 70;

// Fixture for all tests below. world sets up one side with known ids, send passes one message to
// the handlers, and snapshot puts the state into a text that can be compared before and after. The
// tests loop over cases and call world again for each, so what one message applies does not leak
// into the next.
class ServerGame33 : public ::testing::Test {
  protected:
    // Each test starts as the host. A test about the client calls world(client) itself, which sets
    // everything up a second time.
    void SetUp() override { world(host); }

    // A 20 x 20 floor map in a live round with players 1 (team 1, tile 1,1)
    // and 2 (team 2, tile 6,6), both joined on the host; a barricade, an AK-47
    // on the ground, player 1's grenade in flight and flare on the ground, and
    // an image. Nothing noted yet.
    void world(role r) {
        // Later steps need the earlier ones: the map and the item and object types come first,
        // then the players, and last the things that refer to a type, a tile or a player.
        objectmap(20, 20, 100000, 1);
        defineitems();
        namedobjecttypes();
        roundlive = 1;
        cfg::mp_trace = 0;
        cfg::mp_antispeeder = 0;
        cfg::mp_flashlight[1] = 1;
        // Mode 0 is the one in which a dead player is not respawned on request. Tests that want a
        // respawn set mode 1 after world, since world puts the mode back.
        cfg::sv_gamemode[1] = 0;
        // Positions are in pixels and a tile is 32 wide, so 48 = 1 * 32 + 16 is the middle of tile
        // 1 and 208 = 6 * 32 + 16 the middle of tile 6. The move tests count from these numbers.
        joinedplayer(1, 1, 48, 48);
        joinedplayer(2, 2, 208, 208);
        objectat(objectid, barricade, 10, 10, 1);
        Titem::add(itemid, ak47, 8, 8);
        // The flight distance has to differ from 0, because message 41 shows its effect by setting
        // it to 0. With 100 here the change is visible both to case 41 and in the snapshot.
        if (Tpro* f = Tpro::add(flyingid, hegrenade, 1)) f->flydist = 100;
        Tpro::addground(groundid, flare, 1, 300, 300);
        Tdo* img = Tdo::add(imageid, 40, 100, 100);
        // A fatal assertion in a helper leaves only the helper. If the image is missing, the
        // failure is recorded, but the calling test goes on with a world that is not finished.
        ASSERT_NE(img, nullptr);
        // The role is settled after the world is filled. asclient returns the connection that
        // counts as the server's; on the host there is none, and the null pointer tells send so.
        if (r == client) {
            servercon = asclient();
        } else {
            servercon = nullptr;
        }
        // Two different numbers, so that the answer to message 53 shows both that the view
        // position was sent and that x comes before y.
        viewx = 10;
        viewy = 20;
        // Setting up may itself note calls. The log is emptied last, so that a line found in it
        // later comes from the test's own steps.
        calllog::lines.clear();
    }

    // Delivers one message from the chosen sender and returns the handler's result code.
    // Afterwards udppacket still holds that message, and several tests look at its read position
    // or at what is left in it.
    int send(const std::string& message, from f) {
        switch (f) {
        case player1: return deliverfrom(1, message);
        case stranger: return deliver(message, strangercon());
        // On the host servercon is null, so a message "from the server" comes from an address that
        // is no player's. That is enough for the refusals on the wrong side, which have to fail on
        // the side before the sender matters.
        default: return deliver(message, servercon ? servercon : strangercon(36963));
        }
    }

    // Everything a handler could have changed, in one text. The parts are
    // appended one by one: GCC 12 at -O3 warns falsely about chains of "+".
    static std::string snapshot() {
        // Two snapshots are compared as whole texts, so the order of the parts and their format
        // matter only in being the same both times. A failed comparison prints both texts, and the
        // tags tell which kind of thing differs.
        std::string s;
        // Appends one entry: tag, id, then the fields, then a blank. The ground AK-47 becomes
        // "i7:30 ", the grenade in flight "p3:100 ", and the flare, which has no fields, "g4 ".
        const auto put = [&s](const char* tag, const std::string& id,
                              std::initializer_list<std::string> fields) {
            s += tag;
            s += id;
            // The first field is set off by a colon and the later ones by commas. With an empty
            // list the loop does not run, and the entry ends after the id.
            const char* sep = ":";
            for (const std::string& f : fields) {
                s += sep;
                s += f;
                sep = ",";
            }
            s += " ";
        };
        using std::to_string;
        // Object positions and rotation are cut to whole numbers here, while those of the players
        // further down are printed as they are. A test for a change of less than a pixel in an
        // object has to compare the field itself.
        dolist.each([&](Tdo& o) {
            put("o", to_string(o.id),
                {to_string(o.typ), to_string(int(o.x)), to_string(int(o.y)), to_string(o.health),
                 to_string(o.team), to_string(int(o.rot))});
        });
        itemlist.each([&](Titem& i) { put("i", to_string(i.id), {to_string(i.typ)}); });
        projlist.each([&](Tpro& p) { put("p", to_string(p.id), {to_string(p.flydist)}); });
        groundprojlist.each([&](Tpro& p) { put("g", to_string(p.id), {}); });
        // Tweens are only counted: with none running the entry is "t0 ", and a message 54 that
        // starts one makes it "t1 ".
        put("t", to_string(tweenlist.size()), {});
        playerlist.each([&](Tpl& p) {
            put("pl", to_string(p.id),
                {to_string(p.x), to_string(p.y), to_string(p.rot), to_string(p.health), to_string(p.score),
                 to_string(p.money), to_string(p.flashlight)});
        });
        // Noted calls belong to the state as well. A refused message that still sent something on
        // would leave the world unchanged but add a bracketed line here.
        for (const auto& c : calllog::lines) {
            s += "[";
            s += c;
            s += "]";
        }
        return s;
    }

    // Set by world: the server's connection on a client, null on the host. send reads it, so world
    // must have run for the wanted role before a message is sent.
    std::shared_ptr<Tudp_con> servercon;
};

// Gives a message in the form in which the log notes it, so that an expected line can be put
// together from the message structs instead of from typed bytes.
std::string hex(const std::string& message) {
    return hexbytes(message);
}

// True if the log holds exactly this line, at any place. Neither the order of the lines nor how
// often one occurs is checked.
bool noted(const std::string& line) {
    for (const auto& c : calllog::lines)
        if (c == line) return true;
    return false;
}

// Like noted, but the line only has to begin with the text; rfind from position 0 finds nothing
// further in. The vote case uses it with 2B, which is 43 in hex, so only the id of the message is
// fixed and not its content.
bool notedprefix(const std::string& prefix) {
    for (const auto& c : calllog::lines)
        if (c.rfind(prefix, 0) == 0) return true;
    return false;
}

// One whole message per id and direction, what it needs around it and what
// it applies.
struct validcase {
    const char* name;
    // The side that should accept the message. The right sender follows from it: player 1 for the
    // host, the server for a client.
    role r;
    std::string message;
    std::function<void()> prepare;  // after the world is made
    // May be null where the state shows no effect to look for, as in the client's case 43. Then
    // only the result recv_ok is checked.
    std::function<bool()> applied;  // the message's effect is there
    // False for ids such as 34, which go both ways with a different layout for each direction. The
    // other side would read such a message by its own layout, so no fixed result can be expected
    // there.
    bool sideonly;                  // only this side receives it (the other answers 3)
    // False only for 39, a request that is written without any fields, so it has nothing that
    // could be cut off its end.
    bool truncatable;               // a byte less is incomplete
};

// The list is made once and its functions run much later, after several worlds have come and gone.
// So they capture the lookup p by value and fetch the player anew at each call, instead of keeping
// a pointer to one.
std::vector<validcase> validcases() {
    const auto none = [] {};
    const auto p = [](int id) { return Tpl::get(id); };
    // In the moves 44 to 47 a step is sent with 128 added: 133 and 125 mean +5 and -3, which takes
    // player 1 from 48,48 to 53,45. A 128 is no step on that axis.
    return {
        {"33 a ground item appears", client, msgs::write(msgs::spawnitem{ak47, 9, 3, 4}), none,
         [] {
             const Titem* i = Titem::get(9);
             return i != nullptr && i->typ == ak47 && i->x == 3 && i->y == 4;
         },
         true, true},
        {"34 the host builds for the client", host, msgs::write(msgs::buildask{barricade, 2, 1, 0, 0}),
         [p] {
             // The host builds only for a player who has the tool and the money. Exactly 300 is
             // given, so that the 0 checked afterwards shows that the whole price was taken once.
             Titem::give(1, wrench, -1, -1);
             p(1)->money = 300;
             calllog::lines.clear();
         },
         [p] {
             // The host picks the id of the new object, so the test finds it by its tile and puts
             // the id it finds into the message it expects to have been sent.
             const Tdo* o = Tdo::getatpos(2, 1, -1);
             return o != nullptr && o->typ == site && p(1)->money == 0 &&
                    noted("sendtojoined " +
                          hex(msgs::write(msgs::build{1, 1, site, 2, 1, barricade, 0, 0, o->id})) + " 1");
         },
         false, true},
        {"34 a client takes the building", client,
         msgs::write(msgs::build{2, 2, barricade, 4, 4, 0, 0, 100, 77}), none,
         [] {
             // The message names tile 4 while the object holds pixels, hence x == 128 = 4 * 32.
             const Tdo* o = Tdo::get(77);
             return o != nullptr && o->typ == barricade && o->x == 128 && o->team == 2 && o->player == 2;
         },
         false, true},
        {"35 the object is destroyed", client, msgs::write(msgs::dynobjremove{objectid}), none,
         [] { return Tdo::get(objectid) == nullptr; }, true, true},
        {"36 the object moves", client, dodatamessage(objectid, dodata_position, msgs::objposition{64, 96}), none,
         [] { return Tdo::get(objectid)->x == 64 && Tdo::get(objectid)->y == 96; }, true, true},
        {"37 the object's state byte", client, msgs::write(msgs::dynobjhealth{objectid, 150}), none,
         [] { return Tdo::get(objectid)->health == 150; }, true, true},
        {"38 is accepted and read no further", client, msgs::write(msgs::dynobjdata{0x0201, 3}), none,
         [] { return udppacket->readpos == 1; }, true, true},
        {"39 a dead player respawns", host, msgs::write(msgs::respawnrequestask{}),
         [p] {
             // The three conditions of a respawn: a mode that allows it, no delay left to wait
             // for, and a player who is dead. The world by itself has mode 0 and a living player.
             cfg::sv_gamemode[1] = 1;
             cfg::mp_respawndelay[1] = 0;
             p(1)->health = 0;
         },
         [p] { return p(1)->health > 0; }, true, false},
        {"40 the ground item fades out", client, msgs::write(msgs::killdropped{itemid}), none,
         [] { return Titem::get(itemid) == nullptr; }, true, true},
        {"41 the grenade goes off", client, msgs::write(msgs::killprojectile{flyingid, 1}), none,
         [] {
             // The grenade must still be listed, with its flight distance at 0. The message ends
             // the flight but does not take the projectile out of the list, so an entry that has
             // vanished would fail this check too.
             bool done = false;
             projlist.each([&](Tpro& pr) { done = done || (pr.id == flyingid && pr.flydist == 0); });
             return done;
         },
         true, true},
        {"42 a player's score", client, msgs::write(msgs::playerdata{1, 1, 7}), none,
         [p] { return p(1)->score == 7; }, true, true},
        {"43 the host counts a kick vote", host, msgs::write(msgs::voteask{1, "2"}), none,
         [] { return notedprefix("sendtojoined 2B") || notedprefix("sendtoplayer 1 2B"); }, false, true},
        {"43 a client hears the vote", client, msgs::write(msgs::vote{101, "1,2"}), none, nullptr, false,
         true},
        {"44 the host moves a runner", host, msgs::write(msgs::moverunask{128 + 5, 128 - 3}), none,
         [p] { return p(1)->x == 53 && p(1)->y == 45; }, false, true},
        {"45 a client replays a walk", client, msgs::write(msgs::movewalk{1, 128 + 5, 128}), none,
         [p] { return p(1)->x == 53; }, false, true},
        {"46 the host turns and moves", host, msgs::write(msgs::moverundirask{129, 128, 32768 + 90}), none,
         [p] { return p(1)->x == 49 && p(1)->rot == 90 && p(1)->net_rotated == 1; }, false, true},
        {"47 a client replays a turn", client, msgs::write(msgs::movewalkdir{1, 128, 129, 32768 + 45}), none,
         [p] { return p(1)->y == 49 && p(1)->rot == 45; }, false, true},
        {"48 an effect with a text is read whole", client,
         msgs::write(msgs::fx{200, 1, 2, 3, 4}) + msgs::write(msgs::fxcolour{5, 6, 7}) +
             msgs::write(msgs::fxtext{"hi"}),
         none, [] { return udppacket->avail() == 0; }, true, true},
        {"49 an object is spawned", client, msgs::write(msgs::dospawn{60, barricade, 96, 128, 0, 0, 1, 2}),
         none,
         [] {
             const Tdo* o = Tdo::get(60);
             return o != nullptr && o->typ == barricade && o->x == 96 && o->y == 128 && o->team == 1 && o->player == 2;
         },
         true, true},
        {"50 the host fires a portal", host, msgs::write(msgs::portalfireask{1, 100, 48}),
         [] { Titem::give(1, portalgun, -1, -1); },
         [] {
             return noted("sendtojoined " + hex(msgs::write(msgs::portalfire{1, 1, 100, 48})) + " 1");
         },
         false, true},
        {"50 a client sees a portal shot", client, msgs::write(msgs::portalfire{1, 2, 100, 48}),
         [] { Titem::give(1, portalgun, -1, -1); }, nullptr, false, true},
        {"51 an image is made", client,
         msgs::write(msgs::dynamicimage{0}) + msgs::write(msgs::imagenew{"gfx/x.bmp", 71, 10, 20, 0, 0}),
         none,
         [] {
             // Type 40 is the type of the image that world adds. Images and other objects are both
             // Tdo and share their ids, which is why the new one is found with the same lookup as
             // a barricade.
             const Tdo* o = Tdo::get(71);
             return o != nullptr && o->typ == 40 && o->path == "gfx/x.bmp" && o->x == 10 && o->y == 20;
         },
         true, true},
        {"51 an image's colour", client,
         msgs::write(msgs::dynamicimage{1}) + msgs::write(msgs::imagecolour{imageid, 1, 2, 3}), none,
         [] {
             return Tdo::get(imageid)->color == std::array<int, 3>{1, 2, 3};
         },
         true, true},
        {"52 a flare lies on the ground", client,
         msgs::write(msgs::groundprojectile{2, flare, 9, 64, 64, 30}), none,
         [] {
             bool found = false;
             groundprojlist.each([&](Tpro& pr) { found = found || (pr.id == 9 && pr.player == 2 && pr.time == 30); });
             return found;
         },
         true, true},
        {"53 a client answers where its view is", client, msgs::write(msgs::clientdata{1}), none,
         [] {
             // The answer repeats the mode from the question, 1, and then gives the two numbers
             // that world stored as the view position.
             return noted("sendtoserver " +
                          hex(msgs::write(msgs::clientdata{1}) + msgs::write(msgs::clientdataint{10, 20})) +
                          " 1");
         },
         false, true},
        {"54 a tween starts", client,
         msgs::write(msgs::tween{4, imageid}) + msgs::write(msgs::tweentime{100}) +
             msgs::write(msgs::tweenvalue{0.5f}),
         none, [] { return tweenlist.size() == 1; }, false, true},
        {"55 the flare is taken away", client, msgs::write(msgs::killprojectile2{groundid, 1}), none,
         [] { return groundprojlist.size() == 0; }, true, true},
        {"56 the host sets off the charges", host, msgs::write(msgs::weaponimpulseask{satchel}), none,
         [] {
             return noted("sendtojoined " + hex(msgs::write(msgs::weaponimpulse{1, satchel})) + " 1");
         },
         false, true},
        {"56 a client hears of it", client, msgs::write(msgs::weaponimpulse{1, satchel}), none, nullptr,
         false, true},
        {"57 the host switches the light", host, msgs::write(msgs::flashlightask{1}), none,
         [p] {
             return p(1)->flashlight == 1 &&
                    noted("sendtojoined " + hex(msgs::write(msgs::flashlight{1, 1})) + " 1");
         },
         false, true},
        {"57 a client replays it", client, msgs::write(msgs::flashlight{1, 1}), none,
         [p] { return p(1)->flashlight == 1; }, false, true},
    };
}

// Every id in both directions: the whole message applies; the same message
// a byte short, from the wrong sender or on the wrong side applies nothing.
TEST_F(ServerGame33, EachMessageAppliesWholeAndNothingWhenRefused) {
    for (const validcase& c : validcases()) {
        SCOPED_TRACE(c.name);
        // Stays fixed for the whole case: the shortened message also comes from the right sender,
        // so that its length is the only thing wrong with it.
        const from right = c.r == host ? player1 : server;

        // prepare works on the players that world makes, so it has to come second. Both are
        // repeated for each refusal below.
        world(c.r);
        c.prepare();
        EXPECT_EQ(send(c.message, right), recv_ok);
        if (c.applied) {
            EXPECT_TRUE(c.applied());
        }

        // One way to spoil the valid message. Each changes a single thing, the length, the sender
        // or the side, and names the result code which that one check has to give.
        struct refusal {
            const char* what;
            role r;
            std::string message;
            from f;
            int result;
        };
        std::vector<refusal> refusals;
        if (c.truncatable)
            refusals.push_back({"a byte short", c.r, c.message.substr(0, c.message.size() - 1), right,
                                recv_incomplete});
        // The tween is taken from anybody; a stranger's answer 53 on the
        // host still reaches the scripts.
        if (c.message[0] != 54)
            refusals.push_back({"from elsewhere", c.r, c.message, stranger, recv_sender});
        // On the wrong side the sender is the one that side would normally hear from, or its
        // stand-by from send. The result must be recv_side, so the side has to be checked before
        // the sender.
        if (c.sideonly)
            refusals.push_back({"on the other side", c.r == host ? client : host, c.message,
                                c.r == host ? server : player1, recv_side});
        for (const refusal& f : refusals) {
            SCOPED_TRACE(f.what);
            // The role comes from the refusal and not from the case, since the last kind runs on
            // the opposite side.
            world(f.r);
            c.prepare();
            // Taken after prepare, so that the items, money or health it sets count as the
            // starting state and not as an effect of the message.
            const std::string before = snapshot();
            EXPECT_EQ(send(f.message, f.f), f.result);
            EXPECT_EQ(snapshot(), before);
        }
    }
}

// A request over its sender's flood guard is dropped with result 0, read
// whole all the same, so that the packet reads on at its next message.
TEST_F(ServerGame33, ARequestOverTheFloodGuardIsDropped) {
    // max and window are handed to playerguard just as the handler of that id is expected to use
    // them. If a handler's limit is raised, its row must follow, or the guard is not yet full when
    // the message arrives.
    struct guardcase {
        std::string message;
        int max, window;
    } cases[] = {
        {msgs::write(msgs::buildask{barricade, 2, 1, 0, 0}), 20, 3000},
        {msgs::write(msgs::respawnrequestask{}), 100, 3000},
        {msgs::write(msgs::voteask{1, "2"}), 15, 5000},
        {msgs::write(msgs::portalfireask{1, 100, 48}), 50, 3000},
    };
    for (const guardcase& c : cases) {
        const int id = c.message[0];
        SCOPED_TRACE(id);
        world(host);
        // One setup for all four requests: the wrench and the money are for 34, the portal gun is
        // for 50, and mode 1 with a dead player is for 39.
        Titem::give(1, wrench, -1, -1);
        Titem::give(1, portalgun, -1, -1);
        Tpl::get(1)->money = 300;
        cfg::sv_gamemode[1] = 1;
        Tpl::get(1)->health = 0;
        // Uses up the allowance before the message is sent. For 43 these are 15 calls, so the vote
        // itself is the 16th within the window and the first one over the limit.
        for (int i = 0; i < c.max; ++i) playerguard(*Tpl::get(1), id, c.max, c.window);
        calllog::lines.clear();
        const std::string before = snapshot();
        EXPECT_EQ(send(c.message, player1), recv_ok);
        EXPECT_EQ(snapshot(), before);
        // Nothing may be left over: unread bytes of a dropped request would be taken for the id of
        // the next message.
        EXPECT_EQ(udppacket->avail(), 0);
    }
}

// Values no sender writes are refused with result 5 and change nothing.
TEST_F(ServerGame33, HostileValuesAreRefused) {
    // Mostly values just past a limit. Player ids run from 1 to 32, so 0, 33 and 255 are tried;
    // tile 21 lies off the 20 x 20 map, and so does pixel 672 = 21 * 32. NaN has its own rows
    // because it compares false with any number, so a test for "too small or too large" alone
    // would let it through.
    struct hostile {
        const char* name;
        role r;
        std::string message;
    } cases[] = {
        {"33 item type 0", client, msgs::write(msgs::spawnitem{0, 9, 3, 4})},
        {"33 item type without a row", client, msgs::write(msgs::spawnitem{200, 9, 3, 4})},
        {"33 item id 0", client, msgs::write(msgs::spawnitem{ak47, 0, 3, 4})},
        {"33 tile off the map", client, msgs::write(msgs::spawnitem{ak47, 9, 21, 4})},
        {"34 rotation NaN", host, msgs::write(msgs::buildask{barricade, 2, 1, 0, nan})},
        {"34 rotation infinite", host, msgs::write(msgs::buildask{barricade, 2, 1, 0, inf})},
        {"34 object type without a row", host, msgs::write(msgs::buildask{99, 2, 1, 0, 0})},
        {"34 tile off the map", host, msgs::write(msgs::buildask{barricade, 2, 60000, 0, 0})},
        {"34 builder 0", client, msgs::write(msgs::build{0, 2, barricade, 4, 4, 0, 0, 100, 77})},
        {"34 builder 33", client, msgs::write(msgs::build{33, 2, barricade, 4, 4, 0, 0, 100, 77})},
        {"34 builder 255", client, msgs::write(msgs::build{255, 2, barricade, 4, 4, 0, 0, 100, 77})},
        {"34 team 4", client, msgs::write(msgs::build{2, 4, barricade, 4, 4, 0, 0, 100, 77})},
        {"34 rotation -inf", client, msgs::write(msgs::build{2, 2, barricade, 4, 4, 0, -inf, 100, 77})},
        {"34 object id 0", client, msgs::write(msgs::build{2, 2, barricade, 4, 4, 0, 0, 100, 0})},
        {"34 tile off the map", client, msgs::write(msgs::build{2, 2, barricade, 40, 4, 0, 0, 100, 77})},
        {"35 object 0", client, msgs::write(msgs::dynobjremove{0})},
        {"36 kind 10", client, msgs::write(msgs::dynobjmode{objectid, dodatacount})},
        {"36 rotation NaN", client, dodatamessage(objectid, dodata_rotation, msgs::objrotation{nan})},
        {"36 upgrade to no type", client, dodatamessage(objectid, dodata_upgrade, msgs::objupgrade{49})},
        {"36 team 4", client, dodatamessage(objectid, dodata_team, msgs::objteam{4})},
        {"36 moved off the map", client, dodatamessage(objectid, dodata_position, msgs::objposition{64, 700})},
        {"36 an NPC stepping off the map", client, dodatamessage(objectid, dodata_npcstep, msgs::objstep{700, 64, 0})},
        {"40 item 0", client, msgs::write(msgs::killdropped{0})},
        {"41 projectile 0", client, msgs::write(msgs::killprojectile{0, 1})},
        {"41 owner 0", client, msgs::write(msgs::killprojectile{flyingid, 0})},
        {"41 owner 33", client, msgs::write(msgs::killprojectile{flyingid, 33})},
        {"41 owner 255", client, msgs::write(msgs::killprojectile{flyingid, 255})},
        {"42 player 0", client, msgs::write(msgs::playerdata{0, 1, 7})},
        {"42 player 33", client, msgs::write(msgs::playerdata{33, 1, 7})},
        {"42 player 255", client, msgs::write(msgs::playerdata{255, 1, 7})},
        {"42 kind 9", client, msgs::write(msgs::playerdata{1, 9, 7})},
        {"42 gives item 0", client, msgs::write(msgs::playerdata{1, 5, 0})},
        {"42 gives an item without a row", client, msgs::write(msgs::playerdata{1, 5, 300})},
        {"43 vote kind 3", host, msgs::write(msgs::voteask{3, "2"})},
        {"43 state 7", client, msgs::write(msgs::vote{7, "2"})},
        {"44 player 0", client, msgs::write(msgs::moverun{0, 133, 128})},
        {"46 player 33", client, msgs::write(msgs::moverundir{33, 133, 128, 0})},
        {"47 player 255", client, msgs::write(msgs::movewalkdir{255, 133, 128, 0})},
        {"49 rotation NaN", client, msgs::write(msgs::dospawn{60, barricade, 96, 128, nan, 0, 1, 2})},
        {"49 rotation infinite", client, msgs::write(msgs::dospawn{60, barricade, 96, 128, inf, 0, 1, 2})},
        {"49 an id in use", client, msgs::write(msgs::dospawn{objectid, barricade, 96, 128, 0, 0, 1, 2})},
        {"49 id 0", client, msgs::write(msgs::dospawn{0, barricade, 96, 128, 0, 0, 1, 2})},
        {"49 type without a row", client, msgs::write(msgs::dospawn{60, 49, 96, 128, 0, 0, 1, 2})},
        {"49 type 255", client, msgs::write(msgs::dospawn{60, 255, 96, 128, 0, 0, 1, 2})},
        {"49 team 4", client, msgs::write(msgs::dospawn{60, barricade, 96, 128, 0, 0, 4, 2})},
        {"49 owner 33", client, msgs::write(msgs::dospawn{60, barricade, 96, 128, 0, 0, 1, 33})},
        {"49 off the map", client, msgs::write(msgs::dospawn{60, barricade, 672, 128, 0, 0, 1, 2})},
        {"49 laser mine direction 1.5", client, msgs::write(msgs::dospawn{60, 21, 96, 128, 1.5f, 0, 1, 2})},
        {"50 portal kind 3", host, msgs::write(msgs::portalfireask{3, 100, 48})},
        {"50 shooter 33", client, msgs::write(msgs::portalfire{33, 1, 100, 48})},
        {"51 path ../x", client,
         msgs::write(msgs::dynamicimage{0}) + msgs::write(msgs::imagenew{"../x", 71, 10, 20, 0, 0})},
        {"51 path /etc/x", client,
         msgs::write(msgs::dynamicimage{0}) + msgs::write(msgs::imagenew{"/etc/x", 71, 10, 20, 0, 0})},
        {"51 path C:x", client,
         msgs::write(msgs::dynamicimage{0}) + msgs::write(msgs::imagenew{"C:x", 71, 10, 20, 0, 0})},
        {"51 path with a flag ../x<m>", client,
         msgs::write(msgs::dynamicimage{0}) + msgs::write(msgs::imagenew{"../x<m>", 71, 10, 20, 0, 0})},
        {"51 x NaN", client,
         msgs::write(msgs::dynamicimage{0}) + msgs::write(msgs::imagenew{"gfx/x.bmp", 71, nan, 20, 0, 0})},
        {"51 an id in use", client,
         msgs::write(msgs::dynamicimage{0}) +
             msgs::write(msgs::imagenew{"gfx/x.bmp", objectid, 10, 20, 0, 0})},
        {"51 viewer 33", client,
         msgs::write(msgs::dynamicimage{0}) + msgs::write(msgs::imagenew{"gfx/x.bmp", 71, 10, 20, 0, 33})},
        {"51 alpha infinite", client,
         msgs::write(msgs::dynamicimage{2}) + msgs::write(msgs::imagealpha{imageid, inf})},
        {"51 scale NaN", client,
         msgs::write(msgs::dynamicimage{4}) + msgs::write(msgs::imagescale{imageid, 1, nan})},
        {"51 rotation -inf", client,
         msgs::write(msgs::dynamicimage{5}) + msgs::write(msgs::imagepos{imageid, 1, 2, -inf})},
        {"51 image 0", client, msgs::write(msgs::dynamicimage{6}) + msgs::write(msgs::imageremove{0})},
        {"52 owner 0", client, msgs::write(msgs::groundprojectile{0, flare, 9, 64, 64, 30})},
        {"52 type 0", client, msgs::write(msgs::groundprojectile{2, 0, 9, 64, 64, 30})},
        {"52 id 0", client, msgs::write(msgs::groundprojectile{2, flare, 0, 64, 64, 30})},
        {"52 id 256", client, msgs::write(msgs::groundprojectile{2, flare, 256, 64, 64, 30})},
        {"52 off the map", client, msgs::write(msgs::groundprojectile{2, flare, 9, 64, 9000, 30})},
        {"55 owner 33", client, msgs::write(msgs::killprojectile2{groundid, 33})},
        {"56 item type 0", host, msgs::write(msgs::weaponimpulseask{0})},
        {"56 player 0", client, msgs::write(msgs::weaponimpulse{0, satchel})},
        {"57 state 2", host, msgs::write(msgs::flashlightask{2})},
        {"57 player 33", client, msgs::write(msgs::flashlight{33, 1})},
    };
    for (const hostile& c : cases) {
        SCOPED_TRACE(c.name);
        world(c.r);
        // Given in all cases for the sake of 50: without the gun, a shot of kind 3 could be turned
        // down for the missing weapon and would say nothing about the check of the kind.
        Titem::give(1, portalgun, -1, -1);
        calllog::lines.clear();
        const std::string before = snapshot();
        // Sender, side and length are right here, so recv_content can come only from the check of
        // the values.
        EXPECT_EQ(send(c.message, c.r == host ? player1 : server), recv_content);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(ServerGame33, AStateByteAbove200LeavesTheObjectAlone) {
    world(client);
    // Unlike the values in the test before, 201 is no fault of the message: the result is recv_ok
    // and the object just keeps its 100. The next pair shows that 200 is still taken.
    EXPECT_EQ(send(msgs::write(msgs::dynobjhealth{objectid, 201}), server), recv_ok);
    EXPECT_EQ(Tdo::get(objectid)->health, 100);
    EXPECT_EQ(send(msgs::write(msgs::dynobjhealth{objectid, 200}), server), recv_ok);
    EXPECT_EQ(Tdo::get(objectid)->health, 200);
    // An object that is gone is no fault.
    EXPECT_EQ(send(msgs::write(msgs::dynobjhealth{999, 50}), server), recv_ok);
}

// A respawn only in the modes that respawn, and only once the delay is up.
TEST_F(ServerGame33, ARespawnWaitsForTheModeAndTheDelay) {
    struct respawncase {
        const char* name;
        // The delay is in seconds and deadfor in milliseconds: a delay of 5 is not over at 4900
        // and is over at exactly 5000. Team 0 is a spectator, who does not respawn however long he
        // waits.
        int gamemode, delay, deadfor, team, health;
        bool spawns;
    } cases[] = {
        {"standard rounds", 0, 0, 10000, 1, 0, false},
        {"deathmatch without delay", 1, 0, 0, 1, 0, true},
        {"deathmatch, 4.9 s of 5", 1, 5, 4900, 1, 0, false},
        {"deathmatch, 5 s of 5", 1, 5, 5000, 1, 0, true},
        {"construction, 6 s of 5", 4, 5, 6000, 1, 0, true},
        {"a spectator", 1, 0, 10000, 0, 0, false},
        {"a living player", 1, 0, 10000, 1, 50, false},
    };
    for (const respawncase& c : cases) {
        SCOPED_TRACE(c.name);
        world(host);
        cfg::sv_gamemode[1] = uint8_t(c.gamemode);
        cfg::mp_respawndelay[1] = c.delay;
        Tpl& p = *Tpl::get(1);
        p.team = c.team;
        p.health = c.health;
        // A negative offset puts the timer into the past, as if the player had died that long ago,
        // so the test does not have to wait.
        p.respawn = Ttimer::set(-c.deadfor);
        EXPECT_EQ(send(msgs::write(msgs::respawnrequestask{}), player1), recv_ok);
        // Looked up again after the handler has run, and checked for null before it is used.
        Tpl* after = Tpl::get(1);
        ASSERT_NE(after, nullptr);
        // The health after a respawn is not fixed here, only that it is above 0. Without a respawn
        // it must be the value from the case, which is 0 for the dead and 50 for the living
        // player.
        if (c.spawns)
            EXPECT_GT(after->health, 0);
        else
            EXPECT_EQ(after->health, c.health);
    }
}

TEST_F(ServerGame33, AColouredEffectWithoutItsColoursIsIncomplete) {
    world(client);
    const std::string before = snapshot();
    EXPECT_EQ(
        send(msgs::write(msgs::fx{150, 64, 64, 3, 4}) + cutshort(msgs::write(msgs::fxcolour{1, 2, 0}), 1),
             server),
        recv_incomplete);
    // The five leading fields had arrived whole, so an equal snapshot shows that the handler did
    // not act on them before the colours were in.
    EXPECT_EQ(snapshot(), before);
    // A text effect whose text is cut short is incomplete as well.
    EXPECT_EQ(send(msgs::write(msgs::fx{200, 1, 2, 3, 4}) + msgs::write(msgs::fxcolour{5, 6, 7}) +
                       cutshort(msgs::write(msgs::fxtext{"hello"}), 5),
                   server),
              recv_incomplete);
}

// An image sub-kind this program does not know is passed over: its byte is
// read and the packet's next message is handled.
TEST_F(ServerGame33, AnUnknownImageKindIsPassedOver) {
    world(client);
    const std::string before = snapshot();
    // Two messages in one packet, of which send handles only the first. Sub-kind 9 is not a
    // content fault like the values refused above, since that would keep the rest of the packet
    // from being read.
    EXPECT_EQ(
        send(msgs::write(msgs::dynamicimage{9}) + std::string(msgs::write(msgs::flashlight{1, 1})), server),
        recv_ok);
    EXPECT_EQ(snapshot(), before);
    // One byte for the id 51 and one for the sub-kind. The read position must stand exactly on the
    // id of the second message.
    EXPECT_EQ(udppacket->readpos, 2);
    // Goes on as a reader of the packet would: rbyte takes the id 57, and its handler then reads
    // the two fields and switches the light of player 1.
    EXPECT_EQ(recvmessage(udppacket->rbyte()), recv_ok);
    EXPECT_EQ(Tpl::get(1)->flashlight, 1);
}

// The script's question is answered by anybody: a stranger's answer reaches
// the hook as player 0.
TEST_F(ServerGame33, ClientDataFromNoPlayerReachesTheHookAsPlayerZero) {
    world(host);
    // The scripts must run and the hook must be watched before the first answer is sent. The log
    // is emptied after that, so that it holds hook calls only.
    startscripts();
    watchhook("clientdata");
    calllog::lines.clear();
    EXPECT_EQ(send(msgs::write(msgs::clientdata{0}) + msgs::write(msgs::clientdatashort{16, 32}), stranger),
              recv_ok);
    EXPECT_EQ(send(msgs::write(msgs::clientdata{2}) + msgs::write(msgs::clientdataint{-5, 7}), player1),
              recv_ok);
    // A line gives the player, the mode and the two numbers. Mode 0 carries them as shorts and
    // mode 2 as ints, and the -5 shows that the sign is kept. takecalls also empties the log,
    // which the last check of this test relies on.
    EXPECT_EQ(takecalls(), (std::vector<std::string>{"hook clientdata 0 0 16 32", "hook clientdata 1 2 -5 7"}));
    // A mode nobody asks for is refused whole.
    EXPECT_EQ(send(msgs::write(msgs::clientdata{3}) + msgs::write(msgs::clientdataint{1, 2}), player1),
              recv_incomplete);
    EXPECT_TRUE(takecalls().empty());
}

// The direction is offset by half a turn on the 16-bit scale.
TEST_F(ServerGame33, ATurningMoveTakesTheDirectionOffsetByHalfATurn) {
    struct turncase {
        int direction;
        // The turn wraps at 65536: 32768 is taken off, and a negative result gets 65536 added. So
        // 33038 gives 270 and 65535 gives 32767, while 0 gives -32768 and thus 32768.
        float rot;
    } cases[] = {{32768, 0}, {0, 32768}, {32768 + 270, 270}, {65535, 32767}};
    for (const turncase& c : cases) {
        SCOPED_TRACE(c.direction);
        world(host);
        // Both steps are 128, that is none, so only the direction changes. The host takes the
        // player from the sender; on the client below, the message itself names player 2.
        EXPECT_EQ(send(msgs::write(msgs::moverundirask{128, 128, c.direction}), player1), recv_ok);
        EXPECT_EQ(Tpl::get(1)->rot, c.rot);
        world(client);
        EXPECT_EQ(send(msgs::write(msgs::movewalkdir{2, 128, 128, c.direction}), server), recv_ok);
        EXPECT_EQ(Tpl::get(2)->rot, c.rot);
    }
}

// A move the host's check refuses (into a wall, or of a dead player)
// changes nothing, and a move of a player who is not listed is skipped.
TEST_F(ServerGame33, AMoveTheCheckRefusesChangesNothing) {
    world(host);
    // Player 1 stands at y 48, and a step of 20 would bring him to 68, which is in tile 2 and so
    // in this wall.
    maptile.set(1, 2, mode_wall); // below player 1
    Tpl::get(2)->health = 0;
    EXPECT_EQ(send(msgs::write(msgs::moverunask{128, 128 + 20}), player1), recv_ok);
    // send knows only player 1, so the dead player's move is delivered directly. Its step of +2
    // would show as x 210. A refused move is still a well-formed message and gives recv_ok.
    EXPECT_EQ(deliverfrom(2, msgs::write(msgs::movewalkask{130, 128})), recv_ok);
    EXPECT_EQ(Tpl::get(1)->y, 48);
    EXPECT_EQ(Tpl::get(2)->x, 208);
    world(client);
    const std::string before = snapshot();
    // Player 9 is within 1 to 32 but not in this world. Such an id is passed over with recv_ok,
    // whereas 0 or 33 is refused as content.
    EXPECT_EQ(send(msgs::write(msgs::moverun{9, 133, 128}), server), recv_ok);
    EXPECT_EQ(snapshot(), before);
}

} // namespace
} // namespace fw
