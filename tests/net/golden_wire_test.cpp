// The bytes of the messages as the senders write them for fixed records.
// Whatever the writers are built from, these bytes are what the peers read:
// a change here is a change of the protocol, never a refactoring.
#include "game/dopass.h"
#include "game/localcontrol.h"
#include "rules/actions.h"
#include "rules/attack.h"
#include "rules/combatfixture.h"
#include "rules/damage.h"
#include "rules/messages.h"
#include "rules/playervalues.h"
#include "rules/team.h"
#include "support/netfixture.h"
#include "world/triggers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace fw::testing {
namespace {

using GoldenWire = CombatFixture;

struct goldencase {
    const char* name;
    std::function<std::string()> write; // the sent bytes, or the notes of the sends
    std::string bytes;                  // upper-case hexadecimal, blank-separated
};

// The hexadecimal of the messages the game code sent to the joined players,
// one line per send, forgotten afterwards.
std::string sentjoined() {
    std::string out;
    for (const std::string& l : standincalls) {
        if (l.rfind("sendtojoined ", 0) != 0) continue;
        if (!out.empty()) out += " | ";
        out += l.substr(13);
    }
    standincalls.clear();
    return out;
}

// A server with two joined players, one of them a bot, and settings that
// set most of the info answer's flags.
void serverwithtwo() {
    hosting = 1;
    joinedplayer(2, 1).name = "Ann";
    Tpl& bot = joinedplayer(3, 2);
    bot.name = "Bo";
    bot.bot = 1;
    bot.con = nullptr;
    Tpl::get(2)->score = 7;
    Tpl::get(2)->deaths = -1;
    sv_name[1] = "Yard";
    sv_map[1] = "de_yard";
    sv_maxplayers[1] = 12;
    sv_password[1] = "pw";
    sv_fow[1] = 1;
    sv_gamemode[1] = 3;
}

// The server's answer to a browser's question from an address that is
// nobody's.
std::string askinfo(const std::string& question) {
    auto con = strangercon();
    if (deliver(question, con) != recv_ok) return "refused";
    return hexbytes(takequeued(con));
}

TEST_F(GoldenWire, TheWrittenBytesOfEveryMessageStayTheSame) {
    const goldencase cases[] = {
        // Movement from a client (no id) and as the host's correction.
        {"10 run", [] { return hexbytes(movemessage(10, 0, 1234, -7, 0)); }, "0A D2 04 F9 FF"},
        {"11 walk", [] { return hexbytes(movemessage(11, 3, 70000, 5, 0)); }, "0B 03 70 11 05 00"},
        {"12 turn", [] { return hexbytes(movemessage(12, 0, 0, 0, 181.25f)); }, "0C 00 40 35 43"},
        {"13 run and turn", [] { return hexbytes(movemessage(13, 0, 40, 50, -90.5f)); },
         "0D 28 00 32 00 00 00 B5 C2"},
        {"14 walk and turn", [] { return hexbytes(movemessage(14, 7, 40, 50, 1e9f)); },
         "0E 07 28 00 32 00 28 6B 6E 4E"},
        {"12 turn, relayed", [] { return hexbytes(movemessage(12, 9, 0, 0, -0.0f)); }, "0C 09 00 00 00 80"},
        {"13 run and turn, relayed", [] { return hexbytes(movemessage(13, 32, 65535, 65536, 3.5f)); },
         "0D 20 FF FF 00 00 00 00 60 40"},
        {"32 spectator view", [] { return hexbytes(specposmessage(640, -1)); }, "20 80 02 00 00 FF FF FF FF"},
        {"30 process from the host", [] { return hexbytes(message30(4, 3, 12, 300, 9, 35)); },
         "1E 04 03 0C 00 2C 01 09 00 23"},
        {"30 process, the explosion", [] { return hexbytes(message30(0, 1, 0, 0, 0, 0)); }, "1E 00 01"},
        {"30 process to the host", [] { return hexbytes(message30toserver(2)); }, "1E 02"},
        {"240 chat from the host", [] { return hexbytes(message240(5, 1, "Hallo \xE4 |")); },
         "F0 05 01 09 00 48 61 6C 6C 6F 20 E4 20 7C"},
        {"240 chat to the host",
         [] { return hexbytes(message240toserver(2, std::string(300, 'x').substr(0, 3))); },
         "F0 02 03 00 78 78 78"},
        {"31 entity event", [] { return hexbytes(entityeventmsg(17, 260, 1)); }, "1F 11 00 04 01 01"},
        {"36 object header", [] { return hexbytes(dopass::objectmessage(513, 4)); }, "24 01 02 04"},
        {"19 kill",
         [] {
             player(2, 2, 75, 1000);
             player(1, 1, 300, 300);
             hostkill(2, 1, 30);
             return sentjoined();
         },
         "13 02 01 1E 4B 00 E8 03 1 | F0 00 14 01 00 31 1"},
        {"17 damage",
         [] {
             Tpl& v = joined(2, 2);
             v.armor = 40;
             hosthit(2, 0, 30, 0, 0);
             return sentjoined();
         },
         "11 02 00 55 0A 0"},
        {"15 put somewhere",
         [] {
             player(4, 1);
             setpos(4, 96, 160, 0);
             return sentjoined();
         },
         "0F 04 60 00 A0 00 1"},
        {"42 a player's value",
         [] {
             player(5, 2);
             setplayer(5, 1, 70000);
             return sentjoined();
         },
         "2A 05 01 70 11 1"},
        {"16 reload, cancelled",
         [] {
             player(6, 1);
             reload(6, 2, 0);
             return sentjoined();
         },
         "10 06 03 1"},
        {"20 team",
         [] {
             player(3, 1);
             changeteam(3, 2, 1, 0, 1, 0);
             return sentjoined();
         },
         "13 03 00 00 64 00 64 00 1 | F0 00 14 01 00 33 1 | 14 03 02 01 1"},
        {"57 flashlight",
         [] {
             mp_flashlight = {1, 1};
             player(7, 2);
             flashlight(7, 1, 1);
             return sentjoined();
         },
         "39 07 01 1"},
        {"238 a new name",
         [] {
             player(8, 1);
             setname(8, "Neuer Name", 1, 0);
             return sentjoined();
         },
         "EE 08 0A 4E 65 75 65 72 20 4E 61 6D 65 1"},
        {"251 info",
         [] {
             serverwithtwo();
             return askinfo(wire(251).b(1).s(120));
         },
         "FB 01 35 04 59 61 72 64 07 64 65 5F 79 61 72 64 02 0C 03 01"},
        {"251 players",
         [] {
             serverwithtwo();
             return askinfo(wire(251).b(4));
         },
         "FB 04 02 03 41 6E 6E 02 42 6F"},
        {"251 players in detail",
         [] {
             serverwithtwo();
             return askinfo(wire(251).b(5));
         },
         "FB 05 02 02 03 41 6E 6E 01 07 00 00 00 FF FF FF FF 03 02 42 6F 02 00 00 00 00 00 00 00 00"},
    };
    for (const goldencase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        EXPECT_EQ(c.write(), c.bytes);
        resetprocess();
    }
}

} // namespace
} // namespace fw::testing
