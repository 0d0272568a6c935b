/*
 * Reads packets of client requests, logs each one and builds the answers, and can also drive the
 * program's own senders so that a chosen request goes out. pump() collects what arrived and hands
 * each packet to masterlogic::answer, whose strings go one by one through sendout() to the client
 * heard last. The connection layer works on global state, so pump() and sendout() each swap the
 * peer's side in with udpexchange() and swap it out again before returning; the two pairs must not
 * nest. askmaster() works on the program's globals and puts back the ones it saved.
 */
#include "support/masterpeer.h"

#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "net/network.h"
#include "online/masterwire.h"
#include "online/friendslist.h"
#include "online/serverlist.h"
#include "online/vorx.h"
#include "wire/packet.h"
#include "wire/take.h"

namespace fw::testing {

// Names and passwords are scrambled with different keys, so the two helpers cannot stand in for
// each other.
std::string unmaskname(const std::string& masked) {
    return vorxscramble(masked, vorxuserkey, 1);
}

std::string unmaskpassword(const std::string& masked) {
    return vorxscramble(masked, vorxpasskey, 1);
}

namespace {

namespace master = online::master;
using online::mastermsg;

std::string ip(uint32_t a) {
    return TNetwork::StringIP(a);
}

} // namespace

// Requests lie back to back with no length between them: one id byte, then the fields that id
// calls for. So a request that cannot be read leaves no way to find the next one, and the answers
// made up to there are returned. Each log line is written only after its request was read in full,
// so a truncated request leaves none.
std::vector<std::string> masterlogic::answer(const std::string& packet) {
    Tudp_p p;
    p.d = packet;
    std::vector<std::string> out;
    while (p.avail() > 0) {
        const int id = p.rbyte();
        std::string a;
        switch (static_cast<mastermsg>(id)) {
        case mastermsg::ping: {
            master::ping m;
            if (!wire::take(p, m)) return out;
            log.push_back("10 " + itos(m.sent));
            wire::write(a, m);
            break;
        }
        case mastermsg::login: {
            master::login m;
            if (!wire::take(p, m)) return out;
            const std::string name = unmaskname(m.name);
            const std::string pw = unmaskpassword(m.password);
            log.push_back("11 " + name + " " + pw);
            // An unknown name and a wrong password both answer 0; the account's own result is
            // given only when the password matches. With accounts["bob"] = {"pw", 7}, "bob pw"
            // answers 7 and "bob px" answers 0.
            const auto it = accounts.find(name);
            wire::write(a, master::loginresult{
                               it == accounts.end() || it->second.password != pw ? 0 : it->second.result});
            break;
        }
        case mastermsg::logout: {
            master::logout m;
            if (!wire::take(p, m)) return out;
            log.push_back("12 " + itos(m.user));
            // Goes on to the next request without reaching the push below, so an unanswered logout
            // adds no empty string to the answers.
            if (logoutanswer == 0) continue;
            wire::write(a, master::loggedout{logoutanswer});
            break;
        }
        case mastermsg::usercheck: {
            master::usercheck m;
            if (!wire::take(p, m)) return out;
            log.push_back("13 " + ip(m.ip) + " " + itos(m.user));
            const auto it = usersat.find(m.ip);
            wire::write(a, master::usercheck{m.ip, it == usersat.end() ? 0 : it->second});
            break;
        }
        case mastermsg::ipusers: {
            master::ipusers m;
            if (!wire::take(p, m)) return out;
            log.push_back("14 " + ip(m.ip));
            const auto it = usersat.find(m.ip);
            // The number sent here must match the entries that follow: 0 and nothing more, or 1
            // and one ipuser.
            wire::write(a, master::ipuserlist{m.ip, it == usersat.end() ? 0 : 1});
            if (it != usersat.end())
                wire::write(a, master::ipuser{it->second, names.count(it->second) ? names[it->second] : ""});
            break;
        }
        case mastermsg::username: {
            master::username m;
            if (!wire::take(p, m)) return out;
            log.push_back("15 " + itos(m.user));
            // The count() test keeps names[] from adding a blank entry for an unknown id; such an
            // id is answered with an empty name.
            wire::write(a, master::usernamed{m.user, names.count(m.user) ? names[m.user] : ""});
            break;
        }
        case mastermsg::state: {
            master::state m;
            if (!wire::take(p, m)) return out;
            log.push_back("16 " + itos(m.user) + " " + itos(m.one) + " " + ip(m.ip) + ":" + itos(m.port));
            wire::write(a, master::playing{playingflag});
            // The place follows only a flag other than 0, and it is the address and port the
            // request itself named.
            if (playingflag != 0) wire::write(a, master::where{m.ip, m.port});
            break;
        }
        case mastermsg::friends: {
            master::friends m;
            if (!wire::take(p, m)) return out;
            log.push_back("17 " + itos(m.kind) + " " + itos(m.user));
            // The unread kind carries the flag where the others count.
            const bool flag = m.kind == master::friends_unread;
            // For the unread kind this head is the whole answer; for the others it announces how
            // many friend entries follow.
            wire::write(a, master::friendlist{0, m.kind, flag ? unread : int(friends.size())});
            if (flag) break;
            // The fields after a friend's entry depend on the ones before: `playing` only when
            // online is 1, the place only when playing is above 0, the name only for the full
            // kind. A friend with online 1 and playing 0 in a full list gives entry, plays 0,
            // name; with online 0 it gives entry, name.
            for (const masterfriend& f : friends) {
                wire::write(a, master::friendentry{f.id, f.online});
                if (f.online == 1) {
                    wire::write(a, master::friendplays{f.playing});
                    if (f.playing > 0) wire::write(a, master::where{f.ip, f.port});
                }
                if (m.kind == master::friends_full) wire::write(a, master::friendname{f.name});
            }
            break;
        }
        case mastermsg::holepunch: {
            master::holepunch m;
            if (!wire::take(p, m)) return out;
            log.push_back("18 " + ip(m.ip) + ":" + itos(m.port));
            // With punchip 0 the requested address and port are echoed, and punchport counts for
            // nothing.
            wire::write(a,
                        master::holepunch{punchip != 0 ? punchip : m.ip, punchip != 0 ? punchport : m.port});
            break;
        }
        case mastermsg::serverlist: {
            master::ask<mastermsg::serverlist> m;
            if (!wire::take(p, m)) return out;
            log.push_back("20");
            wire::write(a, master::serverlist{int(list.size())});
            for (const auto& [addr, port] : list) wire::write(a, master::where{addr, port});
            break;
        }
        case mastermsg::update:
        case mastermsg::remove:
        case mastermsg::add:
        case mastermsg::updateport:
        case mastermsg::removeport:
        case mastermsg::addport: {
            // The entry's requests share their head; the id says what follows.
            master::ask<mastermsg::update> m;
            if (!wire::take(p, m)) return out;
            std::string line = itos(id);
            const auto is = [id](mastermsg x) { return id == online::id(x); };
            // The port is read before the name, so a request that carries both must be taken in
            // this order. Its log line then reads "<id> port <port> <name>".
            if (is(mastermsg::updateport) || is(mastermsg::removeport) || is(mastermsg::addport)) {
                master::entryport port;
                if (!wire::take(p, port)) return out;
                line += " port " + itos(port.port);
            }
            if (is(mastermsg::add) || is(mastermsg::addport)) {
                master::entryname name;
                if (!wire::take(p, name)) return out;
                line += " " + name.name;
            }
            log.push_back(line);
            // The six kinds share one answer layout, so the id is echoed in front to tell them
            // apart.
            wire::write(a, master::head{id});
            const bool removal = is(mastermsg::remove) || is(mastermsg::removeport);
            wire::write(a, master::entryresult{removal ? removeresult : entryresult});
            break;
        }
        case mastermsg::version:
        case mastermsg::news: {
            // Both requests are read through the same type; the id read above decides which answer
            // is built.
            master::ask<mastermsg::version> m;
            if (!wire::take(p, m)) return out;
            log.push_back(itos(id));
            wire::write(a, master::head{id});
            if (id == online::id(mastermsg::version)) {
                wire::write(a, master::versiontext{version});
                wire::write(a, master::versiontext{stamp});
            } else {
                // News puts the stamp first, then the count, then exactly that many lines; the
                // version answer puts its text first and the stamp last.
                wire::write(a, master::versiontext{stamp});
                wire::write(a, master::newscount{int(news.size())});
                for (const std::string& line : news) wire::write(a, master::newsline{line});
            }
            break;
        }
        default:
            // The length of an unknown request cannot be told, so the rest of the packet is
            // dropped after logging the id.
            log.push_back("? " + itos(id));
            return out;
        }
        // One string per request, even when it holds several messages, so `cut` and `duplicate`
        // act on a request's whole answer.
        out.push_back(a);
    }
    return out;
}

// Sets up the globals under which the matching sender sends request `id`, calls it, then restores
// them. An id that no branch below names sends nothing.
void askmaster(int id) {
    const auto is = [id](std::initializer_list<mastermsg> kinds) {
        for (mastermsg k : kinds)
            if (id == online::id(k)) return true;
        return false;
    };
    // What the senders touch, put back afterwards.
    const size_t lines = conlines.size();
    const int state = vorxstate, countdown = vorxcountdown, pingcountdown = vorxpingcountdown, user = vorxuserid;
    const int game = gamestate, host = hosting, leaving = leavegame, tick = secondtick;
    const int listed = serverlisted, listcountdown = serverlistcountdown, needupdate = vorxneedupdate;
    const int listreceived = vorxlistreceived, listasked = vorxlistcountdown;
    const std::string loginname = vorxloginname, loginpw = vorxloginpw, cfguser = cfg::vorx_user, cfgpw = cfg::vorx_pw;
    const auto lan = cfg::sv_lan[1];
    // The real settings were copied above, so these placeholders last only for the call.
    if (cfg::vorx_user.empty()) cfg::vorx_user = "asker";
    if (cfg::vorx_pw.empty()) cfg::vorx_pw = "asker";
    if (is({mastermsg::ping, mastermsg::state})) {
        // The keep-alive of a login: a ping in the menu, the state in a game.
        vorxstate = 1;
        vorxpingcountdown = 1;
        gamestate = id == online::id(mastermsg::ping) ? gs_menu : gs_game;
        vorxloginnow();
    } else if (is({mastermsg::login})) {
        // The same sender serves both branches: with vorxstate 0 it logs in, with 1 it keeps the
        // login alive.
        vorxstate = 0;
        vorxpingcountdown = 1;
        vorxloginnow();
    } else if (is({mastermsg::usercheck})) {
        vorxcheckuser(0x0A000001, 0);
    } else if (is({mastermsg::ipusers})) {
        parsecmd("vorx_checkip 10.0.0.1");
    } else if (is({mastermsg::username})) {
        parsecmd("vorx_getname 1");
    } else if (is({mastermsg::friends})) {
        vorxstate = 1;
        // An id already set is kept; 1 stands in only when there is none.
        if (vorxuserid == 0) vorxuserid = 1;
        vorxpingcountdown = 0;
        vorxping();
    } else if (is({mastermsg::serverlist})) {
        vorxlistreceived = 0;
        vorxlistcountdown = 1;
        secondtick = 1;
        vorxrequestlist();
    } else if (is({mastermsg::entry, mastermsg::update, mastermsg::entryport, mastermsg::updateport, mastermsg::add,
                   mastermsg::addport, mastermsg::remove, mastermsg::removeport})) {
        // The hosted server's entry: added or kept, or removed as the game ends.
        hosting = 1;
        gamestate = gs_game;
        cfg::sv_lan[1] = 0;
        vorxneedupdate = 0;
        serverlistcountdown = 0;
        leavegame = is({mastermsg::remove, mastermsg::removeport}) ? 1 : 0;
        // A removal starts from a listed server, so an unlisted one is marked as listed for the
        // call; another value is left as it is.
        if (leavegame == 1 && serverlisted == 0) serverlisted = 1;
        vorxserver(1);
    }
    // No branch returns early, so each of them comes through this restore. A global newly changed
    // above needs its copy at the top and its line here.
    vorxstate = state;
    vorxcountdown = countdown;
    vorxpingcountdown = pingcountdown;
    vorxuserid = user;
    gamestate = game;
    hosting = host;
    leavegame = leaving;
    secondtick = tick;
    serverlisted = listed;
    serverlistcountdown = listcountdown;
    vorxneedupdate = needupdate;
    vorxlistreceived = listreceived;
    vorxlistcountdown = listasked;
    vorxloginname = loginname;
    vorxloginpw = loginpw;
    cfg::vorx_user = cfguser;
    cfg::vorx_pw = cfgpw;
    cfg::sv_lan[1] = lan;
    while (conlines.size() > lines) conlines.pop_back();
}

// update and remove stand for all eight entry ids, since askmaster() tells those apart only by
// whether they are a removal.
void askmasterall(int times) {
    for (int k = 0; k < times; ++k)
        for (mastermsg m : {mastermsg::ping, mastermsg::login, mastermsg::usercheck, mastermsg::ipusers,
                            mastermsg::username, mastermsg::state, mastermsg::friends, mastermsg::serverlist,
                            mastermsg::update, mastermsg::remove})
            askmaster(online::id(m));
}

// The stray link is given no faults, so answers sent from the wrong port arrive without the delay
// or loss set for the main one. Port 65535 wraps to 0 for it.
masterpeer::masterpeer(memnet& net, uint32_t ip, uint16_t port, memfaults faults) {
    side.stream = net.link(ip, port, faults);
    stray.stream = net.link(ip, uint16_t(port + 1));
}

masterpeer::~masterpeer() {
    side = udpside{};
    stray = udpside{};
}

// Applies the faults to one answer and sends it to the client that pump() recorded, so a packet
// must have been heard first. A cut of 3 leaves the first three bytes, 0 leaves an empty message,
// and a cut beyond the message's length changes nothing.
void masterpeer::sendout(const std::string& message) {
    std::string m = message;
    if (cut >= 0 && size_t(cut) < m.size()) m.resize(size_t(cut));
    udpside& from = wrongport ? stray : side;
    udpexchange(from);
    if (auto con = Tudp_con::Get(clientip, clientport, 1)) {
        for (int k = 0; k < (duplicate ? 2 : 1); ++k) con->Createpacket(0, 1)->append(m);
    }
    // Has to run while the peer's side is swapped in, so that the packets leave through its
    // stream; the exchange after it gives the program its own state back.
    udpupdate();
    udpexchange(from);
}

// Works in two passes: all packets are copied out under one pair of exchanges, and only then
// answered. sendout() does its own exchange, so answering inside the first loop would swap the
// program's state back in halfway through reading.
std::vector<std::string> masterpeer::pump() {
    std::vector<std::string> packets;
    udpexchange(side);
    udpupdate();
    while (udppacketptr p = udpreceive()) {
        if (udppacketcon) {
            // Each packet overwrites the address, so if several clients wrote, all answers of this
            // call go to the last one.
            clientip = udppacketcon->ip;
            clientport = udppacketcon->port;
        }
        // The unread bytes are copied because the packet is released right after.
        packets.emplace_back(p->d.begin() + p->readpos, p->d.end());
        p->release();
    }
    // Clears the globals that udpreceive() filled, so the program does not find the peer's packet
    // or connection in them after the swap.
    udppacket.reset();
    udppacketcon.reset();
    udpexchange(side);
    const size_t before = logic.log.size();
    for (const std::string& packet : packets) {
        const std::vector<std::string> answers = logic.answer(packet);
        // The request has been logged by now, so a silent peer still reports what it heard.
        if (silent) continue;
        for (const std::string& a : answers) sendout(a);
    }
    return std::vector<std::string>(logic.log.begin() + long(before), logic.log.end());
}

// Goes through sendout(), so `cut`, `duplicate` and `wrongport` apply here too, while `silent`
// does not.
void masterpeer::push(const std::string& message) {
    sendout(message);
}

} // namespace fw::testing
