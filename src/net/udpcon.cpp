#include "net/udpcon.h"

#include "base/reset.h"
#include "base/text.h"
#include "game/player.h"
#include "platform/sys.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace fw {

std::unique_ptr<udplink> udpstream;
reclist<Tudp_con> udpconlist;
std::vector<Tudp_ignore> udpignorelist;
udppacketptr udppacket;
std::shared_ptr<Tudp_con> udppacketcon;
std::function<bool(const Tudp_con&)> udpspare;
int udp_resenddelay = udp_resenddelay_start;
int udp_resendmax = udp_resendmax_start;
int udp_attempts = udp_attempts_start;
int udp_partsize = udp_partsize_start;
int udp_maxsize = udp_maxsize_start;
int udpbytessent;
int udpbytesrecv;

namespace {

// The game socket. Each datagram is one packet: the send buffer is emptied
// before a packet is written, so bytes of a send the socket refused never go
// out in front of a later one.
class socketlink final : public udplink {
  public:
    TUDPStream stream;
    int recv(std::string& data, uint32_t& ip, uint16_t& port) override {
        stream.RecvBuffer.clear();
        const int n = stream.RecvMsg();
        if (n <= 0) return stream.hassocket() ? 0 : -1;
        data.swap(stream.RecvBuffer);
        stream.RecvBuffer.clear();
        ip = stream.GetMsgIP();
        port = stream.GetMsgPort();
        return n;
    }
    bool wait(int ms) override { return stream.Wait(ms); }
    int send(uint32_t ip, uint16_t port, std::string_view data) override {
        stream.SendBuffer.assign(data.data(), data.size());
        stream.SetRemoteIP(ip);
        stream.SetRemotePort(port);
        const int n = stream.SendMsg();
        stream.SendBuffer.clear();
        return n;
    }
};

// Finding connections: by address and port, the count per address, and the
// connections that hold received packets, in list order.
std::unordered_map<uint64_t, Tudp_con*> conindex;
std::unordered_map<uint32_t, int> conperip;
std::map<uint64_t, Tudp_con*> inready;
uint64_t nextorder; // never reused within a process, so list order stays creation order
// The connections by `heard`, least recently heard from first: the order in
// which spare ones make room. The count is never reused within a process,
// as the list order's is not.
std::map<uint64_t, Tudp_con*> byheard;
uint64_t nextheard;
// The addresses that have ignore entries, so most senders are checked without a walk.
std::unordered_map<uint32_t, int> ignoredips;
std::function<void(const std::string&, int)> watchsendtojoined; // test seam

// The packet loop's pass and what was asked during it.
int passdepth;
bool closeasked;
std::vector<std::function<void()>> afterpass;

uint64_t conkey(uint32_t ip, uint16_t port) {
    return (static_cast<uint64_t>(ip) << 16) | port;
}

int nextreliable(int id) {
    id += 2;
    return id > 65535 ? 2 : id;
}

// How far `to` lies ahead of `from` on the 16-bit circle, 0..65535.
int seqdist(int from, int to) {
    return static_cast<int>(static_cast<uint32_t>(to - from) & 0xFFFF);
}

// now - then on the wrapping millisecond clock.
int32_t clockdiff(int32_t now, int32_t then) {
    return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(then));
}

// The place of an id in a connection's received queue: its distance from the
// unreliable id just before the next reliable one due.
int inkey(const Tudp_con& c, int id) {
    return seqdist(c.in_id - 1, id);
}

void markready(Tudp_con& c) {
    if (!c.in.empty()) inready.emplace(c.order, &c);
}

void unready(Tudp_con& c) {
    inready.erase(c.order);
}

size_t leadingsysbytes(const std::string& d, size_t limit) {
    size_t at = 0;
    while (at + 3 <= d.size() && at < limit && d[at] >= 1 && d[at] <= 4) at += 3;
    return at;
}

std::string outboundwhy() {
    return "more than " + itos(udp_maxoutpackets) + " packets waited to be sent";
}

// The connection was heard from now: it moves to the end of the order.
void hear(Tudp_con& con) {
    auto node = byheard.extract(con.heard);
    con.heard = ++nextheard;
    if (node.empty()) {
        byheard.emplace(con.heard, &con);
        return;
    }
    node.key() = con.heard;
    byheard.insert(std::move(node));
}

// A join step was answered on it a short while ago.
bool keptnow(Tudp_con& c, int32_t now) {
    if (c.kept && clockdiff(now, c.keptsince) >= 0 && clockdiff(now, c.keptsince) < udp_joinkeep) return true;
    c.kept = false;
    return false;
}

// Takes a connection out of the table; what holders keep of it stays valid.
void dropnow(Tudp_con& con) {
    con.clearqueues();
    con.freed = true;
    if (auto found = byheard.find(con.heard); found != byheard.end() && found->second == &con)
        byheard.erase(found);
    if (auto found = conindex.find(conkey(con.ip, con.port)); found != conindex.end() && found->second == &con)
        conindex.erase(found);
    if (auto n = conperip.find(con.ip); n != conperip.end() && --n->second <= 0) conperip.erase(n);
    udpconlist.free(&con);
}

// The table is full, or the address has its most connections: of the
// connections that serve nothing (of that address, with `ip`) and had no
// join step answered just now, the one heard from least recently makes room
// for a new sender at once (not after the pass: the count must drop now).
// When every spare one had its join step answered, the least recently heard
// of those goes: a crowd of joiners must not lock new senders out of a full
// table. False when every connection is in use.
bool makeroom(const uint32_t* ip = nullptr) {
    if (!udpspare) return false;
    const int32_t now = sys::millisecs();
    Tudp_con* keptone = nullptr;
    for (auto& [heard, c] : byheard) {
        if (c->freed || (ip != nullptr && c->ip != *ip)) continue;
        const bool kept = keptnow(*c, now);
        if ((kept && keptone != nullptr) || !udpspare(*c)) continue;
        if (kept) {
            keptone = c;
            continue;
        }
        dropnow(*c);
        return true;
    }
    if (keptone == nullptr) return false;
    dropnow(*keptone);
    return true;
}

void senddatagram(Tudp_con& c, Tudp_p& p) {
    std::string datagram;
    datagram.reserve(p.d.size() + 2);
    datagram += static_cast<char>(p.id & 0xFF);
    datagram += static_cast<char>((p.id >> 8) & 0xFF);
    datagram += p.d;
    if (udpstream) udpstream->send(c.ip, c.port, datagram);
    udpbytessent += static_cast<int>(datagram.size());
}

} // namespace

std::shared_ptr<Tudp_con> Tudp_con::Create(uint32_t ip, uint16_t port) {
    if (auto found = conindex.find(conkey(ip, port)); found != conindex.end())
        return udpconlist.share(found->second);
    auto c = std::make_shared<Tudp_con>();
    c->ip = ip;
    c->port = port;
    c->order = ++nextorder;
    udpconlist.add(c);
    conindex[conkey(ip, port)] = c.get();
    ++conperip[ip];
    hear(*c);
    return c;
}

std::shared_ptr<Tudp_con> Tudp_con::Get(uint32_t ip, uint16_t port, int create) {
    if (auto found = conindex.find(conkey(ip, port)); found != conindex.end())
        return udpconlist.share(found->second);
    return create == 1 ? Create(ip, port) : nullptr;
}

void Tudp_con::Free(Tudp_con* con) {
    if (!con || con->freed || !udpconlist.live(con)) return;
    if (passdepth > 0) {
        if (con->freeasked) return;
        con->freeasked = true;
        udpafterpass([c = udpconlist.share(con)] { Free(c.get()); }, false);
        return;
    }
    dropnow(*con);
}

void Tudp_con::keep() {
    kept = true;
    keptsince = sys::millisecs();
}

void Tudp_con::clearqueues() {
    unready(*this);
    in.clear();
    inbytes = 0;
    out.clear();
    sent.clear();
    tmp.clear();
    lp.reset();
}

void Tudp_con::fail(const std::string& why) {
    if (failed) return;
    failed = true;
    failwhy = why;
    clearqueues();
    // The packet loops drop a connection whose idle count passed their
    // limit; this one passes every limit and stays there.
    timeout = kill = udp_failedtimeout;
}

void Tudp_con::reset(int session, int clear) {
    if (session == sessionid) return;
    if (clear == 1) {
        clearqueues();
    }
    in_id = out_id = 2;
    sessionid = session;
    // A new session is traffic of its own: the idle count starts anew, as
    // it does for a datagram received. A connection whose peer fell silent
    // before (a host restarting on another map) is not dropped as idle
    // while its new session's first answer is on its way, or that answer
    // lands on a new connection that knows nothing of the session.
    timeout = kill > 0 ? kill : 0;
    // What is kept is placed again by the new numbering.
    std::stable_sort(in.begin(), in.end(), [this](const udppacketptr& a, const udppacketptr& b) {
        return inkey(*this, a->id) < inkey(*this, b->id);
    });
}

udppacketptr Tudp_con::Createpacket(int reliable, int isnew) {
    if (freed || failed) {
        // Nobody reads what goes in here; it is emptied each time.
        if (!sink) sink = Tudp_p::Create();
        sink->d.clear();
        sink->readpos = 0;
        return sink;
    }
    if (lp) partition();
    if (!lp || isnew == 1) {
        auto p = Tudp_p::Create();
        if (reliable == 1) {
            p->id = out_id;
            out_id = nextreliable(out_id);
        } else {
            p->id = out_id - 1;
        }
        out.push_back(p);
        lp = p;
        if (out.size() > udp_maxoutpackets) {
            fail(outboundwhy());
            return Createpacket(reliable, isnew);
        }
        return p;
    }
    if (reliable == 1 && lp->id % 2 == 1) {
        lp->id = out_id;
        out_id = nextreliable(out_id);
    }
    return lp;
}

void Tudp_con::partition() {
    if (!lp || lp->size() <= udp_partsize || udp_partsize <= 0) return;
    // The system messages in front all stay in the first part: the parts
    // after it begin with their part number, and whatever follows that is
    // message bytes.
    const size_t sys = leadingsysbytes(lp->d, lp->d.size());
    const size_t partsize = static_cast<size_t>(udp_partsize);
    const size_t first = partsize > sys ? partsize - sys : 0;
    const size_t body = lp->d.size() - sys;
    if (body <= first) return;
    if (lp->id % 2 == 1) {
        lp->id = out_id;
        out_id = nextreliable(out_id);
    }
    const std::string rest(lp->d.data() + sys + first, body - first);
    lp->d.resize(sys + first);
    lp->wlastsys(udp_part, 1);
    const size_t count = (rest.size() + partsize - 1) / partsize;
    for (size_t i = 0; i < count; ++i) {
        auto p = Tudp_p::Create();
        p->id = out_id;
        out_id = nextreliable(out_id);
        const size_t at = i * partsize;
        p->d.assign(rest.data() + at, std::min(partsize, rest.size() - at));
        p->wsys(udp_part, i + 1 == count ? 65535 : static_cast<int>(i + 2));
        out.push_back(p);
    }
    lp.reset();
    if (out.size() > udp_maxoutpackets) fail(outboundwhy());
}

void Tudp_con::clearoutbuffer(int id) {
    // Only a sent reliable packet is acknowledged: an unknown or odd id, or
    // one of a packet still being written, changes nothing.
    auto found = sent.find(id);
    if (found == sent.end()) return;
    Tudp_p& p = **found->second;
    p.done = 2;
    p.release();
    out.erase(found->second);
    sent.erase(found);
}

void Tudp_con::inbuffer(int id, const std::string& data, bool hassys) {
    // Ids no sender gives out.
    if (id == 0 || id == 65535) return;
    size_t at = 0;
    int part = 0;
    if (hassys) {
        while (data.size() - at > 2 && data[at] >= udp_ack && data[at] <= udp_part) {
            const int kind = static_cast<uint8_t>(data[at]);
            const int value = static_cast<uint8_t>(data[at + 1]) | (static_cast<uint8_t>(data[at + 2]) << 8);
            at += 3;
            if (kind == udp_ack) {
                clearoutbuffer(value);
            } else if (kind == udp_sessionreset) {
                // The peer started over: nothing of the old session is
                // delivered or sent any more.
                reset(value, 1);
            } else if (kind == udp_part) {
                part = value;
                break;
            }
        }
    }
    const size_t bytes = data.size() - at;
    const bool reliable = id % 2 == 0;
    auto ack = [&] {
        auto p = Createpacket(0, 0);
        // A packet carries a bounded number of acknowledgements; more go in a
        // packet of their own.
        if (leadingsysbytes(p->d, udp_maxackbytes) >= udp_maxackbytes) p = Createpacket(0, 1);
        p->wsys(udp_ack, id);
    };
    const int ahead = inkey(*this, id);
    if (reliable) {
        // Delivered before: acknowledged again, so its sender stops sending it.
        if (ahead >= 32768) {
            ack();
            return;
        }
        // Beyond the window: the sender sends it again once we got that far.
        if (ahead > udp_window) return;
    } else {
        // Older than the last reliable packet delivered, or too far ahead.
        if (bytes == 0 || ahead >= 32768 || ahead > udp_window) return;
    }
    const int key = ahead;
    auto place = std::lower_bound(in.begin(), in.end(), key,
                                  [this](const udppacketptr& p, int k) { return inkey(*this, p->id) < k; });
    if (reliable && place != in.end() && (*place)->id == id) {
        ack(); // already here
        return;
    }
    // No room: not acknowledged, so it comes again.
    if (in.size() >= udp_maxinpackets || inbytes + bytes > udp_maxinbytes) return;
    if (reliable) ack();
    auto p = std::make_shared<Tudp_p>();
    p->id = id;
    p->buffer = true;
    p->d.assign(data.data() + at, bytes);
    p->part = static_cast<uint16_t>(part);
    in.insert(place, std::move(p));
    inbytes += bytes;
    markready(*this);
}

udppacketptr Tudp_con::takenext() {
    auto pop = [this](size_t n) {
        for (size_t i = 0; i < n && !in.empty(); ++i) {
            inbytes -= in.front()->d.size();
            if (in.front()->id % 2 == 0) in_id = nextreliable(in_id);
            in.pop_front();
        }
    };
    while (!in.empty()) {
        const udppacketptr f = in.front();
        const int ahead = inkey(*this, f->id);
        if (ahead == 0) { // the unreliable packet after the last reliable one
            inbytes -= f->d.size();
            in.pop_front();
            f->done = 1;
            return f;
        }
        if (ahead != 1) {
            // Ahead: it waits for the ones before it while in the window.
            if (ahead > udp_window) {
                inbytes -= f->d.size();
                in.pop_front();
                continue;
            }
            return nullptr;
        }
        // The next reliable packet.
        if (f->part == 0) {
            pop(1);
            f->done = 1;
            if (f->d.empty()) continue; // it only held our place in the order
            return f;
        }
        if (f->part != 1) { // a part whose first part never came
            pop(1);
            continue;
        }
        // A split packet: the parts follow with the next reliable ids.
        size_t total = f->d.size();
        int expect = nextreliable(f->id);
        int number = 2;
        size_t j = 1;
        bool complete = false, malformed = false;
        for (; j < in.size(); ++j) {
            const Tudp_p& q = *in[j];
            if (q.id % 2 != 0) continue;
            if (q.id != expect) break; // missing: wait for it
            total += q.d.size();
            if (total > udp_maxsplit) {
                malformed = true;
                ++j;
                break;
            }
            if (q.part == 65535) {
                complete = true;
                break;
            }
            if (q.part != number || number == 65535) {
                malformed = true; // the run so far is dropped; this one is taken on its own
                break;
            }
            expect = nextreliable(expect);
            ++number;
        }
        if (malformed) {
            pop(j);
            continue;
        }
        if (!complete) return nullptr;
        std::string whole;
        whole.reserve(total);
        for (size_t k = 0; k <= j; ++k)
            if (in[k]->id % 2 == 0) whole += in[k]->d;
        pop(j + 1);
        if (whole.empty()) continue; // parts without a message are nothing to deliver
        f->d = std::move(whole);
        f->part = 0;
        f->done = 1;
        return f;
    }
    return nullptr;
}

void Tudp_con::sendnow(const udppacketptr& p) {
    if (!p || p->id % 2 == 0 || freed || failed) return;
    auto it = std::find(out.begin(), out.end(), p);
    if (it == out.end()) return;
    senddatagram(*this, *p);
    p->done = 3;
    p->release();
    out.erase(it);
    if (lp == p) lp.reset();
}

void Tudp_ignore::add(uint32_t ip, uint16_t port, int timeout) {
    for (Tudp_ignore& e : udpignorelist) {
        if (e.ip != ip || (e.port != port && e.port != 0)) continue;
        if (timeout == 0) e.timeout = 0;
        if (timeout > e.timeout) e.timeout = timeout;
        return;
    }
    udpignorelist.push_back(Tudp_ignore{ip, port, timeout});
    ++ignoredips[ip];
    if (port != 0) {
        if (auto c = Tudp_con::Get(ip, port, 0)) Tudp_con::Free(c.get());
    }
}

int Tudp_ignore::check(uint32_t ip, uint16_t port) {
    if (ignoredips.find(ip) == ignoredips.end()) return 1;
    for (const Tudp_ignore& e : udpignorelist)
        if (e.ip == ip && (e.port == port || e.port == 0)) return 0;
    return 1;
}

void Tudp_ignore::update() {
    std::vector<Tudp_ignore> kept;
    for (Tudp_ignore e : udpignorelist) {
        if (e.timeout > 0 && --e.timeout == 0) {
            if (auto n = ignoredips.find(e.ip); n != ignoredips.end() && --n->second <= 0)
                ignoredips.erase(n);
            continue;
        }
        kept.push_back(e);
    }
    udpignorelist.swap(kept);
}

int udpopen() {
    auto link = std::make_unique<socketlink>();
    if (link->stream.Init() == 0) return 0;
    udpstream = std::move(link);
    return 1;
}

TUDPStream* udpsocket() {
    auto* s = dynamic_cast<socketlink*>(udpstream.get());
    return s ? &s->stream : nullptr;
}

int udpport(int port) {
    TUDPStream* s = udpsocket();
    if (!s || port < 0 || port > 65535) return 0;
    return s->SetLocalPort(static_cast<uint16_t>(port));
}

void udpclose(int keep) {
    if (passdepth > 0) {
        udpafterpass([keep] { udpclose(keep); }, true);
        return;
    }
    if (keep == 0) udpstream.reset();
    udpconlist.each([](Tudp_con& c) { c.clearqueues(); });
}

void udpupdate() {
    if (!udpstream) return;
    const int32_t now = sys::millisecs();

    // Receiving: a bounded number of datagrams, so a flood cannot hold up a frame.
    std::string data;
    for (int n = 0; n < udp_maxdatagrams; ++n) {
        uint32_t ip = 0;
        uint16_t port = 0;
        const int size = udpstream ? udpstream->recv(data, ip, port) : -1;
        if (size <= 0) break;
        if (size > udp_maxsize) continue;
        udpbytesrecv += size;
        if (size < 2 || Tudp_ignore::check(ip, port) == 0) continue;
        if (size == 2) continue; // an id alone: no connection, no acknowledgement
        const int id = static_cast<uint8_t>(data[0]) | (static_cast<uint8_t>(data[1]) << 8);
        auto con = Tudp_con::Get(ip, port, 0);
        if (!con) {
            if (auto k = conperip.find(ip); k != conperip.end() && k->second >= udp_maxconsperip && !makeroom(&ip))
                continue;
            if (udpconlist.size() >= udp_maxcons && !makeroom()) continue;
            con = Tudp_con::Create(ip, port);
        }
        // A muted connection's datagrams are dropped unread and do not keep
        // it alive: it idles out as a silent one does.
        if (con->muted) continue;
        con->timeout = con->kill > 0 ? con->kill : 0;
        hear(*con);
        if (con->failed) continue;
        const std::string body(data.data() + 2, data.size() - 2);
        con->inbuffer(id, body, body[0] >= 1 && body[0] <= 4);
    }

    // Sending: choose what is due on each connection, then send one packet
    // of each connection in turn, so one peer's backlog does not hold up the others.
    std::vector<Tudp_con*> sending;
    udpconlist.each([&](Tudp_con& c) {
        if (c.failed) return;
        if (c.lp) c.partition();
        c.tmp.clear();
        for (auto it = c.out.begin(); it != c.out.end();) {
            Tudp_p& p = **it;
            if (p.d.empty()) {
                if (p.id % 2 != 0) { // nothing to send, and nobody writes into it any more
                    it = c.out.erase(it);
                    continue;
                }
                // A reliable id given out must reach the peer, or it waits
                // for it for ever: an unused system message carries it.
                p.wsys(udp_filler, 0);
            }
            if (p.id % 2 != 0) {
                p.done = 3;
                c.tmp.push_back(it);
            } else if (p.done == 0) {
                p.done = 1;
                c.sent[p.id] = it;
                p.rs_timer = now;
                p.rs_attempt = 1;
                p.rs_delay = udp_resenddelay;
                c.tmp.push_back(it);
            } else if (p.done == 1) {
                const int32_t waited = clockdiff(now, p.rs_timer);
                if (waited > p.rs_delay || waited < 0) {
                    p.rs_timer = now;
                    ++p.rs_attempt;
                    p.rs_delay = p.rs_delay >= udp_resendmax ? udp_resendmax : p.rs_delay + udp_resenddelay;
                    c.tmp.push_back(it);
                    if (p.rs_attempt > udp_attempts && c.error == 0) {
                        c.error = 1;
                        c.errorsince = now;
                    }
                }
            }
            ++it;
        }
        c.lp.reset();
        if (c.error == 1 && clockdiff(now, c.errorsince) >= udp_errorfail) {
            c.fail("a packet went unacknowledged through " + itos(udp_attempts) + " sends and " +
                   itos(udp_errorfail / 1000) + " seconds more");
            return;
        }
        if (!c.tmp.empty()) sending.push_back(&c);
    });
    for (size_t round = 0; !sending.empty(); ++round) {
        size_t kept = 0;
        for (Tudp_con* c : sending) {
            if (round >= c->tmp.size()) continue;
            auto it = c->tmp[round];
            udppacketptr p = *it;
            senddatagram(*c, *p);
            if (p->done == 3) {
                p->release();
                c->out.erase(it);
            }
            sending[kept++] = c;
        }
        sending.resize(kept);
        if (kept == 0) break;
    }
    // Emptied after the last round: the iterators in `tmp` are spent.
    udpconlist.each([](Tudp_con& c) { c.tmp.clear(); });
}

bool udplink::wait(int ms) {
    sys::delay(ms);
    return false;
}

bool udpwait(int ms) {
    if (udpstream) return udpstream->wait(ms);
    sys::delay(ms);
    return false;
}

udppacketptr udpreceive() {
    udppacket.reset();
    udppacketcon.reset();
    if (closeasked) return nullptr;
    for (auto it = inready.begin(); it != inready.end();) {
        Tudp_con* c = it->second;
        if (c->freeasked) {
            ++it;
            continue;
        }
        udppacketptr p = c->takenext();
        if (c->in.empty()) {
            it = inready.erase(it);
        } else {
            ++it;
        }
        if (p) {
            udppacket = p;
            udppacketcon = udpconlist.share(c);
            return p;
        }
    }
    return nullptr;
}

void udppassbegin() {
    ++passdepth;
}

void udppassend() {
    if (passdepth <= 0 || --passdepth > 0) return;
    closeasked = false;
    // Taken first: an action that asks for more runs it at once, outside the pass.
    std::vector<std::function<void()>> due;
    due.swap(afterpass);
    for (auto& action : due) action();
}

bool udpinpass() {
    return passdepth > 0;
}

void udpafterpass(std::function<void()> action, bool closes) {
    if (passdepth <= 0) {
        action();
        return;
    }
    if (closes) closeasked = true;
    afterpass.push_back(std::move(action));
}

int seqinwindow(int a, int b, int w) {
    const int64_t diff = static_cast<int64_t>(a) - b;
    if ((diff < 0 ? -diff : diff) < w) return 1;
    if (a < w) return b > 65535 - (w - a) ? 1 : 0;
    if (b < w) return a > 65535 - (w - b) ? 1 : 0;
    return 0;
}

void udpsendmessage(uint32_t ip, uint16_t port, const std::string& message, int reliable) {
    if (!udpstream && udpopen() == 0) return;
    auto con = Tudp_con::Get(ip, port, 1);
    if (reliable == 1) {
        con->Createpacket(1, 0)->append(message);
        return;
    }
    // Console lines go at once, each in a datagram of its own: the last
    // lines before the program ends reach their address too.
    auto p = con->Createpacket(0, 1);
    p->append(message);
    con->sendnow(p);
}

void sendtojoined(const std::string& message, int reliable) {
    if (watchsendtojoined) watchsendtojoined(message, reliable);
    playerlist.each([&](Tpl& p) {
        if (!p.con || p.net_mode != 1) return;
        p.con->Createpacket(reliable == 1 ? 1 : 0, 0)->append(message);
    });
}

void sendtojoinednew(const std::string& message) {
    if (watchsendtojoined) watchsendtojoined(message, 1);
    playerlist.each([&](Tpl& p) {
        if (!p.con || p.net_mode != 1) return;
        p.con->Createpacket(1, 1)->append(message);
    });
}

Tpl* getbyipport(uint32_t ip, uint16_t port) {
    Tpl* found = nullptr;
    playerlist.each([&](Tpl& p) {
        // The player's own address or the one his connection speaks from.
        if ((p.ip == ip && p.port == port) || (p.con && p.con->ip == ip && p.con->port == port)) found = &p;
        return found == nullptr;
    });
    return found;
}

void sendtojoinedspread(const std::string& message) {
    playerlist.each([&](Tpl& p) {
        if (!p.con || p.net_mode != 1) return;
        const bool fresh = !p.con->lp || p.con->lp->size() > 800;
        p.con->Createpacket(1, fresh ? 1 : 0)->append(message);
    });
}

void test_watchsendtojoined(std::function<void(const std::string&, int)> watch) {
    watchsendtojoined = std::move(watch);
}

void udpexchange(udpside& other) {
    std::vector<std::shared_ptr<Tudp_con>> mine;
    udpconlist.each([&](Tudp_con& c) { mine.push_back(udpconlist.share(&c)); });
    udpconlist.freeall();
    conindex.clear();
    conperip.clear();
    inready.clear();
    byheard.clear();
    for (auto& c : other.cons) {
        udpconlist.add(c);
        conindex[conkey(c->ip, c->port)] = c.get();
        ++conperip[c->ip];
        byheard.emplace(c->heard, c.get());
        markready(*c);
    }
    other.cons = std::move(mine);
    std::swap(udpignorelist, other.ignores);
    ignoredips.clear();
    for (const Tudp_ignore& e : udpignorelist) ++ignoredips[e.ip];
    std::swap(udpstream, other.stream);
    std::swap(udppacket, other.packet);
    std::swap(udppacketcon, other.packetcon);
    std::swap(udpbytessent, other.bytessent);
    std::swap(udpbytesrecv, other.bytesrecv);
}

void resetudpcon() {
    udpconlist.each([](Tudp_con& c) { c.clearqueues(); });
    clearvalues(udpstream, udpconlist, udpignorelist, udppacket, udppacketcon, udpspare, udpbytessent,
                udpbytesrecv, conindex, conperip, inready, byheard, ignoredips, watchsendtojoined, passdepth,
                closeasked, afterpass);
    udp_resenddelay = udp_resenddelay_start;
    udp_resendmax = udp_resendmax_start;
    udp_attempts = udp_attempts_start;
    udp_partsize = udp_partsize_start;
    udp_maxsize = udp_maxsize_start;
    // nextorder and nextheard are kept: both orders must hold across resets
    // and exchanges.
}
const resetat registeredudpcon(resetstage::console, resetudpcon);

} // namespace fw
