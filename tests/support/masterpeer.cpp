#include "support/masterpeer.h"

#include "base/text.h"
#include "net/network.h"
#include "online/vorx.h"
#include "wire/packet.h"

namespace fw::testing {

std::string unmaskname(const std::string& masked) {
    return vorxscramble(masked, vorxuserkey, 1);
}

std::string unmaskpassword(const std::string& masked) {
    return vorxscramble(masked, vorxpasskey, 1);
}

namespace {

// Reads a short text, false when cut.
bool sstr(Tudp_p& p, std::string& out) {
    if (p.avail() < 1) return false;
    const int n = p.rbyte();
    if (p.avail() < n) return false;
    out.assign(p.d, size_t(p.readpos), size_t(n));
    p.readpos += n;
    return true;
}

std::string ip(uint32_t a) {
    return TNetwork::StringIP(a);
}

} // namespace

std::vector<std::string> masterlogic::answer(const std::string& packet) {
    Tudp_p p;
    p.d = packet;
    std::vector<std::string> out;
    while (p.avail() > 0) {
        const int id = p.rbyte();
        Tudp_p a;
        a.wbyte(id);
        switch (id) {
        case 10: {
            if (p.avail() < 4) return out;
            const int32_t t = p.rint();
            log.push_back("10 " + itos(t));
            a.wint(t);
            break;
        }
        case 11: {
            std::string name, pw;
            if (!sstr(p, name) || !sstr(p, pw)) return out;
            name = unmaskname(name);
            pw = unmaskpassword(pw);
            log.push_back("11 " + name + " " + pw);
            const auto it = accounts.find(name);
            a.wint(it == accounts.end() || it->second.password != pw ? 0 : it->second.result);
            break;
        }
        case 12: {
            if (p.avail() < 4) return out;
            log.push_back("12 " + itos(p.rint()));
            if (logoutanswer == 0) continue;
            a.wbyte(logoutanswer);
            break;
        }
        case 13: {
            if (p.avail() < 8) return out;
            const uint32_t addr = uint32_t(p.rint());
            const int claimed = p.rint();
            log.push_back("13 " + ip(addr) + " " + itos(claimed));
            const auto it = usersat.find(addr);
            a.wint(int32_t(addr));
            a.wint(it == usersat.end() ? 0 : it->second);
            break;
        }
        case 14: {
            if (p.avail() < 4) return out;
            const uint32_t addr = uint32_t(p.rint());
            log.push_back("14 " + ip(addr));
            a.wint(int32_t(addr));
            const auto it = usersat.find(addr);
            if (it == usersat.end()) {
                a.wbyte(0);
            } else {
                a.wbyte(1);
                a.wint(it->second);
                a.wsstr(names.count(it->second) ? names[it->second] : "");
            }
            break;
        }
        case 15: {
            if (p.avail() < 4) return out;
            const int user = p.rint();
            log.push_back("15 " + itos(user));
            a.wint(user);
            a.wsstr(names.count(user) ? names[user] : "");
            break;
        }
        case 16: {
            if (p.avail() < 11) return out;
            const int user = p.rint();
            const int one = p.rbyte();
            const uint32_t addr = uint32_t(p.rint());
            const int port = p.rshort();
            log.push_back("16 " + itos(user) + " " + itos(one) + " " + ip(addr) + ":" + itos(port));
            a.wbyte(playingflag);
            if (playingflag != 0) {
                a.wint(int32_t(addr));
                a.wshort(uint16_t(port));
            }
            break;
        }
        case 17: {
            if (p.avail() < 5) return out;
            const int kind = p.rbyte();
            const int user = p.rint();
            log.push_back("17 " + itos(kind) + " " + itos(user));
            a.wint(0);
            a.wbyte(kind);
            if (kind == 100) {
                a.wbyte(unread);
                break;
            }
            a.wbyte(int(friends.size()));
            for (const masterfriend& f : friends) {
                a.wint(f.id);
                a.wbyte(f.online);
                if (f.online == 1) {
                    a.wbyte(f.playing);
                    if (f.playing > 0) {
                        a.wint(int32_t(f.ip));
                        a.wshort(uint16_t(f.port));
                    }
                }
                if (kind == 1) a.wsstr(f.name);
            }
            break;
        }
        case 18: {
            if (p.avail() < 6) return out;
            const uint32_t addr = uint32_t(p.rint());
            const int port = p.rshort();
            log.push_back("18 " + ip(addr) + ":" + itos(port));
            a.wint(int32_t(punchip != 0 ? punchip : addr));
            a.wshort(uint16_t(punchip != 0 ? punchport : port));
            break;
        }
        case 20: {
            if (p.avail() < 1) return out;
            p.rbyte();
            log.push_back("20");
            a.wshort(uint16_t(list.size()));
            for (const auto& [addr, port] : list) {
                a.wint(int32_t(addr));
                a.wshort(uint16_t(port));
            }
            break;
        }
        case 28:
        case 29:
        case 33:
        case 31:
        case 32:
        case 34: {
            if (p.avail() < 1) return out;
            p.rbyte();
            std::string line = itos(id);
            if (id == 31 || id == 32 || id == 34) {
                if (p.avail() < 2) return out;
                line += " port " + itos(p.rshort());
            }
            if (id == 33 || id == 34) {
                std::string name;
                if (!sstr(p, name)) return out;
                line += " " + name;
            }
            log.push_back(line);
            a.wbyte(id == 29 || id == 32 ? removeresult : entryresult);
            break;
        }
        case 100:
        case 101: {
            if (p.avail() < 1) return out;
            p.rbyte();
            log.push_back(itos(id));
            if (id == 100) {
                a.wsstr(version);
                a.wsstr(stamp);
            } else {
                a.wsstr(stamp);
                a.wbyte(int(news.size()));
                for (const std::string& line : news) a.wstr(line);
            }
            break;
        }
        default:
            log.push_back("? " + itos(id));
            return out;
        }
        out.push_back(a.d);
    }
    return out;
}

masterpeer::masterpeer(memnet& net, uint32_t ip, uint16_t port, memfaults faults) {
    side.stream = net.link(ip, port, faults);
    stray.stream = net.link(ip, uint16_t(port + 1));
}

masterpeer::~masterpeer() {
    side = udpside{};
    stray = udpside{};
}

void masterpeer::sendout(const std::string& message) {
    std::string m = message;
    if (cut >= 0 && size_t(cut) < m.size()) m.resize(size_t(cut));
    udpside& from = wrongport ? stray : side;
    udpexchange(from);
    if (auto con = Tudp_con::Get(clientip, clientport, 1)) {
        for (int k = 0; k < (duplicate ? 2 : 1); ++k) con->Createpacket(0, 1)->append(m);
    }
    udpupdate();
    udpexchange(from);
}

std::vector<std::string> masterpeer::pump() {
    std::vector<std::string> packets;
    udpexchange(side);
    udpupdate();
    while (udppacketptr p = udpreceive()) {
        if (udppacketcon) {
            clientip = udppacketcon->ip;
            clientport = udppacketcon->port;
        }
        packets.emplace_back(p->d.begin() + p->readpos, p->d.end());
        p->release();
    }
    udppacket.reset();
    udppacketcon.reset();
    udpexchange(side);
    const size_t before = logic.log.size();
    for (const std::string& packet : packets) {
        const std::vector<std::string> answers = logic.answer(packet);
        if (silent) continue;
        for (const std::string& a : answers) sendout(a);
    }
    return std::vector<std::string>(logic.log.begin() + long(before), logic.log.end());
}

void masterpeer::push(const std::string& message) {
    sendout(message);
}

} // namespace fw::testing
