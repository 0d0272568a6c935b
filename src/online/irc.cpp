// The chat's connection: making it without waiting, registering, reading
// and answering what the server sends, and what the user types.
#include "online/irc.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/settings.h"
#include "gui/lists.h"
#include "gui/menuwindows.h"
#include "gui/textbox.h"
#include "platform/sys.h"

#include <algorithm>
#include <cstdlib>

namespace fw {

const char* const ircserverhost = "irc.ferrowind.invalid";
const char* const ircchannel = "#fwnd";
// "fwnd" and the version text "b 0.1.2.0" without its dots and blanks.
const char* const ircident = "fwndb0120";
const char* const ircquittext = "www.ferrowind.invalid";

std::unique_ptr<Tirc_server> ircconnection;
std::string ircnick;
int32_t ircchattime;
std::string irclastline, ircprevline;

namespace {

// After a failed attempt no new one starts before `ircretryat`.
int ircwaiting;
int32_t ircretryat;

// What the client keeps of received bytes at most, and of bytes the socket
// has not taken yet: a line past the first is cut, and a line past the
// second is dropped.
constexpr size_t ircinbuffer = 65536;
constexpr size_t ircoutbuffer = 65536;
// The names of one names reply line that are read.
constexpr size_t ircnamesperline = 512;

const char ctcp = '\x01';

const std::string& colorgrey() {
    static const std::string c = colorprefix(150, 150, 150);
    return c;
}

std::string stamp() {
    std::string s(1, '[');
    s += sys::currenttime();
    s += "] ";
    return s;
}

// The text without CR, LF and NUL: one line as the protocol counts lines.
std::string oneline(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != '\r' && c != '\n' && c != '\0') out.push_back(c);
    return out;
}

// The address and port the chat connects to: the network's, or for the
// tests a port on 127.0.0.1 (FW_TEST_IRC_PORT; not a user feature).
void ircaddress(std::string& host, uint16_t& port) {
    host = ircserverhost;
    port = ircport;
    if (const char* test = std::getenv("FW_TEST_IRC_PORT")) {
        const int32_t p = toint(test);
        if (p > 0 && p < 65536) {
            host = "127.0.0.1";
            port = static_cast<uint16_t>(p);
        }
    }
}

} // namespace

Tirc_server::~Tirc_server() = default;

std::unique_ptr<Tirc_server> Tirc_server::connect(const std::string& address, uint16_t port,
                                                  const std::string& nick) {
    auto s = std::make_unique<Tirc_server>();
    s->address = address;
    s->port = port;
    s->nick = nick;
    s->dialstart = clockms;
    // A host name is looked up aside, so that a slow resolver holds no
    // frame; dotted text is answered at once, and a name that can never
    // resolve fails the attempt at once.
    if (!s->lookup.start(address)) return nullptr;
    uint32_t ip = 0;
    if (s->lookup.answered(ip)) {
        s->lookup.cancel();
        if (!s->stream.connect(ip, port)) return nullptr;
        s->stage = Stage::connecting;
        return s;
    }
    s->stage = Stage::lookup;
    return s;
}

bool Tirc_server::dialing() const {
    return stage == Stage::lookup || stage == Stage::connecting;
}

int Tirc_server::dial() {
    if (stage == Stage::open) return 0;
    if (stage == Stage::closed) return -1;
    const auto giveup = [this] {
        lookup.cancel();
        stream.close();
        stage = Stage::closed;
        return -1;
    };
    if (stage == Stage::lookup) {
        // The look-up has the resolver's whole course, as the downloads'
        // do; the connection then has its own seconds.
        uint32_t ip = 0;
        if (!lookup.answered(ip)) return clocksub(clockms, dialstart) > lookup.patience() ? giveup() : 1;
        lookup.cancel();
        if (ip == 0 || !stream.connect(ip, port)) return giveup();
        stage = Stage::connecting;
        dialstart = clockms;
    }
    if (clocksub(clockms, dialstart) > ircdialtime) return giveup();
    switch (stream.state()) {
    case sock::Tcp::State::connecting:
        return 1;
    case sock::Tcp::State::connected:
        stage = Stage::open;
        in.reserve(ircinbuffer);
        lastin = clockms;
        lastout = clockms;
        registerlines();
        return 0;
    default:
        stream.close();
        stage = Stage::closed;
        return -1;
    }
}

void Tirc_server::registerlines() {
    send("USER " + std::string(ircident) + " 127.0.0.1 " + address + " " + nick);
    send("NICK " + nick);
    send("PONG");
}

bool Tirc_server::connected() {
    return stage == Stage::open && stream.state() == sock::Tcp::State::connected;
}

void Tirc_server::flush() {
    while (!out.empty()) {
        const int n = stream.send(out);
        if (n <= 0) return;
        out.erase(0, static_cast<size_t>(n));
    }
}

void Tirc_server::send(const std::string& line) {
    if (stage != Stage::open) return;
    const std::string clean = oneline(line);
    // A server that takes nothing for long is not sent more than the
    // buffer holds.
    if (out.size() + clean.size() + 2 > ircoutbuffer) return;
    lastout = clockms;
    out += clean;
    out += "\r\n";
    flush();
}

void Tirc_server::disconnect() {
    if (connected()) {
        send("QUIT :" + std::string(ircquittext));
        // Unread bytes would make closing reset the connection, and the
        // server could lose the QUIT with them.
        std::string rest;
        for (int i = 0; i < 16 && stream.recv(rest, ircinbuffer) > 0; ++i) rest.clear();
    }
    lookup.cancel();
    stream.close();
    stage = Stage::closed;
    in.clear();
    out.clear();
    skipping = false;
}

void Tirc_server::say(const std::string& text) {
    if (!connected()) {
        ircshow(color_red + "Can't say anything! You are disconnected!");
        return;
    }
    const std::string clean = oneline(text);
    send("PRIVMSG " + std::string(ircchannel) + " :" + clean);
    ircshow(colorgrey() + stamp() + "<" + nick + "> " + clean);
}

void Tirc_server::get() {
    if (stage != Stage::open) return;
    if (stream.state() != sock::Tcp::State::connected) {
        disconnect();
        ircshow(color_red + "Disconnected");
        return;
    }
    flush();
    if (in.size() < ircinbuffer) stream.recv(in, ircinbuffer - in.size());
    readlines();
}

void Tirc_server::test_receive(std::string_view bytes) {
    in.append(bytes.substr(0, ircinbuffer - std::min(in.size(), ircinbuffer)));
    readlines();
}

void Tirc_server::readlines() {
    size_t pos = 0;
    int lines = 0;
    while (lines < irclinesperframe && pos < in.size()) {
        const size_t nl = in.find('\n', pos);
        if (skipping) {
            if (nl == std::string::npos) {
                pos = in.size();
                break;
            }
            pos = nl + 1;
            skipping = false;
            continue;
        }
        std::string line;
        if (nl == std::string::npos) {
            // A partial line waits for the rest, unless it is already too
            // long: then its head is the line and the rest is dropped.
            if (in.size() - pos < ircmaxline) break;
            line = in.substr(pos, ircmaxline);
            pos += ircmaxline;
            skipping = true;
        } else {
            line = in.substr(pos, std::min(nl - pos, ircmaxline));
            pos = nl + 1;
        }
        ++lines;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = oneline(line);
        if (line.empty()) continue;
        analyze(line);
        lastin = clockms;
        handle();
    }
    in.erase(0, std::min(pos, in.size()));
    shownames();
}

void Tirc_server::shownames() {
    if (!namesdue) return;
    namesdue->createuserlist();
    namesdue = nullptr;
    ++namebuilds;
}

void Tirc_server::analyze(const std::string& line) {
    Tirc_msg m;
    m.arrival = clockms;
    m.msg = line;
    const bool prefixed = left(line, 1) == ":";
    const std::string rest = prefixed ? mid(line, 2) : line;
    // The trailing parameter starts at the first ":" that begins a word; a
    // ":" inside a word (an address, a key) belongs to the head.
    const int colon = left(rest, 1) == ":" ? 1 : instr(rest, " :");
    if (colon == 1) {
        m.body = mid(rest, 2);
    } else if (colon > 1) {
        m.head = left(rest, colon - 1);
        m.body = mid(rest, colon + 2);
    } else {
        m.head = rest;
    }
    std::vector<std::string> words;
    for (std::string& w : split(m.head, " "))
        if (!w.empty()) words.push_back(std::move(w));
    size_t first = 0;
    if (prefixed && !words.empty()) {
        const std::string& prefix = words[0];
        const int bang = instr(prefix, "!");
        if (bang > 0) {
            m.nick = left(prefix, bang - 1);
            m.host = mid(prefix, bang + 1);
        }
        first = 1;
    }
    std::string* fields[] = {&m.cmd, &m.p1, &m.p2, &m.p3};
    for (size_t i = 0; i < 4 && first + i < words.size(); ++i) *fields[i] = words[first + i];
    const std::string cmd = upper(m.cmd);
    if (cmd == "PRIVMSG") m.chan = m.p1;
    if (m.chan.empty()) {
        for (size_t i = first; i < words.size(); ++i)
            if (left(words[i], 1) == "#") {
                m.chan = words[i];
                break;
            }
    }
    msg = std::move(m);

    if (cmd == "PING") {
        std::string pong = "PONG ";
        pong += msg.body.empty() ? msg.p1 : msg.body;
        send(pong);
    } else if (cmd == "PRIVMSG" && msg.p1 == nick && !msg.nick.empty()) {
        const std::string& b = msg.body;
        if (left(b, 5) == std::string(1, ctcp) + "PING")
            answer(b);
        else if (b == std::string(1, ctcp) + "TIME" + ctcp)
            answer(ctcp + ("TIME " + sys::currentdate() + " " + sys::currenttime()) + ctcp);
        else if (b == std::string(1, ctcp) + "VERSION" + ctcp)
            answer(ctcp + ("VERSION " + std::string(ircident)) + ctcp);
    } else if (cmd == "353") {
        addchannel(msg.p3, msg.body);
    } else if (cmd == "366") {
        // The end of a names reply: the next one starts a new list.
        if (Tirc_channel* ch = msg.p2.empty() ? nullptr : getchannel(msg.p2)) ch->names = 0;
    }
}

// Answers a client query of the message's sender, one a second at most: a
// burst of queries would otherwise make the server drop us for flooding.
void Tirc_server::answer(const std::string& text) {
    if (answered && clocksub(clockms, lastanswer) < ircanswertime) return;
    answered = true;
    lastanswer = clockms;
    send("NOTICE " + msg.nick + " :" + text);
}

void Tirc_server::handle() {
    const std::string cmd = upper(msg.cmd);
    if (cmd == "PING" || cmd == "PONG" || cmd == "353" || cmd == "366" || cmd == "MODE") return;
    if (cmd == "376" || cmd == "422") {
        // The end of the welcome, with its message of the day or without.
        send("join " + std::string(ircchannel));
    } else if (cmd == "433") {
        ircshow(color_red + "nick '" + nick + "' is already in use. trying another nick...");
        if (nickretries >= ircmaxnickretries) return;
        ++nickretries;
        const int32_t suffix = sys::rand(10, 99);
        nick = ircnick + itos(suffix);
        registerlines();
    } else if (cmd == "PRIVMSG") {
        const std::string colour = msg.nick == nick ? colorgrey() : colorprefix(255, 255, 255);
        ircshow(colour + stamp() + "<" + msg.nick + "> " + msg.body);
    } else if (cmd == "JOIN") {
        Tirc_channel* ch = getchannel(msg.chan);
        if (!ch) return;
        ch->adduser(msg.nick, msg.host);
        namesdue = ch;
        ircshow(colorprefix(0, 255, 0) + stamp() + msg.nick + " has joined " + ch->name);
    } else if (cmd == "KICK") {
        Tirc_channel* ch = getchannel(msg.chan);
        if (!ch) return;
        ch->freeuser(msg.p2);
        namesdue = ch;
        ircshow(color_red + stamp() + msg.p2 + " has been kicked by " + msg.nick);
    } else if (cmd == "QUIT" || cmd == "PART") {
        Tirc_channel* ch = getchannel(msg.chan);
        if (!ch) return;
        ch->freeuser(msg.nick);
        namesdue = ch;
        ircshow(color_red + stamp() + msg.nick + " has left " + ch->name);
    } else if (cmd == "NICK") {
        // Servers write the new nick as the trailing parameter or as a
        // plain one.
        const std::string to = msg.body.empty() ? msg.p1 : msg.body;
        if (to.empty()) return;
        if (Tirc_channel* ch = getchannel("")) {
            ch->changenick(msg.nick, to);
            namesdue = ch;
        }
        if (msg.nick == nick) nick = to;
        ircshow(colorprefix(255, 255, 0) + stamp() + msg.nick + " changes his name to " + to);
    } else if (!(cmd == "NOTICE" && left(msg.body, 7) == "[" + std::string(ircchannel) + "]")) {
        ircshow(colorprefix(100, 100, 100) + msg.body);
    }
}

Tirc_channel* Tirc_server::addchannel(const std::string& chname, const std::string& names) {
    if (chname.empty()) return nullptr;
    Tirc_channel* ch = getchannel(chname);
    if (!ch) {
        if (channels.size() >= ircmaxchannels) return nullptr;
        channels.push_back(std::make_unique<Tirc_channel>());
        ch = channels.back().get();
        ch->name = chname;
    }
    // A names reply may take several lines: the first starts the list, the
    // others add to it until its end (366).
    const bool fresh = ch->names == 0;
    if (fresh) {
        ch->users.clear();
        ch->names = 1;
    }
    size_t read = 0;
    for (const std::string& w : split(names, " ")) {
        if (w.empty()) continue;
        if (++read > ircnamesperline) break;
        ch->adduser(w);
    }
    namesdue = ch;
    if (fresh) {
        if (irctext) irctext->clear();
        ircshow(colorprefix(255, 255, 0) + "Channel " + chname + " joined!");
    }
    return ch;
}

Tirc_channel* Tirc_server::getchannel(const std::string& chname) {
    if (chname.empty()) return channels.empty() ? nullptr : channels.front().get();
    for (const auto& ch : channels)
        if (ch->name == chname) return ch.get();
    return nullptr;
}

void ircshow(const std::string& text) {
    if (!irctext) return;
    irctext->addline(text);
    if (irctext->vscr) irctext->vscr->scr = irctext->vscr->maxscr;
}

std::string ircnickof(const std::string& playername) {
    static const std::string allowed = "abcdefghijklmnopqrstuvwxyz1234567890_|^-";
    std::string nick;
    for (const char c : playername) {
        const std::string l = lower(std::string(1, c));
        if (allowed.find(l[0]) != std::string::npos) nick.push_back(c);
    }
    // A name of no allowed character would register an empty nick, which
    // every server refuses.
    if (nick.empty()) {
        const int32_t digits = sys::rand(10, 99);
        nick = "fwnd";
        nick += itos(digits);
    }
    return nick;
}

int wordfilter(const std::string& text) {
    static const char* const words[] = {"nazi", "hitler", "sieg heil", "white power",
                                        "idiot", "moron",  "bastard",   "asshole"};
    if (text.size() == 1) return 1;
    int run = 1;
    for (size_t i = 1; i < text.size(); ++i) {
        run = text[i] == text[i - 1] ? run + 1 : 1;
        if (run >= 4) return 1;
    }
    const std::string l = lower(text);
    for (const char* w : words)
        if (l.find(w) != std::string::npos) return 1;
    return 0;
}

void ircinput(const std::string& text) {
    if (!ircconnection || ircconnection->dialing()) {
        ircshow(color_red + "You can't chat. Not connected or kicked!");
        ircshow(color_red + "Either wait or close this window and start the chat again.");
        return;
    }
    // The guard runs at most 10 s ahead of the clock, so a guard further
    // ahead than that is one from long ago that the clock wrapped past.
    const int32_t ahead = clocksub(ircchattime, clockms);
    if (ahead >= -2000 && ahead <= 10000) {
        ircshow(color_red + "Please do not flood the channel! Wait some seconds!");
        ircchattime = clockadd(ircchattime, 2000);
        if (clocksub(ircchattime, clockms) > 10000) ircchattime = clockadd(clockms, 10000);
        return;
    }
    ircchattime = clockms;
    const std::string t = trim(text);
    if (t.empty()) return;
    if (t == irclastline || t == ircprevline || wordfilter(t) == 1) {
        ircshow(color_red + "Please do not spam!");
        return;
    }
    ircprevline = irclastline;
    irclastline = t;
    if (t[0] == '/')
        ircconnection->send(mid(t, 2));
    else
        ircconnection->say(t);
}

void ircupdate() {
    if (!ircconnection) {
        if (ircwaiting == 1 && clocksub(clockms, ircretryat) < 0) return;
        ircwaiting = 0;
        ircnick = ircnickof(cfg::name);
        std::string host;
        uint16_t port = 0;
        ircaddress(host, port);
        ircconnection = Tirc_server::connect(host, port, ircnick);
        if (!ircconnection) {
            ircwaiting = 1;
            ircretryat = clockadd(clockms, ircretrytime);
            return;
        }
    }
    if (ircconnection->dialing()) {
        // A failed attempt leaves no connection; the next one waits.
        if (ircconnection->dial() < 0) {
            ircconnection.reset();
            ircwaiting = 1;
            ircretryat = clockadd(clockms, ircretrytime);
        }
        return;
    }
    ircconnection->get();
    if (clocksub(clockms, ircconnection->lastin) > ircidletime) ircconnection->disconnect();
}

void ircframe() {
    if (ircwin && ircwin->visible == 1) {
        ircupdate();
        return;
    }
    if (ircnicks && !ircnicks->list.empty()) {
        ircnicks->list.clear();
        ircnicks->sel.clear();
    }
    if (irctext && !irctext->lines.empty()) irctext->clear();
    if (ircconnection) {
        ircconnection->disconnect();
        ircconnection.reset();
    }
    // Opening the window again is a new start.
    ircwaiting = 0;
}

void resetirc() {
    clearvalues(ircconnection, ircnick, ircchattime, irclastline, ircprevline, ircwaiting, ircretryat);
}
const resetat registeredirc(resetstage::console, resetirc);

} // namespace fw
