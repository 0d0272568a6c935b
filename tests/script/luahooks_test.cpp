// Every event site of the game that calls script hooks, driven for real with
// the hook scripts of tests/data/lua: one script per family of hooks, each
// putting two functions on its hooks ("first", then "last" by priority).
// For each site: the functions get the event's arguments in order, a veto
// stops the event, an error keeps the result the function before it gave,
// and of two functions the one called last decides.
#include "app/reset.h"
#include "base/color.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/localcontrol.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "hooksites.h"
#include "net/leave.h"
#include "support/calllog.h"
#include "support/netfixture.h"
#include "platform/files.h"
#include "net/server.h"
#include "rules/actions.h"
#include "rules/attack.h"
#include "rules/bomb.h"
#include "rules/build.h"
#include "rules/buy.h"
#include "rules/chat.h"
#include "rules/damage.h"
#include "rules/grounditems.h"
#include "rules/projattack.h"
#include "rules/round.h"
#include "rules/roundstart.h"
#include "rules/servermenu.h"
#include "rules/spawn.h"
#include "rules/team.h"
#include "rules/vote.h"
#include "script/lua.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/triggers.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw::testing {

namespace {

// A builder with a wrench and money asks for a barricade next to him: true
// when it was made.
bool buildbarricade() {
    defineitems();
    // 5 * 32 + 16 = 176 is the middle of tile 5, so the player stands on tile 5 5 and the site
    // asked for below, 6 5, is the tile to his right.
    Tpl& p = playerat(1, 1, 5 * 32 + 16, 5 * 32 + 16);
    p.money = 1000;
    Titem::give(1, 74, -1, -1);
    build(1, 0, 1, 6, 5, 9, 0, 0, 0, 1);
    // The new object is looked up by id 1, which holds only while no other object exists when the
    // event runs. The scene must therefore start without objects.
    return Tdo::get(1) != nullptr;
}

} // namespace

// A row holds the hook, the script family that puts functions on it, the arguments as the script
// logs them, the return value that vetoes (0 when the tests expect no veto to work) and the event.
// The event builds its whole scene, sets the site off and returns true when the effect took place,
// or plain true where it checks no effect. It runs several times across the tests, each time after
// fresh(). A hook name alone does not identify a row: "hit", "attack" and "attack2" stand in two
// families each.
std::vector<sitecase> hooksites() {
    // The argument texts in the table spell this type out as 30, so a change here has to be made
    // there too.
    constexpr int gun = 30;
    // A player walks over an AK-47 and takes it.
    const auto pickup = [](LuaHooks&) {
        // Serves both walkover and collect. They get the same arguments, but a veto from walkover
        // leaves the item where it is, while for collect no veto is expected.
        defineitems();
        playerat(1, 1, 3 * 32 + 16, 4 * 32 + 16);
        spawnitem(gun, 3, 4, -1, 0);
        collect(1, 1, 0, 0, 0, 0);
        return Titem::counttypeatplayer(1, gun) == 1;
    };
    return {
        {"parse", "console", "echo went on", 2,
         [](LuaHooks&) {
             // This row's veto is 2, where the other hooks that can stop their event use 1.
             gamestate = gs_game;
             parsecmd("echo went on");
             return !conlines.empty() && conlines.back() == "went on";
         }},
        {"log", "console", "into the log", 1,
         [](LuaHooks&) {
             // Logging is on just for this one line. The check below searches the whole log file,
             // so a text left by an earlier run would hide a veto.
             cfg::debuglog = 1;
             cfg::logstamp = 0;
             conmsg("into the log");
             cfg::debuglog = 0;
             std::string data;
             files::readfile(sysfolder + "/logs/" + logname + ".txt", data);
             return data.find("into the log") != std::string::npos;
         }},
        {"rcon", "console", "echo went on 0 127.0.0.1 45000", 1,
         [](LuaHooks&) {
             // The password in the message has to match sv_rcon for the command to run. The
             // functions see the command without the password, followed by details of the sender.
             cfg::sv_rcon = {"pw", "pw"};
             deliver(msgs::write(msgs::publicrcon{"pw", "echo went on"}), strangercon());
             return !conlines.empty() && conlines.back() == "went on";
         }},
        {"trigger", "triggers", "a false", 1,
         [](LuaHooks& t) {
             // The trigger at 0 0 targets the name "a", which the node at 1 0 bears. The functions
             // are given that name, and the node's state going to 1 shows that the trigger got
             // through.
             t.ent(ent_info_botnode, 1, 0, {}, "a");
             t.ent(ent_trigger_use, 0, 0, {}, "", "a").triggerentities(1);
             return Te::get(1, 0)->state == 1;
         }},
        {"triggerentity", "triggers", "1 0", 1,
         [](LuaHooks& t) {
             // The same scene as for the trigger hook, but here the functions are given the tile
             // of the entity reached, 1 0, instead of its name.
             t.ent(ent_info_botnode, 1, 0, {}, "a");
             t.ent(ent_trigger_use, 0, 0, {}, "", "a").triggerentities(1);
             return Te::get(1, 0)->state == 1;
         }},
        {"break", "triggers", "3 3 6", 0,
         [](LuaHooks& t) {
             t.ent(ent_env_breakable, 3, 3);
             Tee::run(3, 3, 1, 0, 1, 0, 6);
             return Te::get(3, 3) == nullptr;
         }},
        {"move", "players", "1 100 200 1", 0,
         [](LuaHooks&) {
             // The fractions are cut off, not rounded: 100.7 and 200.2 must arrive as 100 and 200,
             // where rounding would give 101 for the first.
             hookmove(playerat(1, 1, 100.7f, 200.2f), 1);
             return true;
         }},
        {"movetile", "players", "1 3 3", 0,
         [](LuaHooks& t) {
             t.entering(1, 1, 3, 3).tilepos(1);
             return Tpl::get(1)->tilex == 3;
         }},
        {"vipescape", "players", "1 3 3", 0,
         [](LuaHooks& t) {
             // The escape point lies on the tile being entered, and a player of team 3 stepping on
             // it ends the round with mode 11.
             t.ent(ent_info_escapepoint, 3, 3);
             t.entering(1, 3, 3, 3).tilepos(1);
             return roundendmode == 11;
         }},
        {"flagtake", "players", "1 2 3 3", 1,
         [](LuaHooks& t) {
             // The same flag serves this row and the next: a player of team 2 takes it, while one
             // of team 1 who already carries a flag captures there.
             t.ent(ent_info_ctf_flag, 3, 3, {0});
             t.entering(1, 2, 3, 3).tilepos(1);
             return Tpl::get(1)->flag == 1;
         }},
        {"flagcapture", "players", "1 1 3 3", 1,
         [](LuaHooks& t) {
             t.ent(ent_info_ctf_flag, 3, 3, {0});
             // The flag must be in the player's hands before tilepos() runs, because that call is
             // what finds the flag entity on the tile and decides on the capture.
             t.entering(1, 1, 3, 3).flag = 1;
             Tpl::get(1)->tilepos(1);
             return roundendmode != 0;
         }},
        {"dominate", "players", "1 1 3 3", 1,
         [](LuaHooks& t) {
             t.ent(ent_info_dom_point, 3, 3, {0, 0});
             // Taking the point pays 300, so 500 becomes 800. A vetoed capture must leave a
             // different sum.
             t.entering(1, 1, 3, 3).money = 500;
             Tpl::get(1)->tilepos(1);
             return Tpl::get(1)->money == 800;
         }},
        {"drop", "items", "1 1 30 20 60 0 3 4", 1,
         [](LuaHooks&) {
             defineitems();
             playerat(1, 1, 3 * 32 + 16, 4 * 32 + 16);
             // give() takes the spare rounds before the loaded ones, while the hook gets them the
             // other way round: 60, 20 here arrives as 20 60.
             Titem::give(1, 30, 60, 20);
             drop(1, 30, 0, 0, 0, 0, 0, 0, 0, 1);
             // While the player still holds the rifle, as after a veto, gettype() is expected to
             // find nothing, so a result means that the item lies on the ground.
             return Titem::gettype(30) != nullptr;
         }},
        {"buy", "items", "1 30", 1,
         [](LuaHooks& t) {
             defineitems();
             // The spawn point is on the buyer's own tile, 3 4, and the phase timer starts now
             // with a buy time of 1, so neither place nor time refuses the purchase. The money,
             // 3000, has to cover the price.
             t.ent(ent_info_t, 3, 4);
             phasetimer.time = clockms;
             cfg::mp_buytime = {1.0f, 1.0f};
             playerat(1, 1, 3 * 32 + 16, 4 * 32 + 16).money = 3000;
             return buy(1, 30, 0, 0, 0) == 1 && Titem::counttypeatplayer(1, 30) == 1;
         }},
        {"walkover", "items", "1 1 30 30 90 0", 1, pickup},
        {"collect", "items", "1 1 30 30 90 0", 0, pickup},
        {"leave", "players", "2 13", 0,
         [](LuaHooks&) {
             playerat(2, 1, 100, 100);
             playerleave(2, 13, 1, "");
             return Tpl::get(2) == nullptr;
         }},
        {"hit", "players", "2 1 30 0 0", 0,
         [](LuaHooks& t) {
             // Both players are on team 1 and friendly fire is off, so the functions are told of 0
             // damage in spite of the 25 set below. The hook is still called for such a hit.
             cfg::sv_friendlyfire = {0, 0};
             cfg::sv_gamemode = {0, 0};
             itemrange[gun] = 100;
             itemlength[gun] = 10;
             itemdispersion[gun] = 0;
             itemdmg[gun] = 25;
             // The shooter at x 50 faces 90 degrees towards the target at x 100, on the same
             // height. The distance of 50 is within the range of 100, and without dispersion the
             // shot cannot stray.
             Tpl& s = armedplayer(1, 1, 50, 300, 90, gun, t.held);
             armedplayer(2, 1, 100, 300, 0, 0, t.held);
             s.shoot(2, 0, -1, -1, 0);
             return true;
         }},
        {"hit", "damage", "2 1 30 100 0", 1,
         [](LuaHooks&) {
             playerat(1, 1, 300, 300);
             playerat(2, 2, 100, 100);
             // The call asks for 150 damage, but the functions get 100, what the victim's health
             // can lose. Health must end at 0, not below.
             hosthit(2, 1, 150, 30, 0);
             return Tpl::get(2)->health == 0;
         }},
        {"kill", "damage", "1 2 30 100 100", 0,
         [](LuaHooks&) {
             playerat(1, 1, 300, 300);
             playerat(2, 2, 100, 100);
             // hostkill() takes the victim first, but this hook names the killer first: "1 2". The
             // die hook below, set off by the same call, gets them as "2 1".
             hostkill(2, 1, 30);
             return Tpl::get(2)->health == 0;
         }},
        {"die", "damage", "2 1 30 100 100", 1,
         [](LuaHooks&) {
             defineitems();
             // A veto here stops the weapon from dropping, not the death, so the row checks the
             // ground and not the victim's health.
             cfg::mp_deathdrop = 0;
             playerat(1, 1, 300, 300);
             Tpl& v = playerat(2, 2, 100, 100);
             Titem::give(2, 30, -1, -1);
             // The rifle has to be the weapon in hand, not merely carried, before the kill.
             v.weapon = v.getweapon(30);
             hostkill(2, 1, 30);
             return Titem::gettype(30) != nullptr; // dropped on the ground
         }},
        {"hostagerescue", "players", "1 6 2", 0,
         [](LuaHooks&) {
             // The hostage has id 4, but the functions get the player it follows and its tile, not
             // that id. Either a removed hostage or one with health 0 counts as rescued.
             Thostage* h = Thostage::add(0, 4);
             h->follow = 1;
             h->tilex = 6;
             h->tiley = 2;
             h->rescue();
             return Thostage::get(4) == nullptr || Thostage::get(4)->health == 0;
         }},
        {"projectile", "players", "1 53 300 310", 0,
         [](LuaHooks&) {
             // Calls the hook's entry point directly, without a projectile in flight, so this row
             // checks just how the arguments are passed on.
             Tpro::luahook(1, 53, 300, 310);
             return true;
         }},
        {"objectdamage", "objects", "5 50 1", 1,
         [](LuaHooks&) {
             Tdo& o = objectat(5, 3, 2, 2);
             o.health = 500;
             o.damage(50, 1);
             return o.health == 450;
         }},
        {"objectupgrade", "objects", "5 1 1 10", 1,
         [](LuaHooks&) {
             Tdo& o = objectat(5, 3, 2, 2);
             o.health = 500;
             o.doupgrade(1);
             return o.upgrade == 1;
         }},
        {"objectkill", "objects", "5 1", 0,
         [](LuaHooks&) {
             objectat(5, 3, 2, 2);
             Tdo::kill(5, 1);
             return Tdo::get(5) == nullptr;
         }},
        {"buildattempt", "build", "1 1 6 5 9", 1, [](LuaHooks&) { return buildbarricade(); }},
        {"build", "build", "1 1 6 5 0 1", 1, [](LuaHooks&) { return buildbarricade(); }},
        {"attack", "weapons", "1", 0,
         [](LuaHooks&) {
             defineitems();
             roundlive = 1;
             // 30 loaded rounds, of which one shot must leave 29. The 90 spare ones are not
             // touched.
             Titem::give(1, 30, 90, 30);
             playerat(1, 1, 100, 100).setweapon(30, 0);
             attackkey(1, 1);
             return Tpl::get(1)->weapon->ammoin == 29;
         }},
        {"attack2", "weapons", "1 1", 0,
         [](LuaHooks&) {
             defineitems();
             Titem::give(1, 1, 90, 12);
             playerat(1, 2, 100, 100).setweapon(1, 0);
             attack2(1, 1, 0);
             return Tpl::get(1)->weapon->mode == 1;
         }},
        {"reload", "weapons", "1 1", 0,
         [](LuaHooks&) {
             defineitems();
             // With 10 rounds loaded and 90 spare there is something to reload. The check looks at
             // the player's reload state, not at the rounds, which are not awaited here.
             Titem::give(1, 30, 90, 10);
             playerat(1, 1, 100, 100).setweapon(30, 0);
             reload(1, 1, 2);
             return Tpl::get(1)->reload == 1;
         }},
        {"select", "weapons", "1 1 0", 0,
         [](LuaHooks&) {
             defineitems();
             Titem::give(1, 30, 90, 10);
             Titem::give(1, 1, 90, 10);
             // Starts with the other weapon in hand, so that finding type 1 afterwards proves the
             // switch.
             playerat(1, 1, 100, 100).setweapon(30, 0);
             selectweapon(1, 1, 255, 1);
             return Tpl::get(1)->weapon->typ == 1;
         }},
        {"vote", "votes", "1 1 2", 0,
         [](LuaHooks&) {
             playerat(1, 1, 100, 100);
             // The vote names player 2 by the text "2", so that player has to exist.
             playerat(2, 1, 200, 100);
             vote(1, 1, "2", 0);
             return Tpl::get(1)->votekick == 2;
         }},
        {"menu", "votes", "1 Shop 3", 0,
         [](LuaHooks&) {
             localplayer = &playerat(1, 1, 100, 100);
             // Mode 0 opens the menu and mode 1 answers it. The answer's title is the part of the
             // menu text before the first comma, and button 3 is the entry "C".
             servermenu(0, "Shop,A,B,C", 255, 1);
             return servermenu(1, "Shop", 3, 1) == 0;
         }},
        {"startround", "roundstart", "22", 0,
         [](LuaHooks&) {
             playerat(1, 2, 100, 100);
             // The functions get the mode of the round just ended, 22, although startround() has
             // put it back to 0 by the time it returns. The same call scores that round, hence
             // ctscore 1.
             roundendmode = 22;
             startround(nullptr);
             return roundendmode == 0 && ctscore == 1;
         }},
        {"clientdata", "clientdata", "1 2 410 620", 0,
         [](LuaHooks&) {
             localplayer = &playerat(1, 1, 100, 100);
             // The answer is the mouse position on the map, that is, screen position plus view
             // offset: 10 + 400 = 410 and 20 + 600 = 620.
             mousex = 10;
             mousey = 20;
             viewx = 400;
             viewy = 600;
             return luastring("reqcld(1, 2)", 0, 0) == 0;
         }},
        {"attack", "projectiles", "1", 0,
         [](LuaHooks&) {
             defineitems();
             Titem::give(1, 51, -1, -1);
             playerat(1, 1, 176, 176).setweapon(51, 0);
             fireprojectile(1, 51, 176, 176, 0, 100, 1);
             // Expects exactly one projectile, so the list must be empty before the shot.
             return projlist.size() == 1;
         }},
        {"attack2", "projectiles", "1 0", 0,
         [](LuaHooks&) {
             defineitems();
             Titem::give(1, 88, -1, -1);
             playerat(1, 1, 176, 176);
             portalfire(1, 2, 300, 200, 1);
             // The portal is looked up by tile: 300 / 32 gives 9 and 200 / 32 gives 6, remainders
             // dropped.
             return Tdo::getatpos(9, 6, -1) != nullptr;
         }},
        {"use", "actions", "1 0 0 0 0", 0,
         [](LuaHooks&) {
             roundlive = 1;
             use(playerat(1, 2, 100, 100).id, 0, 0, 0, 0, 1);
             return true;
         }},
        {"usebutton", "actions", "1 3 3", 0,
         [](LuaHooks& t) {
             // The button is on the player's own tile, 3 3, and targets the node "a". Its state
             // shows that the use reached the button and went on to the target.
             t.ent(ent_trigger_use, 3, 3, {}, "", "a");
             t.ent(ent_info_botnode, 1, 0, {}, "a");
             use(playerat(1, 2, 3 * 32 + 16, 3 * 32 + 16).id, 0, 0, 0, 0, 1);
             return Te::get(1, 0)->state == 1;
         }},
        {"spray", "actions", "1", 0,
         [](LuaHooks&) {
             spray(playerat(1, 1, 100, 100).id, 0, 0, 0, 1);
             return Tpl::get(1)->spraytimer == 20;
         }},
        {"flashlight", "actions", "1 1", 0,
         [](LuaHooks&) {
             cfg::mp_flashlight = {1, 1};
             flashlight(playerat(1, 2, 100, 100).id, 1, 1);
             return Tpl::get(1)->flashlight == 1;
         }},
        {"name", "actions", "1 Alpha Neo", 1,
         [](LuaHooks&) {
             // The hook gets the old name before the new one, so the old one has to be set first.
             playerat(1, 1, 100, 100).name = "Alpha";
             setname(1, "Neo", 1, 0);
             return Tpl::get(1)->name == "Neo";
         }},
        {"spawn", "teams", "1", 0,
         [](LuaHooks& t) {
             defineitems();
             t.ent(ent_info_t, 2, 2);
             Te::updatelevels();
             // Begins with a dead player, so that health 100 and at least one item can only come
             // from the spawn.
             playerat(1, 1, 176, 176).health = 0;
             spawnplayer(1, nullptr, 1, -1, -1);
             return Tpl::get(1)->health == 100 && Titem::countatplayer(1, -1) > 0;
         }},
        {"team", "teams", "1 2 3", 1,
         [](LuaHooks&) {
             playerat(1, 0, 176, 176).firstteamselection = 1;
             changeteam(1, 2, 3, 0, 0, 0);
             return Tpl::get(1)->team == 2;
         }},
        {"say", "chat", "1 hello", 1,
         [](LuaHooks& t) {
             // The speaker is also the local player, so the line is shown on this machine, where
             // the call log picks it up.
             localplayer = &playerat(1, 1, 100, 100);
             chatmsg(1, 1, "hello", 1, 0);
             return t.noted("chat " + localplayer->name + ": hello ");
         }},
        {"sayteam", "chat", "1 hold", 1,
         [](LuaHooks& t) {
             localplayer = &playerat(1, 1, 100, 100);
             chatmsg(1, 2, "hold", 1, 0);
             return t.noted("chat " + localplayer->name + ": hold ");
         }},
        {"radio", "chat", "1 5", 1,
         [](LuaHooks& t) {
             localplayer = &playerat(1, 1, 100, 100);
             // The radio line is put together from two language texts, a label and the message.
             // Setting both here keeps the check independent of a loaded language file.
             langtexts[575] = "(Radio)";
             langtexts[606] = "Sector clear.";
             chatmsg(1, 3, "5", 1, 0);
             return t.noted("chat " + localplayer->name + " (Radio): Sector clear. ");
         }},
        {"serveraction", "chat", "1 2", 0,
         [](LuaHooks&) {
             playerat(1, 1, 100, 100);
             chatmsg(1, 4, "2", 1, 0);
             return true;
         }},
        {"endround", "chat", "21", 1,
         [](LuaHooks& t) {
             chatmsg(0, 20, "21", 1, 0);
             return t.noted("centre ");
         }},
        {"bombplant", "projectiles", "1 5 5", 1,
         [](LuaHooks& t) {
             defineitems();
             // 176 / 32 = 5.5, so the player stands on tile 5 5, the bomb spot's tile and the one
             // the hook reports.
             t.ent(ent_info_bombspot, 5, 5);
             Titem::give(1, 55, -1, -1);
             Tpl& p = playerat(1, 1, 176, 176);
             p.setweapon(55, 0);
             p.proc = 1;
             // A negative time starts the timer planttime in the past, so the planting counts as
             // finished at once. Without it the plant would have to be waited for.
             p.proctimer = Ttimer::set(-planttime);
             bombplant(p, 3, 1, 0, 0, 0, 0);
             // The bomb carried is type 55 and the one planted type 63, so finding a 63 shows that
             // the plant went through.
             return Titem::gettype(63) != nullptr;
         }},
        {"bombdefuse", "bomb", "2", 1,
         [](LuaHooks&) {
             // The planted bomb lies on the tile of player 2, who is already in the defusing state
             // when the event arrives. A veto must leave bombstate as it was.
             Titem::add(-1, 63, 5, 5);
             bombstate = bomb_planted;
             Tpl& p = playerat(2, 2, 176, 176);
             p.proc = 2;
             bombevent(&p, 5, 1);
             return bombstate == bomb_none;
         }},
        {"bombexplode", "bomb", "3 4 6", 1,
         [](LuaHooks&) {
             Titem::add(-1, 63, 4, 6);
             bombstate = bomb_planted;
             // The first argument comes from bombplanter, though no player 3 is created, and the
             // other two are the tile of the bomb item, 4 6.
             bombplanter = 3;
             bombevent(nullptr, 6, 1);
             return bombstate == bomb_exploded;
         }},
        {"mapchange", "maps", "court", 0,
         [](LuaHooks&) {
             hostchangemap("court");
             // Just the pending change is checked; the new map is not loaded here.
             return mapchanging == 1;
         }},
    };
}

namespace {

TEST_F(LuaHooks, TheFunctionsGetTheEventsArgumentsInOrder) {
    for (const sitecase& c : hooksites()) {
        SCOPED_TRACE(c.hook);
        fresh(c.family, c.hook, "nil", "nil");
        EXPECT_TRUE(c.event(*this));
        const std::string args = c.args;
        // Compares the whole list, so a function called twice, left out or called in the wrong
        // order fails as well as a wrong argument.
        EXPECT_EQ(calls(c.hook),
                  (lines{std::string(c.hook) + " first " + args, std::string(c.hook) + " last " + args}));
        EXPECT_EQ(errors(), lines{});
    }
}

TEST_F(LuaHooks, AVetoStopsTheEvent) {
    for (const sitecase& c : hooksites()) {
        if (c.veto == 0) continue;
        SCOPED_TRACE(c.hook);
        // The first function returns nil, which is no decision, so the veto is the last one's
        // alone.
        fresh(c.family, c.hook, "nil", itos(c.veto));
        EXPECT_FALSE(c.event(*this));
        EXPECT_EQ(calls(c.hook).size(), 2u);
    }
}

// A failing function leaves the result of the one before it, prints one
// error line, and the event goes on.
TEST_F(LuaHooks, AnErrorKeepsThePreviousResult) {
    for (const sitecase& c : hooksites()) {
        SCOPED_TRACE(c.hook);
        // Where the hook has no veto the first function returns 1 all the same, to show that such
        // a result is ignored. The last one fails, so the first one's result stands and the event
        // must take place exactly in the rows with veto 0.
        fresh(c.family, c.hook, itos(c.veto == 0 ? 1 : c.veto), "'error'");
        EXPECT_EQ(c.event(*this), c.veto == 0);
        // Two calls also show that a veto by the first function does not keep the last from being
        // called.
        EXPECT_EQ(calls(c.hook).size(), 2u);
        const lines e = errors();
        // Has to stop the test here, since the next line reads e[0].
        ASSERT_EQ(e.size(), 1u);
        EXPECT_NE(e[0].find(std::string(c.hook) + " last failed"), std::string::npos) << e[0];
    }
}

TEST_F(LuaHooks, OfTwoFunctionsTheLastCalledDecides) {
    for (const sitecase& c : hooksites()) {
        if (c.veto == 0) continue;
        SCOPED_TRACE(c.hook);
        // An explicit 0 is a decision, unlike nil: it lifts the veto given before it. The second
        // half swaps the results, on a new scene because the first event has already changed the
        // old one.
        fresh(c.family, c.hook, itos(c.veto), "0");
        EXPECT_TRUE(c.event(*this));
        fresh(c.family, c.hook, "0", itos(c.veto));
        EXPECT_FALSE(c.event(*this));
    }
}

// The site keeps its own rule beyond the protocol: a line the log hook's
// functions print themselves is written without asking them again.
TEST_F(LuaHooks, TheLogHookIsNotAskedAboutItsOwnLines) {
    fresh("console", "log", "nil", "nil");
    // Replaces the function already on the hook with one that prints. Its log entry lacks the word
    // "first", which tells it from the script's own version.
    ASSERT_EQ(
        luastring(
            "function hooked.log.first(line) calls[#calls + 1] = 'log ' .. line print('seen: ' .. line) end",
            0, 0),
        0);
    cfg::debuglog = 1;
    // Without time stamps the file's lines can be compared as exact text below.
    cfg::logstamp = 0;
    conmsg("outside");
    cfg::debuglog = 0;
    // Two calls, although two lines were written. If the printed "seen: outside" were asked about
    // too, the function would print again for its own output, without end.
    EXPECT_EQ(calls("log"), (lines{"log outside", "log last outside"}));
    std::string data;
    ASSERT_TRUE(files::readfile(sysfolder + "/logs/" + logname + ".txt", data));
    // The functions run before the line they are asked about is written, so what they print comes
    // first in the file.
    EXPECT_NE(data.find("seen: outside\r\noutside\r\n"), std::string::npos) << data;
}

} // namespace
} // namespace fw::testing
