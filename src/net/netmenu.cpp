// The menu's network pump: the master server's and browsed servers'
// replies, the few game messages valid in the menu and the client's side of
// the join handshake.
//
// Like the game's loop it reads inside one pass of the connection layer
// (udpcon.h), so that a free or a socket move asked for by a handler waits
// until the packets are read. A message that cannot be read to its end (cut
// short, of an unknown id or kind, or from an unexpected sender) ends its
// packet: nothing behind it can be told apart from its fields.
//
// Message 252 (join, wire/join.h) from the server: step 0 (ready for the
// attempt), 2 (the attempt's answer), 4 (the map decision), 6 (the
// settings) and 7 (the join data), and 50 a file transfer (transfer.cpp).
// The client sends step 1 (the join attempt), 3 (its map's checksum and
// download setting) and 5 (the map it loaded).
//
// The join data builds the game the client is about to enter, so each
// record is checked before it is used: an id out of range or in use, a type
// without a row, a team or look that does not exist, a float that is no
// number or a path outside the program's folders abandons the join, as does
// data that ends without the player the server gave us.
#include "base/color.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/settingstable.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "game/tween.h"
#include "net/connect.h"
#include "net/hudlinks.h"
#include "net/joinrecords.h"
#include "net/joinstate.h"
#include "net/menulinks.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/network.h"
#include "net/onlinelinks.h"
#include "net/recv.h"
#include "net/recvcheck.h"
#include "net/recvread.h"
#include "net/rulelinks.h"
#include "net/server.h"
#include "net/transfer.h"
#include "net/udpcon.h"
#include "net/usercheck.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/sys.h"
#include "wire/ids.h"
#include "wire/messages.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/triggers.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

namespace {

// Seconds a connection may stay silent in the menu.
constexpr int menuidlelimit = 10;
constexpr std::string_view thisversion = "b 0.1.2.0";
// The longest name a join attempt carries.
constexpr int maxjoinname = 25;
// The join data's last kind of records, and its final mark.
constexpr int lastkind = joinkind_tweens;
constexpr int finalkind = joinkind_final;

// What a message handler tells the packet loop.
constexpr int goon = 0;
constexpr int droprest = 1;

Tudp_p& in() {
    return *udppacket;
}

std::string address(const Tudp_con& c) {
    return TNetwork::StringIP(c.ip) + ":" + itos(c.port);
}

bool isserver(const Tudp_con& c) {
    return c.ip == serverip && static_cast<int>(c.port) == serverport;
}

bool ismaster(const Tudp_con& c) {
    return c.ip == vorxip && static_cast<int>(c.port) == vorxport;
}

// A message to the sender of the packet being read, appended reliably to
// its connection's current packet.
udppacketptr answer() {
    return udppacketcon->Createpacket(1, 0);
}

// ---- The join --------------------------------------------------------------

// Back to the join window with the error page of broken join data (or
// of another end of the join).
void abandonjoin(int code = 201) {
    joinstate.joinstep = 0;
    freemap();
    gamestate = gs_menu;
    if (menulinks.closewindows) menulinks.closewindows();
    if (menulinks.joinwindow) menulinks.joinwindow();
    joinstate.errorprompt(code);
}

// A map name the server may give: a file name of the maps folder, without
// a folder of its own.
bool plainmapname(const std::string& map) {
    if (map.empty() || map.find_first_of("/\\:") != std::string::npos) return false;
    std::string path;
    return paths::checkedjoin("maps", map + ".map", path);
}

// Step 0: the server is ready; the join attempt goes out.
int joinready() {
    if (joinstate.menu != 0) {
        conmsg(color_red + "ERROR: the server's join answer came while the join dialog was not connecting");
        return goon;
    }
    if (static_cast<int>(cfg::name.size()) > maxjoinname) cfg::name = left(cfg::name, maxjoinname);
    // A fresh settings folder has no name yet; every server refuses an empty
    // one, so the join goes out under the default player name instead.
    const std::string joinname = cfg::name.empty() ? left(langline(lang_player), maxjoinname) : cfg::name;
    std::string m = wire::write(wire::join{wire::joinstep_attempt});
    wire::write(m, wire::joinattempt{joinname, scramble(joinpassword, scramblekey_joinpassword, scramble_mask),
                                     scramble(thisversion, scramblekey_version, scramble_mask), wire::thisbuild,
                                     onlinelinks.userid ? onlinelinks.userid() : 0, cfg::spraylogo});
    wire::write(m, wire::attemptmode{joinmode});
    answer()->append(m);
    return goon;
}

// The checksum text of the map the server named, as this program has it.
std::string localmaphash(const std::string& map) {
    const std::string path = joinmode == 1 ? std::string("maps/temp.map") : "maps/" + map + ".map";
    if (files::filetype(path) != files::isfile) return "";
    return filechecksum(path);
}

// Step 2: the answer to the join attempt.
int joinanswer(const Tudp_con& from) {
    wire::joincode answered;
    wire::joinaccepted accepted;
    wire::joinbanreason ban;
    if (!readin(answered) || (answered.code == 0 && !readin(accepted))) {
        conmsg(color_orange + "NET: received incomplete join attempt (" + address(from) + ")");
        return droprest;
    }
    // A ban's answer may come without its reason.
    if (answered.code == 4 && needs(1) && !readin(ban)) return droprest;
    const int code = answered.code;
    const int id = accepted.player;
    const std::string& map = accepted.map;
    const std::string& reason = ban.reason;
    const int page = joinstate.menu;
    if (page != 0 && page != 4 && page != 10) return goon;
    joinstate.error = code;
    switch (code) {
    case 0: {
        if (id < 1 || id > 32 || !plainmapname(map)) {
            abandonjoin();
            return goon;
        }
        freemap();
        joinstate.reset();
        joinstate.error = code;
        joinstate.joinid = id;
        joinstate.mapname = map;
        joinstate.menu = 3;
        joinstate.title = langline(lang_pleasewait);
        maphash = localmaphash(map);
        std::string m = wire::write(wire::join{wire::joinstep_mapcheck});
        wire::write(m, wire::joinmapcheck{maphash, cfg::download});
        answer()->append(m);
        return goon;
    }
    case 1:
        joinstate.pwprompt();
        return goon;
    case 6:
        joinstate.uservalidation();
        return goon;
    case 8:
        joinstate.menu = 5;
        joinstate.retrytimer.reset(5000);
        return goon;
    default:
        joinstate.errorprompt(code);
        if (code == 4) joinstate.banreason = reason;
        return goon;
    }
}

// Step 4: the server's decision on our map.
int mapdecision() {
    wire::joincode m;
    if (!readin(m)) return goon;
    const int code = m.code;
    if (joinstate.menu != 3) return goon;
    joinstate.error = code;
    if (code == 13) {
        joinstate.mapdownload();
        return goon;
    }
    if (code != 0) {
        joinstate.errorprompt(code);
        return goon;
    }
    freemap();
    lastjoinedmap = joinstate.mapname;
    const int loaded = loadmap(joinmode == 1 ? std::string("temp") : joinstate.mapname);
    const udppacketptr p = answer();
    std::string reply = wire::write(wire::join{wire::joinstep_loaded});
    if (loaded == 1) {
        if (hudlinks.minimap) hudlinks.minimap();
        wire::write(reply, wire::joinloaded{joinstate.mapname});
    } else {
        wire::write(reply, wire::joinloaded{""});
        joinstate.errorprompt(20);
    }
    p->append(reply);
    return goon;
}

// A received server setting of a notice channel that its table row allows.
bool channelvalue(int channel, int value) {
    return serversettingvalid(channel, value, "") == 1;
}

bool playerlimit(int value) {
    const Tsetting* s = findsetting("sv_maxplayers");
    return s != nullptr && value >= s->lo && value <= s->hi;
}

// The settings record after the code 0 of step 6: true when every group
// was there, in range, and closed by "ACK". Once a group is cut short the
// bytes after it are no fields: the later groups count as missing too.
bool readsettings() {
    bool good = true;
    bool intact = true;
    const auto failed = [&good] {
        conmsg(color_red + "ERROR: failed to load server settings");
        good = false;
    };
    const auto group = [&](auto& fields) {
        if (intact && readin(fields)) return true;
        intact = false;
        failed();
        return false;
    };
    wire::joinround round;
    if (readin(round)) {
        if (channelvalue(4, round.roundtime) && channelvalue(5, round.freezetime) &&
            channelvalue(6, round.c4timer)) {
            joinstate.mapname = round.map;
            servername = round.server;
            cfg::mp_roundtime[1] = round.roundtime;
            cfg::mp_freezetime[1] = round.freezetime;
            cfg::mp_c4timer[1] = round.c4timer;
            if (rulelinks.setround)
                rulelinks.setround(
                    Tjoinround{round.tscore, round.ctscore, round.phase, round.live, round.bombseconds});
        } else {
            failed();
        }
    } else {
        intact = false;
        failed();
    }
    wire::joinrules rules;
    if (group(rules)) {
        if (playerlimit(rules.maxplayers) && channelvalue(2, rules.fow) && channelvalue(3, rules.specmode) &&
            channelvalue(7, rules.gamemode) && channelvalue(8, rules.respawndelay) &&
            channelvalue(9, rules.infammo)) {
            cfg::sv_maxplayers[1] = rules.maxplayers;
            cfg::sv_fow[1] = static_cast<uint8_t>(rules.fow);
            cfg::sv_specmode[1] = static_cast<uint8_t>(rules.specmode);
            cfg::sv_gamemode[1] = static_cast<uint8_t>(rules.gamemode);
            cfg::mp_respawndelay[1] = rules.respawndelay;
            cfg::mp_infammo[1] = static_cast<uint8_t>(rules.infammo);
        } else {
            failed();
        }
    }
    wire::joinmenus menus;
    if (group(menus)) {
        if (channelvalue(10, menus.radar)) {
            cfg::mp_radar[1] = static_cast<uint8_t>(menus.radar);
            // One character per item type, at most nine of them.
            cfg::mp_supply_items[1] = left(menus.supply, 9);
            cfg::mp_buymenu[1] = menus.buymenu;
        } else {
            failed();
        }
    }
    wire::joinhud hud;
    if (group(hud)) {
        cfg::mp_hud[1] = static_cast<uint8_t>(hud.hud);
        cfg::mp_flashlight[1] = hud.flashlight;
    }
    wire::joinmark mark;
    if (!intact || !readin(mark) || mark.mark != "ACK") {
        conmsg(color_red + "ERROR: failed to load server settings (ACK failure)");
        good = false;
    }
    return good;
}

// Step 6: the server settings, or the refusal of the map we loaded.
int settingsanswer() {
    wire::joincode m;
    if (!readin(m)) return goon;
    if (joinstate.joinstep != 0) {
        conmsg(color_red + "ERROR: unexpected joindata (step 0 expected)");
        joinstate.errorprompt(201);
        return droprest;
    }
    const int code = m.code;
    joinstate.error = code;
    if (code != 0) {
        joinstate.errorprompt(code);
        return goon;
    }
    if (!maperror.empty() || mapname.empty()) {
        joinstate.errorprompt(20);
        return droprest;
    }
    hosting = 0;
    gamestate = gs_game;
    if (cfg::debug != 0) conmsg("receiving server data (" + itos(in().avail()) + " b)");
    const bool good = readsettings();
    gamestate = gs_menu;
    if (!good) {
        abandonjoin();
        return droprest;
    }
    joinstate.joinstep = 1;
    if (onlinelinks.relogin) onlinelinks.relogin();
    Tpl::freeall();
    return goon;
}

// ---- Join data records -----------------------------------------------------

// A whole-degree rotation that arrived as 16 bits.
float wirerotation(int value) {
    return static_cast<float>(value > 32767 ? value - 65536 : value);
}

bool playerrecord() {
    wire::joinplayer r;
    if (!readin(r)) return false;
    if (!joinplayer(r.team, r.look, r.weapon)) return false;
    const std::string shown = Tpl::getname(scramble(r.name, scramblekey_playername, scramble_unmask));
    if (shown.empty()) return false;
    Tpl* p = Tpl::add(Tpl::add_givenid, r.player);
    if (p == nullptr) return false;
    p->name = shown;
    p->team = r.team;
    p->specstate = r.specstate;
    p->look = r.look;
    // The score travels offset by 1000.
    p->score = r.score - 1000;
    p->deaths = r.deaths;
    p->x = static_cast<float>(r.x);
    p->y = static_cast<float>(r.y);
    p->rot = wirerotation(r.rot);
    p->health = r.health;
    p->armor = r.armor;
    p->setspecialbyte(r.special);
    if (r.weapon > 0 && p->setweapon(r.weapon, 1) == 1 && p->weapon != nullptr) p->weapon->mode = r.mode;
    p->setspray(scramble(r.logo, scramblekey_sprayname, scramble_unmask), 0, sprayfrom::peer);
    return true;
}

bool hostagerecord() {
    wire::joinhostage r;
    if (!readin(r)) return false;
    Thostage* h = Thostage::add(Thostage::add_givenid, r.hostage);
    if (h == nullptr) return false;
    h->health = r.health;
    h->look = r.look;
    h->follow = r.follow;
    h->x = static_cast<float>(r.x);
    h->y = static_cast<float>(r.y);
    h->tx = r.x / 32;
    h->ty = r.y / 32;
    h->rot = static_cast<float>(sys::rand(1, 360));
    return true;
}

bool itemrecord() {
    wire::joinitem r;
    if (!readin(r)) return false;
    if (!joinitem(r.type, r.x, r.y)) return false;
    Titem* item = Titem::add(r.item, r.type, r.x, r.y);
    if (item == nullptr) return false;
    item->ammoin = r.ammoin;
    item->ammo = r.ammo;
    item->rot = static_cast<float>(sys::rand(1, 360));
    return true;
}

bool entityrecord() {
    wire::joinentity r;
    if (!readin(r)) return false;
    Tee::run(r.x, r.y, r.state, 1, 1, 0, 0);
    return true;
}

bool objectrecord() {
    wire::joinobject r;
    if (!readin(r)) return false;
    if (!joinobject(r.object, r.type, r.team, r.rot) || Tdo::get(r.object) != nullptr) return false;
    Tdo* o = Tdo::add(r.object, r.type, static_cast<float>(r.x), static_cast<float>(r.y));
    if (o == nullptr) return false;
    o->health = r.health;
    o->mode = r.mode;
    o->player = r.player;
    o->team = r.team;
    o->rot = r.rot;
    return true;
}

bool projectilerecord() {
    wire::joinprojectile r;
    if (!readin(r)) return false;
    if (!joinprojectile(r.type)) return false;
    if (r.type != it_he && r.type != it_flashbang)
        Tpro::addground(r.projectile, r.type, r.player, static_cast<float>(r.x), static_cast<float>(r.y));
    return true;
}

bool imagerecord() {
    wire::joinimage r;
    if (!readin(r)) return false;
    if (!joinimage(r.path, r.alpha, r.scalex, r.scaley)) return false;
    Tdo* o = Tdo::get(r.object);
    if (o == nullptr) return true;
    o->path = r.path;
    o->color = {r.red, r.green, r.blue};
    o->alpha = r.alpha;
    o->scalex = r.scalex;
    o->scaley = r.scaley;
    o->blendmode = r.blend;
    o->iniimage();
    return true;
}

bool tweenrecord() {
    return needs(9) && Ttween::receive(in()) == 0;
}

struct datakind {
    const char* what;   // for the debug line
    const char* error;  // the line of a record that cannot be used
    bool (*record)();
};

const datakind& kindof(int kind) {
    static const datakind kinds[lastkind] = {
        {"player", "ERROR: failed to load player data", playerrecord},
        {"hostage", "ERROR: failed to load hostage data", hostagerecord},
        {"item", "ERROR: failed to load item data", itemrecord},
        {"entity", "ERROR: failed to load entity states", entityrecord},
        {"dynamic object", "ERROR: failed to load dynamic object data", objectrecord},
        {"projectile", "ERROR: failed to load projectile data", projectilerecord},
        {"dynamic object image", "ERROR: failed to load dynamic object image data", imagerecord},
        {"tween", "ERROR: failed to load tween data", tweenrecord},
    };
    return kinds[kind - 1];
}

// Kind 200: the end of the join data, and the game begins.
int finalmark() {
    if (cfg::debug != 0) conmsg("receiving final ACK (" + itos(in().avail()) + " b)");
    wire::joinmark mark;
    if (!readin(mark) || mark.mark != "ACK") {
        conmsg(color_red + "ERROR: failed to load server settings (final ACK failure)");
        abandonjoin();
        return droprest;
    }
    // The game needs the player the server gave us.
    if (Tpl::get(joinstate.joinid) == nullptr) {
        conmsg(color_red + "ERROR: failed to load player data");
        abandonjoin();
        return droprest;
    }
    if (cfg::debug != 0) conmsg("switching to ingame mode...");
    serverjoined();
    return goon;
}

// The records of one packet of join data.
int datarecords(int kind, int count) {
    const datakind& k = kindof(kind);
    if (cfg::debug != 0) {
        if (kind == joinkind_entities)
            conmsg("receiving entity states (" + itos(in().avail()) + " b, " + itos(count) + ")");
        else
            conmsg(std::string("receiving ") + k.what + " data (" + itos(in().avail()) + " b, " + itos(count) +
                   ")");
    }
    gamestate = gs_game;
    for (int i = 0; i < count; ++i) {
        if (!k.record()) {
            gamestate = gs_menu;
            conmsg(color_red + k.error);
            abandonjoin();
            return droprest;
        }
    }
    gamestate = gs_menu;
    if (count != 0) return goon;
    // The end marker of the kind.
    if (kind == joinkind_players) {
        localplayer = Tpl::get(joinstate.joinid);
        if (localplayer != nullptr) localplayer->setspray(cfg::spraylogo, cfg::spraycolor);
    }
    joinstate.joinstep = kind == lastkind ? finalkind : kind + 1;
    return goon;
}

// Step 7: the join data.
int joindata() {
    // A kind and the byte after it, or the packet goes on as it is.
    if (!needs(2)) return goon;
    wire::joindata m;
    readin(m);
    const int kind = m.kind;
    if (kind != joinstate.joinstep) {
        if (joinstate.joinstep == 0)
            conmsg(color_red + "ERROR: ignoring joindata " + itos(kind) +
                   " (an error occured in previous data / data unexpected)");
        else
            conmsg(color_red + "ERROR: unexpected joindata " + itos(kind) + " (step " + itos(joinstate.joinstep) +
                   " expected)");
        return droprest;
    }
    if (kind == finalkind) return finalmark();
    if (kind < 1 || kind > lastkind) {
        gamestate = gs_menu;
        conmsg(color_red + "ERROR: unexpected joindata (unknown step " + itos(kind) + ")");
        abandonjoin();
        return droprest;
    }
    wire::joincount count;
    readin(count);
    return datarecords(kind, count.count);
}

int joinmessage(const Tudp_con& from) {
    wire::join m;
    if (!readin(m)) return goon;
    switch (m.step) {
    case wire::joinstep_hello:
        return joinready();
    case wire::joinstep_answer:
        return joinanswer(from);
    case wire::joinstep_decision:
        return mapdecision();
    case wire::joinstep_settings:
        return settingsanswer();
    case wire::joinstep_data:
        return joindata();
    case wire::joinstep_transfer:
        transfermsg();
        return goon;
    default:
        peermsg(Peerline::menujoinstep,
                color_orange + "R-URO: received unexpected join step (" + itos(m.step) + ", " + address(from) + ")");
        return droprest;
    }
}

// ---- The loop --------------------------------------------------------------

// A handler of the game's receive loop: its failure ends the packet.
int gamehandler(int result) {
    return result > 0 ? droprest : goon;
}

int menumessage(int id, const Tudp_con& from) {
    switch (id) {
    case wire::id(wire::msg::holepunch): {
        wire::holepunch m;
        if (readin(m) && wire::valid(m) && cfg::debug != 0) conmsg("received NAT hole punch from " + address(from));
        return goon;
    }
    case wire::id(wire::msg::spray):
        return gamehandler(recvmessage(wire::id(wire::msg::spray)));
    case wire::id(wire::msg::chat):
        return gamehandler(recvmessage(wire::id(wire::msg::chat)));
    case wire::id(wire::msg::publicrcon):
        return gamehandler(recvpublicrcon());
    case wire::id(wire::msg::netcon):
        return gamehandler(recvnetcon());
    case wire::id(wire::msg::ping): { // the server's in-game ping, answered at once
        wire::ping m;
        if (!readin(m)) return droprest;
        if (isserver(from)) {
            const udppacketptr p = udppacketcon->Createpacket(0, 1);
            p->append(wire::write(m));
            udppacketcon->sendnow(p);
        }
        return goon;
    }
    case wire::id(wire::msg::serverlistping):
    case wire::id(wire::msg::info):
        return browseranswers ? browseranswers(id, from) : droprest;
    case wire::id(wire::msg::join):
        if (!isserver(from)) {
            peermsg(Peerline::menujoinsource,
                    color_orange + "R-URO: received join data from unexpected source (252, " + address(from) + ")");
            return droprest;
        }
        return joinmessage(from);
    default:
        if (!isserver(from) && cfg::debug == 1)
            peermsg(Peerline::menumsg,
                    color_orange + "R-URO: received unexpected msg (" + itos(id) + ", " + address(from) + ")");
        return droprest;
    }
}

void readmenupacket(const udppacketptr& packet, const std::shared_ptr<Tudp_con>& con) {
    const bool master = ismaster(*con);
    const int size = packet->size();
    while (packet->readpos < size && udppacket == packet) {
        const int id = packet->rbyte();
        if (master) {
            if (!masterreplies || masterreplies(id, 1) < 0) return;
            continue;
        }
        // The join completed in this packet: what follows is the game's.
        if (gamestate != gs_menu) {
            if (recvmessage(id) > 0) return;
            continue;
        }
        if (menumessage(id, *con) != goon) return;
    }
}

// Packets are taken while the program stays in the menu: once the join
// completed, the game's loop reads the rest.
void menupacketloop() {
    while (gamestate == gs_menu) {
        const udppacketptr packet = udpreceive();
        if (!packet) break;
        const std::shared_ptr<Tudp_con> con = udppacketcon;
        if (con) readmenupacket(packet, con);
        packet->release();
    }
    udppacket.reset();
    udppacketcon.reset();
}

// A server that goes silent in the middle of a join has ended it (a drop
// it does not announce, a kick, its own end) or cannot be reached: nothing
// more will come of the join (a connection made anew would not take what
// the old one left), so it ends here too, as a broken one does, with the
// page that says the server does not answer, and its downloads stop. While
// the server keeps the join, its pings keep the connection from idling.
void serversilent() {
    if (!joinstate.waitsonserver()) return;
    if (onlinelinks.stopdownloads) onlinelinks.stopdownloads();
    abandonjoin(joinerror_noanswer);
}

// Seconds a connection may stay silent in the menu. The server says
// nothing while it has the online network check our id: its connection
// has the check's whole time on top, so that a slow answer still comes.
int menuidlelimitof(const Tudp_con& c) {
    return joinstate.menu == 4 && isserver(c) ? menuidlelimit + vorxureqpasses : menuidlelimit;
}

void idlefrees() {
    std::vector<std::shared_ptr<Tudp_con>> due;
    udpconlist.each([&](Tudp_con& c) {
        if (c.timeout < INT_MAX) ++c.timeout;
        if (c.timeout > menuidlelimitof(c) && !c.freeasked) due.push_back(udpconlist.share(&c));
    });
    for (const auto& c : due) {
        if (c->freed) continue;
        const bool server = isserver(*c);
        Tudp_con::Free(c.get());
        if (server) serversilent();
    }
}

} // namespace

void netmenu(int mainpass) {
    if (!udpstream) return;
    udppassbegin();
    udpupdate();
    menupacketloop();
    if (mainpass == 1 && secondtick) idlefrees();
    if (mainpass == 1 && onlinelinks.login) onlinelinks.login();
    udppassend();
}

} // namespace fw
