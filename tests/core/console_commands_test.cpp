// The command table as a whole, the input history, command completion and
// the reader of remote player lists.
#include "console_fixture.h"

#include "app/frame.h"
#include "base/color.h"
#include "base/text.h"
#include "game/player.h"
#include "game/remotelist.h"
#include "platform/sock.h"
#include "rules/buy.h"

#include <unistd.h>

namespace fw::testing {
namespace {

// Every command name of the program, blank separated.
const char* const allnames =
    "attack attack2 forward back left right speed use showscores slot1 slot2 slot3 slot4 slot5 slot6 "
    "slot7 slot8 slot9 slot0 slot10 invprev invnext menuselect weapon lastinv reload drop chooseteam "
    "team spray nightvision kill flashlight radio1 radio2 radio3 say sayteam msg sv_msg sv_msg2 sv_sound "
    "sv_sound2 buy buyequip buyammo1 primammo buyammo2 secammo autobuy rebuy specmode specplayer "
    "snapshot screenshot retry reconnect votemenu vote votemap console alias bind unbindall echo exec "
    "include filter_online filter_nopw filter_novorx filter_players filter_bots filter_notfull "
    "filter_fog filter_scripts filter_mode filter_name filter_map name nick markplayer lefthand recoil "
    "wiggle spraylogo spraycolor relativemovement hud_fastswitch grenademode ah drawradar autoswitch "
    "autoscreen hud_takesshots dmgindicator deathnoticeimg gore language win shadows mapshadows light "
    "playershadows itemshadows particles bullets visibleshots tileanimations fowdetails fowalpha "
    "shadowz_wall shadowz_obstacle shadowshade_wall shadowshade_obstacle shadow_angle "
    "shadow_frameskipping volume mapsounds soundmode sounddriver connection localport clientport "
    "vorx_user vorx_pw download serverinfo serveraction1 serveraction2 serveraction3 sv_name sv_hostport "
    "sv_password sv_rcon sv_maxplayers sv_fow sv_friendlyfire sv_lan sv_vorxonly sv_maptransfer "
    "sv_spraytransfer sv_gamemode sv_gm sv_specmode sv_map map changemap changelevel mp_timelimit "
    "mp_winlimit mp_roundlimit mp_roundtime mp_freezetime mp_buytime mp_startmoney mp_teamkillpenalty "
    "mp_hostagepenalty mp_tkpunish mp_idlekick mp_vulnerablehostages mp_autoteambalance mp_c4timer "
    "mp_respawndelay mp_infammo mp_radar mp_supply_items mp_buymenu mp_hud mp_flashlight transfer_speed "
    "mp_idletime mp_idleaction mp_damagefactor mp_killinfo mp_unbuyable mp_deathdrop mp_dropgrenades "
    "mp_mapgoalscore mp_killbuildingmoney mp_killbuildings mp_pinglimit mp_dmspawnmoney "
    "mp_dispenser_money mp_dispenser_health mp_turretdamage mp_unbuildable mp_killteambuildings "
    "mp_weaponfadeout mp_curtailedexplosions mp_grenaderebuy mp_mapvoteratio mp_kickpercent mp_wpndmg "
    "mp_wpndmg_z1 mp_wpndmg_z2 mp_zombiedmg mp_zombierecover mp_zombiespeedmod mp_trace mp_maxclientsip "
    "mp_floodprot mp_kevlar mp_reservations mp_randomspawn mp_luaserver mp_luamap mp_building_price "
    "mp_building_limit mp_building_health mp_tempbantime mp_maxrconfails mp_natholepunching "
    "mp_teleportreload mp_zombiekillscore mp_antispeeder mp_zombiekillequip mp_autogamemode "
    "mp_localrconoutput mp_lagcompensation mp_postspawn sv_checkvorxlogin mp_checkvorxlogin sv_rconusers "
    "bot_prefix bot_count bot_jointeam bot_skill bot_weapons bot bot_add bot_add_t bot_add_ct bot_kill "
    "bot_remove bot_remove_t bot_remove_ct bot_remove_all bot_freeze editor_minimap editor_grid "
    "editor_shadows editor_entities editor_entitygraphics menu_gfx menu_sfx menu_red menu_green "
    "menu_blue menu_svreqdelay hud_deathnotice_time hud_saytext_time hud_drawhistory_time "
    "hud_centertext_time hud_fireinthehole hud_fullrankinfo screen_format screen_quality screen_folder "
    "stats stats_folder stats_output stats_update stats_rank kick ban banip banname banvorx unban "
    "unbanall listbans banlist bans slap deathslap maket makect makespec sv_restart restart "
    "sv_restartround restartround killplayer spawnplayer setpos setmoney sethealth setmaxhealth setarmor "
    "setscore setdeaths equip strip removeitem trigger triggerposition speedmod spawnitem hudtxt hudtxt2 "
    "hudtxtcolorfade hudtxtalphafade hudtxtmove setname setweapon explosion shake killobject spawnobject "
    "spawnnpc customkill flashplayer flashposition effect reroute rcon rcon_password rcon_pw close exit "
    "disconnect quit mapinfo entities resources res memory items netinfo listplayers players playerlist "
    "connections cons aliases maps listmaps debug debuglog debugai debuglua debuglag logsplit logstamp "
    "debugstats server address copyaddress cpa logaddress_add logaddress_remove logaddress_removeall lua "
    "luareset fps cmsg vorx_checkip vorx_getname vorx_checkversion vorx_info vorx_addserver vorx_ping "
    "usp glock deagle p228 elite elites fn57 m3 xm1014 mp5 tmp ump45 p90 mac10 ak47 sg552 m4a1 aug scout "
    "awp g3sg1 sg550 galil famas m249 vest vesthelm flash hegren sgren defuser nvgs flare shield";

using ConsoleCommands = ConsoleTest;

// Runs the whole name list through the command table once in each of four states: menu, joined
// game, hosted game and editor. The commands go in without parameters and one after another in one
// process, so what a command changes is still there for the names after it.
TEST_F(ConsoleCommands, EveryNameIsACommandInEveryState) {
    // The names sit in adjacent literals that the compiler joins, so each literal but the last has
    // to end in a blank.
    std::vector<std::string> names = split(trim(allnames), " ");
    // The count catches a lost blank: two names run together, such as "slot6slot7", would give
    // 395. A command added to or taken from the list changes this number too.
    ASSERT_EQ(names.size(), 396u);
    struct State {
        int gamestate, hosting;
    };
    for (State s : {State{gs_menu, 0}, State{gs_game, 0}, State{gs_game, 1}, State{gs_editor, 0}}) {
        gamestate = s.gamestate;
        hosting = s.hosting;
        for (const std::string& name : names) {
            // Looked up before the skip below, so that "quit" is still checked for being in the
            // table.
            EXPECT_NE(findcmd(name), nullptr) << name;
            // Running "quit" here would end the test program itself; QuitEndsTheProgram runs it in
            // a process of its own.
            if (name == "quit") continue;
            parsecmd(name);
            // lines() empties the line store, so an error found here belongs to the name just run.
            // instr counts from 1 and gives 0 for text that is not found, so 0 is the good result.
            for (const std::string& line : lines())
                EXPECT_EQ(instr(line, "Unknown command"), 0) << name << ": " << line;
        }
    }
    Tbind::cleardowns();
}

TEST_F(ConsoleCommands, ConsoleOnlyBodiesReadTheirParameters) {
    // Outside a game a game command does nothing and leaves its words on the line.
    parsecmd("menuselect 3");
    std::vector<std::string> l = lines();
    // Stops the test here if nothing was printed, as l[0] below would read past the end of an
    // empty vector.
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0], color_orange + "ERROR: Unknown command '3' (menuselect 3)");
    // "say" always takes its text.
    parsecmd("say hello there; echo after");
    // The text of "say" ends at the semicolon, so the echo still runs. Had "say" left its words on
    // the line, "hello" would have been reported as an unknown command, as "3" was above.
    EXPECT_EQ(lines(), std::vector<std::string>{"after"});
    gamestate = gs_game;
    // In a game menuselect takes its number, so the next command follows;
    // vorx_checkip takes its one word (and, with no master, sends nothing).
    parsecmd("menuselect 3; vorx_checkip \"a b\"; echo after");
    // A single line proves both parameters were read: a "3" or a quoted word left over would have
    // printed an error before "after". The quotes make "a b" one word.
    EXPECT_EQ(lines(), (std::vector<std::string>{"after"}));
}

// rebuy is a request the buying logic carries out, made in a game only.
TEST_F(ConsoleCommands, RebuyIsARequestMadeInAGame) {
    // Hosting is on from the start, so the request refused in the menu shows that the game state
    // decides, not hosting.
    hosting = 1;
    gamestate = gs_menu;
    parsecmd("rebuy");
    EXPECT_EQ(rebuy, 0);
    gamestate = gs_game;
    parsecmd("rebuy");
    EXPECT_EQ(rebuy, 1);
    // The command is silent both times: neither the refusal in the menu nor the request in the
    // game prints a line.
    EXPECT_TRUE(lines().empty());
}

TEST_F(ConsoleCommands, ConsoleCommandsWithTheirOwnBodies) {
    parsecmd("ban");
    EXPECT_EQ(lines(), std::vector<std::string>{
                           color_red + "ERROR: 'ban' does not exist. Please use 'banip', 'banname' or "
                                       "'banvorx' instead. Use 'unbanall' to remove all bans."});
    // The three "rcon status" calls walk through the refusals by changing one thing at a time: no
    // password, then a password but no server, then hosting with the password still set.
    parsecmd("rcon status");
    EXPECT_EQ(lines(), std::vector<std::string>{color_red +
                                                "ERROR: No rcon password set! Use 'rcon_password' to set it "
                                                "before you use 'rcon'!"});
    // The quotes keep the blank inside the password. Commands on one line run in order, so the
    // "rcon" after the semicolon already finds the password set.
    parsecmd("rcon_pw \"secret word\"; rcon status");
    EXPECT_EQ(rcon_password, "secret word");
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "rcon password set! use 'rcon' to execute commands!",
                           color_red + "ERROR: You are not connected to a server. Can't use rcon."}));
    hosting = 1;
    parsecmd("rcon status");
    EXPECT_EQ(lines(),
              std::vector<std::string>{color_red + "ERROR: You are the server. You don't have to use rcon."});

    files::createfolder(folder + "/maps");
    // Of these four only "b.map" and "A.MAP" count as maps: the ending may be in either case but
    // must be the last one, which rules out "c.map.bak". The listing drops the ending and puts A
    // before b, although b is written first.
    for (const char* f : {"b.map", "A.MAP", "notes.txt", "c.map.bak"}) write(std::string("maps/") + f, "x");
    char cwd[4096];
    // The working folder belongs to the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0); // the maps folder is the working folder's
    parsecmd("maps");
    // An EXPECT and not an ASSERT: a wrong listing must not leave the test before the working
    // folder is restored.
    EXPECT_EQ(lines(), (std::vector<std::string>{"----- Maps -----", "A", "b"}));
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(ConsoleCommands, FrameFigures) {
    fps = 50;
    framespare = 12;
    parsecmd("fps; screenshot");
    EXPECT_EQ(lines(),
              std::vector<std::string>{"Current FPS: 50, Buffer (unused cpu time per frame): 12 ms"});
    // The command only sets a request; no frame is drawn here to serve it, so the test takes it
    // back by hand.
    EXPECT_EQ(screenshotreq, 1);
    screenshotreq = 0;
    parsecmd("memory");
    std::vector<std::string> l = lines();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0], "----- Memory -----");
    // The amounts differ from run to run, so only the fixed words are compared: "allocated memory:
    // " is 18 characters long.
    EXPECT_EQ(left(l[1], 18), "allocated memory: ");
    EXPECT_NE(instr(l[1], " kb ("), 0);
}

TEST_F(ConsoleCommands, QuitEndsTheProgram) {
    // The death test runs the command in a child process and expects exit code 0, so the test
    // program goes on.
    EXPECT_EXIT(parsecmd("quit"), ::testing::ExitedWithCode(0), "");
}

// In browsehistory the first flag steps to older lines and the second to newer ones. The result
// says whether there is a line to show, and the line comes back in text.
TEST_F(ConsoleCommands, HistoryIsBoundedAndBrowsed) {
    std::string text;
    EXPECT_FALSE(browsehistory(1, 0, text));
    addhistory("a", 1);
    addhistory("b", 1);
    addhistory("b", 1);
    addhistory("", 1);
    // The second "b" right after the first one adds no entry.
    ASSERT_EQ(conhistory.size(), 2u);
    EXPECT_TRUE(browsehistory(1, 0, text));
    EXPECT_EQ(text, "b"); // the newest first
    // From "b" this step reaches "a"; the next one finds nothing older.
    EXPECT_TRUE(browsehistory(1, 0, text));
    EXPECT_TRUE(browsehistory(1, 0, text));
    EXPECT_EQ(text, "a"); // stays on the oldest
    EXPECT_TRUE(browsehistory(0, 1, text));
    EXPECT_EQ(text, "b");
    EXPECT_FALSE(browsehistory(0, 0, text));
    addhistory("c", 1);
    EXPECT_TRUE(browsehistory(0, 1, text));
    EXPECT_EQ(text, "c"); // from a fresh state both keys show the newest
    // These lines all differ, so none is dropped as a repeat and only the bound limits the size.
    for (int i = 0; i < 1000; ++i) addhistory("line " + itos(i), 0);
    EXPECT_EQ(conhistory.size(), static_cast<size_t>(conmaxhistory));
    // The newest line is kept at the front, so a higher index is an older line.
    EXPECT_EQ(conhistory.front(), "line 999");
}

TEST_F(ConsoleCommands, CompletionFromTheCommandList) {
    files::createfolder(sysfolder + "/core");
    write("sys/core/cmd.lst", "bind:key:command\r\nbot_add\r\n\r\nbots:x\r\necho:text\r\n");
    Tconcmd::loadcmds();
    // Five lines give four commands, as the blank one is skipped. The first field of a line is the
    // name and each further one a parameter, shown in angle brackets: "bind:key:command" becomes
    // "<key> <command>".
    ASSERT_EQ(concmdlist.size(), 4u);
    EXPECT_EQ(concmdlist[0].params, "<key> <command>");
    EXPECT_EQ(concmdlist[1].params, "");

    std::vector<std::string> entries;
    EXPECT_TRUE(Tconcmd::showalike("bo", entries));
    // An entry is the name, a blank, the parameters and a closing \xA0. The blank stays without
    // parameters, hence "bot_add \xA0".
    EXPECT_EQ(entries, (std::vector<std::string>{"bot_add \xA0", "bots <x>\xA0"}));
    EXPECT_FALSE(Tconcmd::showalike("bo", entries)); // unchanged text: nothing changes
    // Only the command after the last semicolon is completed, so "bi" is looked up and "echo x" is
    // not.
    EXPECT_TRUE(Tconcmd::showalike("echo x; bi", entries));
    EXPECT_EQ(entries, std::vector<std::string>{"bind <key> <command>\xA0"});
    // The result tells that the text changed, not that something was found: it is true here with
    // an empty list.
    EXPECT_TRUE(Tconcmd::showalike("bind", entries));
    EXPECT_TRUE(entries.empty()); // only longer names are offered
    // A click replaces the unfinished word and keeps what stands before it. The placeholders are
    // not copied; a command with parameters gets a blank to type on after, while "bot_add" below
    // gets none.
    EXPECT_EQ(Tconcmd::clickalike("echo x; bi", "bind <key> <command>\xA0"), "echo x; bind ");
    EXPECT_EQ(Tconcmd::clickalike("bo", "bot_add \xA0"), "bot_add");
    EXPECT_EQ(Tconcmd::clickalike(" bo", "bots <x>\xA0"), "bots "); // a leading blank breaks no word

    std::vector<std::string> many;
    for (int i = 0; i < 30; ++i) many.push_back("zz" + itos(i));
    std::string list;
    for (const std::string& m : many) list += m + "\n";
    write("sys/core/cmd.lst", list);
    Tconcmd::loadcmds();
    EXPECT_TRUE(Tconcmd::showalike("z", entries));
    // All 30 names begin with "z", but no more than 25 are offered.
    EXPECT_EQ(entries.size(), 25u);
}

TEST_F(ConsoleCommands, RemotePlayerListsSetAddresses) {
    const std::string listcolor = colorprefix(255, 25, 0); // the colour of a listed player's line
    auto p3 = std::make_shared<Tpl>();
    p3->id = 3;
    // The list shares the player with p3, so what the reader sets can be checked through p3.
    playerlist.add(p3);
    Tconhandleremote::handle(listcolor + "# 3, Some One, IP 10.1.2.3:36963, VORX #77, T");
    EXPECT_EQ(p3->ip, 0u); // no list is being read yet
    Tconhandleremote::handle("----- List of Players -----");
    // No player has the number 9; such a line must neither fail nor stop the list, as the next
    // line still has to be read.
    Tconhandleremote::handle(listcolor + "# 9, Nobody, IP 10.9.9.9:1, T");
    Tconhandleremote::handle(listcolor + "# 3, Some One, IP 10.1.2.3:36963, VORX #77, T");
    EXPECT_EQ(p3->ip, 0x0A010203u);
    EXPECT_EQ(p3->port, 36963);
    EXPECT_EQ(p3->vorxid, 77);
    // The heading of another list ends the reading, so the line after it, though of the same form
    // and for player 3, leaves the address alone.
    Tconhandleremote::handle("----- List of Bans -----");
    Tconhandleremote::handle(listcolor + "# 3, Some One, IP 10.4.4.4:5, T");
    EXPECT_EQ(p3->ip, 0x0A010203u);
    EXPECT_EQ(remotelistmode, 0);
}

} // namespace
} // namespace fw::testing
