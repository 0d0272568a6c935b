// The join handshake, the server's side: message 252 from a joining client.
//
// A client asks to join (step 0), sends its attempt (step 1), proves that it
// holds the map (step 3) and reports the map loaded (step 5); between them it
// may ask for files (step 50) and report its own downloads done (step 51).
// The server keeps no join state of its own: an accepted attempt makes the
// player record at once, and every later step is answered from the message
// and that record.
//
// The steps' fields are declared in wire/join.h.
#include "net/join.h"

#include "base/codec.h"
#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/hooks.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/hudqueue.h"
#include "game/items.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "net/ban.h"
#include "net/connect.h"
#include "net/floodguard.h"
#include "net/joinrecords.h"
#include "net/leave.h"
#include "net/netstate.h"
#include "net/recv.h"
#include "net/recvcheck.h"
#include "net/recvread.h"
#include "net/rulelinks.h"
#include "net/stats.h"
#include "net/transfer.h"
#include "net/udpcon.h"
#include "platform/paths.h"
#include "platform/sock.h"
#include "wire/ids.h"
#include "wire/messages.h"
#include "world/map.h"
#include "world/triggers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace fw {

namespace {

// What a client must announce to be let in.
const char* const joinversion = "b 0.1.2.0";
constexpr int joinbuild = 120;
constexpr int longestname = 25;

// The answers of step 2.
enum joincode {
    join_ok = 0,
    join_password = 1,
    join_vorxonly = 2,
    join_full = 3,
    join_banned = 4,
    join_version = 5,
    join_verifying = 6,
    join_busy = 8,
    join_connected = 9,
    join_namelength = 22,
    join_clientsip = 23,
};
// The map decisions of step 4 and the load answers of step 6.
enum mapcode { map_load = 0, map_differs = 11, map_missing = 12, map_files = 13 };
enum loadcode { load_failed = 20, load_wrong = 21 };

// Seconds a half-joined player may go without progress.
constexpr int joinstall = 60;

// The seconds of `joinstall`, or those the test seam FW_TEST_JOINSTALL
// names: with it a test of real processes sees the watch at work in
// seconds. Not a user feature.
int joinstalllimit() {
    if (const char* test = std::getenv("FW_TEST_JOINSTALL")) {
        const int seconds = toint(test);
        if (seconds > 0) return seconds;
    }
    return joinstall;
}

// The seconds an honest client's own downloads of the web files this server
// listed to it can take at most, or 0 when it listed none. The server sees
// neither those downloads nor the files' sizes; it knows how many it listed
// and the largest file the client takes, by the download setting it
// announced (`sizelimit`). The client fetches the files one after another
// under its limits (`joinwebidle`, `joinwebfloor`): each file has the idle
// limit for its look-up, connection, head and first window, then runs at
// the floor pace at worst, its largest size at a kilobyte a second, and an
// eighth more, since the client closes each window only on a frame after
// its end (a window kept brought 30 KB at 4 KB a frame, so its frames were
// at most about 4 s apart). After the last file or window kept the jobs
// left may still run the idle limit before they end together, and the
// client's word that they are over (step 51) then has the `stall` seconds
// any step has to come. One file of the 250 KB of the default setting 6
// gets about ten minutes, one of the 100 MB of setting 1 about 32 hours: an
// honest client on a slow link keeps its place, a silent one holds it no
// longer than that.
int64_t webdownloadtime(const Tpl& p, int stall) {
    const int64_t listed = countpairs(p.transferoffer);
    if (listed == 0) return 0;
    const int64_t floortime = sizelimit(p.transfersetting) / joinwebfloor;
    return listed * (joinwebidle + floortime + floortime / 8) + joinwebidle + stall;
}

// The seconds without progress the server can see after which a half-joined
// player is stalled. A client that claims its own downloads (a request
// closed with 1000) gets the time they can take, counted from the claim or
// from the last file this server sent it: the downloads began with the
// offer, before either. A claim without web files listed to it is ignored:
// the client can be fetching nothing, and the minute counts as after any
// step.
int64_t joinlimit(const Tpl& p, int stall) {
    if (p.httptransfer != 1) return stall;
    return std::max<int64_t>(stall, webdownloadtime(p, stall));
}

// Whether this server still has files to send the player. A transfer whose
// files are all sent and that waits only for the client's own downloads
// (the answer goes out with step 51) sends nothing.
bool sendingfiles(int id) {
    const Ttrans* t = translist.get(id);
    return t != nullptr && (!t->cfile.empty() || !t->files.empty());
}

// The map checks of one join that count as progress: the one before its
// files, the one after them, and one to spare.
constexpr int joinmapchecks = 3;

// Records per packet of each kind of join data.
constexpr int perpacket_players = 8;
constexpr int perpacket_hostages = 50;
constexpr int perpacket_items = 80;
constexpr int perpacket_triggers = 180;
constexpr int perpacket_objects = 60;
constexpr int perpacket_projectiles = 100;
constexpr int perpacket_images = 8;
constexpr int perpacket_tweens = 30;

// Ground projectiles the clients keep to themselves.

// The information text: its opening and closing kinds of message 240, its
// line kind, the longest line and the size a packet of lines stays under.
constexpr int infomarker = 50;
constexpr int infoline = 51;
constexpr int infolinemax = 255;
constexpr int infopacketsize = 1000;

std::string address(uint32_t ip, int port) {
    return sock::iptext(ip) + ":" + itos(port);
}


void joinfailure(const std::string& name, uint32_t ip, int port, const std::string& reason, bool orange) {
    std::string line = orange ? color_orange : colorprefix(255, 255, 0);
    line.append("JOIN FAILURE: ").append(oneline(name)).append(" (").append(address(ip, port));
    line.append(") can't join (").append(oneline(reason)).append(")");
    conmsg(line);
}

int playercount() {
    int n = 0;
    playerlist.each([&](Tpl&) { ++n; });
    return n;
}

// Whether the user id is one that mp_reservations keeps a slot for.
bool reservedid(int userid) {
    if (userid < 1) return false;
    for (const std::string& entry : split(cfg::mp_reservations, ","))
        if (toint(trim(entry)) == userid) return true;
    return false;
}

// The player who makes room for a reserved id: the first one, other than
// the host's own, whose confirmed id is not reserved; failing that the
// first one other than the host's own; 0 when there is nobody.
int reservationvictim() {
    int unreserved = 0, anyone = 0;
    playerlist.each([&](Tpl& p) {
        if (&p == localplayer) return true;
        if (anyone == 0) anyone = p.id;
        if (!(vorxconfirmedid(p) && reservedid(p.vorxid))) {
            unreserved = p.id;
            return false;
        }
        return true;
    });
    return unreserved != 0 ? unreserved : anyone;
}

// Players that are this connection, or at its address and port.
bool connected(const Tudp_con& con) {
    bool found = false;
    playerlist.each([&](Tpl& p) {
        if (p.con.get() == &con || (p.ip == con.ip && p.port == con.port)) found = true;
        return !found;
    });
    return found;
}

// Players from that address: by their own address, or else their
// connection's.
int playersfrom(uint32_t ip) {
    int n = 0;
    playerlist.each([&](Tpl& p) {
        if (p.ip == ip || (p.con && p.con->ip == ip)) ++n;
    });
    return n;
}

// A spray logo name from the wire is a plain file name in logos/: no
// folders, nothing a path join refuses.
bool plainlogoname(const std::string& name) {
    if (name.empty() || name == "." || name.find_first_of("/\\") != std::string::npos) return false;
    std::string path;
    return paths::checkedjoin("logos", name, path);
}

// Closes the connection's current packet, so that the next message starts
// a new one.
void closepacket(Tudp_con& con) {
    con.partition();
    con.lp.reset();
}

void appendreliable(Tudp_con& con, const std::string& message) {
    con.Createpacket(1, 0)->append(message);
}

void sendnewreliable(Tudp_con& con, const std::string& message) {
    con.Createpacket(1, 1)->append(message);
}

// A step of the join with its code: the answer to an attempt, the map
// decision or the answer to a loaded map.
std::string joincode(int step, int code) {
    std::string m = wire::write(wire::join{step});
    wire::write(m, wire::joincode{code});
    return m;
}

std::string joinanswer(int code) {
    return joincode(wire::joinstep_answer, code);
}

// A refused attempt's answer: the code, and for a ban its recorded reason
// ("-" when none was given).
void refuse(Tudp_con& con, int code) {
    std::string m = joinanswer(code);
    if (code == join_banned)
        wire::write(m, wire::joinbanreason{lastban.reason.empty() ? "-" : lastban.reason});
    appendreliable(con, m);
}

// The accepted answer: the player's id and the map to load.
std::string acceptanswer(int id) {
    std::string m = joinanswer(join_ok);
    wire::write(m, wire::joinaccepted{id, cfg::sv_map[1]});
    return m;
}

// A whole number from a float of ours, rounded toward zero and held in the
// int range (what is not a number gives 0).
int towardzero(float f) {
    if (!std::isfinite(f)) return 0;
    const double d = std::trunc(static_cast<double>(f));
    if (d <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (d >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int>(d);
}

// The player record of an admitted client, the accepted answer on its
// connection and the announcement to everybody.
void admit(const std::shared_ptr<Tudp_con>& con, const std::string& wanted, const std::string& logo, int userid,
           int confirmed, int joinmode) {
    const std::string name = Tpl::getname(wanted);
    Tpl* p = name.empty() ? nullptr : Tpl::add(Tpl::add_freeid);
    if (p == nullptr) {
        joinfailure(wanted, con->ip, con->port, "server is full", false);
        appendreliable(*con, joinanswer(join_full));
        return;
    }
    p->name = name;
    p->con = con;
    p->ip = con->ip;
    p->port = con->port;
    const std::string plainlogo = plainlogoname(logo) ? logo : "";
    p->setspray(plainlogo, 0, sprayfrom::peer);
    p->vorxid = userid;
    p->vorxconfirmed = confirmed;
    p->net_joinmode = joinmode;
    p->net_joinidle = 0;
    p->money = cfg::mp_startmoney[1];
    const int id = p->id;
    appendreliable(*con, acceptanswer(id));
    hudaction(langline(400, {name}), 255, 220, 0, -1); // 400 "$1 has joined the game"
    std::string line = name;
    line.append(" is using IP ").append(address(con->ip, con->port));
    if (userid == 0) {
        line.append(" and no V.O.R.X. ID");
    } else {
        line.append(" and V.O.R.X. ID #").append(itos(userid));
    }
    conmsg2(line);
    playernotice(id, name, plainlogo);
}

// ---- Step 1 ---------------------------------------------------------------------

int joinattempt() {
    wire::joinattempt m;
    if (!readin(m)) return recv_incomplete;
    // An older client sends no join mode.
    wire::attemptmode how;
    int joinmode = readin(how) ? how.mode : 0;
    const std::string& name = m.name;
    const std::string& password = m.password;
    const std::string& version = m.version;
    const std::string& logo = m.logo;
    const int build = m.build;
    const int32_t claimed = m.userid;
    const std::shared_ptr<Tudp_con> con = udppacketcon;
    if (!con) return recv_ok;
    const uint32_t ip = con->ip;
    const int port = con->port;
    if (Tfloodguard::guard(ip, floodlimit(wire::msg::join)) != 1) return recv_ok;
    // A join mode the client cannot mean is a normal join; an id below 1 is
    // no id, so that it cannot slip past the checks of ids 0 and above 0.
    if (joinmode != 1 && joinmode != 2) joinmode = 0;
    const int userid = claimed > 0 ? claimed : 0;

    // A full server takes a reserved id only once the online network
    // confirmed it: the check then frees the slot (admitjoin), so until
    // then nobody is removed.
    const bool full = playercount() >= cfg::sv_maxplayers[1];
    const bool reserved = full && reservedid(userid) && reservationvictim() != 0;

    int code = join_ok;
    std::string reason;
    bool orange = false;
    bool quiet = false;
    if (name.empty() || name.size() > static_cast<size_t>(longestname)) {
        code = join_namelength;
        reason = "illegal name length";
    } else if (!cfg::sv_password[1].empty() && scramble(cfg::sv_password[1], scramblekey_joinpassword, scramble_mask) != password) {
        code = join_password;
        reason = "wrong password";
        quiet = password.empty();
    } else if (full && !reserved) {
        code = join_full;
        reason = "server is full";
    } else if (Tban::banned(sock::iptext(ip), name, userid) == 1) {
        code = join_banned;
        reason = "banned: " + lastban.reason;
    } else if (version != scramble(joinversion, scramblekey_version, scramble_mask) || build != joinbuild) {
        code = join_version;
        reason = "wrong game version";
    } else if (leavegame == 1 || mapchanging == 1) {
        code = join_busy;
        reason = "server is busy";
    } else if (connected(*con)) {
        code = join_connected;
        reason = "already connected";
        orange = true;
    } else if (cfg::mp_maxclientsip > 0 && playersfrom(ip) >= cfg::mp_maxclientsip) {
        code = join_clientsip;
        reason = "too many clients with this ip";
        orange = true;
    } else if (userid == 0 && cfg::sv_vorxonly[1] == 1) {
        code = join_vorxonly;
        reason = "no registered V.O.R.X. user";
    } else if (userid > 0) {
        Tvorx_ureq::add(ip, static_cast<uint16_t>(port), userid, name, logo, joinmode);
        if (cfg::sv_vorxonly[1] == 1 || cfg::sv_checkvorxlogin == 1 || reserved) {
            std::string line = colorprefix(0, 125, 0);
            line.append("V.O.R.X.: ").append(oneline(name)).append(" (").append(address(ip, port));
            line.append(") joining with V.O.R.X. ID #").append(itos(userid)).append(" - verifying...");
            conmsg(line);
            code = join_verifying;
        }
    }

    con->keep();
    if (code == join_ok) {
        admit(con, name, logo, userid, 0, joinmode);
        return recv_ok;
    }
    if (!reason.empty() && !quiet && code != join_verifying) joinfailure(name, ip, port, reason, orange);
    refuse(*con, code);
    return recv_ok;
}

// ---- Step 3 ---------------------------------------------------------------------

int mapcheck() {
    wire::joinmapcheck m;
    if (!readin(m)) return recv_incomplete;
    const std::string& checksum = m.checksum;
    const int setting = m.download;
    const std::shared_ptr<Tudp_con> con = udppacketcon;
    if (!con) return recv_ok;
    const uint32_t ip = con->ip;
    const int port = con->port;
    if (Tfloodguard::guard(ip, floodlimit(wire::msg::join)) != 1) return recv_ok;

    Tpl* p = joinedsender();
    const int id = p != nullptr ? p->id : 0;
    const std::string name = p != nullptr ? p->name : langline(lang_player);
    int joinmode = 0;
    if (p != nullptr) {
        joinmode = p->net_joinmode;
        p->transfersetting = setting;
        // An honest join checks its map once before its files and once
        // after them; a check asked again and again is no progress, or a
        // client that never loads the map would hold its slot for ever.
        if (++p->net_mapchecks <= joinmapchecks) p->net_joinidle = 0;
    }

    const bool differs = !checksum.empty() && checksum != maphash;
    int code = map_load;
    std::string reason;
    if (differs) {
        code = (joinmode == 1 || joinmode == 2) && cfg::sv_maptransfer[1] == 1 ? map_files : map_differs;
    } else if (checksum.empty()) {
        code = cfg::sv_maptransfer[1] == 1 ? map_files : map_missing;
    }
    const int links = countpairs(transferlist);
    const int files = static_cast<int>(transferlist.size()) - links;

    const auto decide = [&](int decision) {
        appendreliable(*con, joincode(wire::joinstep_decision, decision));
    };
    if (code == map_load) {
        const bool owed = p != nullptr && cfg::sv_maptransfer[1] == 1 &&
                          ((p->transferdone == 0 && files > 0) || (p->httptransferdone == 0 && links > 0));
        decide(owed ? map_files : map_load);
        if (owed) starttransfer(0);
        return recv_ok;
    }
    if (code == map_files) {
        const bool served = p != nullptr && p->transferdone == 1 && (p->httptransferdone == 1 || links == 0);
        if (p != nullptr && !served) {
            decide(map_files);
            starttransfer(1);
            return recv_ok;
        }
        if (!differs) {
            decide(map_load);
            std::string line = color_red;
            line.append("ERROR: ").append(oneline(name)).append(" (").append(address(ip, port));
            line.append(") re-requested files but already downloaded them!");
            conmsg(line);
            return recv_ok;
        }
        // The files came and the map still differs: loading it would play
        // another map than the server's.
        code = map_differs;
    }
    decide(code);
    joinfailure(name, ip, port, code == map_differs ? "map differs" : "map missing", false);
    playerleave(id, wire::leave_join, 1, "");
    return recv_ok;
}

// ---- Step 5 ---------------------------------------------------------------------

// The server settings a joining client plays by.
std::string settingsrecord() {
    std::string m = joincode(wire::joinstep_settings, 0);
    const Tjoinround round = rulelinks.round ? rulelinks.round() : Tjoinround{};
    wire::write(m, wire::joinround{mapname, servername, round.tscore, round.ctscore, cfg::mp_roundtime[1],
                                   cfg::mp_freezetime[1], cfg::mp_c4timer[1], round.phase, round.live,
                                   round.bombseconds});
    wire::write(m, wire::joinrules{cfg::sv_maxplayers[1], cfg::sv_fow[1], cfg::sv_specmode[1],
                                   cfg::sv_gamemode[1], cfg::mp_respawndelay[1], cfg::mp_infammo[1]});
    wire::write(m, wire::joinmenus{cfg::mp_radar[1], cfg::mp_supply_items[1], cfg::mp_buymenu[1]});
    wire::write(m, wire::joinhud{cfg::mp_hud[1], cfg::mp_flashlight[1]});
    wire::write(m, wire::joinmark{"ACK"});
    return m;
}

void playerrecord(std::string& m, const Tpl& p) {
    // The score travels offset by 1000, so that a negative one fits.
    wire::write(m, wire::joinplayer{p.id, scramble(p.name, scramblekey_playername, scramble_mask),
                                    scramble(p.sprayname, scramblekey_sprayname, scramble_mask), p.team, p.specstate,
                                    p.look, p.score + 1000, p.deaths, towardzero(p.x), towardzero(p.y),
                                    towardzero(p.rot), p.health, p.armor, p.getspecialbyte(),
                                    p.weapon != nullptr ? p.weapon->typ : 0,
                                    p.weapon != nullptr ? p.weapon->mode : 0});
}

// The head of a packet of join data of the kind.
std::string datahead(int kind) {
    std::string m = wire::write(wire::join{wire::joinstep_data});
    wire::write(m, wire::joindata{kind});
    return m;
}

// One kind of join data: its records in packets of `perpacket`, each a new
// reliable packet, then the end marker.
void sendblock(Tudp_con& con, int kind, int perpacket, const std::vector<std::string>& records) {
    size_t at = 0;
    while (at < records.size()) {
        const size_t count = std::min(records.size() - at, static_cast<size_t>(perpacket));
        std::string m = datahead(kind);
        wire::write(m, wire::joincount{static_cast<int>(count)});
        for (size_t i = 0; i < count; ++i) m.append(records[at + i]);
        sendnewreliable(con, m);
        at += count;
    }
    std::string end = datahead(kind);
    wire::write(end, wire::joincount{0});
    sendnewreliable(con, end);
}

// Every record of a list that `wanted` picks, as `write` writes it.
template <class L, class P, class W> std::vector<std::string> records(L& list, P wanted, W write) {
    std::vector<std::string> out;
    list.each([&](auto& rec) {
        if (!wanted(rec)) return;
        std::string m;
        write(m, rec);
        out.push_back(std::move(m));
    });
    return out;
}

void sendjoindata(Tudp_con& con) {
    const auto all = [](const auto&) { return true; };
    // Every record goes as the clients' reader accepts it or not at all: one
    // it refuses would end every join (a map can place an item off the map).
    sendblock(con, joinkind_players, perpacket_players,
              records(
                  playerlist,
                  [](const Tpl& p) {
                      return joinplayer(wirebyte(p.team), wirebyte(p.look),
                                        p.weapon != nullptr ? wirebyte(p.weapon->typ) : 0);
                  },
                  playerrecord));

    std::vector<std::string> hostages;
    if (Thostage::livingcount() > 0)
        hostages = records(
            hostagelist, [](const Thostage& h) { return h.health > 0; },
            [](std::string& m, const Thostage& h) {
                wire::write(
                    m, wire::joinhostage{h.id, h.health, h.look, h.follow, towardzero(h.x), towardzero(h.y)});
            });
    sendblock(con, joinkind_hostages, perpacket_hostages, hostages);

    std::vector<std::string> items;
    if (Titem::droppedcount() > 0)
        items = records(
            itemlist,
            [](const Titem& i) {
                return i.player == 0 && joinitem(wirebyte(i.typ), towardzero(i.x), towardzero(i.y));
            },
            [](std::string& m, const Titem& i) {
                wire::write(m,
                            wire::joinitem{i.id, i.typ, towardzero(i.x), towardzero(i.y), i.ammoin, i.ammo});
            });
    sendblock(con, joinkind_items, perpacket_items, items);

    sendblock(con, joinkind_entities, perpacket_triggers,
              records(triggerlist, all, [](std::string& m, const Tee& e) {
                  wire::write(m, wire::joinentity{e.x, e.y, e.event});
              }));

    const auto objectok = [](const Tdo& d) {
        return joinobject(wireshort(d.id), wirebyte(d.typ), wirebyte(d.team), d.rot);
    };
    sendblock(con, joinkind_objects, perpacket_objects,
              records(dolist, objectok, [](std::string& m, const Tdo& d) {
                  wire::write(m, wire::joinobject{d.id, d.typ, d.hpupnetvalue(), d.mode, towardzero(d.x),
                                                  towardzero(d.y), d.player, d.team, d.rot});
              }));

    std::vector<std::string> projectiles;
    if (Tpro::countgroundnet() > 0)
        projectiles = records(
            groundprojlist,
            [](const Tpro& p) {
                return p.typ != it_he && p.typ != it_flashbang && joinprojectile(wirebyte(p.typ));
            },
            [](std::string& m, const Tpro& p) {
                wire::write(m, wire::joinprojectile{p.id, p.typ, p.player, towardzero(p.x), towardzero(p.y)});
            });
    sendblock(con, joinkind_projectiles, perpacket_projectiles, projectiles);

    sendblock(con, joinkind_images, perpacket_images,
              records(
                  dolist,
                  [&](const Tdo& d) {
                      return d.typ == do_image && objectok(d) &&
                             joinimage(d.path, d.alpha, d.scalex, d.scaley);
                  },
                  [](std::string& m, const Tdo& d) {
                      wire::write(m, wire::joinimage{d.id, d.path, d.color[0], d.color[1], d.color[2],
                                                     d.alpha, d.scalex, d.scaley, d.blendmode});
                  }));

    // Tweens are the clients' own to replay: only the end marker.
    sendblock(con, joinkind_tweens, perpacket_tweens, {});

    std::string final = datahead(joinkind_final);
    wire::write(final, wire::joinmark{"ACK"});
    sendnewreliable(con, final);
}

std::string infomessage(int kind, const std::string& text) {
    return wire::write(wire::chat{0, kind, text});
}

// The server's information text for the window a joining client shows.
void sendserverinfo(Tudp_con& con) {
    if (serverinfolines.empty()) return;
    sendnewreliable(con, infomessage(infomarker, "1"));
    for (const std::string& line : serverinfolines) {
        const std::string cut = left(line, infolinemax);
        const int room = infopacketsize - std::min(infolinemax, static_cast<int>(line.size()));
        const bool fits = con.lp && con.lp->size() < room;
        if (fits) {
            appendreliable(con, infomessage(infoline, cut));
        } else {
            sendnewreliable(con, infomessage(infoline, cut));
        }
    }
    sendnewreliable(con, infomessage(infomarker, "2"));
}

int maploaded() {
    wire::joinloaded m;
    if (!readin(m)) return recv_incomplete;
    const std::string& map = m.map;
    const std::shared_ptr<Tudp_con> con = udppacketcon;
    if (!con) return recv_ok;
    const uint32_t ip = con->ip;
    const int port = con->port;
    if (Tfloodguard::guard(ip, floodlimit(wire::msg::join, floodpart::joinloaded)) != 1) return recv_ok;
    Tpl* p = joinedsender();
    if (map != cfg::sv_map[1]) {
        appendreliable(*con, joincode(wire::joinstep_settings, map.empty() ? load_failed : load_wrong));
        if (p != nullptr) {
            joinfailure(p->name, ip, port, map.empty() ? "failed to load map" : "loaded wrong map: '" + map + "'",
                        false);
            playerleave(p->id, wire::leave_mapload, 1, "");
        }
        // What follows in the packet belongs to a join that ended.
        return recv_incomplete;
    }
    // The game goes only to a client the server admitted: the join data is
    // large, and an address that never joined gets none of it.
    if (p == nullptr) return recv_ok;
    const int id = p->id;
    p->net_mode = 1;
    p->net_joinidle = 0;
    sendnewreliable(*con, settingsrecord());
    sendjoindata(*con);
    if (cfg::sv_spraytransfer[1] == 1) {
        appendreliable(*con, wire::write(wire::spray{0, wire::spray_asklogo}));
        playerlist.each([&](Tpl& other) {
            if (other.id != id && other.bot == 0) Ttrans_spray::add(id, other.id);
        });
    }
    sendserverinfo(*con);
    if (hookinuse("join") == 1) callhook("join", {id});
    return recv_ok;
}

// ---- Step 51 --------------------------------------------------------------------

int downloadsdone() {
    wire::joindownloads m;
    if (!readin(m)) return recv_incomplete;
    const int id = m.player;
    Tpl* p = Tpl::get(id);
    if (p == nullptr || !udppacketcon || p->httptransfer != 1 || p->con != udppacketcon) return recv_ok;
    p->httptransfer = 0;
    p->httptransferdone = 1;
    p->net_joinidle = 0;
    if (Ttrans::hastransfer(id) == 1) return recv_ok;
    sendnewreliable(*udppacketcon, acceptanswer(id));
    closepacket(*udppacketcon);
    return recv_ok;
}

} // namespace

int recvjoin() {
    if (hosting != 1) return recv_side;
    wire::join m;
    if (!readin(m)) return recv_incomplete;
    switch (m.step) {
    case wire::joinstep_hello: {
        if (!udppacketcon) return recv_ok;
        const uint32_t ip = udppacketcon->ip;
        const int port = udppacketcon->port;
        if (Tfloodguard::guard(ip, floodlimit(wire::msg::join)) != 1) return recv_ok;
        appendreliable(*udppacketcon, wire::write(wire::join{wire::joinstep_hello}));
        // A stranger's connection until the attempt is admitted: while new
        // senders crowd the table, it must outlast the joiner's round trip.
        udppacketcon->keep();
        if (cfg::debug != 0) conmsg("recv join attempt... (" + address(ip, port) + ")");
        return recv_ok;
    }
    case wire::joinstep_attempt:
        return joinattempt();
    case wire::joinstep_mapcheck:
        return mapcheck();
    case wire::joinstep_loaded:
        return maploaded();
    case wire::joinstep_transfer:
        transfermsg();
        return recv_ok;
    case wire::joinstep_downloads:
        return downloadsdone();
    default:
        return recv_unknown;
    }
}

int admitjoin(const Tvorx_ureq& check) {
    if (hosting != 1 || check.userid < 0) return -1;
    // A player admitted at once: its claimed id counts from now on.
    if (Tpl* p = Tpl::get(playerbyaddress(check.ip, check.port)); p != nullptr) {
        if (check.userid == 0 || p->vorxid != check.userid) return -1;
        p->vorxconfirmed = 1;
        if (!p->userstats) p->userstats = Tstats_user::getstats(p->vorxid, p->name);
        conmsg2(colorprefix(0, 125, 0) + "V.O.R.X.: " + p->name + " is using V.O.R.X. ID #" + itos(p->vorxid));
        return join_ok;
    }
    const std::shared_ptr<Tudp_con> con = check.con();
    if (!con) return -1;
    const uint32_t ip = con->ip;
    const int port = con->port;
    const std::string name = Tpl::getname(check.name);
    // Every check first; only a join that passes them all makes room.
    int victim = 0;
    int code = join_ok;
    std::string reason;
    bool orange = false;
    if (playercount() >= cfg::sv_maxplayers[1]) {
        if (reservedid(check.userid)) victim = reservationvictim();
        if (victim == 0) {
            code = join_full;
            reason = "server is full";
        }
    }
    if (code == join_ok && Tban::banned(sock::iptext(ip), check.name, check.userid) == 1) {
        code = join_banned;
        reason = "banned: " + lastban.reason;
    } else if (code == join_ok && connected(*con)) {
        code = join_connected;
        reason = "already connected";
        orange = true;
    } else if (code == join_ok && cfg::mp_maxclientsip > 0 && playersfrom(ip) >= cfg::mp_maxclientsip) {
        code = join_clientsip;
        reason = "too many clients with this ip";
        orange = true;
    }
    if (code != join_ok) {
        joinfailure(name, ip, port, reason, orange);
        refuse(*con, code);
        return code;
    }
    if (victim != 0) playerleave(victim, wire::leave_reserved, 1, "");
    admit(con, check.name, check.spray, check.userid, check.userid > 0 ? 1 : 0, check.joinmode);
    return join_ok;
}

void refusejoin(const Tvorx_ureq& check, int code) {
    if (hosting != 1) return;
    if (const std::shared_ptr<Tudp_con> con = check.con()) refuse(*con, code);
}

void joinwatch() {
    if (hosting != 1) return;
    std::vector<int> stalled;
    const int limit = joinstalllimit();
    playerlist.each([&](Tpl& p) {
        if (!p.con || p.bot == 1 || p.net_mode == 1 || &p == localplayer) return;
        // Files still flowing to the player are progress of their own; the
        // connection's time-out ends a player that no longer takes them.
        if (sendingfiles(p.id)) {
            p.net_joinidle = 0;
            return;
        }
        p.net_joinidle += 1;
        if (p.net_joinidle >= joinlimit(p, limit)) stalled.push_back(p.id);
    });
    for (int id : stalled) {
        const Tpl* p = Tpl::get(id);
        if (p == nullptr) continue;
        joinfailure(p->name, p->ip, p->port, "join stalled", false);
        playerleave(id, wire::leave_join, 1, "");
    }
}

} // namespace fw
