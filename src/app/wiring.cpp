#include "app/wiring.h"

#include "app/commands.h"
#include "app/scene.h"
#include "app/settingseffects.h"
#include "base/state.h"
#include "core/hooks.h"
#include "core/lang.h"
#include "core/links.h"
#include "core/settingsfiles.h"
#include "editor/editor.h"
#include "game/dynobj.h"
#include "game/gamerules.h"
#include "game/hostages.h"
#include "game/hudqueue.h"
#include "game/items.h"
#include "game/netsend.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "gui/consolewindow.h"
#include "gui/menu.h"
#include "gui/menuwindows.h"
#include "gui/msgbox.h"
#include "gui/optionswindow.h"
#include "gui/tooltip.h"
#include "gui/window.h"
#include "hud/banpanel.h"
#include "hud/dmgind.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "hud/hud.h"
#include "hud/hudmsg.h"
#include "hud/radar.h"
#include "hud/scores.h"
#include "hud/slots.h"
#include "net/hudlinks.h"
#include "net/join.h"
#include "net/joinstate.h"
#include "net/leave.h"
#include "net/menulinks.h"
#include "net/netloop.h"
#include "net/onlinelinks.h"
#include "net/rulelinks.h"
#include "net/scriptlinks.h"
#include "net/sendto.h"
#include "net/server.h"
#include "net/stats.h"
#include "net/udpcon.h"
#include "online/browseranswer.h"
#include "online/browsermenu.h"
#include "online/friendslist.h"
#include "online/http.h"
#include "online/irc.h"
#include "online/joinmenu.h"
#include "online/masterreply.h"
#include "online/serverlist.h"
#include "online/servertooltip.h"
#include "online/vorx.h"
#include "rules/bomb.h"
#include "rules/botevents.h"
#include "rules/chat.h"
#include "rules/damage.h"
#include "rules/gameaction.h"
#include "rules/grounditems.h"
#include "rules/playerframe.h"
#include "rules/playervalues.h"
#include "rules/recvrules.h"
#include "rules/round.h"
#include "script/bots.h"
#include "script/lua.h"
#include "script/luaimages.h"
#include "world/entities.h"
#include "world/entlogic.h"
#include "world/gameview.h"
#include "world/mapfile.h"
#include "world/screenfx.h"
#include "world/tiles.h"
#include "world/triggers.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

namespace {

// A script hook's decision, 0 when no function is attached. Scripts run on
// the host only: a program that hosted before keeps its state as a client.
int hostdecision(std::string_view hook, const std::vector<hookarg>& args) {
    if (hosting != 1 || hookinuse(std::string(hook)) == 0) return 0;
    return callhook(hook, args);
}

// The map's triggers ask the scripts, the rules, the HUD and the network.
void wiretriggers() {
    triggerevents.trigger = [](const std::string& part) {
        return hostdecision("trigger", {part, hookarg::flag(false)});
    };
    triggerevents.triggerentity = [](int x, int y) { return hostdecision("triggerentity", {x, y}); };
    triggerevents.broken = [](int x, int y, int player) {
        if (hookinuse("break") != 0) callhook("break", {x, y, player});
    };
    triggerevents.crushed = [](int id) { hostkill(id, 0, 0); };
    triggerevents.explosion = [](int x, int y, float radius, float damage, int breakable) {
        explosion(x, y, radius, damage, 0, 0, 0, breakable);
    };
    triggerevents.spawnitem = [](int type, int x, int y) { spawnitem(type, x, y, -1, 0); };
    triggerevents.gameaction = gameaction;
    triggerevents.centremessage = Thud_msg::add_center;
    triggerevents.chatmessage = [](const std::string& text, int r, int g, int b, int ms) {
        Thud_msg::add_chat(0, text, r, g, b, ms);
    };
    triggerevents.tojoined = [](const std::string& message) { sendtojoined(message, 1); };
}

// The world's entities spawn items and hurt players through the rules.
void wireentitylogic() {
    entlogicevents.spawnitem = [](int type, int x, int y) { spawnitem(type, x, y, -1, 0); };
    entlogicevents.hurt = [](int id, int damage) { hosthit(id, 0, damage, -1, 0); };
}

// The world asks the game about the local player, the players, the
// hostages, the items and the objects, and its triggers and entities act on
// them.
void wireworldgame() {
    localview.living = [](float& x, float& y) {
        const Tpl* lp = localplayer;
        if (lp == nullptr || lp->health <= 0) return false;
        x = lp->x;
        y = lp->y;
        return true;
    };
    localview.nightsight = [] { return localplayer != nullptr && nightsight(*localplayer); };
    mapobjects.each = [](const Tmapobjects::visitor& visit) {
        dolist.each([&](Tdo& o) { visit(o.id, o.typ, dotype(o.typ).kind, o.x, o.y); });
    };
    mapobjects.changes = [] { return dolist.changes(); };
    mapobjects.named = [](int typ) { return typ >= 0 && typ < dotypecount && !dotname[size_t(typ)].empty(); };
    mapplayers.each = [](const Tmapplayers::visitor& visit) {
        playerlist.each([&](Tpl& p) { visit({p.id, p.team, p.health, p.tilex, p.tiley, p.flag}); });
    };
    mapplayers.eachhostage = [](const Tmapplayers::visitor& visit) {
        hostagelist.each([&](Thostage& h) { visit({h.id, 0, h.health, h.tilex, h.tiley, 0}); });
    };
    mapplayers.position = [](int id, float& x, float& y) {
        const Tpl* p = Tpl::get(id);
        if (p == nullptr) return false;
        x = p->x;
        y = p->y;
        return true;
    };
    mapplayers.hostageposition = [](int id, float& x, float& y) {
        const Thostage* h = Thostage::get(id);
        if (h == nullptr) return false;
        x = h->x;
        y = h->y;
        return true;
    };
    mapitems.attile = Titem::getattile;
    mapitems.fadeground = fadegrounditems;
    mapitems.projectileonground = groundprojexists;
    triggerevents.crushedhostage = [](int id) {
        if (Thostage* h = Thostage::get(id)) h->damage(0, 1000);
    };
    triggerevents.reentered = reentertile;
    triggerevents.killobject = [](int id) { Tdo::kill(id, 0); };
    triggerevents.spawnbuilding = [](int typ, float x, float y, float rot, int team) {
        Tdo::spawn(-1, typ, x, y, rot, 0, team, 0, 0);
    };
    triggerevents.spawnnpc = spawnentitynpc;
}

// The game sends its records' messages and makes players leave through the
// network.
void wiregamenet() {
    netsend.joined = sendtojoined;
    netsend.joinednew = sendtojoinednew;
    netsend.player = sendtoplayer;
    netsend.server = sendtoserver;
    netsend.joinedspread = sendtojoinedspread;
    netsend.leave = playerleave;
    netsend.playedsecond = [](Tpl& p) {
        if (p.userstats && p.userstats->secs < INT32_MAX) ++p.userstats->secs;
    };
}

// The game's records call the rules above them: hits, kills, explosions,
// player values, chat, ground items, the bomb, effects, the round and each
// player's frame; the slots drop the rules' own return values, which tell
// the game nothing.
void wiregamerules() {
    gamerules.hosthit = hosthit;
    gamerules.hostkill = hostkill;
    gamerules.explosion = explosion;
    gamerules.setplayer = setplayer;
    gamerules.setpos = setpos;
    gamerules.chatmsg = chatmsg;
    gamerules.msgvisible = msgvisible;
    gamerules.spawnitem = spawnitem;
    gamerules.collect = collect;
    gamerules.stopproc = stopproc;
    gamerules.fx = fx;
    gamerules.roundend = roundend;
    gamerules.roundending = [] { return roundendmode; };
    gamerules.checkhostages = checkhostages;
    gamerules.playerframe = playerframe;
}

// The layers below the HUD queue its messages.
void wirehudqueue() {
    hudqueue.center = Thud_msg::add_center;
    hudqueue.action = Thud_msg::add_action;
    hudqueue.kill = Thud_msg::add_kill;
    hudqueue.chat = Thud_msg::add_chat;
    hudqueue.money = Thud_msg::add_money;
    hudqueue.rename = addrenamechat;
}

// The network and the rules set the HUD up for a game, open its in-game
// menu, hand the local player's attack key to the weapon slot panel, show
// where a hit came from and fill the ban list and the windows over the game.
void wirehudlinks() {
    hudlinks.gamestart = resethud;
    hudlinks.minimap = buildminimap;
    hudlinks.openmenu = showgamemenu;
    hudlinks.placemenu = placegamemenu;
    hudlinks.closemenu = closegamemenu;
    hudlinks.menupage = setgamemenupage;
    hudlinks.slotpick = pickslotweapon;
    hudlinks.damagedirection = showdamagedirection;
    hudlinks.cleardamage = cleardmgindicator;
    hudlinks.scores = drawscores;
    hudlinks.banlist = [] { refreshbanlist(); };
    hudlinks.shownbanlist = refreshshownbanlist;
    hudlinks.serverinfoclose = serverinfoclose;
    hudlinks.serverinfoopen = serverinfoopen;
    hudlinks.serverinfoline = serverinfoline;
    hudlinks.rconline = rconwindowline;
}

// The network closes the windows, opens the join dialog's and the message
// box, starts the menu's fade-in and records the files it received.
void wiremenulinks() {
    menulinks.closewindows = Tgui_win::closeall;
    menulinks.joinwindow = openjoinwindow;
    menulinks.menufade = restartmenufade;
    menulinks.msgbox = msgbox;
    menulinks.download = adddownload;
}

// The main menu shows the online services' windows and hands them their
// buttons, clicks and choices.
void wiremenuonline() {
    menuonline.serverlist = serverlistbutton;
    menuonline.versioncheck = offerversion;
    menuonline.unread = [] { return vorxunread; };
    menuonline.irctooltip = irctooltip;
    menuonline.chatinput = ircinput;
    menuonline.click = browserclick;
    // The online network's friends list: its window's place, and the
    // join and profile entries of its context menu before the browser's.
    friendswidget = {&friendslist, gui_frlist, [](Tgui_win& win, float x, float y, int w, int h) {
                         friendslist.place(&win, x, y, w, h);
                     }};
    menuonline.choice = [](const std::string& choice) {
        return friendschoice(choice) || browserchoice(choice);
    };
    menuonline.clearrecent = clearrecent;
    menuonline.loginbox = loginstatusbox;
    menuonline.refresh = refreshbrowser;
    menuonline.quit = leaveonline;
    // The server browser: its window's place with its scroll bar, the
    // filter window's controls that filters.cfg is written from, and the
    // cached online list kept before the program ends.
    browserwidget = {&serverlist, gui_sl,
                     [](Tgui_win& win, float x, float y, int w, int h) { serverlist.place(&win, x, y, w, h); }};
    filtercontrols = filtervalue;
    menuonline.savelist = [] { serverlist.offlineserverlist_save(); };
    joinwidget = {&joinmenu, gui_joinmen, nullptr};
    // The join's pages set up the join window through the dialog.
    joinpageshown = showjoinpage;
    serverpanel = drawservertooltip;
}

// The network asks the online services for the account of the login and
// its renewal, keeps the hosted server's entry on the master server's list,
// notes the servers joined and queues the HTTP downloads a server offers.
void wireonlinelinks() {
    onlinelinks.userid = [] { return vorxuserid; };
    onlinelinks.loggedin = [] { return vorxstate == 1 ? 1 : 0; };
    onlinelinks.relogin = [] { vorxcountdown = 0; };
    onlinelinks.loginnow = vorxloginnow;
    onlinelinks.login = vorxlogin;
    onlinelinks.listed = [] { return serverlisted; };
    onlinelinks.relist = [] {
        serverlisted = 0;
        serverlistcountdown = 1;
    };
    onlinelinks.checkuser = vorxcheckuser;
    onlinelinks.recent = [](uint32_t ip, int port) { serverlist.addrecent(ip, port); };
    onlinelinks.download = Thttp::addjob;
    onlinelinks.downloading = Thttp::pending;
    onlinelinks.stopdownloads = Thttp::reset;
}

// The network makes the script state anew, starts a server's scripts,
// queues the bots and asks whether the server runs scripts; the scripts
// handle their own messages.
void wirescriptlinks() {
    scriptlinks.reset = luareset;
    scriptlinks.start = [] { luaafterreset(startserverscripts); };
    scriptlinks.queuebots = queuebots;
    scriptlinks.scripted = [] { return luahookcount > 0 ? 1 : 0; };
    registerscriptmessages();
}

// The network asks the rules for the server's chat line, the round of the
// join's settings record, the game's restart for a new game mode and what a
// leaving player leaves behind; the rules handle their own messages.
void wirerulelinks() {
    rulelinks.serverchat = [](const std::string& line) { chatmsg(0, 1, line, 1, 0); };
    rulelinks.round = joinround;
    rulelinks.setround = setjoinround;
    rulelinks.startclocks = startclocks;
    rulelinks.restartgame = restartgame;
    rulelinks.dropcarried = dropcarried;
    rulelinks.checkwin = [] { checkwin(0); };
    registerrulemessages();
}

// The game, the network and the rules raise the scripts' hooks and tell the
// bots.
void wirescripts() {
    hookcalls.inuse = luahookinuse;
    hookcalls.call = luacallhook;
    hookcalls.calltext = luacallhooktext;
    hookcalls.queueparse = luaqueueparse;
    hookcalls.clearparse = luaclearparse;
    hookcalls.runparse = luarunparse;
    botevents.resetall = resetbots;
    botevents.reset = resetbot;
    botevents.spawned = botspawned;
    botevents.heardchat = botheardchat;
    botevents.heardradio = botheardradio;
    botevents.radio = botradio;
    botevents.setgoal = botsetgoal;
}

} // namespace

void wirelayers() {
    links.guifocusistextinput = guifocusistextinput;
    links.consolewindow = buildconsolewindow;
    // Scripts run on the host only: a program that hosted before keeps its
    // state when it joins another server.
    links.texthook = [](const std::string& hook, const std::string& text, int& decision) {
        if (hosting != 1 || hookinuse(hook) == 0) return false;
        decision = runtexthook(hook, text);
        return true;
    };
    links.sendmessage = udpsendmessage;
    links.serversettings = hostserversettings;
    links.onlinecredentials = vorxcredentials;
    udpspare = sparecon;
    masterreplies = masterreply;
    browseranswers = browseranswer;
    // The chat's frame runs from the menus' refresh, which the gui owns.
    chatupdate = ircframe;
    wiremenuonline();
    wireonlinelinks();
    wirescriptlinks();
    wirerulelinks();
    wiremenulinks();
    wiretriggers();
    wireentitylogic();
    wireworldgame();
    wiregamenet();
    wiregamerules();
    wirehudqueue();
    wirehudlinks();
    wirescripts();
    entitylinkschanged = [] { Ted_tr::update(); };
    // Nothing reads a freed entity as the one under the editor's mouse.
    entityfreeing = [](const Te* e) {
        if (!e || edhoverent.lock().get() == e) edhoverent.reset();
    };
    entitylightsmoved = updatelights;
    mapbriefing = loadbriefing;
    saveauthorid = [] { return vorxuserid; };
    menunewmap = newmap;
    tilesetloading = resettilepalette;
    // 30 "OK"
    tilelimitexceeded = [] { msgbox("Tile limit exceeded!", {"Max 256 tiles allowed!"}, langtexts[30], ""); };
    edoldrender = drawworld;
    installsettingeffects();
    registerappcommands();
}

} // namespace fw
