// IPv4 sockets over POSIX. Every socket is made with SOCK_NONBLOCK and
// SOCK_CLOEXEC, and every send carries MSG_NOSIGNAL, so no call here waits
// (the blocking look-ups aside) and a vanished peer is an error code, not a signal.
// A TCP connect is started and then watched with a zero-time poll and
// SO_ERROR; the end of a connection is seen when a read (or a peek) gives 0.
#include "platform/sock.h"

#include "platform/resets.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <mutex>
#include <net/if.h>
#include <net/if_arp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace fw::sock {

namespace {

sockaddr_in makeaddr(uint32_t ip, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(ip);
    return sa;
}

uint16_t boundport(int fd) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0 || sa.sin_family != AF_INET) return 0;
    return ntohs(sa.sin_port);
}

void closefd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Empty datagrams one receive call passes over before it gives up for now.
constexpr int maxskipped = 1024;

// One poll of one descriptor; a signal that cuts the wait short ends it
// early (the callers poll again next frame).
bool pollone(int fd, short events, int ms) {
    if (fd < 0) return false;
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, ms < 0 ? 0 : ms) > 0 && (p.revents & (events | POLLERR | POLLHUP)) != 0;
}

bool hasnul(std::string_view s) {
    return s.find('\0') != std::string_view::npos;
}

} // namespace

std::string iptext(uint32_t ip) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", (ip >> 24) & 255u, (ip >> 16) & 255u, (ip >> 8) & 255u,
                  ip & 255u);
    return buf;
}

bool parseip(std::string_view text, uint32_t& ip) {
    if (text.empty() || text.size() > 15 || hasnul(text)) return false;
    std::string s(text);
    in_addr a{};
    if (::inet_pton(AF_INET, s.c_str(), &a) != 1) return false;
    ip = ntohl(a.s_addr);
    return true;
}

std::string mactext(const uint8_t mac[6]) {
    char buf[18];
    std::snprintf(buf, sizeof buf, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return buf;
}

std::vector<uint32_t> lookupall(const std::string& name) {
    std::vector<uint32_t> ips;
    if (name.empty() || hasnul(name)) return ips;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM; // one entry per address, not one per socket kind
    addrinfo* res = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &res) != 0) return ips;
    for (addrinfo* a = res; a; a = a->ai_next) {
        if (a->ai_family != AF_INET || a->ai_addrlen < sizeof(sockaddr_in)) continue;
        uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
        bool seen = false;
        for (uint32_t x : ips) seen = seen || x == ip;
        if (!seen) ips.push_back(ip);
    }
    ::freeaddrinfo(res);
    return ips;
}

uint32_t lookup(const std::string& name) {
    std::vector<uint32_t> ips = lookupall(name);
    return ips.empty() ? 0 : ips.front();
}

std::string reversename(uint32_t ip) {
    sockaddr_in sa = makeaddr(ip, 0);
    char host[NI_MAXHOST];
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0,
                      NI_NAMEREQD) != 0)
        return {};
    return host;
}

namespace {

// The test seam's silent resolver.
bool lookupsilent;

// Host names under the reserved top-level name "invalid" never resolve:
// the resolver is not asked about them at all.
bool invalidname(const std::string& host) {
    std::string l = host;
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l == "invalid" || (l.size() >= 8 && l.compare(l.size() - 8, 8, ".invalid") == 0);
}

} // namespace

namespace {

// A number as the C library's atoi reads it: blanks, a sign, digits, and
// whatever follows them ignored; held within the int range.
int resolvernumber(std::string_view s) {
    size_t at = 0;
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
    bool negative = false;
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) negative = s[at++] == '-';
    long long v = 0;
    for (; at < s.size() && s[at] >= '0' && s[at] <= '9'; ++at)
        v = std::min(v * 10 + (s[at] - '0'), 1LL << 32);
    v = negative ? -v : v;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The resolver's own bounds on its options.
constexpr int resolvermaxtimeout = 30;
constexpr int resolvermaxattempts = 5;
constexpr int resolvermaxservers = 3;

// The words of an "options" line or of RES_OPTIONS, blank-separated; only
// the two that set the course matter here.
void resolveroptions(Resolversettings& s, std::string_view words) {
    size_t at = 0;
    while (at < words.size()) {
        while (at < words.size() && (words[at] == ' ' || words[at] == '\t')) ++at;
        size_t end = at;
        while (end < words.size() && words[end] != ' ' && words[end] != '\t') ++end;
        const std::string_view word = words.substr(at, end - at);
        if (word.rfind("timeout:", 0) == 0)
            s.timeout = std::min(resolvernumber(word.substr(8)), resolvermaxtimeout);
        if (word.rfind("attempts:", 0) == 0)
            s.attempts = std::min(resolvernumber(word.substr(9)), resolvermaxattempts);
        at = end;
    }
}

// The line starts with the keyword and a blank after it.
bool resolverkeyword(std::string_view line, std::string_view word) {
    return line.size() > word.size() && line.compare(0, word.size(), word) == 0 &&
           (line[word.size()] == ' ' || line[word.size()] == '\t');
}

// A name server's address as the resolver takes it: the whole word an IPv4
// address in any form inet_aton reads, or IPv6 with an optional scope after
// "%". A carriage return left at the end makes it none.
bool resolveraddress(std::string_view word) {
    std::string text(word);
    in_addr a{};
    const bool blank = std::any_of(text.begin(), text.end(),
                                   [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    if (!text.empty() && !blank && ::inet_aton(text.c_str(), &a) != 0) return true;
    text = text.substr(0, text.find('%'));
    in6_addr a6{};
    return !text.empty() && ::inet_pton(AF_INET6, text.c_str(), &a6) == 1;
}

} // namespace

Resolversettings resolversettings(std::string_view conf, const char* options) {
    Resolversettings s;
    int servers = 0;
    size_t at = 0;
    while (at < conf.size()) {
        size_t end = conf.find('\n', at);
        if (end == std::string_view::npos) end = conf.size();
        const std::string_view line = conf.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (resolverkeyword(line, "nameserver")) {
            std::string_view rest = line.substr(10);
            while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.remove_prefix(1);
            rest = rest.substr(0, rest.find_first_of(" \t"));
            if (servers < resolvermaxservers && resolveraddress(rest)) ++servers;
        } else if (resolverkeyword(line, "options")) {
            resolveroptions(s, line.substr(7));
        }
    }
    if (options != nullptr) resolveroptions(s, options);
    s.servers = std::max(servers, 1);
    return s;
}

int32_t resolvercourse(const Resolversettings& s) {
    const int servers = std::clamp(s.servers, 1, resolvermaxservers);
    const int timeout = std::min(s.timeout, resolvermaxtimeout);
    int64_t round = 0;
    for (int i = 0; i < servers; ++i) {
        int64_t seconds = timeout > 0 ? static_cast<int64_t>(timeout) << i : 0;
        if (i > 0) seconds /= servers;
        round += std::max<int64_t>(seconds, 1);
    }
    const int rounds = std::clamp(s.attempts, 0, resolvermaxattempts);
    return static_cast<int32_t>(round * rounds * 1000);
}

namespace {

// The resolver's settings file; the test seam's stand-in for it.
constexpr const char* resolvconf = "/etc/resolv.conf";
std::string resolvconfpath = resolvconf;
// The latest resolv.conf text a look-up's thread (or `lookuptime`) read,
// for the patience a look-up has before its own thread has read the file.
std::mutex lastconfm;
std::string lastconf;
bool haslastconf;
// Look-ups that asked the resolver, for the test seam.
std::atomic<int> resolverasks;

// What the resolver would read of its settings file: a regular file only
// (a named pipe or a device would hold the reader, or feed it for ever), at
// most `resolvconfmost` bytes of it; empty when there is none.
std::string readresolvconf(const std::string& path) {
    std::string conf;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return conf;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return conf;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char buf[4096];
        while (conf.size() < resolvconfmost) {
            const size_t want = std::min(sizeof buf, resolvconfmost - conf.size());
            const ssize_t n = ::read(fd, buf, want);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            conf.append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return conf;
}

void rememberconf(const std::string& conf) {
    const std::lock_guard<std::mutex> g(lastconfm);
    lastconf = conf;
    haslastconf = true;
}

int32_t coursefor(std::string_view conf, const char* options) {
    const int32_t course = resolvercourse(resolversettings(conf, options));
    return std::min(course + lookupslack, lookupmost);
}

} // namespace

int32_t lookuptime() {
    std::string path;
    {
        const std::lock_guard<std::mutex> g(lastconfm);
        path = resolvconfpath;
    }
    const std::string conf = readresolvconf(path);
    rememberconf(conf);
    return coursefor(conf, std::getenv("RES_OPTIONS"));
}

struct Lookup::State {
    std::mutex m;
    bool done = false;
    uint32_t ip = 0;
    int32_t wait = 0;
};

bool Lookup::start(const std::string& name) {
    state = std::make_shared<State>();
    uint32_t ip = 0;
    if (parseip(name, ip)) {
        state->ip = ip;
        state->done = true;
        return true;
    }
    if (name.empty() || hasnul(name) || invalidname(name)) {
        state->done = true;
        return false;
    }
    // The resolver reads its settings on the look-up's thread, and so does
    // the course: a settings file that is slow to read never holds the
    // caller. Until the thread has read it the look-up has the course of
    // the settings read last (the most there is before any was read).
    const char* env = std::getenv("RES_OPTIONS");
    const bool hasoptions = env != nullptr;
    const std::string options = hasoptions ? env : "";
    std::string path;
    {
        const std::lock_guard<std::mutex> g(lastconfm);
        state->wait = haslastconf ? coursefor(lastconf, hasoptions ? options.c_str() : nullptr) : lookupmost;
        path = resolvconfpath;
    }
    ++resolverasks;
    const bool silent = lookupsilent;
    try {
        std::thread([s = state, name, path, options, hasoptions, silent] {
            const std::string conf = readresolvconf(path);
            rememberconf(conf);
            {
                const std::lock_guard<std::mutex> g(s->m);
                s->wait = coursefor(conf, hasoptions ? options.c_str() : nullptr);
            }
            if (silent) return;
            const uint32_t found = lookup(name);
            const std::lock_guard<std::mutex> g(s->m);
            s->ip = found;
            s->done = true;
        }).detach();
    } catch (const std::system_error&) {
        state->done = true;
        state->wait = 0;
        return false;
    }
    return true;
}

bool Lookup::answered(uint32_t& ip) const {
    if (!state) return false;
    const std::lock_guard<std::mutex> g(state->m);
    if (!state->done) return false;
    ip = state->ip;
    return true;
}

int32_t Lookup::patience() const {
    if (!state) return 0;
    const std::lock_guard<std::mutex> g(state->m);
    return state->wait;
}

void test_lookupsilent(bool on) {
    lookupsilent = on;
}

void test_resolvconf(const std::string& path) {
    const std::lock_guard<std::mutex> g(lastconfm);
    resolvconfpath = path.empty() ? std::string(resolvconf) : path;
}

int test_resolverasks() {
    return resolverasks;
}

namespace {
void resetlookups() {
    lookupsilent = false;
    resolverasks = 0;
    const std::lock_guard<std::mutex> g(lastconfm);
    resolvconfpath = resolvconf;
    lastconf.clear();
    haslastconf = false;
}
const resetat registeredlookups(resetstage::platform, resetlookups);
} // namespace

std::string localname() {
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0) return {};
    return buf;
}

std::vector<Adapter> adapters() {
    std::vector<Adapter> list;
    ifaddrs* all = nullptr;
    if (::getifaddrs(&all) != 0) return list;
    for (ifaddrs* i = all; i; i = i->ifa_next) {
        if (!i->ifa_name) continue;
        Adapter* a = nullptr;
        for (Adapter& x : list)
            if (x.name == i->ifa_name) a = &x;
        if (!a) {
            list.emplace_back();
            a = &list.back();
            a->name = i->ifa_name;
        }
        if (i->ifa_flags & IFF_LOOPBACK) a->loopback = true;
        if (!i->ifa_addr) continue;
        if (i->ifa_addr->sa_family == AF_INET && a->ip == 0) {
            a->ip = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
            if (i->ifa_netmask)
                a->netmask = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
        } else if (i->ifa_addr->sa_family == AF_PACKET) {
            const auto* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
            if (ll->sll_halen == 6) std::memcpy(a->mac, ll->sll_addr, 6);
            a->ethernet = ll->sll_hatype == ARPHRD_ETHER;
        }
    }
    ::freeifaddrs(all);
    return list;
}

// --- UDP ---

Udp::Udp(Udp&& other) noexcept
    : fd(std::exchange(other.fd, -1)), port(std::exchange(other.port, 0)), err(std::exchange(other.err, 0)) {}

Udp& Udp::operator=(Udp&& other) noexcept {
    if (this != &other) {
        close();
        fd = std::exchange(other.fd, -1);
        port = std::exchange(other.port, 0);
        err = std::exchange(other.err, 0);
    }
    return *this;
}

bool Udp::open(uint16_t localport, bool allowbroadcast, uint32_t bindip) {
    close();
    err = 0;
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        err = errno;
        return false;
    }
    sockaddr_in sa = makeaddr(bindip, localport);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        (allowbroadcast && !setbroadcast(true))) {
        err = errno;
        close();
        return false;
    }
    port = boundport(fd);
    return true;
}

bool Udp::setbroadcast(bool on) {
    if (fd < 0) return false;
    int v = on ? 1 : 0;
    return ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &v, sizeof v) == 0;
}

int Udp::broadcast() const {
    if (fd < 0) return 0;
    int v = 0;
    socklen_t len = sizeof v;
    if (::getsockopt(fd, SOL_SOCKET, SO_BROADCAST, &v, &len) != 0) return -1;
    return v ? 1 : 0;
}

bool Udp::wait(int ms) const {
    return pollone(fd, POLLIN, ms);
}

int Udp::available() const {
    if (fd < 0) return -1;
    int n = 0;
    if (::ioctl(fd, FIONREAD, &n) != 0) return -1;
    return n;
}

int Udp::send(uint32_t ip, uint16_t toport, const void* data, size_t size) {
    if (fd < 0 || size > 65507) return -1;
    sockaddr_in sa = makeaddr(ip, toport);
    ssize_t n =
        ::sendto(fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    if (n < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS || errno == EINTR) ? 0 : -1;
    return static_cast<int>(n);
}

int Udp::recv(std::string& data, uint32_t& ip, uint16_t& fromport) {
    data.clear();
    if (fd < 0) return -1;
    // An IPv4 datagram carries at most 65507 bytes, so this never cuts one short.
    char buf[65536];
    // Empty datagrams carry nothing and are passed over: if one ended a
    // receive pass as "nothing waiting", anyone could hold back every
    // datagram behind it by sending empty ones. The bound keeps a flood of
    // them from holding this call.
    for (int skipped = 0; skipped < maxskipped; ++skipped) {
        sockaddr_in sa{};
        socklen_t len = sizeof sa;
        ssize_t n = ::recvfrom(fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sa), &len);
        if (n < 0) {
            if (errno == EINTR) continue;
            return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
        }
        if (n == 0 || sa.sin_family != AF_INET) continue;
        data.assign(buf, static_cast<size_t>(n));
        ip = ntohl(sa.sin_addr.s_addr);
        fromport = ntohs(sa.sin_port);
        return static_cast<int>(n);
    }
    return 0;
}

void Udp::close() {
    closefd(fd);
    port = 0;
}

std::string errortext(int err) {
    char buf[256] = {};
    // The GNU form: the text may be a static one instead of the buffer.
    return ::strerror_r(err, buf, sizeof buf);
}

// --- TCP ---

Tcp::Tcp(Tcp&& other) noexcept
    : fd(std::exchange(other.fd, -1)), st(std::exchange(other.st, State::none)), rip(other.rip),
      rport(other.rport), lport(other.lport) {}

Tcp& Tcp::operator=(Tcp&& other) noexcept {
    if (this != &other) {
        close();
        fd = std::exchange(other.fd, -1);
        st = std::exchange(other.st, State::none);
        rip = other.rip;
        rport = other.rport;
        lport = other.lport;
    }
    return *this;
}

bool Tcp::connect(uint32_t ip, uint16_t toport) {
    close();
    rip = ip;
    rport = toport;
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        st = State::failed;
        return false;
    }
    sockaddr_in sa = makeaddr(ip, toport);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
        st = State::connected;
        lport = boundport(fd);
        return true;
    }
    if (errno == EINPROGRESS || errno == EINTR) {
        st = State::connecting;
        return true;
    }
    finish(State::failed);
    return false;
}

void Tcp::finish(State s) {
    closefd(fd);
    st = s;
}

Tcp::State Tcp::state() {
    if (st == State::connecting) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 0) <= 0) return st;
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            finish(State::failed);
        } else {
            st = State::connected;
            lport = boundport(fd);
        }
    } else if (st == State::connected) {
        char c;
        ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0)
            finish(State::closed);
        else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            finish(State::failed);
    }
    return st;
}

int Tcp::send(const void* data, size_t size) {
    if (st == State::connecting) state();
    if (st == State::connecting) return 0;
    if (st != State::connected) return -1;
    if (size == 0) return 0;
    ssize_t n = ::send(fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
        finish(State::failed);
        return -1;
    }
    return static_cast<int>(n);
}

int Tcp::recv(std::string& data, size_t max) {
    if (st == State::connecting) state();
    if (st == State::connecting) return 0;
    if (st != State::connected) return -1;
    size_t before = data.size();
    char buf[16384];
    while (data.size() - before < max) {
        const size_t room = std::min(sizeof buf, max - (data.size() - before));
        ssize_t n = ::recv(fd, buf, room, MSG_DONTWAIT);
        if (n > 0) {
            data.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n < 0 && errno == EINTR) continue;
        // The end of the connection: hand over what came before it first.
        finish(n == 0 ? State::closed : State::failed);
        if (data.size() == before) return -1;
        break;
    }
    return static_cast<int>(data.size() - before);
}

int Tcp::available() const {
    if (fd < 0 || st != State::connected) return -1;
    int n = 0;
    if (::ioctl(fd, FIONREAD, &n) != 0) return -1;
    return n;
}

bool Tcp::wait(int ms, bool forwrite) const {
    return pollone(fd, forwrite ? POLLOUT : POLLIN, ms);
}

void Tcp::close() {
    closefd(fd);
    st = State::none;
    rip = 0;
    rport = 0;
    lport = 0;
}

bool TcpListener::open(uint32_t ip, uint16_t localport) {
    close();
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa = makeaddr(ip, localport);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 16) != 0) {
        close();
        return false;
    }
    port = boundport(fd);
    return true;
}

bool TcpListener::accept(Tcp& out) {
    if (fd < 0) return false;
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    int c = ::accept4(fd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (c < 0) return false;
    out.close();
    out.fd = c;
    out.st = Tcp::State::connected;
    out.rip = ntohl(sa.sin_addr.s_addr);
    out.rport = ntohs(sa.sin_port);
    out.lport = boundport(c);
    return true;
}

bool TcpListener::wait(int ms) const {
    return pollone(fd, POLLIN, ms);
}

void TcpListener::close() {
    closefd(fd);
    port = 0;
}

} // namespace fw::sock
