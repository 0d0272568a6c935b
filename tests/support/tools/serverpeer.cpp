// The server peer: a program on 127.0.0.1 that talks to a running server the
// way the server browser and the remote-control window do, without joining,
// on the connection layer in a process of its own.
//
//   serverpeer --to PORT [--listen MS] [--seed N] ACTION...
//
// Actions run in order:
//   ping            sends message 250 with a clock value and prints
//                   "ping echo V ok" when the same value comes back.
//   info K          sends message 251 of kind K (kinds 1 and 2 with the build
//                   number 120) and prints the answer decoded, one line:
//                   "info 1 flags F name N map M players P/MAX mode G bots B",
//                   "info 3", "info 4 players N: a, b" or
//                   "info 5 players N: id name team score deaths; ...".
//   rcon PW CMD     sends public remote control (242) and prints each answer
//                   as it comes, until 2 s pass without one or the listening
//                   time ends: "rcon status S text T" for 242 and "rcon line
//                   TEXT" for the echoed output (240 from player 0 of kind 3).
//   burst N         sends N random datagrams and N packets of the layer whose
//                   messages are cut short, then prints "burst N sent".
//   flood N         sends one reliable datagram holding a message id the
//                   game does not know from each of N loopback addresses
//                   127.2.y.z (a socket of its own each) and prints "flood N
//                   sent"; from then on, while the tool runs, each of them
//                   sends a 5-byte datagram every second, which keeps its
//                   connection on the server from idling out. The addresses
//                   take turns through the second, so the server's socket
//                   buffer never overflows and drops what others send.
//   churn N         from then on, while the tool runs, N loopback addresses
//                   127.3.y.z take turns sending a 5-byte datagram each, each
//                   address once a second, all from one socket (the source
//                   address is chosen per datagram), and prints "churn N
//                   started". With N well above the server's connection
//                   table, each datagram comes from an address whose
//                   connection made room for newer ones: the server opens
//                   about N new connections a second.
//   join            sends the first step of a join (252 0) and prints
//                   "join answered" when the server answers it.
//   slowjoin MS     a joiner MS milliseconds away: the first step of a join,
//                   and once it is answered, MS milliseconds later (the flood
//                   and churn go on), the attempt as "Slowpoke"; prints "join
//                   accepted as ID" or "join refused CODE" by the answer.
//   hold MS         listens for MS milliseconds (the flood goes on).
// Every other message that arrives is printed as "got ID". After the last
// action the tool prints "done" and ends. A ping or info action that gets no
// answer within the listening time (asking again every two seconds) prints
// "no answer" and the tool ends with status 1.
#include "base/codec.h"
#include "game/gamerules.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "wire/take.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace fw;

namespace {

volatile std::sig_atomic_t stopping = 0;

void onsignal(int) {
    stopping = 1;
}

std::shared_ptr<Tudp_con> server;
int listenms = 3000;
std::mt19937 rng;

// The flood's sockets, one per loopback address; when the current second
// of keep-alives began and how many of them went out in it.
std::vector<int> floodsockets;
int32_t floodspoke = 0;
size_t floodsent = 0;
// The churn's one socket, its addresses' count, when the current second of
// its datagrams began and how many went out in it.
int churnsocket = -1;
size_t churncount = 0;
int32_t churnspoke = 0;
size_t churnsent = 0;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Texts from the wire printed on one line: control bytes as '?'.
std::string plain(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32) c = '?';
    return out;
}

// The answer's parts as a server writes them; a part cut short, and all
// after it, print as zeros and empty texts, and the line ends in
// "truncated".
std::string decodeinfo(Tudp_p& p) {
    wire::info m;
    bool whole = wire::take(p, m);
    std::string line = "info " + std::to_string(m.kind);
    if (m.kind == wire::info_browser || m.kind == wire::info_lan) {
        wire::infoserver head;
        wire::infomap map;
        wire::infoslots slots;
        wire::infomode mode;
        wire::infobots bots;
        whole = whole && wire::take(p, head) && wire::take(p, map) && wire::take(p, slots);
        if ((head.flags & wire::infoflag_gamemode) != 0) whole = whole && wire::take(p, mode);
        whole = whole && wire::take(p, bots);
        line += " flags " + std::to_string(head.flags) + " name " + plain(head.name) + " map " +
                plain(map.map) + " players " + std::to_string(slots.players) + "/" +
                std::to_string(slots.most) + " mode " + std::to_string(mode.mode) + " bots " +
                std::to_string(bots.bots);
    } else if (m.kind == wire::info_players || m.kind == wire::info_playerdetails) {
        wire::infocount count;
        whole = whole && wire::take(p, count);
        line += " players " + std::to_string(count.count) + ":";
        const bool names = m.kind == wire::info_players;
        for (int i = 0; i < count.count && whole; ++i) {
            line += i == 0 ? " " : (names ? ", " : "; ");
            if (names) {
                wire::infoname e;
                whole = wire::take(p, e);
                line += plain(e.name);
            } else {
                wire::infoplayer e;
                whole = wire::take(p, e);
                line += std::to_string(e.player) + " " + plain(e.name) + " " + std::to_string(e.team) + " " +
                        std::to_string(e.score) + " " + std::to_string(e.deaths);
            }
        }
    }
    if (!whole) line += " truncated";
    return line;
}

void floodsend(int fd, const std::string& datagram) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server->port);
    to.sin_addr.s_addr = htonl(server->ip);
    sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// Each flooding address's keep-alive: an unreliable packet id and one
// unused system message, 5 bytes, once a second, the addresses in turn
// spread over the second.
void floodkeepalive() {
    if (floodsockets.empty()) return;
    const std::string keepalive("\x01\x00\x02\x00\x00", 5);
    const size_t n = floodsockets.size();
    int32_t since = int32_t(uint32_t(sys::millisecs()) - uint32_t(floodspoke));
    if (since >= 1000) {
        for (; floodsent < n; ++floodsent) floodsend(floodsockets[floodsent], keepalive);
        floodspoke = sys::millisecs();
        floodsent = 0;
        since = 0;
    }
    const size_t due = std::min(n, size_t(since + 1) * n / 1000);
    for (; floodsent < due; ++floodsent) floodsend(floodsockets[floodsent], keepalive);
}

// One churn datagram from the n-th churn address: the source address rides
// along with the datagram, so one socket speaks for them all.
void churnsend(size_t n) {
    const std::string datagram("\x01\x00\x02\x00\x00", 5);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server->port);
    to.sin_addr.s_addr = htonl(server->ip);
    iovec part{const_cast<char*>(datagram.data()), datagram.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr m{};
    m.msg_name = &to;
    m.msg_namelen = sizeof to;
    m.msg_iov = &part;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&m);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_PKTINFO;
    c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    const auto y = static_cast<uint32_t>(n / 250), z = static_cast<uint32_t>(n % 250 + 1);
    info.ipi_spec_dst.s_addr = htonl((127u << 24) | (3u << 16) | (y << 8) | z);
    std::memcpy(CMSG_DATA(c), &info, sizeof info);
    sendmsg(churnsocket, &m, 0);
}

// The churn's datagrams due by now, spread over each second as the flood's
// are; whatever the server sends back to the churn addresses is read and
// dropped.
void churnkeepalive() {
    if (churnsocket < 0) return;
    char sink[2048];
    while (recv(churnsocket, sink, sizeof sink, 0) >= 0) {
    }
    int32_t since = int32_t(uint32_t(sys::millisecs()) - uint32_t(churnspoke));
    if (since >= 1000) {
        for (; churnsent < churncount; ++churnsent) churnsend(churnsent);
        churnspoke = sys::millisecs();
        churnsent = 0;
        since = 0;
    }
    const size_t due = std::min(churncount, size_t(since + 1) * churncount / 1000);
    for (; churnsent < due; ++churnsent) churnsend(churnsent);
}

// Reads what arrives for up to `ms`, printing each message; stops early once
// `done` says so after a message, or once `quietms` passed without a message
// after the first (0: never). True when `done` said so.
bool listen(int ms, const std::function<bool(int id, Tudp_p& p)>& done, int quietms = 0) {
    const int32_t start = sys::millisecs();
    int32_t heard = 0;
    bool anything = false;
    while (!stopping) {
        udpupdate();
        while (auto p = udpreceive()) {
            anything = true;
            heard = sys::millisecs();
            while (p->avail() > 0) {
                const int id = p->rbyte();
                if (done && done(id, *p)) return true;
                wire::publicrcon rcon;
                wire::chat chat;
                if (id == wire::id(wire::msg::publicrcon) && wire::take(*p, rcon)) {
                    say("rcon status " + plain(rcon.first) + " text " + plain(rcon.second));
                } else if (id == wire::id(wire::msg::chat) && wire::take(*p, chat)) {
                    if (chat.sender == 0 && chat.kind == chat_rcon)
                        say("rcon line " + plain(chat.text));
                    else
                        say("msg " + std::to_string(chat.sender) + " " + std::to_string(chat.kind) + " " +
                            plain(chat.text));
                } else {
                    say("got " + std::to_string(id));
                    break; // the rest of an unknown message cannot be read
                }
            }
        }
        floodkeepalive();
        churnkeepalive();
        if (int32_t(uint32_t(sys::millisecs()) - uint32_t(start)) > ms) return false;
        if (quietms > 0 && anything && int32_t(uint32_t(sys::millisecs()) - uint32_t(heard)) > quietms) return false;
        sys::delay(1);
    }
    return false;
}

udppacketptr newpacket() {
    return server->Createpacket(0, 1);
}

// Sends a question with `send` and listens for its answer, asking again
// every two seconds, as a browser asks again: a question goes as one
// unreliable datagram, which a flooded server's full socket buffer may drop.
// True when `done` took an answer within the listening time.
bool ask(const std::function<void()>& send, const std::function<bool(int id, Tudp_p& p)>& done) {
    const int32_t start = sys::millisecs();
    for (;;) {
        const int left = listenms - int(int32_t(uint32_t(sys::millisecs()) - uint32_t(start)));
        if (left <= 0 || stopping) return false;
        send();
        if (listen(std::min(left, 2000), done)) return true;
    }
}

bool ping() {
    const int32_t value = sys::millisecs();
    const bool got = ask(
        [&] {
            auto p = newpacket();
            p->append(wire::write(wire::serverlistping{value}));
        },
        [&](int id, Tudp_p& m) {
            if (id != wire::id(wire::msg::serverlistping)) return false;
            wire::serverlistping echo;
            const bool whole = wire::take(m, echo);
            say("ping echo " + std::to_string(echo.clock) +
                (whole && echo.clock == value ? " ok" : " wrong"));
            return true;
        });
    if (!got) say("no answer");
    return got;
}

bool info(int kind) {
    const bool got = ask(
        [&] {
            auto p = newpacket();
            p->append(wire::write(wire::infoask{kind}));
            if (kind == wire::info_browser || kind == wire::info_lan)
                p->append(wire::write(wire::infobuild{wire::thisbuild}));
        },
        [&](int id, Tudp_p& m) {
            if (id != wire::id(wire::msg::info)) return false;
            say(decodeinfo(m));
            return true;
        });
    if (!got) say("no answer");
    return got;
}

void rcon(const std::string& password, const std::string& command) {
    auto p = newpacket();
    p->append(wire::write(wire::publicrcon{password, command}));
    // A command's output comes within a few of the server's frames; its end
    // is a while without more.
    listen(listenms, nullptr, 2000);
}

// Random bytes as whole datagrams, then packets of the layer holding each
// message id with its fields cut short and random bytes behind some.
void burst(int count) {
    for (int i = 0; i < count; ++i) {
        std::string junk(rng() % 64, '\0');
        for (char& c : junk) c = static_cast<char>(rng());
        udpstream->send(server->ip, server->port, junk);
        udpupdate();
        while (udpreceive()) {
        }
        if (i % 16 == 0) sys::delay(1);
    }
    for (int i = 0; i < count; ++i) {
        auto p = server->Createpacket(static_cast<int>(rng() % 2), 1);
        p->wbyte(static_cast<int>(rng() % 256));
        const size_t cut = rng() % 6;
        for (size_t k = 0; k < cut; ++k) p->wbyte(static_cast<int>(rng() % 256));
        udpupdate();
        while (udpreceive()) {
        }
        if (i % 16 == 0) sys::delay(1);
    }
    // Well-formed public queries cut short: each ends inside its fields.
    const std::string pingcut = wire::write(wire::serverlistping{0x0201}).substr(0, 3);
    const std::string infocut = wire::write(wire::infoask{wire::info_browser}).substr(0, 1);
    for (const std::string& cut :
         {pingcut, infocut, std::string("\xF2\x05pa", 4), std::string("\xF2\x02pw\x09\x00", 6)}) {
        auto p = newpacket();
        p->append(cut);
    }
    listen(200, nullptr);
    say("burst " + std::to_string(count) + " sent");
}

bool flood(int count) {
    for (int i = 0; i < count; ++i) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0) return false;
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl((127u << 24) | (2u << 16) | (static_cast<uint32_t>(i / 250) << 8) |
                                   static_cast<uint32_t>(i % 250 + 1));
        if (bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
            close(fd);
            return false;
        }
        floodsockets.push_back(fd);
        // Reliable packet 2 holding a message id the game does not know.
        floodsend(fd, std::string("\x02\x00\xC8", 3));
        if (i % 16 == 0) sys::delay(1);
    }
    floodspoke = sys::millisecs();
    floodsent = 0;
    say("flood " + std::to_string(count) + " sent");
    return true;
}

bool churn(int count) {
    if (count <= 0 || count > 250 * 250) return false;
    churnsocket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (churnsocket < 0) return false;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    if (bind(churnsocket, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) return false;
    churncount = static_cast<size_t>(count);
    churnspoke = sys::millisecs();
    churnsent = 0;
    say("churn " + std::to_string(count) + " started");
    return true;
}

bool slowjoin(int ms) {
    auto hello = server->Createpacket(1, 1);
    hello->append(wire::write(wire::join{wire::joinstep_hello}));
    const bool ready = listen(listenms, [](int id, Tudp_p& m) {
        wire::join step;
        return id == wire::id(wire::msg::join) && wire::take(m, step) && step.step == wire::joinstep_hello;
    });
    if (!ready) {
        say("no answer");
        return false;
    }
    listen(ms, nullptr);
    std::string attempt = wire::write(wire::join{wire::joinstep_attempt});
    wire::write(attempt, wire::joinattempt{"Slowpoke", "", scramble("b 0.1.2.0", scramblekey_version, 0),
                                           wire::thisbuild, 0, ""});
    server->Createpacket(1, 1)->append(attempt);
    const bool got = listen(listenms, [](int id, Tudp_p& m) {
        wire::join step;
        wire::joincode answer;
        if (id != wire::id(wire::msg::join) || !wire::take(m, step) || step.step != wire::joinstep_answer ||
            !wire::take(m, answer))
            return false;
        wire::joinaccepted accepted;
        if (answer.code == 0 && wire::take(m, accepted))
            say("join accepted as " + std::to_string(accepted.player));
        else
            say("join refused " + std::to_string(answer.code));
        return true;
    });
    if (!got) say("no answer");
    return got;
}

bool join() {
    auto p = server->Createpacket(1, 1);
    p->append(wire::write(wire::join{wire::joinstep_hello}));
    const bool got = listen(listenms, [](int id, Tudp_p& m) {
        wire::join step;
        if (id != wire::id(wire::msg::join) || !wire::take(m, step) || step.step != wire::joinstep_hello)
            return false;
        say("join answered");
        return true;
    });
    if (!got) say("no answer");
    return got;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGTERM, onsignal);
    std::signal(SIGINT, onsignal);
    int to = 0;
    std::vector<std::string> actions;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--to" && i + 1 < argc)
            to = std::atoi(argv[++i]);
        else if (a == "--listen" && i + 1 < argc)
            listenms = std::atoi(argv[++i]);
        else if (a == "--seed" && i + 1 < argc)
            rng.seed(static_cast<uint32_t>(std::atoi(argv[++i])));
        else
            actions.push_back(a);
    }
    if (to <= 0 || to > 65535 || actions.empty()) {
        std::fprintf(stderr, "usage: serverpeer --to PORT [--listen MS] [--seed N] ACTION...\n");
        return 2;
    }
    if (udpopen() == 0) {
        std::fprintf(stderr, "serverpeer: no socket\n");
        return 1;
    }
    udp_partsize = 1400;
    server = Tudp_con::Get(sock::loopback, static_cast<uint16_t>(to), 1);
    int status = 0;
    for (size_t i = 0; i < actions.size() && !stopping; ++i) {
        const std::string& a = actions[i];
        const bool hasarg = i + 1 < actions.size();
        if (a == "ping") {
            if (!ping()) status = 1;
        } else if (a == "info" && hasarg) {
            if (!info(std::atoi(actions[++i].c_str()))) status = 1;
        } else if (a == "rcon" && i + 2 < actions.size()) {
            rcon(actions[i + 1], actions[i + 2]);
            i += 2;
        } else if (a == "burst" && hasarg) {
            burst(std::atoi(actions[++i].c_str()));
        } else if (a == "flood" && hasarg) {
            if (!flood(std::atoi(actions[++i].c_str()))) status = 1;
        } else if (a == "churn" && hasarg) {
            if (!churn(std::atoi(actions[++i].c_str()))) status = 1;
        } else if (a == "join") {
            if (!join()) status = 1;
        } else if (a == "slowjoin" && hasarg) {
            if (!slowjoin(std::atoi(actions[++i].c_str()))) status = 1;
        } else if (a == "hold" && hasarg) {
            listen(std::atoi(actions[++i].c_str()), nullptr);
        } else {
            std::fprintf(stderr, "serverpeer: unknown action %s\n", a.c_str());
            status = 2;
            break;
        }
    }
    say("done");
    for (int fd : floodsockets) close(fd);
    if (churnsocket >= 0) close(churnsocket);
    server.reset();
    resetudpcon();
    return status;
}
