// Starting a server, changing its map and the server settings that clients
// must know.
//
// A server is the ordinary game with `hosting` set and a local player of its
// own (id 1). Its start runs in a fixed order: the old game goes, the
// configured settings come into force, the socket opens, the statistics, the
// information text, the script state, the map, the transfer list, the bots,
// the online counters, the local player, the timers, the bans, the game mode
// chosen from the map's name, the map cycle's commands, the announcement,
// the spawn points, the scripts and the `join` hook for the local player.
//
// A map change is a full restart: the host announces it (message 239 byte
// 1), every client confirms (239 byte 2), and once all confirmed or 7.5 s
// passed the host starts again on the new map while each client reconnects.
//
// Message 237 carries one settings channel: byte channel, then for the text
// channels (1, 11, 12) an sstr, for the others an int. A client takes a
// received value only when the settings table's row of that channel allows
// it, so that a peer cannot put a game mode of 200 in force.
#include "net/server.h"

#include "base/codec.h"
#include "base/color.h"
#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/draw.h"
#include "core/hooks.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/settingstable.h"
#include "core/svsettings.h"
#include "game/hudqueue.h"
#include "game/player.h"
#include "game/roundentities.h"
#include "net/ban.h"
#include "net/connect.h"
#include "net/hudlinks.h"
#include "net/menulinks.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/onlinelinks.h"
#include "net/rulelinks.h"
#include "net/scriptlinks.h"
#include "net/sendto.h"
#include "net/stats.h"
#include "net/transfer.h"
#include "net/udpcon.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "world/freemap.h"
#include "world/mapcycle.h"
#include "world/mapfile.h"
#include "world/resources.h"
#include "world/rspawn.h"

#include <algorithm>

namespace fw {

namespace {

// The map change is due after this long even when a client never confirms.
constexpr int mapchangewait = 7500;
// The notices' colour.
constexpr int noticer = 255, noticeg = 220, noticeb = 0;

// ---- The server start's steps ------------------------------------------------

// The settings folder's serverinfo.txt into the server information box and
// the text joining clients get; the number of lines it holds.
int loadserverinfo() {
    if (hudlinks.serverinfoclose) hudlinks.serverinfoclose();
    serverinfolines.clear();
    std::string data;
    if (!files::readfile(sysfolder + "/serverinfo.txt", data)) return 0;
    size_t pos = 0;
    while (pos < data.size()) {
        serverinfolines.push_back(files::nextline(data, pos));
        if (hudlinks.serverinfoline) hudlinks.serverinfoline(serverinfolines.back());
    }
    return static_cast<int>(serverinfolines.size());
}

// The transfer list from servertransfer.lst: download pairs as they are,
// files beside the program in lower case when their type can be sent, each
// registered as a map resource of its kind.
void loadtransferlist() {
    transferlist.clear();
    std::string data;
    if (!files::readfile(sysfolder + "/servertransfer.lst", data)) return;
    size_t pos = 0;
    while (pos < data.size()) {
        const std::string line = trim(files::nextline(data, pos));
        if (line.empty() || left(line, 2) == "//") continue;
        if (instr(line, ">") > 0) {
            transferlist.push_back(line);
            if (cfg::debug == 1) conmsg("adding HTTP transfer file: " + line);
            continue;
        }
        if (files::filetype(line) != files::isfile) {
            conmsg(color_red + "ERROR: Can't add '" + line + "' to transfer list: file does not exist!");
            continue;
        }
        const std::string file = lower(line);
        const size_t dot = file.find_last_of("./\\");
        const std::string ext = dot != std::string::npos && file[dot] == '.' ? mid(file, int(dot) + 2) : "";
        const bool image = ext == "bmp" || ext == "jpg" || ext == "jpeg" || ext == "png";
        const bool sound = ext == "wav" || ext == "ogg";
        if (!image && !sound) {
            conmsg(color_red + "ERROR: Can't add '" + file + "' to transfer list: no valid file type!");
            continue;
        }
        transferlist.push_back(file);
        if (cfg::debug == 1) conmsg("adding transfer file: " + file);
        Tres::add(file, image ? 1 : 2, 0, 1);
    }
}

// The host's own player, id 1: a name no other player has, made from the
// `name` setting, the spray logo and colour of the settings and, when logged
// in online, the user id with its statistics. He starts as a spectator like
// any joining player: the team page the HUD's reset opened is his first
// choice, and the team rules spawn him from it.
void makelocalplayer() {
    Tpl::freeall();
    Tpl* p = Tpl::add(Tpl::add_freeid);
    if (p == nullptr) return;
    localplayer = p;
    p->name = Tpl::getname(cfg::name);
    p->setspray(cfg::spraylogo, cfg::spraycolor);
    if (onlinelinks.loggedin && onlinelinks.loggedin() == 1) p->vorxid = onlinelinks.userid ? onlinelinks.userid() : 0;
    if (p->vorxid != 0) p->userstats = Tstats_user::getstats(p->vorxid, p->name);
}

// The game mode the part of the map's name before its first "_" asks for.
// A name without "_" has no such part and plays Standard like any unknown
// prefix; only a name that begins with "_" has an empty prefix, which plays
// Deathmatch.
void autogamemode() {
    if (cfg::debug == 1) conmsg("trying to automatically find best gamemode (mp_autogamemode)");
    const std::string map = lower(cfg::sv_map[1]);
    const int cut = instr(map, "_");
    int mode = 0;
    if (cut == 1) {
        mode = 1;
    } else if (cut > 1) {
        const std::string prefix = left(map, cut - 1);
        static const struct {
            const char* prefix;
            int mode;
        } table[] = {{"as", 0}, {"cs", 0}, {"de", 0}, {"dm", 2}, {"ctf", 2}, {"dom", 2}, {"con", 3},
                     {"zm", 4}, {"pl", 2}, {"fy", 2}, {"he", 2}, {"ka", 2},  {"awp", 2}, {"aim", 2}};
        for (const auto& row : table)
            if (prefix == row.prefix) mode = row.mode;
    }
    cfg::sv_gamemode[0] = static_cast<uint8_t>(mode);
    cfg::sv_gamemode[1] = static_cast<uint8_t>(mode);
}

// ---- Settings channels ----------------------------------------------------------

// The settings table's row of a notice channel, null for none.
const Tsetting* channelrow(int channel) {
    if (channel < 1 || channel > 14) return nullptr;
    for (const Tsetting& s : settingtable())
        if (s.pair && s.channel == channel) return &s;
    return nullptr;
}

// The range the row's reader keeps an integer in.
void introw(const Tsetting& s, int& lo, int& hi) {
    switch (s.read) {
    case Rd::toggle:
    case Rd::boolean:
        lo = 0, hi = 1;
        return;
    case Rd::lowbyte:
        lo = 0, hi = 255;
        return;
    default:
        lo = s.lo, hi = s.hi;
    }
}

// The longest text the row stores.
size_t textrow(const Tsetting& s) {
    if (s.flags & sf_supply) return 9;
    return s.hi > 0 ? static_cast<size_t>(s.hi) : 255;
}

// The notice a channel shows for the value now in force, "" for none.
std::string notice(int channel, int value, const std::string& text) {
    const auto onoff = [](int v, const std::string& what) {
        return what + (v == 1 ? " ENABLED" : " DISABLED");
    };
    switch (channel) {
    case 1:
        return "servername changed to '" + text + "'";
    case 2:
        return onoff(value, "fog of war");
    case 3:
        return "spectating changed";
    case 4:
        return "roundtime changed to " + itos(value);
    case 5:
        return "freezetime changed to " + itos(value);
    case 6:
        return "c4 timer changed to " + itos(value);
    case 7:
        return "game mode changed to " +
               (value >= 0 && value < gamemodecount && value <= 4 ? gmname[size_t(value)] : itos(value));
    case 8:
        return "respawn delay changed to " + itos(value);
    case 9:
        return onoff(value, "infinite ammo");
    case 10:
        return onoff(value, "radar");
    case 11:
        return "supply items have been changed";
    case 14:
        return onoff(value, "flashlights");
    default:
        return "";
    }
}

// A channel's value now in force: the server's name, and its notice.
void shownotice(int channel, int value, const std::string& text) {
    if (channel == 1) servername = text;
    const std::string line = notice(channel, value, text);
    if (!line.empty()) hudcenter(line, noticer, noticeg, noticeb, -1, 0);
}

} // namespace

// ---- Server start ---------------------------------------------------------------

void startserver() {
    // 1-3: the old game goes, the settings come into force, the socket opens
    // on the configured port with nothing left over from before.
    freemap();
    hosting = 1;
    hostserversettings(0);
    if (TUDPStream* s = udpsocket()) s->Flush();
    initudp(cfg::sv_hostport[1], udpportfor::server);
    if (TUDPStream* s = udpsocket()) s->Flush();
    // 4-6: statistics, the server's information text, a new script state.
    loadallstats();
    const int infolines = loadserverinfo();
    if (scriptlinks.reset) scriptlinks.reset();
    // 7: a map that fails leaves the program in the menu.
    if (loadmap(cfg::sv_map[1], "maps/") < 1) {
        // In the menu the program hosts nothing and so has no script state.
        hosting = 0;
        if (scriptlinks.reset) scriptlinks.reset();
        // 491 "The map could not be loaded!"
        if (menulinks.msgbox) menulinks.msgbox(langline(lang_error), {langline(491)}, langline(lang_ok), "");
        return;
    }
    // 8-10: the game begins on the map, known to joiners by its checksum.
    if (hudlinks.minimap) hudlinks.minimap();
    resetentities();
    if (hudlinks.gamestart) hudlinks.gamestart();
    gamestate = gs_game;
    // The keys pressed in the menus are not the game's, as in a joined game.
    flushinput(1);
    maphash.clear();
    const std::string mapfile = "maps/" + cfg::sv_map[1] + ".map";
    if (files::filetype(mapfile) == files::isfile) maphash = filechecksum(mapfile);
    serverip = 0;
    const TUDPStream* sock = udpsocket();
    serverport = sock ? sock->GetLocalPort() : 0;
    servername = cfg::sv_name[1];
    joinpassword = cfg::sv_password[1];
    // 11-13: what joiners may fetch, the bots, and the online registration
    // at the next second.
    loadtransferlist();
    if (scriptlinks.queuebots) scriptlinks.queuebots();
    if (onlinelinks.relist) onlinelinks.relist();
    if (onlinelinks.relogin) onlinelinks.relogin();
    // 14-16: the local player, the map's clocks, the bans.
    makelocalplayer();
    if (rulelinks.startclocks) rulelinks.startclocks();
    Tban::loadall();
    // 17-18: the game mode by the map's name, the map cycle's commands.
    if (cfg::mp_autogamemode == 1) autogamemode();
    const std::string cyclecmds = trim(writemapcycle(cfg::sv_map[1]));
    if (!cyclecmds.empty()) {
        if (cfg::debug == 1) conmsg("parsing mapcycle cmds: " + cyclecmds);
        parsecmd(cyclecmds);
    }
    // 19-21: the announcement, the information window, the spawn points.
    conmsg(colorprefix(255, 255, 255) + "----- Server started -----");
    if (cfg::sv_lan[1] == 1)
        conmsg(
            color_red +
            "Warning: 'Offline / LAN'-mode is ENABLED. Server will NOT be added to serverlist. Other players "
            "on the internet will NOT see this server on their serverlist. Enter 'sv_lan 0' in your console "
            "or "
            "disable the 'Offline / LAN'-checkbox to change this setting.");
    if (infolines > 0 && hudlinks.serverinfoopen) hudlinks.serverinfoopen(cfg::sv_name[1] + " - Info");
    Tmap_a::rspawns_create();
    // 22-23: the scripts and the `join` hook, after the script state's reset
    // when a script asked for this start.
    if (scriptlinks.start) scriptlinks.start();
}

// ---- Map change -----------------------------------------------------------------

void hostchangemap(const std::string& mapname) {
    if (hosting != 1) return;
    if (hookinuse("mapchange") == 1) runtexthook("mapchange", mapname);
    mapchanging = 1;
    mapchangetimer.reset(0);
    mapchangeto = mapname;
    sendtojoined(wire::write(wire::changemap{}), 1);
}

void hostmapconfirmed(int player) {
    if (hosting != 1) return;
    if (Tpl* p = Tpl::get(player)) p->net_changemap = 1;
}

void clientchangemap() {
    if (hosting != 0) return;
    mapchanging = 1;
    mapchangetimer.reset(0);
    sendtoserver(wire::write(wire::changemapask{}), 1);
}

namespace {

// The fade to black over the game picture, the scoreboard and the notice
// above and below it.
void drawmapchange(int32_t t) {
    if (gfx::graphicswidth() == 0) return;
    const float blank = std::min(float(t) / 3000.0f, 1.0f);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setcolor(0, 0, 0);
    gfx::setalpha(blank);
    gfx::drawrect(0, 0, 640, 480);
    gfx::setalpha(1);
    if (hudlinks.scores) hudlinks.scores();
    gfx::setfont(fontbig);
    gfx::setcolor(noticer, noticeg, noticeb);
    const std::string text = langline(646); // 646 "Changing the map..."
    textcenter(text, 320, 455);
    textcenter(text, 320, 3);
    if (t > 4500) {
        gfx::setcolor(0, 0, 0);
        gfx::setalpha(std::min(float(t - 4500) / 3000.0f, 1.0f));
        gfx::drawrect(0, 0, 640, 480);
    }
    gfx::setalpha(1);
    gfx::setcolor(255, 255, 255);
}

// On the host: every client confirmed (the host's own player and bots have
// no connection and need not).
bool allconfirmed() {
    bool all = true;
    playerlist.each([&](const Tpl& p) {
        if (p.con && p.net_changemap != 1) all = false;
        return all;
    });
    return all;
}

} // namespace

void clientmapchange() {
    if (mapchanging != 1) return;
    const int32_t t = clocksub(clockms, mapchangetimer.time);
    drawmapchange(t);
    if (!(t > mapchangewait || (hosting == 1 && allconfirmed()))) return;

    const int wasthehost = hosting;
    const uint32_t ip = serverip;
    const int port = serverport;
    const std::string password = joinpassword;
    localplayer = nullptr;
    if (menulinks.closewindows) menulinks.closewindows();
    gamestate = gs_menu;
    freemap();
    flushinput(1);
    if (wasthehost == 1) {
        conmsg(colorprefix(255, 255, 255) + "----- Mapchange -----");
        // The restart brings the configured values into force, so the new
        // map is configured too, whoever asked for the change.
        cfg::sv_map[0] = mapchangeto;
        cfg::sv_map[1] = mapchangeto;
        if (cfg::stats == 1) saveallstats();
        startserver();
    } else {
        serverip = ip;
        serverport = port;
        joinpassword = password;
        connect(3000);
    }
}

// ---- Settings channels ----------------------------------------------------------

bool textchannel(int channel) {
    return channel == 1 || channel == 11 || channel == 12;
}

int serversettingvalid(int channel, int value, const std::string&) {
    const Tsetting* s = channelrow(channel);
    if (s == nullptr) return 0;
    if (textchannel(channel)) return 1;
    int lo = 0, hi = 0;
    introw(*s, lo, hi);
    return value >= lo && value <= hi ? 1 : 0;
}

void hostserversettings(int channel) {
    if (channel == 0) {
        for (const Tsetting& s : settingtable())
            if (s.pair) setsval(s.inforce, getsval(s.ref));
        return;
    }
    const Tsetting* s = channelrow(channel);
    if (s == nullptr || hosting != 1) return;
    const Sval v = getsval(s->inforce);
    const std::string shown = v.s;
    const int number = static_cast<int>(v.i);
    shownotice(channel, number, shown);
    if (channel == 7 && ingame() && rulelinks.restartgame) rulelinks.restartgame();
    std::string m = wire::write(wire::changesettings{channel});
    if (textchannel(channel))
        wire::write(m, wire::settingtext{shown});
    else
        wire::write(m, wire::settingnumber{number});
    sendtojoined(m, 1);
}

void clientserversettings(int channel, int value, const std::string& text) {
    const Tsetting* s = channelrow(channel);
    if (s == nullptr || serversettingvalid(channel, value, text) != 1) return;
    std::string shown = text;
    Sval v;
    if (textchannel(channel)) {
        shown = left(text, static_cast<int>(textrow(*s)));
        v.s = shown;
    } else {
        v.i = value;
    }
    setsval(s->inforce, v);
    shownotice(channel, value, shown);
}

} // namespace fw
