// The master peer tool: the tests' peer of the online network's master
// (support/masterpeer.h) in a process of its own, on a UDP port of
// 127.0.0.1, for real program processes whose vorx.dat names it.
//
//   masterpeer [--port P] [--account NAME:PASSWORD:RESULT]... [--version V]
//              [--stamp S] [--news LINE]... [--user A.B.C.D:ID]...
//              [--name ID:NAME]... [--friend ID:NAME:ONLINE:PLAYING:A.B.C.D:PORT]...
//              [--listed A.B.C.D:PORT]... [--entry CODE] [--remove CODE] [--silent] [--cut N]
//              [--duplicate] [--wrongport] [--delay MS]
//
// It prints "port N listening" once its socket is open, then "request "
// and the plain form of each request it reads ("11 neo zion", "13
// 127.0.0.1 5", "33 name", ...), and answers as the master does unless it
// is silent: cut to N bytes, twice, from another port, or MS milliseconds
// later, as asked. It runs until it is stopped.
#include "support/masterpeer.h"

#include "base/text.h"
#include "net/network.h"
#include "net/udpcon.h"
#include "platform/sys.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

using namespace fw;
using namespace fw::testing;

namespace {

volatile std::sig_atomic_t stopping = 0;

void onsignal(int) {
    stopping = 1;
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

struct pending {
    int32_t due = 0;
    uint32_t ip = 0;
    uint16_t port = 0;
    std::string message;
};

// Another socket: answers from a port that is not the master's.
int straysocket = -1;

void sendstray(uint32_t ip, uint16_t port, const std::string& message) {
    if (straysocket < 0) {
        straysocket = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (straysocket < 0) return;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(ip);
    // An unreliable packet of the connection layer: id 1, no system messages.
    const std::string datagram = std::string("\x01\x00", 2) + message;
    ::sendto(straysocket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGINT, onsignal);
    std::signal(SIGTERM, onsignal);
    masterlogic logic;
    int port = 0;
    bool silent = false, duplicate = false, wrongport = false;
    int cut = -1, delay = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const std::string v = i + 1 < argc ? argv[i + 1] : "";
        const std::vector<std::string> f = split(v, ":");
        if (a == "--port") {
            port = toint(v);
        } else if (a == "--account" && f.size() == 3) {
            logic.accounts[f[0]] = {f[1], toint(f[2])};
        } else if (a == "--version") {
            logic.version = v;
        } else if (a == "--stamp") {
            logic.stamp = v;
        } else if (a == "--news") {
            logic.news.push_back(v);
        } else if (a == "--user" && f.size() == 2) {
            logic.usersat[TNetwork::IntIP(f[0])] = toint(f[1]);
        } else if (a == "--name" && f.size() == 2) {
            logic.names[toint(f[0])] = f[1];
        } else if (a == "--friend" && f.size() == 6) {
            logic.friends.push_back(
                {toint(f[0]), f[1], toint(f[2]), toint(f[3]), TNetwork::IntIP(f[4]), toint(f[5])});
        } else if (a == "--listed" && f.size() == 2) {
            logic.list.emplace_back(TNetwork::IntIP(f[0]), toint(f[1]));
        } else if (a == "--entry") {
            logic.entryresult = toint(v);
        } else if (a == "--remove") {
            logic.removeresult = toint(v);
        } else if (a == "--cut") {
            cut = toint(v);
        } else if (a == "--delay") {
            delay = toint(v);
        } else if (a == "--silent") {
            silent = true;
            continue;
        } else if (a == "--duplicate") {
            duplicate = true;
            continue;
        } else if (a == "--wrongport") {
            wrongport = true;
            continue;
        } else {
            std::fprintf(stderr, "masterpeer: unknown option %s\n", a.c_str());
            return 2;
        }
        ++i;
    }
    if (udpopen() != 1 || udpport(port) != 1 || !udpsocket()) {
        std::fprintf(stderr, "masterpeer: no socket\n");
        return 1;
    }
    say("port " + itos(udpsocket()->GetLocalPort()) + " listening");
    std::deque<pending> queue;
    while (!stopping) {
        udpupdate();
        while (udppacketptr p = udpreceive()) {
            const std::shared_ptr<Tudp_con> from = udppacketcon;
            const std::string bytes(p->d.begin() + p->readpos, p->d.end());
            p->release();
            if (!from) continue;
            const size_t before = logic.log.size();
            const std::vector<std::string> answers = logic.answer(bytes);
            for (size_t k = before; k < logic.log.size(); ++k) say("request " + logic.log[k]);
            if (silent) continue;
            for (std::string m : answers) {
                if (cut >= 0 && size_t(cut) < m.size()) m.resize(size_t(cut));
                for (int n = 0; n < (duplicate ? 2 : 1); ++n)
                    queue.push_back({sys::millisecs() + delay, from->ip, from->port, m});
            }
        }
        udppacket.reset();
        udppacketcon.reset();
        while (!queue.empty() && sys::millisecs() - queue.front().due >= 0) {
            const pending& a = queue.front();
            if (wrongport) {
                sendstray(a.ip, a.port, a.message);
            } else if (auto con = Tudp_con::Get(a.ip, a.port, 1)) {
                con->Createpacket(0, 1)->append(a.message);
            }
            queue.pop_front();
        }
        udpupdate();
        sys::delay(2);
    }
    if (straysocket >= 0) ::close(straysocket);
    udpclose(0);
    return 0;
}
