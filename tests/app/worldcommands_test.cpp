// The console's bodies that change players and the world, the HUD texts and
// the listings, run on a hosted shipped map with scripted players: player 1
// is the host's own, 2 and 3 are joined over loopback connections.
#include "rules/roundscripted.h"

#include "base/color.h"
#include "core/command.h"
#include "core/console.h"
#include "core/lang.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hudtext.h"
#include "game/tween.h"
#include "hud/slots.h"
#include "net/ban.h"
#include "net/sendto.h"
#include "platform/sock.h"
#include "rules/buy.h"
#include "support/hookscript.h"
#include "support/netfixture.h"

#include <cmath>
#include <functional>

namespace fw::testing {
namespace {

// Feeds console lines to parsecmd in a hosted round on de_foundry and checks the effect on
// players, world objects, HUD texts and tweens, or the lines printed. SetUp turns player 1 into
// the host's local player without a connection, while players 2 and 3 stay remote. Tests go
// through run(), which returns just the output of its own line. Many case tables act on the same
// players and tiles from top to bottom, so a row can depend on the ones before it. A derived
// fixture at the end gives the remote players real sockets and compares the bytes they receive.
class WorldCommands : public RoundsScripted {
  protected:
    void SetUp() override {
        RoundsScripted::SetUp();
        begin("de_foundry", 0, {1, 2, 1});
        Tpl* me = Tpl::get(1);
        me->con.reset();
        me->net_mode = 0;
        me->name = "Host";
        localplayer = me;
        gamestate = gs_game;
        cfg::mp_flashlight = {1, 1};
        for (int i = 401; i <= 419; ++i) langtexts[size_t(i)] = "object " + std::to_string(i);
        initdotypes();
        conlines.clear();
    }
    // The console lines that running the line printed.
    static lines run(const std::string& line, Cmdsrc src = Cmdsrc::console) {
        // Cleared before the command so that the result holds only its own lines, and again after
        // the copy so that nothing is left for a later check. The source matters to commands that
        // treat the console, remote control and scripts differently.
        conlines.clear();
        parsecmd(line, src);
        lines out(conlines.begin(), conlines.end());
        conlines.clear();
        return out;
    }
    static std::string red(const std::string& text) { return color_red + text; }
    static Ttween& firsttween() {
        Ttween* first = nullptr;
        // The walk goes on after the first hit, so the null check is what keeps the first tween.
        // The list must not be empty, or the return dereferences null; callers assert its size
        // first.
        tweenlist.each([&](Ttween& t) {
            if (first == nullptr) first = &t;
        });
        return *first;
    }
    // A tile of the map whose class is `cls` (1 floor), searched row by row.
    static bool findtile(int cls, int& tx, int& ty) {
        // Both bounds are inclusive. A tile that already holds a dynamic object or an entity is
        // skipped, so that what a test places there stands alone. On failure tx and ty are left
        // past the map, so they count only when the result is true.
        for (ty = 0; ty <= mapheight; ++ty)
            for (tx = 0; tx <= mapwidth; ++tx)
                if (tileclassof(maptile.at(tx, ty)) == cls && Tdo::getatpos(tx, ty, -1) == nullptr &&
                    Te::get(tx, ty) == nullptr)
                    return true;
        return false;
    }
};

TEST_F(WorldCommands, PlayerValuesAreSetAndHeldToTheirRanges) {
    struct Case {
        const char* line;
        std::function<int()> value;
        int want;
    };
    const auto p2 = [] { return Tpl::get(2); };
    // The rows run in order on the same players: health goes to 40 on a living player, then 0
    // kills, and the last health row meets the dead one. Score and deaths are folded into one
    // number, 7 * 10 + 3 = 73. In the name row the two leading spaces count towards the 25
    // characters, so 23 remain after trimming.
    const Case cases[] = {
        {"setarmor 2 300", [&] { return p2()->armor; }, 255},
        {"setarmor 2 -5", [&] { return p2()->armor; }, 0},
        {"setmoney 2 1234", [&] { return p2()->money; }, 1234},
        {"speedmod 2 20", [&] { return p2()->speedmod; }, 20},
        {"speedmod 2 0", [&] { return p2()->speedmod; }, 0},
        // A value past the int range wraps by the text rule and then holds to the range.
        {"speedmod 2 2147483647", [&] { return p2()->speedmod; }, 100},
        {"setscore 2 7; setdeaths 2 3", [&] { return p2()->score * 10 + p2()->deaths; }, 73},
        {"sethealth 2 40", [&] { return p2()->health; }, 40},
        {"sethealth 2 0", [&] { return p2()->health > 0 ? 1 : 0; }, 0},
        // A dead player is neither healed nor killed again.
        {"sethealth 2 50; sethealth 2 0", [&] { return p2()->health > 0 ? 1 : 0; }, 0},
        // The name is cut to 25 characters, then trimmed.
        {"setname 3 \"  New Name that is far too long for a name \"",
         [&] { return Tpl::get(3)->name == "New Name that is far to" ? 1 : 0; }, 1},
    };
    for (const Case& c : cases) {
        run(c.line);
        EXPECT_EQ(c.value(), c.want) << c.line;
    }
}

TEST_F(WorldCommands, RefusalsPrintTheirLines) {
    struct Case {
        const char* line;
        lines want;
    };
    // The whole output is compared, so a refusal prints exactly one line and an empty list demands
    // silence. The messages also show the form in which a name was looked up: "Rain" comes back in
    // lower case and "no such gun" without its spaces.
    const Case cases[] = {
        {"equip 2 55", {red("ERROR: equip - cannot equip 55 - Bomb (this would lead to problems)!")}},
        {"equip 2 100", {red("ERROR: equip - item with type id 100 does not exist!")}},
        {"equip 2 42", {red("ERROR: equip - item with type id 42 does not exist!")}},
        {"strip 2 57", {red("ERROR: strip - cannot strip 57 - Kevlar (no inventory item)!")}},
        {"strip 2 55", {red("ERROR: strip - cannot strip 55 - Bomb (this would lead to problems)!")}},
        {"strip 2 -1", {red("ERROR: strip - item with type id -1 does not exist!")}},
        {"setweapon 2 30", {red("ERROR: setweapon - player does not have the item 30!")}},
        {"spawnplayer 9 -1 -1", {red("ERROR: spawnplayer - player #9 does not exist!")}},
        {"setpos 2 -5 40", {red("ERROR: setpos - position is out of map bounds!")}},
        {"setpos 2 99999999 40", {red("ERROR: setpos - position is out of map bounds!")}},
        {"spawnitem 30 -1 0", {red("ERROR: spawnitem - position is out of map bounds!")}},
        {"spawnitem 0 1 1", {red("ERROR: spawnitem - item with type id 0 does not exist!")}},
        {"hudtxt 50 \"x\" 1 1 0", {red("ERROR: hudtxt(2) - text id out of bounds (0-49 expected)!")}},
        {"hudtxt2 2 -1 \"x\" 1 1 0", {red("ERROR: hudtxt(2) - text id out of bounds (0-49 expected)!")}},
        {"hudtxtmove 0 50 10 1 1", {red("ERROR: hudtxtmove - text id out of bounds (0-49 expected)!")}},
        {"hudtxtalphafade 0 -1 10 1", {red("ERROR: hudtxtalphafade - text id out of bounds (0-49 expected)!")}},
        {"hudtxtcolorfade 0 99 10 1 1 1",
         {red("ERROR: hudtxtcolorfade - text id out of bounds (0-49 expected)!")}},
        {"effect \"Rain\" 1 1 1 1 0 0 0", {red("ERROR: effect type 'rain' does not exist!")}},
        {"spawnobject 999 1 1 0 0 0 0", {red("ERROR: spawnobject - object type 999 does not exist!")}},
        {"mp_wpndmg \"no such gun\" 5", {red("ERROR: wpndmg - weapon 'nosuchgun' does not exist!")}},
        {"cmsg hello 0", {"hello"}},
        {"cmsg hello 2", {}},
        // A missing player is passed over in silence.
        {"setmoney 9 100; sethealth 9 0; equip 9 30; strip 9 0; setname 9 x; shake 9 5", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.line), c.want) << c.line;
}

TEST_F(WorldCommands, EquipAndStripChangeTheInventory) {
    // The item has to be in the inventory before setweapon accepts it, so equip comes first on the
    // line.
    EXPECT_TRUE(run("equip 2 30; setweapon 2 30").empty());
    ASSERT_NE(Tpl::get(2)->getweapon(30), nullptr);
    EXPECT_EQ(Tpl::get(2)->weapon->typ, 30);
    // Stripping one type must leave the others: 51 survives here and is then what the strip of
    // everything has to remove.
    run("equip 2 51; strip 2 30");
    EXPECT_EQ(Tpl::get(2)->getweapon(30), nullptr);
    EXPECT_NE(Tpl::get(2)->getweapon(51), nullptr);
    // Everything goes; the side's melee weapon comes back.
    run("strip 2 0");
    EXPECT_EQ(Titem::counttypeatplayer(2, 51), 0);
    ASSERT_NE(Tpl::get(2)->weapon, nullptr);
    EXPECT_EQ(Tpl::get(2)->weapon->typ, 50);
}

TEST_F(WorldCommands, OutsideAHostedGameNothingIsReadOrDone) {
    hosting = 0;
    // The bodies read their own words in every state: the line goes on after them.
    EXPECT_EQ(run("setarmor 2 300; hudtxt 50 \"x\" 1 1 0; spawnobject 999 1 1 0 0 0 0; echo after"),
              lines{"after"});
    // The armor still has its starting value, so setarmor read its words without acting on them.
    EXPECT_EQ(Tpl::get(2)->armor, 0);
    hosting = 1;
    // The restart keeps its seconds on the line while a round end is pending.
    roundendmode = 1;
    // The unread 3 is taken for the next command, which is why the error names it.
    EXPECT_EQ(run("sv_restart 3").at(0), color_orange + "ERROR: Unknown command '3' (sv_restart 3)");
    roundendmode = 0;
    // With no round end pending the 0 is read as the delay, nothing is left on the line, and the
    // restart is entered as mode 5.
    EXPECT_TRUE(run("sv_restart 0").empty());
    EXPECT_EQ(roundendmode, 5);
    EXPECT_EQ(roundenddelay, 0);
}

TEST_F(WorldCommands, NumbersFromOutsideStayFinite) {
    int tx = 0, ty = 0;
    ASSERT_TRUE(findtile(1, tx, ty));
    const int type = 20; // a mine: it leaves its tile a floor
    ASSERT_EQ(dotkind[size_t(type)], 2);
    struct Case {
        const char* rot;
        float want;
    };
    // 1e999 is too large for a floating-point number and would become infinity; as a rotation it
    // has to end up as 0. Finite angles lose whole turns but keep their sign: -450 + 360 = -90.
    for (const Case c : {Case{"1e999", 0.0f}, Case{"-1e999", 0.0f}, Case{"-450", -90.0f}, Case{"90", 90.0f}}) {
        // Each case reuses the same tile, and a second object on an occupied tile is refused, so
        // the previous mine is removed first.
        dolist.freeall();
        run("spawnobject " + itos(type) + " " + itos(tx) + " " + itos(ty) + " " + c.rot + " 0 1 0");
        Tdo* o = Tdo::getatpos(tx, ty, -1);
        ASSERT_NE(o, nullptr) << c.rot;
        EXPECT_EQ(o->rot, c.want) << c.rot;
    }
    // A huge explosion is held to a finite radius and damage, which still kill.
    const Tpl& p2 = *Tpl::get(2);
    run("explosion " + itos(int(p2.x)) + " " + itos(int(p2.y)) + " 1e999 1e999 0");
    EXPECT_LE(p2.health, 0);
    // Both fades aim at text 4, and the single tween left shows that the later one replaced the
    // earlier. It starts at the text's own alpha of 1, and its target of -1e999 is held to 0.
    EXPECT_TRUE(run("hudtxt 4 \"a\" 10 10 0; hudtxtalphafade 0 4 100 1e999; hudtxtalphafade 0 4 100 -1e999").empty());
    ASSERT_EQ(tweenlist.size(), 1u);
    EXPECT_EQ(firsttween().alpha[1], 0.0f);
    EXPECT_EQ(firsttween().alpha[0], 1.0f);
}

TEST_F(WorldCommands, SpawnObjectOnAWallSaysWhyOnlyWithDebug) {
    int wx = 0, wy = 0, fx_ = 0, fy = 0;
    ASSERT_TRUE(findtile(0, wx, wy));
    ASSERT_TRUE(findtile(1, fx_, fy));
    int type = -1;
    // Takes the first type of kind 1 that has an English name; the type < 0 condition ends the
    // search at that one.
    for (int t = 0; t < dotypecount && type < 0; ++t)
        if (dotkind[size_t(t)] == 1 && !dotname_en[size_t(t)].empty()) type = t;
    ASSERT_GE(type, 0);
    const std::string building = "spawnobject " + itos(type) + " ", mine = "spawnobject 20 ";
    struct Case {
        int debug;
        std::string line;
        lines want;
    };
    // The last two rows belong together: the first mine is placed on the floor tile without a
    // message, and the second finds it there. The wall and out-of-map rows come in pairs that
    // differ only in the debug setting.
    const Case cases[] = {
        {0, building + itos(wx) + " " + itos(wy), {}},
        {1, building + itos(wx) + " " + itos(wy), {red("ERROR: spawnobject - wrong tile properties!")}},
        {0, building + "-1 0", {}},
        {1, building + "-1 0", {red("ERROR: spawnobject - position is out of map bounds!")}},
        {1, mine + itos(fx_) + " " + itos(fy), {}},
        {1, mine + itos(fx_) + " " + itos(fy), {red("ERROR: spawnobject - there already is an object!")}},
    };
    for (const Case& c : cases) {
        cfg::debug = c.debug;
        EXPECT_EQ(run(c.line + " 0 0 1 0"), c.want) << c.line << " debug " << c.debug;
    }
    // None of the refused attempts may have left an object on the wall.
    EXPECT_EQ(Tdo::getatpos(wx, wy, -1), nullptr);
    ASSERT_NE(Tdo::getatpos(fx_, fy, -1), nullptr);
    // Objects keep their position in pixels, 32 to a tile.
    EXPECT_EQ(Tdo::getatpos(fx_, fy, -1)->x, float(fx_ * 32));
    cfg::debug = 1;
    // The error carries the name of spawnobject, so spawnnpc is held to the same placement rules.
    EXPECT_EQ(run("spawnnpc 1 " + itos(wx) + " " + itos(wy) + " 0"),
              lines{red("ERROR: spawnobject - wrong tile properties!")});
    cfg::debug = 0;
}

TEST_F(WorldCommands, TriggerVetoedByTheHookFiresNothing) {
    int tx = 0, ty = 0;
    ASSERT_TRUE(findtile(1, tx, ty));
    // The entities named a and b stand on neighbouring tiles, so the coordinates in the hook call
    // tell which one fired. No entity is named c.
    for (int i = 0; i < 2; ++i) {
        Te& e = Te::add();
        e.typ = 0;
        e.x = tx + i;
        e.y = ty;
        e.name = i == 0 ? "a" : "b";
    }
    startscripts();
    watchhook("triggerentity");
    // Returning 1 from the trigger hook is the veto, and this script gives it for the name a only.
    watchhook("trigger", "if select(1, ...) == 'a' then return 1 end");
    calllog::lines.clear();
    run("trigger a,b");
    // The veto stops the whole command: no triggerentity call follows for a, and b is not even
    // offered to the hook.
    EXPECT_EQ(CombatFixture::calls("hook"), lines{"hook trigger a true"});
    calllog::lines.clear();
    run("trigger \" b , c\"");
    // The spaces around the names are dropped. The trigger hook runs for c although nothing has
    // that name, so it comes before the search for entities.
    EXPECT_EQ(CombatFixture::calls("hook"), (lines{"hook trigger b true", "hook triggerentity " + itos(tx + 1) + " " + itos(ty),
                                    "hook trigger c true"}));
}

TEST_F(WorldCommands, WeaponAndAutobuyOfTheLocalPlayer) {
    Tpl& me = *localplayer;
    Titem::give(me.id, 50, -1, -1);
    Titem::give(me.id, 30, -1, -1);
    // A slot selection other than 0 is set so that its reset by the weapon command can be seen.
    slotsel = 2;
    for (const char* word : {"ak-47", "AK-47", "30"}) {
        // Going back to the melee weapon each round makes the switch to 30 the work of the word
        // under test: the name in either case, or the type number.
        me.setweapon(50, 0);
        run(std::string("weapon ") + word);
        EXPECT_EQ(me.weapon->typ, 30) << word;
        EXPECT_EQ(slotsel, 0);
    }
    me.setweapon(50, 0);
    // An item not carried, the number 0 and an unknown name all leave the weapon in hand as it is.
    run("weapon 31; weapon 0; weapon nothing");
    EXPECT_EQ(me.weapon->typ, 50);

    // Without the file the queue stays inactive; comments and empty lines are not queued.
    autobuyactive = 1;
    // The flag and both slots start at 1, so that the zeros expected below can only come from the
    // command.
    autobuyslot1 = autobuyslot2 = 1;
    EXPECT_TRUE(run("autobuy").empty());
    EXPECT_EQ(autobuyactive, 0);
    EXPECT_EQ(autobuyslot1 + autobuyslot2, 0);
    // The file mixes comments, blank lines, CRLF line ends and padded words; just the two item
    // words may reach the queue, trimmed.
    files::writefile("sys/autobuy.cfg", "// my buys\r\n\r\n  m4a1 \r\n//vest\r\nvesthelm\r\n   \r\n");
    run("autobuy");
    EXPECT_EQ(autobuyqueue, (lines{"m4a1", "vesthelm"}));
    EXPECT_EQ(autobuyactive, 1);
    // A file with nothing but a comment counts as empty and switches the still active queue off
    // again.
    files::writefile("sys/autobuy.cfg", "// nothing\r\n");
    run("autobuy");
    EXPECT_EQ(autobuyactive, 0);
}

TEST_F(WorldCommands, TheLocalPlayersOwnActions) {
    Tpl& me = *localplayer;
    me.nv = 0;
    EXPECT_TRUE(run("flashlight").empty());
    EXPECT_EQ(me.flashlight, 1);
    run("flashlight");
    EXPECT_EQ(me.flashlight, 0);
    // Night vision is on although the player has no device: the command has to turn it off and
    // show the message, not merely refuse.
    nightvision = 1;
    run("nightvision");
    EXPECT_EQ(nightvision, 0);
    ASSERT_EQ(hudcentre().size(), 1u);
    // instr counts positions from 1, so 1 means the entry begins with this text; whatever follows
    // the colour is left open.
    EXPECT_EQ(instr(hudcentre()[0], "you don't have a nightvision device 255 0 0 "), 1);
    me.nv = 1;
    run("nightvision");
    EXPECT_EQ(nightvision, 1);
    run("nightvision");
    EXPECT_EQ(nightvision, 0);
    // Without a local player nothing happens; a client's suicide is a request.
    localplayer = nullptr;
    EXPECT_TRUE(run("kill; reload; drop; spray; flashlight; nightvision").empty());
    localplayer = &me;
    run("kill");
    EXPECT_LE(me.health, 0);
    me.flashlight = 0;
    run("flashlight; nightvision");
    EXPECT_EQ(me.flashlight, 0); // the dead switch no lights
}

TEST_F(WorldCommands, WeaponDamageByName) {
    struct Case {
        const char* line;
        lines want;
        int type, mode, damage;
    };
    // An item name matches in any case, with underscores or with spaces when quoted. Damage above
    // 100000 is held to that limit, so 200000 is stored as 100000, while a negative value gets an
    // error line and the table reads 0.
    const Case cases[] = {
        {"mp_wpndmg smoke_grenade 40", {}, 53, 0, 40},
        {"mp_wpndmg_z1 \"SMOKE GRENADE\" 41", {}, 53, 1, 41},
        {"mp_wpndmg_z2 ak-47 200000", {}, 30, 2, 100000},
        {"mp_wpndmg ak-47 -5", {red("ERROR: wpndmg - negative damage values are not allowed!")}, 30, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), c.want) << c.line;
        // The command's suffix chooses the table: none for the normal damage, _z1 and _z2 for the
        // two others.
        const auto& table = c.mode == 0 ? itemdmg : c.mode == 1 ? itemdmg_z1 : itemdmg_z2;
        EXPECT_EQ(table[size_t(c.type)], c.damage) << c.line;
    }
}

TEST_F(WorldCommands, ColourFadesStartFromThePrefixOrYellow) {
    struct Case {
        std::string text;
        uint8_t r, g, b;
    };
    // A colour prefix is the colour character and nine digits, three to a channel. Text without
    // one starts from yellow. Broken prefixes still count as prefixes: "12" is too short and gives
    // black, and in "1a2100200" the group "1a2" becomes 0 while 100 and 200 are kept.
    const Case cases[] = {
        {"plain", 255, 220, 0},
        {colorprefix(10, 20, 30) + "coloured", 10, 20, 30},
        {std::string(1, colorchar) + "12", 0, 0, 0},
        {std::string(1, colorchar) + "1a2100200x", 0, 100, 200},
    };
    for (const Case& c : cases) {
        hudtexts[7] = Thudtext{c.text, 0, 0, 0, 1.0f};
        // Colour values wrap to a byte, so the blue of 259 ends as 259 - 256 = 3.
        EXPECT_TRUE(run("hudtxtcolorfade 0 7 500 1 2 259").empty());
        ASSERT_EQ(tweenlist.size(), 1u) << c.text;
        const Ttween& tw = firsttween();
        // A tween names its HUD text by the negative of the text's number.
        EXPECT_EQ(tw.hudtext, -7);
        EXPECT_EQ((std::array<int, 3>{tw.r[0], tw.g[0], tw.b[0]}), (std::array<int, 3>{c.r, c.g, c.b})) << c.text;
        EXPECT_EQ((std::array<int, 3>{tw.r[1], tw.g[1], tw.b[1]}), (std::array<int, 3>{1, 2, 3}));
    }
}

TEST_F(WorldCommands, ServerAnnouncementsAndRemoteRefusals) {
    struct Case {
        const char* line;
        Cmdsrc src;
        bool sent;
        lines want;
    };
    const Case cases[] = {
        {"sv_msg hello all", Cmdsrc::console, true, {}},
        {"sv_msg \"\"", Cmdsrc::console, false, {}},
        {"sv_sound env/thunder.ogg", Cmdsrc::rcon, true, {}},
        {"sv_sound2 2 env/thunder.ogg", Cmdsrc::script, true, {}},
        {"sv_sound ../x", Cmdsrc::rcon, false, {red("ERROR: '../x' refused: remote control and scripts may only name relative paths without '..'")}},
        {"sv_sound2 2 /etc/passwd", Cmdsrc::script, false,
         {red("ERROR: '/etc/passwd' refused: remote control and scripts may only name relative paths without "
              "'..'")}},
    };
    const std::shared_ptr<Tudp_con> con = Tpl::get(2)->con;
    for (const Case& c : cases) {
        // Whatever is already waiting for player 2 is taken out first, so that data found after
        // the command was queued by it.
        takequeued(con);
        const lines got = run(c.line, c.src);
        EXPECT_EQ(!takequeued(con).empty(), c.sent) << c.line;
        // Only rows that expect a line have their output checked; for the others just the sending
        // counts.
        if (!c.want.empty()) {
            ASSERT_EQ(got.size(), 1u) << c.line;
            EXPECT_EQ(got[0], c.want[0]) << c.line;
        }
    }
    // reroute sends a joined player on, never the host's own.
    run("reroute 1 10.0.0.1:36963", Cmdsrc::rcon);
    EXPECT_NE(Tpl::get(1), nullptr);
    run("reroute 3 \"\"");
    EXPECT_NE(Tpl::get(3), nullptr);
    run("reroute 3 127.0.0.2:36963", Cmdsrc::rcon);
    EXPECT_EQ(Tpl::get(3), nullptr);
}

TEST_F(WorldCommands, Listings) {
    // Player 4 has no connection and no side, so its entry shows neither an IP nor a team but
    // "Spec". The VORX part appears only for player 2, who is given an id.
    Tpl& bare = playerat(4, 0, 10, 10);
    bare.name = "Bare";
    Tpl::get(2)->vorxid = 77;
    lines l = run("listplayers");
    EXPECT_EQ(l, (lines{"----- List of Players -----", colorprefix(255, 25, 0) + "# 1, Host, T",
                        colorprefix(50, 150, 255) + "# 2, P2, IP 127.0.0.1:41002, VORX #77, CT",
                        colorprefix(255, 25, 0) + "# 3, P3, IP 127.0.0.1:41003, T",
                        colorprefix(180, 180, 180) + "# 4, Bare, Spec"}));
    // The ban length is given in minutes and listed in seconds: 5 * 60 = 300.
    Tban::add(0, "1.2.3.*", 5, "spam");
    l = run("listbans");
    EXPECT_EQ(l, (lines{"----- List of Bans -----", "bans total: 1", "* IP 1.2.3.* (temp, 300 sec) [spam]"}));
    l = run("mapinfo");
    ASSERT_GE(l.size(), 11u);
    EXPECT_EQ(l[1], "name: de_foundry");
    // The label is 38 characters long; the size after it depends on the map and is not compared.
    EXPECT_EQ(left(l.back(), 38), "total transmission size (compressed): ");
    EXPECT_EQ(run("entities")[0], "----- Entities -----");

    // A client lists nothing that only the host holds, and mapinfo without the transmission size.
    hosting = 0;
    EXPECT_TRUE(run("listbans; entities; items").empty());
    l = run("mapinfo");
    // One line fewer than the least the host prints, since the transmission size is gone.
    EXPECT_EQ(l.size(), 10u);
    EXPECT_EQ(l[1], "name: de_foundry");
    // An empty map name is how mapinfo tells that no map is loaded.
    mapname.clear();
    EXPECT_EQ(run("mapinfo"), lines{red("MAPINFO: no map loaded!")});
}

// The messages as the joined players' programs receive them at their own
// loopback sockets.
class HudTextMessages : public WorldCommands {
  protected:
    void SetUp() override {
        WorldCommands::SetUp();
        ASSERT_EQ(udpopen(), 1);
        for (int id : {2, 3}) {
            // Players 2 and 3 use sockets 0 and 1, hence the id - 2 here and in received().
            TUDPStream& s = sockets[id - 2];
            ASSERT_EQ(s.Init(), 1);
            // Port 0 lets the system pick a free port. The socket has to be bound before
            // GetLocalPort can supply the number for the player's new connection.
            ASSERT_EQ(s.SetLocalPort(0), 1);
            // Only what was sent is waited for, and it is on its way already.
            s.SetTimeouts(5000, 0);
            Tpl::get(id)->con = Tudp_con::Create(sock::loopback, s.GetLocalPort());
        }
    }
    // The messages of the next datagram that player `id` receives, the
    // packet id and system messages taken off; the packet is acknowledged.
    std::string received(int id) {
        // The host's queued messages go out in this update, so it has to come before the read.
        // Failures return a readable text in place of a payload, which then shows up in the failed
        // comparison.
        udpupdate();
        TUDPStream& s = sockets[id - 2];
        if (s.RecvMsg() <= 0) return "nothing arrived";
        const std::string d = s.RecvBuffer;
        s.RecvBuffer.clear();
        if (d.size() < 2) return "a datagram without id";
        // The first two bytes are the packet id, low byte first: bytes 5 and 1 give 5 + 256 = 261.
        Tpl::get(id)->con->clearoutbuffer(uint8_t(d[0]) | uint8_t(d[1]) << 8);
        // Messages with ids 1 to 4 are three bytes long and are skipped. With one of them in
        // front, the payload begins at byte 2 + 3 = 5.
        size_t at = 2;
        while (at < d.size() && d[at] >= 1 && d[at] <= 4) at += 3;
        return at <= d.size() ? d.substr(at) : "";
    }
    // Looks at the host's queue for that player, so the absence of a message is known without
    // waiting on a socket.
    static bool quiet(int id) { return Tpl::get(id)->con->out.empty(); }
    TUDPStream sockets[2];
};

TEST_F(HudTextMessages, HudTextGoesToItsPlayersByteForByte) {
    const std::string text = colorprefix(255, 0, 0) + "Hi";
    // The last number is sent as a byte, so 257 arrives as 1, while the negative y coordinate is
    // kept.
    run("hudtxt2 3 5 \"" + text + "\" 320 -7 257");
    EXPECT_EQ(received(3), msgs::write(msgs::hudtxt{5, text, 320, -7, 1}));
    EXPECT_TRUE(quiet(2));
    EXPECT_TRUE(hudtexts[5].text.empty()); // the host's own HUD is not player 3's

    // Player 1 is the host's own, so the text goes straight to the local HUD and nothing is queued
    // for the others.
    run("hudtxt2 1 6 \"mine\" 1 2 0");
    EXPECT_EQ(hudtexts[6].text, "mine");
    EXPECT_TRUE(quiet(2));
    EXPECT_TRUE(quiet(3));

    // Without a player the text goes to both joined players and to the host's own HUD.
    run("hudtxt 5 \"all\" 10 20 2");
    const std::string all = msgs::write(msgs::hudtxt{5, "all", 10, 20, 2});
    EXPECT_EQ(received(2), all);
    EXPECT_EQ(received(3), all);
    EXPECT_EQ(hudtexts[5].text, "all");
    EXPECT_EQ(hudtexts[5].alpha, 1.0f);
}

TEST_F(HudTextMessages, TweensGoToEveryJoinedPlayer) {
    hudtexts[5] = Thudtext{"plain", 10, 20, 0, 0.5f};
    struct Case {
        const char* line;
        std::string want;
    };
    // Each tween travels as three messages in one datagram: its kind and target, its duration, and
    // its end value. Colours wrap (259 becomes 3) and alpha is held to 1, but positions pass
    // unchanged, even -20 and 99999.
    const Case cases[] = {
        // The player named is read and not used: every joined player gets the tween.
        {"hudtxtcolorfade 3 5 1000 1 2 259", msgs::write(msgs::tween{5, -5}) +
                                                 msgs::write(msgs::tweentime{1000}) +
                                                 msgs::write(msgs::tweencolour{1, 2, 3})},
        {"hudtxtalphafade 3 5 250 1e999", msgs::write(msgs::tween{4, -5}) +
                                              msgs::write(msgs::tweentime{250}) +
                                              msgs::write(msgs::tweenvalue{1.0f})},
        {"hudtxtmove 0 5 100 -20 99999", msgs::write(msgs::tween{0, -5}) + msgs::write(msgs::tweentime{100}) +
                                             msgs::write(msgs::tweenpair{-20, 99999})},
    };
    for (const Case& c : cases) {
        run(c.line);
        EXPECT_EQ(received(2), c.want) << c.line;
        EXPECT_EQ(received(3), c.want) << c.line;
    }
}

} // namespace
} // namespace fw::testing
