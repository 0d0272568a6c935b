// The bytes of the messages as the senders write them for fixed records.
// Whatever the writers are built from, these bytes are what the peers read:
// a change here is a change of the protocol, never a refactoring.
#include "base/codec.h"
#include "base/framestate.h"
#include "core/command.h"
#include "core/rcon.h"
#include "game/dopass.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/localcontrol.h"
#include "game/projectiles.h"
#include "gui/menuwindows.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "hud/hudevents.h"
#include "net/ban.h"
#include "net/connect.h"
#include "net/joinstate.h"
#include "net/lan.h"
#include "net/leave.h"
#include "net/netloop.h"
#include "net/rcon.h"
#include "net/server.h"
#include "net/transfer.h"
#include "online/browsermenu.h"
#include "online/serverlist.h"
#include "online/vorx.h"
#include "platform/sys.h"
#include "rules/actions.h"
#include "rules/attack.h"
#include "rules/bomb.h"
#include "rules/build.h"
#include "rules/buy.h"
#include "rules/combatfixture.h"
#include "rules/damage.h"
#include "rules/grounditems.h"
#include "rules/messages.h"
#include "rules/playervalues.h"
#include "rules/projattack.h"
#include "rules/round.h"
#include "rules/roundstart.h"
#include "rules/servermenu.h"
#include "rules/spawn.h"
#include "rules/team.h"
#include "rules/vote.h"
#include "script/lua.h"
#include "support/hookscript.h"
#include "support/joinserver.h"
#include "support/memlink.h"
#include "support/netfixture.h"
#include "world/map.h"
#include "world/objecttypes.h"
#include "world/triggers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace fw::testing {
namespace {

// One row of a golden table. The writer is a callable rather than a ready string, so its code runs
// only when the loop reaches the row, after the fixture has been renewed; a plain string would be
// built together with the table, with the globals of that moment.
struct goldencase {
    const char* name;
    std::function<std::string()> write; // the sent bytes, or the notes of the sends
    std::string bytes;                  // upper-case hexadecimal, blank-separated
};

// The rows of a table share one test body, yet their writers change globals such as `hosting`,
// `localplayer` and the settings. The loop therefore renews the fixture before a row and resets
// the process after it, so no row depends on the one before and rows can be added or moved freely.
class GoldenWire : public CombatFixture {
  protected:
    // Each case's bytes, written on a fixture of its own.
    template <size_t N> void expectbytes(const goldencase (&cases)[N]) {
        // The order matters: `fresh` comes first so that the writer meets a new state, and
        // `resetprocess` comes last, once the bytes are compared. A mismatch is an EXPECT, so the
        // later rows still run, and the trace puts the row's name into the failure text.
        for (const goldencase& c : cases) {
            SCOPED_TRACE(c.name);
            fresh();
            EXPECT_EQ(c.write(), c.bytes);
            resetprocess();
        }
    }
};

// The hexadecimal of the messages the game code sent to the joined players,
// one line per send, forgotten afterwards.
std::string sentjoined() {
    // Notes of sends to one player or to the server are passed over here, but the final clear
    // drops them too. A case that must see such sends has to use `sent` instead.
    std::string out;
    for (const std::string& l : calllog::lines) {
        if (l.rfind("sendtojoined ", 0) != 0) continue;
        if (!out.empty()) out += " | ";
        // The prefix "sendtojoined " is 13 characters long, so what stays is the hexadecimal and
        // the reliable flag. The note "sendtojoined 39 07 01 1" becomes "39 07 01 1", where the
        // last 1 is the flag and not a byte of the message.
        out += l.substr(13);
    }
    calllog::lines.clear();
    return out;
}

// Every message the game code sent, to the joined players, to one player
// or to the server, one note per send ("joined HEX reliable", "player ID HEX
// reliable", "server HEX reliable"), forgotten afterwards.
std::string sent() {
    std::string out;
    for (const std::string& l : calllog::lines) {
        if (l.rfind("sendto", 0) != 0) continue;
        if (!out.empty()) out += " | ";
        // Cutting the 6 characters of "sendto" keeps the addressee in the result. A send to player
        // 2 reads "player 2 07 01 0", so a case checks who gets the message as well as its bytes.
        out += l.substr(6);
    }
    calllog::lines.clear();
    return out;
}

// Of the messages the game code sent (as `sent` notes them), those whose
// id byte is `id`, forgotten afterwards with all the others.
std::string sentwith(int id) {
    // The id is turned into the same two upper-case digits that the notes hold, so 54 is looked
    // for as "36" and 247 as "F7".
    const std::string idhex = hexbytes(std::string(1, char(id)));
    std::string out;
    for (const std::string& l : calllog::lines) {
        if (l.rfind("sendto", 0) != 0) continue;
        const std::string note = l.substr(6);
        // Finds where the message starts inside the note. In "joined 36 05" it follows the first
        // blank, at 7. In "player 2 07 01 0" the first blank leads to the player's number at 7, so
        // one more word is skipped and the message starts at 9.
        size_t at = note.find(' ') + 1;
        if (note.rfind("player ", 0) == 0) at = note.find(' ', at) + 1;
        // The blank after the two digits is compared as well. It is there even for a message of
        // its id alone, since the reliable flag follows, as in "server 13 1".
        if (note.compare(at, idhex.size() + 1, idhex + " ") != 0) continue;
        if (!out.empty()) out += " | ";
        out += note;
    }
    calllog::lines.clear();
    return out;
}

// The host's Lua state, for the senders that scripts call.
void hostscripts() {
    startscripts();
}

// Runs a console line in a hosted game.
void command(const std::string& line) {
    gamestate = gs_game;
    parsecmd(line, Cmdsrc::console);
}

// A server with two joined players, one of them a bot, and settings that
// set most of the info answer's flags.
void serverwithtwo() {
    hosting = 1;
    joinedplayer(2, 1).name = "Ann";
    Tpl& bot = joinedplayer(3, 2);
    // The names come back with a length byte in front: "Ann" as 03 41 6E 6E and "Bo" as 02 42 6F.
    // The bot has no connection, but it is counted among the 2 players and also in the bot count
    // that ends the information.
    bot.name = "Bo";
    bot.bot = 1;
    bot.con = nullptr;
    Tpl::get(2)->score = 7;
    // A negative count shows the field's width and sign. In the detailed answer the score 7 is 07
    // 00 00 00 and the deaths are FF FF FF FF, both signed 32-bit numbers.
    Tpl::get(2)->deaths = -1;
    // The second value of each setting is the one the answer carries. The information for this
    // server ends with 02 0C 03 01: two players, room for 12, game mode 3 and one bot. Changing a
    // number here changes the expected bytes of every case that starts from this server.
    cfg::sv_name[1] = "Yard";
    cfg::sv_map[1] = "de_yard";
    cfg::sv_maxplayers[1] = 12;
    cfg::sv_password[1] = "pw";
    cfg::sv_fow[1] = 1;
    cfg::sv_gamemode[1] = 3;
}

// The server's answer to a browser's question from an address that is
// nobody's.
std::string askinfo(const std::string& question) {
    auto con = strangercon();
    // A refused question gives a word that can't be taken for hexadecimal, so the failure text
    // tells a refusal apart from an answer with wrong bytes.
    if (deliver(question, con) != recv_ok) return "refused";
    return hexbytes(takequeued(con));
}

TEST_F(GoldenWire, TheWrittenBytesOfEveryMessageStayTheSame) {
    // Numbers go out with the low byte first, and some are cut to their field: 1234 is D2 04, -7
    // is F9 FF, and 70000, which is 0x11170, keeps its low 16 bits as 70 11. A movement with
    // player number 0 leaves the number out, while 3 adds the byte 03 after the id. Angles are
    // 32-bit floats, so 181.25 is 00 40 35 43 and -0.0 keeps its sign bit.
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
        {"30 process from the host", [] { return hexbytes(processmessage(4, 3, 12, 300, 9, 35)); },
         "1E 04 03 0C 00 2C 01 09 00 23"},
        {"30 process, the explosion", [] { return hexbytes(processmessage(0, 1, 0, 0, 0, 0)); }, "1E 00 01"},
        {"30 process to the host", [] { return hexbytes(processrequest(2)); }, "1E 02"},
        {"240 chat from the host", [] { return hexbytes(chatmessage(5, 1, "Hallo \xE4 |")); },
         "F0 05 01 09 00 48 61 6C 6C 6F 20 E4 20 7C"},
        {"240 chat to the host",
         [] { return hexbytes(chatrequest(2, std::string(300, 'x').substr(0, 3))); },
         "F0 02 03 00 78 78 78"},
        {"31 entity event", [] { return hexbytes(entityeventmsg(17, 260, 1)); }, "1F 11 00 04 01 01"},
        {"36 object header", [] { return hexbytes(dodatamessage(513, dodata_upgrade)); }, "24 01 02 04"},
        {"19 kill",
         [] {
             // The position in the message is that of player 2, the first one named in the call:
             // 75 is 4B 00 and 1000 is E8 03. The two players stand apart, so a message with the
             // other one's position would not match.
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
             // The message carries what is left after the hit and not the 30 dealt: 55 is a health
             // of 85, and 0A is an armour of 10 from the 40 set above. It is sent with the
             // reliable flag 0, unlike the kill.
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
             // The value is sent in 16 bits, so 70000 arrives as 4464, written 70 11.
             setplayer(5, 1, 70000);
             return sentjoined();
         },
         "2A 05 01 70 11 1"},
        {"16 reload, cancelled",
         [] {
             player(6, 1);
             // The call passes 2 but the byte sent is 03, so the expected text holds the state the
             // reload ended in and not the argument.
             reload(6, 2, 0);
             return sentjoined();
         },
         "10 06 03 1"},
        {"20 team",
         [] {
             player(3, 1);
             // One change of team sends three messages, and their order is part of what is
             // compared: the kill message for player 3 at (100, 100), a process message, and then
             // the team message 14 03 02 01 with the new team 2.
             changeteam(3, 2, 1, 0, 1, 0);
             return sentjoined();
         },
         "13 03 00 00 64 00 64 00 1 | F0 00 14 01 00 33 1 | 14 03 02 01 1"},
        {"57 flashlight",
         [] {
             cfg::mp_flashlight = {1, 1};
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
             // The answer repeats the kind of the question, here 01, then gives a byte of flags,
             // the two texts with their lengths and the counts. The later cases for the LAN kind
             // and for other settings differ from this one in just those places.
             return askinfo(infoquestion(msgs::info_browser, 120));
         },
         "FB 01 35 04 59 61 72 64 07 64 65 5F 79 61 72 64 02 0C 03 01"},
        {"251 players",
         [] {
             serverwithtwo();
             return askinfo(infoquestion(msgs::info_players));
         },
         "FB 04 02 03 41 6E 6E 02 42 6F"},
        {"251 players in detail",
         [] {
             serverwithtwo();
             // Reads as the kind 05 and the count 02, then per player the number, the name, the
             // team, the score and the deaths. The plain list of names above has neither numbers
             // nor teams.
             return askinfo(infoquestion(msgs::info_playerdetails));
         },
         "FB 05 02 02 03 41 6E 6E 01 07 00 00 00 FF FF FF FF 03 02 42 6F 02 00 00 00 00 00 00 00 00"},
    };
    expectbytes(cases);
}

// A player at (100, 100) of the team holding a carried weapon of the type in
// a live round, with a full clip.
Tpl& holding(int id, int team, int typ) {
    roundlive = 1;
    // The helper stands outside the fixture class, so `player` has to be called by its full name;
    // the cases inside the tests can use it bare.
    Tpl& p = CombatFixture::player(id, team);
    Titem::give(id, typ, 90, 30);
    p.setweapon(typ, 0);
    return p;
}

// The weapon messages both ways and the client's request to die, each form
// written by its sender.
TEST_F(GoldenWire, TheWeaponMessagesAndTheKillRequestStayTheSame) {
    // With `hosting` 0 a call asks the server, otherwise it acts as the host and tells the
    // players. The asked form leaves the player's number out and the host's form adds it: a shot
    // is 07 when asked and 07 01 from the host for player 1.
    const goldencase cases[] = {
        {"7 fire, asked",
         [] {
             hosting = 0;
             localplayer = &holding(1, 1, it_ak47);
             attackkey(1, 1);
             return sent();
         },
         "server 07 0"},
        {"7 fire from the host",
         [] {
             holding(1, 1, it_ak47);
             // The shot is sent to player 2 by a send of its own and not through the send to the
             // joined players, so the note begins "player 2". There has to be a joined player
             // besides the shooter for such a note to appear.
             joined(2, 2, 300, 300);
             attackkey(1, 1);
             // Only message 7 is kept here, so that other messages of the same attack don't enter
             // the comparison.
             return sentwith(7);
         },
         "player 2 07 01 0"},
        {"7 a swing, asked",
         [] {
             hosting = 0;
             localplayer = &holding(1, 1, it_knife);
             attackkey(1, 1);
             return sent();
         },
         "server 07 0"},
        {"7 a swing from the host",
         [] {
             holding(5, 1, it_knife);
             joined(2, 2, 300, 300);
             attackkey(5, 1);
             return sentwith(7);
         },
         "player 2 07 05 0"},
        {"8 a second attack, asked",
         [] {
             hosting = 0;
             localplayer = &holding(1, 1, it_usp);
             attack2(1, 0, 1);
             return sent();
         },
         "server 08 01 1"},
        {"8 a second attack from the host",
         [] {
             holding(3, 1, it_usp);
             attack2(3, 0, 1);
             return sent();
         },
         "joined 08 03 01 1"},
        {"9 a weapon chosen, asked",
         [] {
             hosting = 0;
             holding(1, 1, it_ak47);
             Titem::give(1, it_usp, 24, 12);
             selectweapon(1, it_usp, 1, 1);
             return sent();
         },
         "server 09 01 01 1"},
        {"9 a weapon chosen from the host",
         [] {
             holding(4, 1, it_ak47);
             Titem::give(4, it_usp, 24, 12);
             selectweapon(4, it_usp, 1, 1);
             return sent();
         },
         "joined 09 04 01 01 1"},
        {"19 to die, asked",
         [] {
             hosting = 0;
             // None of the arguments reaches the wire: the request is the id 13 alone, and the 1
             // after it is the reliable flag.
             clientkill(255, 0, 0, 0, 0);
             return sent();
         },
         "server 13 1"},
    };
    expectbytes(cases);
}

// The messages of items, objects, projectiles and player states, each form
// written by its sender; the relative moves, which no sender of this program
// writes, and the messages without fields, as the receive tests write them.
TEST_F(GoldenWire, TheItemObjectAndPlayerMessagesStayTheSame) {
    const goldencase cases[] = {
        {"23 buy, asked",
         [] {
             hosting = 0;
             player(1, 1);
             buy(1, it_ak47, 0, 1, 1);
             return sent();
         },
         "server 17 1E 01 1"},
        {"23 buy, refused",
         [] {
             // The refusal goes to the buyer alone. It has FF where the granted type would stand,
             // and it repeats the money, 1234 as D2 04.
             joined(4, 1).money = 1234;
             buy(4, it_ak47, 0, 0, 1);
             return sent();
         },
         "player 4 17 04 FF D2 04 01 1"},
        {"24 drop, asked",
         [] {
             hosting = 0;
             player(1, 1);
             // The two amounts leave in the opposite order to the call: `give` takes 60 and then
             // 20, while the message has 14 00 for the 20 first and then 3C 00 for the 60. The
             // weapon's mode follows as 01.
             Titem::give(1, it_ak47, 60, 20)->mode = 1;
             drop(1, it_ak47, 0, 0, 0, 0, 0, 0, 0, 1);
             return sent();
         },
         "server 18 1E 14 00 3C 00 01 1"},
        {"24 drop from the host",
         [] {
             // The player's position decides the tile in the message: 100 / 32 is 3 in both
             // directions, so both 32-bit fields read 03 00 00 00.
             joined(2, 1, 100, 100);
             Titem::give(2, it_ak47, 60, 20)->mode = 1;
             drop(2, it_ak47, 0, 0, 0, 0, 0, 0, 0, 1);
             return sent();
         },
         "joined 18 02 1E 14 00 3C 00 01 01 00 03 00 00 00 03 00 00 00 32 1"},
        {"33 an item on the ground",
         [] {
             spawnitem(it_ak47, 3, 4, 300, 0);
             return sent();
         },
         "joined 21 1E 2C 01 03 00 04 00 1"},
        {"25 collect",
         [] {
             spawnitem(it_ak47, 3, 4, 300, 0);
             // (112, 144) is the centre of tile (3, 4), where the item lies: 3 * 32 + 16 and 4 *
             // 32 + 16.
             joined(2, 1, 112, 144);
             // Called for its side effect: it forgets the note of the item's spawn, so that the
             // last line returns the collecting alone. In those bytes 1E comes twice, first as the
             // type and then as the 30 loaded rounds, and 5A is the 90 in reserve.
             sent();
             collect(2, 300, 0, 0, 0, 0);
             return sent();
         },
         "joined 19 02 2C 01 1E 1E 00 5A 00 00 1"},
        {"40 an item fades",
         [] {
             spawnitem(it_ak47, 3, 4, 300, 0);
             sent();
             Titem::fadeout(300);
             return sent();
         },
         "joined 28 2C 01 1"},
        {"26 use, asked",
         [] {
             hosting = 0;
             player(1, 1);
             // The arguments show different widths: 150 takes one byte, -5 takes four as FB FF FF
             // FF, and 300 and 7 take two each.
             use(1, 150, -5, 300, 7, 1);
             return sent();
         },
         "server 1A 96 FB FF FF FF 2C 01 07 00 1"},
        {"26 use from the host",
         [] {
             joined(2, 1);
             use(2, 0, 0, 0, 0, 1);
             return sent();
         },
         "joined 1A 02 00 00 00 00 00 00 00 00 00 1"},
        {"27 throw, asked",
         [] {
             hosting = 0;
             Tpl& p = player(1, 1, 176, 176);
             Titem::give(1, it_he, -1, -1);
             p.setweapon(it_he, 0);
             // The message carries the point given in the call, 170 and 180 as AA 00 and B4 00,
             // and not the thrower's own position of 176. The host's form below has the same
             // fields after the player's number.
             fireprojectile(1, it_he, 170, 180, 90.5f, 300, 1);
             return sent();
         },
         "server 1B 33 AA 00 B4 00 00 00 B5 42 2C 01 1"},
        {"27 throw from the host",
         [] {
             Tpl& p = player(1, 1, 176, 176);
             Titem::give(1, it_he, -1, -1);
             p.setweapon(it_he, 0);
             joined(2, 2);
             fireprojectile(1, it_he, 170, 180, 90.5f, 300, 1);
             return sent();
         },
         "player 2 1B 01 33 AA 00 B4 00 00 00 B5 42 2C 01 1"},
        {"56 satchels, asked",
         [] {
             hosting = 0;
             player(1, 1);
             removeplaced(1, it_satchel, 1);
             return sent();
         },
         "server 38 59 1"},
        {"56 satchels set off",
         [] {
             player(3, 1);
             removeplaced(3, it_satchel, 1);
             return sent();
         },
         "joined 38 03 59 1"},
        {"35 an object removed",
         [] {
             namedobjecttypes();
             // The number 513 is 0x0201, so its two bytes differ and a swapped byte order would
             // show: it must read 01 02.
             objectat(513, do_barricade, 3, 3);
             Tdo::kill(513, 0);
             return sent();
         },
         "joined 23 01 02 1"},
        {"37 an object's health",
         [] {
             namedobjecttypes();
             objectat(513, do_barricade, 3, 3);
             Tdo::get(513)->damage(30, 0);
             return sent();
         },
         "joined 25 01 02 2E 0"},
        {"41 a projectile removed",
         [] {
             Tpro::add(-1, it_he, 3);
             Tpro::remove(1, 3);
             return sent();
         },
         "joined 29 01 03 1"},
        {"55 a projectile ended",
         [] {
             // No projectile 9 has been added in this case, and the notice goes out all the same.
             Tpro::kill(9, 3);
             return sent();
         },
         "joined 37 09 03 1"},
        {"52 a projectile on the ground",
         [] {
             // The two coordinates take 16 bits, but the last number takes 32: 70000 leaves in
             // full as 70 11 01 00, where the 16-bit fields of other messages would drop its top.
             Tpro::spawngroundprojectile(3, it_satchel, 7, 500, 600, 70000);
             return sent();
         },
         "joined 34 03 59 07 00 F4 01 58 02 70 11 01 00 1"},
        {"34 build, asked",
         [] {
             hosting = 0;
             build(0, 0, 7, 3, 4, 1, 90.5f, 0, 0, 1);
             return sent();
         },
         "server 22 07 03 00 04 00 01 00 00 B5 42 1"},
        {"34 build from the host",
         [] {
             namedobjecttypes();
             // The builder stands at the centre of tile (3, 3), next to the tile (4, 3) where the
             // object goes. The 54 3D near the end of the message is 15700, the money left of
             // these 16000.
             joined(2, 1, 112, 112).money = 16000;
             Titem::give(2, it_wrench, -1, -1);
             build(2, 0, do_barricade, 4, 3, 0, 90.5f, 0, 0, 1);
             return sent();
         },
         "joined 22 02 01 0A 04 00 03 00 01 00 00 B5 42 54 3D 01 00 1"},
        {"57 flashlight, asked",
         [] {
             cfg::mp_flashlight = {1, 1};
             hosting = 0;
             player(7, 2);
             flashlight(7, 1, 1);
             return sent();
         },
         "server 39 01 1"},
        {"50 portal, asked",
         [] {
             hosting = 0;
             player(1, 1);
             Titem::give(1, it_portalgun, -1, -1);
             // -70000 needs more than 16 bits, and it comes out whole as 90 EE FE FF.
             portalfire(1, 2, -70000, 300, 1);
             return sent();
         },
         "server 32 02 90 EE FE FF 2C 01 00 00 1"},
        {"50 portal from the host",
         [] {
             namedobjecttypes();
             player(1, 1);
             Titem::give(1, it_portalgun, -1, -1);
             portalfire(1, 1, 200, 300, 1);
             return sent();
         },
         "joined 32 01 01 C8 00 00 00 2C 01 00 00 1"},
        {"29 a hostage hurt",
         [] {
             joined(2, 1);
             Thostage* h = Thostage::add(0, 5);
             h->health = 100;
             // The notice goes to player 2, who did the damage, and carries the hostage's number
             // 5, the 90 health left as 5A 00, and the player's number.
             h->damage(2, 10);
             return sent();
         },
         "player 2 1D 05 03 5A 00 02 00 1"},
        {"43 vote, asked",
         [] {
             hosting = 0;
             vote(0, 1, "Bo", 1);
             return sent();
         },
         "server 2B 01 02 42 6F 1"},
        {"235 a menu for everybody",
         [] {
             servermenu(0, "Shop,One,Two", 255, 1);
             return sent();
         },
         "joined EB 00 0C 00 53 68 6F 70 2C 4F 6E 65 2C 54 77 6F FF 1"},
        {"235 a button, asked",
         [] {
             hosting = 0;
             localplayer = &player(3, 1);
             // The call passes player 0, but the message has 03, the number of `localplayer`.
             // Without the line above there would be no such number to send.
             servermenu(0, "Shop", 2, 1);
             return sent();
         },
         "server EB 03 04 00 53 68 6F 70 02 1"},
        {"238 a new name, asked",
         [] {
             hosting = 0;
             player(8, 1);
             // The blanks around the name are gone before it is sent: the length is 3 and the text
             // is "Neo".
             setname(8, " Neo ", 1, 0);
             return sent();
         },
         "server EE 03 4E 65 6F 1"},
        {"238 a new name refused",
         [] {
             // A refusal uses the same id as a new name, with FF in place of the player's number
             // and an empty text. It goes to player 8 alone, while a granted name goes to the
             // joined players.
             joined(8, 1).namechanges = 1;
             setname(8, "Neo", 1, 0);
             return sent();
         },
         "player 8 EE FF 00 1"},
        {"48 an effect",
         [] {
             // The effect has three lengths. This one ends after four 32-bit numbers; the next
             // adds three colour bytes, and the one with a text adds the colour, a length byte and
             // the text. No separate field announces which form follows, so reader and writer have
             // to agree on it.
             fx(1, 10, 20, 3, -4, 0, 0, 0, "");
             return sent();
         },
         "joined 30 01 0A 00 00 00 14 00 00 00 03 00 00 00 FC FF FF FF 1"},
        {"48 an effect in colour",
         [] {
             fx(100, 40, 50, 6, 7, 255, 128, 1, "");
             return sent();
         },
         "joined 30 64 28 00 00 00 32 00 00 00 06 00 00 00 07 00 00 00 FF 80 01 1"},
        {"48 an effect with a text",
         [] {
             fx(200, 40, 50, 6, 7, 1, 2, 3, "Hi");
             return sent();
         },
         "joined 30 C8 28 00 00 00 32 00 00 00 06 00 00 00 07 00 00 00 01 02 03 02 48 69 1"},
        {"39 respawn, asked", [] { return hexbytes(msgs::write(msgs::respawnrequestask{})); }, "27"},
        {"18 nothing", [] { return hexbytes(msgs::write(msgs::ignore{})); }, "12"},
        {"44 run by",
         [] {
             return hexbytes(msgs::write(msgs::moverun{3, 130, 120}));
         },
         "2C 03 82 78"},
        {"45 walk by, asked",
         [] {
             return hexbytes(msgs::write(msgs::movewalkask{129, 127}));
         },
         "2D 81 7F"},
        {"46 run by and turn",
         [] {
             // The direction is an unsigned 16-bit number: 40000 is 40 9C, more than a signed
             // field could hold.
             return hexbytes(msgs::write(msgs::moverundir{4, 0, 255, 40000}));
         },
         "2E 04 00 FF 40 9C"},
        {"47 walk by and turn, asked",
         [] {
             return hexbytes(msgs::write(msgs::movewalkdirask{128, 128, 32768}));
         },
         "2F 80 80 00 80"},
    };
    expectbytes(cases);
}

// The network's own notices between a server and its players, each form
// written by its sender; the console line, which no sender of this program
// writes, and the pings, whose writers are the handlers' echoes, from their
// declarations.
TEST_F(GoldenWire, TheServerNoticesStayTheSame) {
    const goldencase cases[] = {
        {"237 a setting's text",
         [] {
             cfg::sv_name = {"Yard", "Yard"};
             // The setting's number comes first and the form of the value depends on it: setting 1
             // is a text with its length, while setting 4 below is a 32-bit number, 300 as 2C 01
             // 00 00.
             hostserversettings(1);
             return sent();
         },
         "joined ED 01 04 59 61 72 64 1"},
        {"237 a setting's number",
         [] {
             cfg::mp_roundtime = {300, 300};
             hostserversettings(4);
             return sent();
         },
         "joined ED 04 2C 01 00 00 1"},
        {"239 the map changes",
         [] {
             // The name of the next map isn't in the message; the notice is just the stage 01, and
             // the client's confirmation is 02.
             hostchangemap("de_next");
             return sent();
         },
         "joined EF 01 1"},
        {"239 the change confirmed",
         [] {
             hosting = 0;
             clientchangemap();
             return sent();
         },
         "server EF 02 1"},
        {"243 a console line", [] { return hexbytes(msgs::write(msgs::netcon{"line"})); },
         "F3 04 00 6C 69 6E 65"},
        {"248 a player joins",
         [] {
             joined(2, 1);
             playernotice(5, "Neo", "logo.bmp");
             return sent();
         },
         "player 2 F8 05 03 4E 65 6F 08 6C 6F 67 6F 2E 62 6D 70 1"},
        {"249 a ping", [] { return hexbytes(msgs::write(msgs::ping{-123456})); }, "F9 C0 1D FE FF"},
        {"250 a browser's ping", [] { return hexbytes(msgs::write(msgs::serverlistping{70000})); },
         "FA 70 11 01 00"},
        {"236 a password, asked",
         [] {
             hosting = 0;
             gamestate = gs_game;
             serverip = sock::loopback;
             rcon_password = "pw";
             // The password leaves scrambled, its two letters as C2 DA after their length. The
             // command message further down begins with the same three bytes, then has the length
             // of the command in 16 bits and its scrambled text.
             rconlogin();
             return sent();
         },
         "server EC 02 C2 DA 1"},
        {"236 the password checked",
         [] {
             cfg::sv_rcon = {"pw", "pw"};
             joinedplayer(2);
             deliverfrom(2, msgs::write(msgs::rconcheckask{"pw"}));
             return sent();
         },
         "player 2 EC 02 70 77 00 1"},
        {"241 a command, asked",
         [] {
             hosting = 0;
             gamestate = gs_game;
             rcon_password = "pw";
             cmd_rcon("status");
             return sent();
         },
         "server F1 02 C2 DA 06 00 D6 C1 C5 97 AB E5 1"},
        {"253 a player leaves",
         [] {
             joined(2, 1);
             joined(3, 1);
             // Two sends come from one leaving: the notice with the player's number, the reason 16
             // as 10 and the text, and then a process message. When a client tells its own
             // leaving, the number is missing.
             playerleave(3, 16, 1, "bye");
             return sent();
         },
         "joined FD 03 10 03 62 79 65 1 | joined F0 00 14 01 00 33 1"},
        {"253 leaving, told",
         [] {
             hosting = 0;
             player(3, 1);
             playerleave(3, 17, 1, "far");
             return sent();
         },
         "server FD 11 03 66 61 72 1"},
    };
    expectbytes(cases);
}

// The HUD texts, the tweens, the ping list and the client data, each form
// written by its sender.
TEST_F(GoldenWire, TheHudTweenPingAndClientDataMessagesStayTheSame) {
    const goldencase cases[] = {
        {"234 a HUD text for one player",
         [] {
             joined(2, 1);
             joined(3, 1);
             // Two players are joined, but the text is for player 3, so a single note is expected.
             // The last argument is cut to one byte: 257 arrives as 01.
             command("hudtxt2 3 5 \"Hi\" 320 -7 257");
             return sent();
         },
         "player 3 EA 05 02 00 48 69 40 01 00 00 F9 FF FF FF 01 1"},
        {"234 a HUD text for everybody",
         [] {
             joined(2, 1);
             command("hudtxt 49 \"\" 0 70000 0");
             return sent();
         },
         "player 2 EA 31 00 00 00 00 00 00 70 11 01 00 00 1"},
        {"54 a HUD text's colour fades",
         [] {
             // A HUD text is named by its negated number: text 5 is FB FF FF FF, which is -5. The
             // image tweens below use the same message with a positive number, so the sign tells
             // the two apart. The colour 259 is cut to one byte, 03.
             command("hudtxtcolorfade 0 5 1000 1 2 259");
             return sentwith(54);
         },
         "joined 36 05 FB FF FF FF E8 03 00 00 01 02 03 1"},
        {"54 a HUD text's alpha fades",
         [] {
             command("hudtxtalphafade 0 5 250 0.5");
             return sentwith(54);
         },
         "joined 36 04 FB FF FF FF FA 00 00 00 00 00 00 3F 1"},
        {"54 a HUD text moves",
         [] {
             // The duration 100 is a whole number, 64 00 00 00, but the target is two floats: -20
             // is 00 00 A0 C1. This is form 00; the image's move with a rotation is form 01 and
             // has a third float.
             command("hudtxtmove 0 5 100 -20 99999");
             return sentwith(54);
         },
         "joined 36 00 FB FF FF FF 64 00 00 00 00 00 A0 C1 80 4F C3 47 1"},
        {"54 an image moves and turns",
         [] {
             // The scripts have to be running before `luastring` can call a tween function, and
             // the image has to exist first because its number is written into the script line.
             hostscripts();
             const int id = spawnimage("<tile:1>", 0, 64, 96, 0, 0);
             sent();
             luastring("tween_move(" + std::to_string(id) + ", 1000, 100, 200, 90)", 0, 0);
             return sentwith(54);
         },
         "joined 36 01 01 00 00 00 E8 03 00 00 00 00 C8 42 00 00 48 43 00 00 B4 42 1"},
        {"54 an image turns",
         [] {
             hostscripts();
             const int id = spawnimage("<tile:1>", 0, 64, 96, 0, 0);
             sent();
             luastring("tween_rotate(" + std::to_string(id) + ", 500, 180)", 0, 0);
             return sentwith(54);
         },
         "joined 36 02 01 00 00 00 F4 01 00 00 00 00 34 43 1"},
        {"54 an image turns for ever",
         [] {
             hostscripts();
             const int id = spawnimage("<tile:1>", 0, 64, 96, 0, 0);
             sent();
             // An endless rotation has no duration, so the speed of -5 as a float follows the
             // image's number directly.
             luastring("tween_rotateconstantly(" + std::to_string(id) + ", -5)", 0, 0);
             return sentwith(54);
         },
         "joined 36 03 01 00 00 00 00 00 A0 C0 1"},
        {"54 an image scales",
         [] {
             hostscripts();
             const int id = spawnimage("<tile:1>", 0, 64, 96, 0, 0);
             sent();
             luastring("tween_scale(" + std::to_string(id) + ", 300, 4, -1)", 0, 0);
             return sentwith(54);
         },
         "joined 36 06 01 00 00 00 2C 01 00 00 00 00 80 40 00 00 80 BF 1"},
        {"247 the ping list",
         [] {
             // Five joined or local players give four entries. The ping 80 is 50 00, the bot's is
             // FE FF, 90000 is held down to 65500 as DC FF, and the local player's is FF FF; the
             // special values thus lie above the highest real ping. Player 4, joined with team 0,
             // has no entry.
             joined(2, 1).ping = 80;
             joined(3, 2).bot = 1;
             joined(4, 0);
             joined(5, 2).ping = 90000;
             localplayer = &player(6, 1);
             // Without a socket the case fails with a readable text. The explicit std::string is
             // needed because both returns of the lambda must have the same type.
             if (udpopen() != 1) return std::string("no socket");
             // Three second ticks are played, yet one list is expected, so a list that left on
             // each tick would fail the case. The tick is set back to 0 after each pass, as it
             // would otherwise stay raised.
             for (int i = 0; i < 3; ++i) {
                 secondtick = 1;
                 netgame(1);
                 secondtick = 0;
             }
             return sentwith(247);
         },
         "joined F7 04 02 50 00 03 FE FF 05 DC FF 06 FF FF 0"},
        {"53 a client's data asked",
         [] {
             hostscripts();
             joined(2, 1);
             luastring("reqcld(2, 1)", 0, 0);
             // This message is read from the player's connection and not from the notes of the
             // sends, so there is no addressee and no reliable flag in the result.
             return hexbytes(received(*Tpl::get(2)));
         },
         "35 01"},
        {"53 the mouse answered",
         [] {
             auto server = asclient();
             mousex = 300;
             mousey = -2;
             // The handler of the server's question is what writes the answer, so the question is
             // delivered to reach it. The mouse is sent in 16 bits, -2 as FE FF, and the view in
             // the next case in 32.
             deliver(msgs::write(msgs::clientdata{0}), server);
             return sent();
         },
         "server 35 00 2C 01 FE FF 1"},
        {"53 the view answered",
         [] {
             auto server = asclient();
             viewx = -70000;
             viewy = 40;
             deliver(msgs::write(msgs::clientdata{1}), server);
             return sent();
         },
         "server 35 01 90 EE FE FF 28 00 00 00 1"},
    };
    expectbytes(cases);
}

// The spawns, the round start, the objects' spawns and states, the script
// images and the sprays, each form written by its sender.
TEST_F(GoldenWire, TheSpawnRoundObjectImageAndSprayMessagesStayTheSame) {
    const goldencase cases[] = {
        {"21 a spawn",
         [] {
             Tpl& p = joined(2, 1, 96, 128);
             p.health = 0;
             p.money = 1234;
             cfg::mp_startmoney = {800, 800};
             spawnplayer(2, nullptr, 1, 96, 128);
             return sentwith(21);
         },
         "joined 15 02 60 00 80 00 02 00 D0 07 02 02 32 1"},
        {"22 the round start",
         [] {
             Tpl& a = joined(2, 1, 160, 192);
             a.rot = 90;
             // The armour is held to one byte by a limit and not by cutting: 300 leaves as FF,
             // where its low byte would be 2C.
             a.armor = 300;
             Tpl& b = joined(3, 2, 64, 64);
             b.money = 70000;
             player(4, 0);
             // Each joined player gets a message of its own because the end differs: 02 02 32 for
             // player 2 and 02 01 32 for player 3, who is in the other team. The part before it is
             // the same for both and lists two players; player 4 of team 0 isn't among them.
             startround(nullptr);
             return sentwith(22);
         },
         "player 2 16 00 02 02 A0 00 C0 00 00 00 B4 42 02 FF 00 03 40 00 40 00 00 00 00 00 01 00 00 00 00 02 02 32 1 | player 3 16 00 02 02 A0 00 C0 00 00 00 B4 42 02 FF 00 03 40 00 40 00 00 00 00 00 01 00 00 00 00 02 01 32 1"},
        {"49 an object spawned",
         [] {
             namedobjecttypes();
             Tpl& p = joined(2, 1);
             Tdo::spawn(60, do_barricade, 96, 128, -90.5f, 1, 2, 3, 1);
             return hexbytes(received(p));
         },
         "31 3C 00 01 60 00 80 00 00 00 B5 C2 01 02 03"},
        {"36 an object's team",
         [] {
             namedobjecttypes();
             objectat(513, do_barricade, 3, 3, 2);
             Tdo::getdata(513, dodata_team, nullptr, 1);
             return sent();
         },
         "joined 24 01 02 08 02 1"},
        {"36 an object set off",
         [] {
             namedobjecttypes();
             objectat(514, do_barbedwire, 3, 3, 1);
             Tdo::get(514)->getdata(dodata_activate);
             return sent();
         },
         "joined 24 02 02 05 0"},
        {"51 an image's life",
         [] {
             namedobjecttypes();
             const int id = spawnimage("<tile:1>", 0, 64.5f, -96, 2, 7);
             // One image passes through the seven forms of message 51 in turn, 00 for the spawn to
             // 06 for the removal. Values outside their range show how the fields are kept: the
             // colour 256 is cut to 00, and the blend mode 9 leaves as 03.
             setimagecolor(id, 1, 256, 3);
             setimagealpha(id, 0.25f);
             setimageblend(id, 9);
             setimagescale(id, 2, -3);
             setimagepos(id, 10, 20, 45);
             removeimage(id);
             return sent();
         },
         "joined 33 00 08 3C 74 69 6C 65 3A 31 3E 01 00 00 00 81 42 00 00 C0 C2 02 07 1 | joined 33 01 01 00 01 00 03 1 | joined 33 02 01 00 00 00 80 3E 1 | joined 33 03 01 00 03 1 | joined 33 04 01 00 00 00 00 40 00 00 40 C0 1 | joined 33 05 01 00 00 00 20 41 00 00 A0 41 00 00 34 42 1 | joined 33 06 01 00 1"},
        {"28 a spray, asked",
         [] {
             hosting = 0;
             // The spray is placed at the corner of the player's tile: 100 gives 96, which is 60
             // 00, and 140 gives 128, which is 80 00.
             Tpl& p = player(1, 1, 100, 140);
             p.spraycol = 5;
             spray(1, 0, 0, 0, 1);
             return sent();
         },
         "server 1C 00 60 00 80 00 05 1"},
        {"28 a spray from the host",
         [] {
             Tpl& p = player(3, 2, 100, 140);
             // The colour 9 is sent as 07, so the host limits it, while the client's 5 above is
             // passed on unchanged.
             p.spraycol = 9;
             spray(3, 0, 0, 0, 1);
             return sent();
         },
         "joined 1C 03 00 60 00 80 00 07 1"},
        {"28 a logo passed on",
         [] {
             Tpl& from = player(3, 1);
             // The length 15 00 is 21: four bytes with the unpacked size 1024, 00 04 00 00, and a
             // zlib stream of 17. The expected text therefore also depends on how `compressbytes`
             // packs its input, and another compression level or library could change it.
             from.spraybank = compressbytes(std::string(1024, 'x'));
             Tpl& to = joined(2, 1);
             Ttrans_spray::add(2, 3);
             Ttrans_spray::send();
             return hexbytes(received(to));
         },
         "1C 03 02 15 00 00 04 00 00 78 9C AB A8 18 05 A3 60 14 8C 54 00 00 2C 4F E0 10"},
        {"28 a logo, sent",
         [] {
             auto server = asclient();
             localplayer = &player(1, 1);
             localplayer->spraybank = "logo";
             Ttrans_spray::clientsend();
             return hexbytes(takequeued(server));
         },
         "1C 02 04 00 6C 6F 67 6F"},
    };
    expectbytes(cases);
}

// An NPC of the kind at the centre of tile (tx, ty).
Tdo& npcat(int id, int kind, int tx, int ty) {
    Tdo& o = objectat(id, do_npc, tx, ty);
    // For an NPC the `player` field holds its kind and no player's number. Both pairs of
    // coordinates get the same point, so the NPC starts at rest in the middle of its tile: tile 5
    // gives 5 * 32 + 16 = 176.
    o.player = kind;
    o.x = o.m_x = float(tx * 32 + 16);
    o.y = o.m_y = float(ty * 32 + 16);
    return o;
}

TEST_F(GoldenWire, TheObjectStateMessagesStayTheSame) {
    const goldencase cases[] = {
        {"36 a turret's target",
         [] {
             namedobjecttypes();
             Tdo& t = objectat(300, do_turret, 5, 5, 1);
             player(7, 2, 5 * 32 + 16 + 64, 5 * 32 + 16);
             // The timer is set to run out at once and the clock is moved on by a second, so it is
             // certainly over when the turret is updated. The enemy of the other team stands 64
             // pixels, two tiles, to the right.
             t.t1 = Ttimer::set(0);
             clockms += 1000;
             updateturret(t, 0);
             return sentwith(36);
         },
         "joined 24 2C 01 00 07 1"},
        {"36 a site completed",
         [] {
             initdotypes();
             Tdo& site = objectat(300, do_site, 2, 2, 1, do_turret);
             site.t1 = Ttimer::set(0);
             // The end of the building is noticed while the ground objects are drawn, so the
             // drawing is what this case has to call to get the message.
             Tdo::draw_ground();
             return sentwith(36);
         },
         "joined 24 2C 01 01 1"},
        {"36 an upgrade",
         [] {
             namedobjecttypes();
             Tdo& t = objectat(301, do_turret, 5, 5, 1);
             // The turret is left one point short, so the next step of work completes the upgrade.
             // Without this the call would only add to the points. The 04 in the message is
             // `dodata_upgrade`.
             t.upgrade = dotype(do_turret).upgradepoints - 1;
             t.doupgrade(2);
             return sentwith(36);
         },
         "joined 24 2D 01 04 0B 1"},
        {"36 an NPC's steps",
         [] {
             Tdo& n = npcat(302, npc_zombie, 5, 5);
             // From (176, 176) towards (276, 76) the first step is one tile to the right and up:
             // 208 is D0 00 and 144 is 90 00. The direction is a signed whole number of degrees,
             // 45 as 2D 00 here and -45 as D3 FF for the NPC that goes left.
             npcgoto(n, 276, 76);
             Tdo& m = npcat(303, npc_zombie, 5, 5);
             npcgoto(m, 76, 76);
             return sentwith(36);
         },
         "joined 24 2E 01 07 D0 00 90 00 2D 00 1 | joined 24 2F 01 07 90 00 90 00 D3 FF 1"},
        {"36 an NPC's attack",
         [] {
             player(2, 1, 5 * 32 + 16, 6 * 32 + 16);
             Tdo& n = npcat(304, npc_soldier, 5, 5);
             npcattack(n, 2, 1);
             return sentwith(36);
         },
         "joined 24 30 01 09 02 01 1"},
    };
    expectbytes(cases);
}

// ---- The server information's questions and answers ----------------------------

// The bytes queued on the connection to 127.0.0.1:port, packet after packet,
// a system message at a packet's front included, and then forgotten.
std::string queuedfor(uint16_t port) {
    return hexbytes(takequeued(Tudp_con::Get(sock::loopback, port, 1)));
}

// The browser's, the LAN search's and the information window's questions as
// their senders write them on a socket of the in-memory network (the session
// reset before a question is the clock / 100), and each kind of answer.
TEST_F(GoldenWire, TheServerInformationQuestionsAndAnswersStayTheSame) {
    memnet net{1};
    // Called inside a case, after the fixture is renewed. The fixed clock makes the bytes
    // repeatable: 700000 / 100 is 7000, the 58 1B of the session reset, and the ping holds 700000
    // itself as 60 AE 0A 00.
    const auto socket = [&net] {
        sys::test_setclock(700000);
        clockms = 700000;
        udpstream = net.link(sock::loopback, 40500);
    };
    const goldencase cases[] = {
        {"251 the LAN search's question",
         [&] {
             socket();
             test_lantarget(sock::loopback, 42000);
             secondtick = 1;
             lanbroadcast();
             return queuedfor(42000);
         },
         "03 58 1B FB 02 78 00"},
        {"250 and 251 a browser's questions",
         [&] {
             socket();
             std::string sent;
             net.onsend([&sent](uint32_t, uint16_t, const std::string& d) { sent += hexbytes(d) + " | "; });
             // The last ping lies 3001 milliseconds back, so the entry is due to be asked again.
             Tsv::add(sock::loopback, 42000, serverlist.lists[sl_online], 1)->pingt = clockms - 3001;
             svlrequests(serverlist.lists[sl_online]);
             // The callback holds a reference to the local string, so it has to be taken off
             // before the lambda ends; a later send would otherwise write to a string that is
             // gone.
             net.onsend(nullptr);
             // The two questions are found in different places: the ping has already left through
             // the callback, while the information question is still queued on the connection.
             return sent + queuedfor(42000);
         },
         // The ping leaves at once in a packet of its own (id 1).
         "01 00 FA 60 AE 0A 00 | 03 58 1B FB 01 78 00"},
        {"251 the information window's question",
         [&] {
             socket();
             serverinfowin = Tgui_win::Create("", 0, 0, 100, 100);
             // The window is made visible and given its text box before the refresh, which asks
             // for the players in detail, kind 05. Unlike the two questions above, this one has
             // neither a session reset nor a build number.
             serverinfowin->visible = 1;
             serverinfoplayers = Tgui_tb::Create(serverinfowin.get(), 0, 0, 50, 50);
             infoip = sock::loopback;
             infoport = 42000;
             secondtick = 1;
             refreshbrowser();
             return queuedfor(42000);
         },
         "FB 05"},
        {"251 a LAN server's information",
         [] {
             serverwithtwo();
             return askinfo(infoquestion(msgs::info_lan, 120));
         },
         "FB 02 35 04 59 61 72 64 07 64 65 5F 79 61 72 64 02 0C 03 01"},
        {"251 information without a game mode, for another build",
         [] {
             serverwithtwo();
             // The game mode's byte disappears: the end is 02 0C 01 instead of 02 0C 03 01.
             // Together with the build 119 in the question this also takes two flags away, 35
             // becoming 05.
             cfg::sv_gamemode[1] = 0;
             return askinfo(infoquestion(msgs::info_browser, 119));
         },
         "FB 01 05 04 59 61 72 64 07 64 65 5F 79 61 72 64 02 0C 01"},
        {"251 information with every flag",
         [] {
             serverwithtwo();
             cfg::sv_vorxonly[1] = 1;
             cfg::sv_friendlyfire[1] = 1;
             hostscripts();
             // The hook needs the scripts started on the line above. With the two settings it adds
             // the flags that the plain server lacks, so 35 becomes 7F.
             watchhook("say");
             return askinfo(infoquestion(msgs::info_browser, 120));
         },
         "FB 01 7F 04 59 61 72 64 07 64 65 5F 79 61 72 64 02 0C 03 01"},
        {"251 the additional information",
         [] {
             serverwithtwo();
             return askinfo(infoquestion(msgs::info_additional));
         },
         "FB 03"},
    };
    expectbytes(cases);
}

// ---- The join handshake (252) and the object data (38) ----------------------

// The packets queued on a connection, each as hexadecimal, " | " between
// them, then forgotten.
std::string packetsof(const std::shared_ptr<Tudp_con>& con) {
    std::string out;
    // The queue is read in place to keep the borders between packets, which `takequeued` would
    // lose, and is emptied afterwards by that call.
    for (const auto& p : con->out) {
        if (!out.empty()) out += " | ";
        out += hexbytes(p->d);
    }
    takequeued(con);
    return out;
}

// A join attempt of Neo's with the version text as given, build 120, no
// password, user id or logo.
std::string goldenattempt(const std::string& version) {
    return joinstep(msgs::joinstep_attempt, msgs::joinattempt{"Neo", "", version, 120, 0, ""});
}

// The connection of a joining client at 127.0.0.1:45000.
std::shared_ptr<Tudp_con> joiningcon() {
    return strangercon(45000);
}

// The hexadecimal of n bytes of the value, each followed by a blank.
std::string hexrun(int value, int n) {
    std::string out;
    // The blank after each byte lets a run be joined straight to the text that follows it in an
    // expected string.
    for (int i = 0; i < n; ++i) out += hexbytes(std::string(1, char(value))) + " ";
    return out;
}

// A host of de_test (joinhost) that admitted the joining client as player 3,
// with what that sent forgotten.
std::shared_ptr<Tudp_con> admittedjoiner() {
    joinhost();
    cfg::sv_checkvorxlogin = 0;
    cfg::sv_vorxonly[1] = 0;
    auto con = joiningcon();
    // The attempt and its mode travel in one packet. The version has to be scrambled with its key
    // to be accepted; an attempt with a plain "v" is answered with the refusal 05 in the handshake
    // test.
    deliver(goldenattempt(scramble("b 0.1.2.0", scramblekey_version, 0)) + msgs::write(msgs::attemptmode{0}),
            con);
    // The acceptance and the notes of the join are dropped here, so a case that starts from an
    // admitted player sees just what its own step sends.
    takequeued(con);
    calllog::lines.clear();
    return con;
}

// A step-50 message with its fields after the step byte, handed to the
// transfers as a packet from `from`.
void transferfrom(const std::string& message, const std::shared_ptr<Tudp_con>& from) {
    auto p = Tudp_p::Create();
    p->append(message);
    // The handler takes its packet and sender from these globals, so both are set before the call.
    // Reading starts at 2, behind the message id FC and the step 32, where the dispatcher would
    // have left it.
    udppacket = p;
    udppacketcon = from;
    p->readpos = 2;
    transfermsg();
}

// The menu's client against a stand-in server over an in-memory network:
// what the client sent at each step of the join, as the server heard it.
struct menuclient {
    // The network is declared before the server because members are built in that order and the
    // server is given a reference to it.
    memnet net{7};
    standinserver server{net, sock::loopback, 36963};

    menuclient() {
        hosting = 0;
        gamestate = gs_menu;
        cfg::name = "Ann";
        cfg::spraylogo = "";
        cfg::download = 4;
        joinmode = 0;
        udpstream = net.link(sock::loopback, 40500);
        serverip = sock::loopback;
        serverport = 36963;
    }
    // This runs before the members are destroyed, so the process is reset while the network its
    // socket came from still exists.
    ~menuclient() { resetprocess(); }

    // Reading the messages also forgets them. The cases use this to drop the opening hello before
    // they look at the next step.
    std::string heard() {
        std::string out;
        for (const std::string& m : server.heard()) {
            if (!out.empty()) out += " | ";
            out += hexbytes(m);
        }
        return out;
    }
    std::string answer(const std::string& message) {
        server.send(message);
        // The order carries one exchange through: the server's message is queued, the menu's
        // network step handles it, the update sends what the client wrote in reply, and only then
        // is it read on the server's side.
        netmenu(0);
        udpupdate();
        return heard();
    }
};

// The join handshake in every step either side sends, each written by its
// sender, and the object data that nothing sends as its handler accepts it.
TEST_F(GoldenWire, TheJoinHandshakeAndTheObjectDataStayTheSame) {
    const goldencase cases[] = {
        {"252 0 the join asked",
         [] {
             menuclient c;
             connect(0);
             udpupdate();
             return c.heard();
         },
         "FC 00"},
        {"252 0 the server ready",
         [] {
             joinhost();
             auto con = joiningcon();
             deliver(joinstep(msgs::joinstep_hello), con);
             return packetsof(con);
         },
         "FC 00"},
        {"252 1 the attempt",
         [] {
             menuclient c;
             cfg::name = "Neo";
             // The values set here replace those of the constructor and have to be in place before
             // the server's answer makes the client write the attempt. The two letters of the
             // password are DA C7 here and C2 DA in the remote console's messages, so the two
             // scramblings aren't interchangeable. After the version come the build 120 as 78 00,
             // the user id 77, the logo's name and the join mode.
             joinpassword = "pw";
             vorxuserid = 77;
             cfg::spraylogo = "wings.png";
             joinmode = 2;
             connect(0);
             udpupdate();
             c.heard();
             return c.answer(joinwire::ready());
         },
         "FC 01 03 4E 65 6F 02 DA C7 09 D8 53 82 52 9A 7D A0 63 A8 78 00 4D 00 00 00 09 77 69 6E 67 73 2E 70 "
         "6E 67 02"},
        {"252 2 accepted, the answer",
         [] {
             joinhost();
             auto con = joiningcon();
             deliver(goldenattempt(scramble("b 0.1.2.0", scramblekey_version, 0)), con);
             return packetsof(con);
         },
         "FC 02 00 03 07 64 65 5F 74 65 73 74"},
        {"252 2 refused, banned",
         [] {
             joinhost();
             // The ban matches by name, and its reason is sent along as a text of 8 bytes after
             // the code 04. The refusal for the version is the code 05 alone.
             Tban::add(1, "Neo", 0, "cheating");
             auto con = joiningcon();
             deliver(goldenattempt(scramble("b 0.1.2.0", scramblekey_version, 0)), con);
             return packetsof(con);
         },
         "FC 02 04 08 63 68 65 61 74 69 6E 67"},
        {"252 2 refused, the version",
         [] {
             joinhost();
             auto con = joiningcon();
             deliver(goldenattempt("v"), con);
             return packetsof(con);
         },
         "FC 02 05"},
        {"252 3 the map check and 5 the map loaded",
         [] {
             menuclient c;
             connect(0);
             udpupdate();
             c.heard();
             c.answer(joinwire::ready());
             // The answer is kept in a variable because the operands of + may be evaluated in
             // either order, and the map check has to be sent before the decision is delivered.
             // The client has no such map, so its check text is empty.
             const std::string check = c.answer(joinwire::accepted(3, "dm_golden"));
             return check + " / " + c.answer(joinwire::decision(0));
         },
         "FC 03 00 04 / FC 05 00"},
        {"252 4 the map decision",
         [] {
             auto con = admittedjoiner();
             deliver(joinstep(msgs::joinstep_mapcheck, msgs::joinmapcheck{"99|1", 6}), con);
             return packetsof(con);
         },
         "FC 04 0B"},
        {"252 6 the settings and 7 the join data",
         [] {
             auto con = admittedjoiner();
             namedobjecttypes();
             servername = "Yard";
             tscore = 3;
             ctscore = 2;
             cfg::mp_roundtime[1] = 5;
             cfg::mp_freezetime[1] = 3;
             cfg::mp_c4timer[1] = 35;
             cfg::mp_supply_items[1] = "AB";
             cfg::mp_buymenu[1] = "1,2";
             cfg::mp_hud[1] = 255;
             cfg::sv_spraytransfer[1] = 0;
             // From here one thing of each kind is put on the map, so that the join data has an
             // entry for it. The hostage, for example, comes back as 05 5A 00 00 50 00 70 00:
             // number 5, health 90, at (80, 112).
             Thostage* h = Thostage::add(0, 5);
             h->health = 90;
             h->x = 80;
             h->y = 112;
             Titem::add(-1, 30, 2, 3);
             Tee& e = triggerlist.make();
             e.x = 4;
             e.y = 5;
             e.event = 1;
             objectat(513, do_barricade, 3, 3, 2).rot = 90;
             // The image appears twice in the join data: in list 5 among the objects, with 64.5
             // cut to 64, and in list 7 with its path, colour and scale.
             spawnimage("<tile:1>", 0, 64.5f, -96, 2, 3);
             Tpro::addground(9, it_smokegrenade, 2, 96, 100);
             // This one message brings the settings and the whole join data. The lists go out in
             // the order 1 to 8, each ended by an empty one with the count 00, and list 8 has no
             // entries here. The last packet, C8 with the text "ACK", closes the data.
             deliver(joinstep(msgs::joinstep_loaded, msgs::joinloaded{"de_test"}), con);
             return packetsof(con);
         },
         "FC 06 00 07 64 65 5F 74 65 73 74 04 59 61 72 64 03 00 02 00 05 03 23 A0 86 01 00 00 00 08 00 00 "
         "00 00 00 00 02 41 42 03 31 2C 32 FF 00 03 41 43 4B | "
         "FC 07 01 03 01 04 96 A3 E0 C2 00 01 00 00 E8 03 00 00 30 00 00 00 30 00 00 00 00 00 64 00 00 00 "
         "00 02 08 9E A0 CE C7 99 DF 6E 66 00 01 00 00 E8 03 00 00 30 00 00 00 30 00 00 00 00 00 64 00 00 "
         "00 00 03 03 9C 99 DC 00 00 00 00 E8 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 | "
         "FC 07 01 00 | "
         "FC 07 02 01 05 5A 00 00 50 00 70 00 | "
         "FC 07 02 00 | "
         "FC 07 03 01 01 00 1E 02 00 03 00 00 00 00 00 | "
         "FC 07 03 00 | "
         "FC 07 04 01 04 00 05 00 01 | "
         "FC 07 04 00 | "
         "FC 07 05 02 01 02 01 42 00 60 00 60 00 00 02 00 00 B4 42 01 00 28 64 02 40 00 A0 FF 03 00 00 00 "
         "00 00 | "
         "FC 07 05 00 | "
         "FC 07 06 01 09 35 02 60 00 64 00 | "
         "FC 07 06 00 | "
         "FC 07 07 01 01 00 08 3C 74 69 6C 65 3A 31 3E FF FF FF 00 00 80 3F 00 00 80 3F 00 00 80 3F 00 | "
         "FC 07 07 00 | "
         "FC 07 08 00 | "
         "FC 07 C8 03 41 43 4B"},
        {"252 6 the map refused",
         [] {
             auto con = admittedjoiner();
             deliver(joinstep(msgs::joinstep_loaded, msgs::joinloaded{"de_other"}), con);
             return packetsof(con);
         },
         "FC 06 15"},
        {"252 50 the offer, the files and the answer",
         [] {
             auto con = admittedjoiner();
             Tpl& p = *Tpl::get(3);
             p.transfersetting = 1;
             udp_partsize = 0;
             cfg::sv_maptransfer[1] = 1;
             cfg::transfer_speed = 10;
             // With a part size of 0 set above, the parts come out at 950 bytes, so the 2000 bytes
             // of the map need three: 950, 950 and 100. The first is step 05 and also gives the
             // total, D0 07 00 00; the middle one is 06 and the last is 07.
             mapbank = bytebank(2000, 1);
             txtbank = bytebank(3, 2);
             // Set by hand since no packet is being handled at this point, and the offer has to go
             // to this connection.
             udppacketcon = con;
             starttransfer(1);
             const std::string offer = packetsof(con);
             transferfrom(joinstep(msgs::joinstep_transfer, msgs::transfer{msgs::transfer_request},
                                   msgs::transfernames{1}, msgs::transfername{"maps/de_test.map"}),
                          con);
             // An empty list of names ends the request, as it ends the offer. The text file was
             // offered too but isn't asked for, so just the map is sent.
             transferfrom(joinstep(msgs::joinstep_transfer, msgs::transfer{msgs::transfer_request},
                                   msgs::transfernames{0}),
                          con);
             std::string files;
             // The sending is paced by the clock, so each round moves it on by 100 milliseconds.
             // The loop ends when no transfer is left, and the limit of ten rounds keeps a stuck
             // transfer from hanging the test. The acceptance that follows the files is collected
             // as well.
             for (int i = 0; i < 10 && !translist.empty(); ++i) {
                 clockms += 100;
                 transferpump();
                 const std::string sent = packetsof(con);
                 if (!sent.empty()) files += (files.empty() ? "" : " | ") + sent;
             }
             return offer + " / " + files;
         },
         "FC 32 01 02 00 10 6D 61 70 73 2F 64 65 5F 74 65 73 74 2E 74 78 74 10 6D 61 70 73 2F 64 65 5F 74 65 "
         "73 74 2E "
         "6D 61 70 | FC 32 01 00 00 / FC 32 05 10 6D 61 70 73 2F 64 65 5F 74 65 73 74 2E 6D 61 70 D0 07 00 "
         "00 B6 03 00 00 " +
             hexrun(1, 950) + "| FC 32 06 10 6D 61 70 73 2F 64 65 5F 74 65 73 74 2E 6D 61 70 B6 03 00 00 " +
             hexrun(1, 950) + "| FC 32 07 10 6D 61 70 73 2F 64 65 5F 74 65 73 74 2E 6D 61 70 64 00 00 00 " +
             hexrun(1, 100) + "| FC 02 00 03 07 64 65 5F 74 65 73 74"},
        {"252 50 the request and 51 the downloads done",
         [] {
             auto server = asclient();
             cfg::download = 1;
             joinstate.mapname = "dm_golden";
             transferfrom(joinstep(msgs::joinstep_transfer, msgs::transfer{msgs::transfer_offer},
                                   msgs::transfernames{1}, msgs::transfername{"gfx/golden_wire.png"}),
                          server);
             transferfrom(joinstep(msgs::joinstep_transfer, msgs::transfer{msgs::transfer_offer},
                                   msgs::transfernames{0}),
                          server);
             // Stored first for the same reason as the map check: the request has to be taken from
             // the queue before the end of the downloads is written to it.
             const std::string request = packetsof(server);
             senddownloadsdone(3);
             return request + " / " + packetsof(server);
         },
         "FC 32 02 01 00 13 67 66 78 2F 67 6F 6C 64 65 6E 5F 77 69 72 65 2E 70 6E 67 | FC 32 02 00 00 / FC "
         "33 03"},
        {"252 2 accepted again after the downloads",
         [] {
             auto con = admittedjoiner();
             // The player is marked as still downloading, so the message about the end of the
             // downloads leads to a second acceptance, with the same bytes as the first.
             Tpl::get(3)->httptransfer = 1;
             deliver(joinstep(msgs::joinstep_downloads, msgs::joindownloads{3}), con);
             return packetsof(con);
         },
         "FC 02 00 03 07 64 65 5F 74 65 73 74"},
        {"38 as its handler accepts it, written from its declaration",
         [] {
             auto server = asclient();
             const std::string m = msgs::write(msgs::dynobjdata{0x0201, 3});
             // The whole message is accepted with the reading position still at 1, just behind the
             // id, so its fields stay unread; a shortened one counts as incomplete. The position
             // has to be checked between the two deliveries, because the second one brings a
             // packet of its own.
             const bool taken = deliver(m, server) == recv_ok && udppacket->readpos == 1 &&
                                deliver(cutshort(m, 1), server) == recv_incomplete;
             return taken ? hexbytes(m) : "refused";
         },
         "26 01 02 03"},
    };
    expectbytes(cases);
}

} // namespace
} // namespace fw::testing
