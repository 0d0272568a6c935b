/*
 * Talks to the V.O.R.X. master server over UDP. vorxstart loads vorx.dat, resolves the master's
 * address, opens the socket and runs a blocking loop that fetches the version and then the news,
 * each answer passing through vorxstartanswer. After that vorxlogin and vorxserver count down on
 * secondtick and send login, state, ping and server entry messages, while the vorxrecv functions
 * read what comes back from the shared udppacket. They work together through globals: the master's
 * address, the login state and the countdowns. Requests to the master need a nonzero vorxip and an
 * open udpstream, so vorxstart has to come first.
 */
#include "online/vorx.h"

#include "base/color.h"
#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/cmdline.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "gui/menuhelpers.h"
#include "gui/menuwindows.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/network.h"
#include "net/recvcheck.h"
#include "net/recvread.h"
#include "net/udpcon.h"
#include "net/usercheck.h"
#include "online/friendslist.h"
#include "online/masterreply.h"
#include "online/masterwire.h"
#include "online/serverlist.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/sys.h"
#include "wire/messages.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace fw {

const std::string vorxgreen = colorprefix(0, 125, 0);

namespace master = online::master;
using online::mastermsg;

namespace {

// versionanswer compares this text for equality with the master's, so any difference, even a lower
// number there, counts as out of date.
const char* const ourversion = "b 0.1.2.0";
constexpr int defaultmasterport = 36963;

using master::friends_full;
using master::friends_unread;

// The bounds on what vorx.dat and the news may hold.
constexpr size_t vorxfilemax = 4096;
// newsanswer cuts a longer line to this many bytes, but leaves out a whole line that would push
// the sum of all lines past newsmax.
constexpr size_t newslinemax = 1024;
constexpr size_t newsmax = 16384;

std::function<uint32_t(const std::string&)> resolver; // test seam

// While the test resolver is set it replaces the real host lookup completely; 0 stands for a name
// that did not resolve.
uint32_t lookup(const std::string& name) {
    return resolver ? resolver(name) : TNetwork::GetHostIP(name);
}

std::string vorxfile() {
    return sysfolder + "\\vorx.dat";
}

// A port line: decimal 1..65535, nothing else.
int portline(const std::string& line) {
    // The limit of five characters comes before the conversion, so value never exceeds 99999 and
    // cannot overflow. Spaces around the number are allowed, a sign is not.
    const std::string t = trim(line);
    if (t.empty() || t.size() > 5) return 0;
    int value = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    // 0 is the answer for every bad line: "70000" passes the digit loop as 70000 and is turned
    // into 0 here, and "0" itself ends up the same.
    return value <= 65535 ? value : 0;
}

// A text of the file or the wire is printable: no control bytes.
bool printable(const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        // char may be signed, and then bytes from 128 up would be negative and fail the test below
        // 32. The cast lets them pass, so accented letters count as printable.
        const auto u = static_cast<unsigned char>(c);
        return u < 32 || u == 127;
    });
}

// A part of the message being read that the master may leave out: read when
// a byte of it remains, left as it is when none does; false when it is cut
// short.
template <class M> bool readoptional(M& m) {
    // Looks at the global udppacket, so it only makes sense while the message being read is the
    // current packet.
    if (udppacket->avail() < 1) return true;
    return readin(m);
}

// The master's address from the host list: the first part that is a dotted
// address or a name that resolves. An empty part names nothing.
uint32_t resolvemaster() {
    // Parts are tried in order and the first nonzero address wins. A part that fails logs its own
    // error, even when a later part succeeds.
    for (const std::string& raw : split(vorxhosts, "|")) {
        const std::string part = trim(raw);
        if (part.empty()) continue;
        uint32_t ip = 0;
        // Exactly four pieces between dots are taken as a numeric address and are not looked up as
        // a name; any other shape goes to the resolver.
        if (split(part, ".").size() == 4) {
            ip = TNetwork::IntIP(part);
            // Text that is no address gives all bits set: never the master.
            if (ip == 0xFFFFFFFFu) ip = 0;
        } else {
            ip = lookup(part);
        }
        if (ip != 0) return ip;
        conmsg(color_red + "ERROR: failed to retrieve V.O.R.X. ip (offline?)");
    }
    // 0 means no master: vorxconnection then returns nullptr and the senders do nothing.
    return 0;
}

// The start-up's blocking exchange: phase 0 the version, 1 the news, 5 done.
struct Startcheck {
    // phase decides which request startsend repeats and which answer is accepted. counter holds
    // the seconds left before the time-out, and the two timers hold the clock values of the last
    // request and of the last counted second.
    int phase = 0;
    int counter = 10;
    int32_t sendtimer = 0;
    int32_t secondtimer = 0;
    bool ended = false;
};

std::string phasetitle(const Startcheck& s) {
    return s.phase == 0 ? "V.O.R.X.: Checking Game Version" : "V.O.R.X.: Loading News";
}

// The version answer: phase 5 when the news are known, else 1.
int versionanswer() {
    master::versiontext latest, news;
    // The second read is skipped when the first was cut short, and whole then stays false, so a
    // damaged answer cannot end the exchange as "news known".
    const bool whole = readoptional(latest) && readoptional(news);
    const std::string& version = latest.text;
    const std::string& stamp = news.text;
    if (version != ourversion) {
        // A version with control bytes is blanked before showversion displays it, but the update
        // is still flagged as needed.
        vorxlatestversion = printable(version) ? version : std::string();
        showversion();
        conmsg(color_red + "V.O.R.X.: Your game version seems to be out of date!");
        vorxneedupdate = 1;
    } else {
        conmsg(colorprefix(0, 255, 0) + "V.O.R.X.: Your game version is up to date!");
        vorxneedupdate = 0;
    }
    // The stamp saved in vorx.dat names the news last shown. When it matches, the news phase is
    // skipped and the news window stays closed.
    if (whole && stamp == vorxnewsstamp) return 5;
    loadingscreen("V.O.R.X.: Loading News", "");
    return 1;
}

// The news answer; phase 5. The news are bounded: each line and all of them.
int newsanswer() {
    master::versiontext news;
    // Each way out of this function returns 5, because the start-up must go on even when the news
    // are damaged. Leaving here keeps the old text and stamp.
    if (!readoptional(news)) return 5;
    const std::string& stamp = news.text;
    master::newscount count;
    readoptional(count);
    if (newstext) newstext->clear();
    size_t total = 0;
    for (int k = 0; k < count.count; ++k) {
        master::newsline m;
        if (!readin(m)) break;
        std::string& line = m.line;
        if (line.size() > newslinemax) line.resize(newslinemax);
        // The line has already been read from the packet, so skipping it keeps the reading in
        // step, and a shorter one may still fit. With 16000 bytes taken, a line of 500 is dropped
        // but a following one of 300 is added, giving 16300.
        if (total + line.size() > newsmax) continue;
        total += line.size();
        if (newstext) newstext->addline(line);
    }
    // Saving the stamp lets the next start skip these news. An unprintable stamp is not stored,
    // since vorxreadfile would reject the whole file because of it.
    if (stamp != vorxnewsstamp && printable(stamp)) {
        vorxnewsstamp = stamp;
        vorxwritefile();
    }
    if (newswin) {
        newswin->x = 50;
        newswin->y = 115;
        newswin->open(0, 0);
    }
    return 5;
}

// One pass of the start-up's loop over what arrived.
void startreceive(Startcheck& s) {
    // Packets are taken between udppassbegin and udppassend, and each one is released whether it
    // was used or not. After unexpected data the rest of this pass is drained unread.
    udppassbegin();
    udpupdate();
    bool stop = false;
    while (udppacketptr packet = udpreceive()) {
        const std::shared_ptr<Tudp_con> con = udppacketcon;
        if (stop || !con) {
            packet->release();
            continue;
        }
        const std::string from = TNetwork::StringIP(con->ip) + ":" + itos(con->port);
        // Both address and port must be the master's; anything else is reported and dropped before
        // a byte of it is interpreted.
        if (con->ip != vorxip || static_cast<int>(con->port) != vorxport) {
            peermsg(Peerline::startsender, color_orange + "NET: Received packet from unexpected sender (" + from + ")");
            packet->release();
            continue;
        }
        masterseen = 1;
        // One packet may carry several messages, each opening with its id byte. The readers work
        // on the global udppacket, so the loop ends as soon as that is no longer this packet, and
        // also once phase 5 is reached.
        while (udppacket == packet && packet->avail() > 0 && s.phase < 5) {
            const int id = packet->rbyte();
            const int phase = vorxstartanswer(id, s.phase);
            if (phase < 0) {
                peermsg(Peerline::startdata,
                        color_orange + "NET: Received unexpected data (" + itos(id) + ", " + from + ")");
                stop = true;
                break;
            }
            // Runs only on the step from version to news. The send timer is set back 3000 ms,
            // beyond the 2000 ms startcheck waits between requests, so the next pass asks
            // immediately. The countdown becomes 15 instead of what was left of the first 10.
            if (phase == 1 && s.phase == 0) {
                // The news next, asked for at once, with a time-out of their own.
                s.sendtimer = sys::millisecs() - 3000;
                s.secondtimer = sys::millisecs();
                s.counter = 15;
            }
            s.phase = phase;
        }
        packet->release();
    }
    udppacket.reset();
    udppassend();
}

void startsend(const Startcheck& s) {
    // Without a connection nothing is sent and no error is raised; startcheck tries again two
    // seconds later until its countdown runs out.
    const auto con = vorxconnection();
    if (!con) return;
    const udppacketptr p = con->Createpacket(0, 0);
    if (s.phase == 0)
        p->append(wire::write(master::ask<mastermsg::version>{}));
    else
        p->append(wire::write(master::ask<mastermsg::news>{}));
}

bool cancelpressed() {
    // startcheck blocks the normal program loop, so input has to be polled here or no key press
    // would be noticed.
    input::poll();
    int hits = input::keyhits(input::key_escape) + input::keyhits(input::key_space) +
               input::keyhits(input::key_enter);
    hits += input::mousehits(1);
    return hits > 0;
}

void startcheck() {
    const int32_t now = sys::millisecs();
    Startcheck s;
    // Three seconds ahead differs from now by 3000 ms, more than the 2000 ms tested below, so the
    // first pass sends the first request without waiting.
    s.sendtimer = now + 3000;
    s.secondtimer = now;
    loadingscreen(phasetitle(s), "", 1);
    int32_t drawn = now;
    while (s.phase < 5) {
        startreceive(s);
        if (s.phase >= 5) break;
        // The request is repeated every two seconds because UDP may lose it or its answer. The
        // absolute value also makes a clock that jumped backwards trigger a new request.
        if (std::abs(clocksub(sys::millisecs(), s.sendtimer)) > 2000) {
            s.sendtimer = sys::millisecs();
            startsend(s);
        }
        const int32_t sincesecond = clocksub(sys::millisecs(), s.secondtimer);
        // Counts one second at a time; the second test catches a clock that jumped far back, which
        // would otherwise hold the countdown still.
        if (sincesecond > 1000 || std::abs(sincesecond) > 100000) {
            s.secondtimer = sys::millisecs();
            s.counter -= 1;
            // Giving up leaves the game usable: the function returns to vorxstart with a help
            // window open, about 10 seconds after the start or 15 after the news phase began.
            if (s.counter <= 0) {
                conmsg(color_red + (s.phase == 0 ? "V.O.R.X.: Timeout. Failed to get version info"
                                                 : "V.O.R.X.: Timeout. Failed to get latest news"));
                showhelp("vorxdown");
                openhelpwindow(200, 10);
                return;
            }
        }
        // The screen follows at the frame rate, not at every pass.
        if (std::abs(clocksub(sys::millisecs(), drawn)) >= 20) {
            drawn = sys::millisecs();
            // The remaining seconds are shown only for the last five, so a quick answer never
            // displays a time-out.
            loadingscreen(phasetitle(s), s.counter <= 5 ? "Timeout " + itos(s.counter) : "", 1);
        }
        if (cancelpressed()) {
            conmsg(color_red + "V.O.R.X.: Transmission cancelled by user. Unable to check version/news");
            return;
        }
        sys::delay(1);
    }
}

// The entry messages of a hosted server: with the port implicit (taken by
// the master from the datagram) or written out.
void sendentry(int add, int update) {
    // add set means a new entry, update set means a refresh, and both 0 means removal; add wins if
    // both are set.
    const auto con = vorxconnection();
    if (!con) return;
    const udppacketptr p = con->Createpacket(0, 0);
    const bool implicit = realport == 1;
    // An add is registered under the update id, so its answer is expected as an update answer.
    masterasked(online::id(add == 1 || update == 1 ? mastermsg::update : mastermsg::remove));
    std::string out;
    if (add == 1) {
        if (implicit)
            wire::write(out, master::ask<mastermsg::add>{});
        else
            wire::write(out, master::ask<mastermsg::addport>{});
    } else if (update == 1) {
        if (implicit)
            wire::write(out, master::ask<mastermsg::update>{});
        else
            wire::write(out, master::ask<mastermsg::updateport>{});
    } else {
        if (implicit)
            wire::write(out, master::ask<mastermsg::remove>{});
        else
            wire::write(out, master::ask<mastermsg::removeport>{});
    }
    // The order on the wire is the message, then the port if it is explicit, then the name for an
    // add only. An explicit add is therefore addport, port, name, while an implicit removal is one
    // bare message.
    if (!implicit) wire::write(out, master::entryport{static_cast<uint16_t>(cfg::sv_hostport[1])});
    if (add == 1) wire::write(out, master::entryname{cfg::sv_name[1]});
    p->append(out);
}

} // namespace

// First line of vorx.dat: host names or addresses separated by "|", tried from left to right by
// resolvemaster.
std::string vorxhosts;
std::string vorxnewsstamp;
// 0 makes vorxlogin send the login, 1 means logged in and sends state or ping messages, and any
// other value only waits 60 seconds at a time.
int vorxstate;
int vorxcountdown;
int vorxpingcountdown;
int vorxuserid;
// Name and password of the last login sent, kept so that vorxcredentials can tell whether the
// settings have changed since.
std::string vorxloginname;
std::string vorxloginpw;
std::string vorxloggedinname;
int masterseen;
// Chooses between refreshing an existing entry and adding a new one in vorxserver; above 0 it also
// causes the removal when the game is left.
int serverlisted;
int serverlistcountdown;
std::shared_ptr<Tudp_con> vorxserverlist;
int vorxneedupdate;
std::string vorxlatestversion;
int vorxunread;
int vorxlistreceived;
int vorxlistcountdown;

const std::string vorxuserkey = "\xC3\xA7\xB9\xD1\x8E\xF2\x9B\xE4";
const std::string vorxpasskey = "\xA9\xD7\x8C\xF1\xB3\x9E\xC8\xE5\x97\xBA";

// Gives the connection to the master, or nullptr without an address or socket, so callers must
// test it. It is asked for anew each time, which follows a changed vorxip or vorxport.
std::shared_ptr<Tudp_con> vorxconnection() {
    if (vorxip == 0 || !udpstream) return nullptr;
    vorxserverlist = Tudp_con::Get(vorxip, static_cast<uint16_t>(vorxport), 1);
    return vorxserverlist;
}

int vorxreadfile() {
    std::string data;
    const std::string path = vorxfile();
    std::vector<std::string> lines;
    // One byte more than allowed is requested so that an oversized file shows itself: 4097 bytes
    // read fail the size test, where a limit of 4096 would look like a complete file.
    bool sound = files::readfile(path, data, vorxfilemax + 1) && data.size() <= vorxfilemax;
    if (sound) {
        lines = splitlines(data);
        while (lines.size() < 3) lines.emplace_back();
        for (std::string& line : lines)
            if (!line.empty() && line.back() == '\r') line.pop_back();
        // All three lines are checked before any global is assigned, so a bad file never leaves a
        // mix of old and new values.
        sound = printable(lines[0]) && printable(lines[2]) && portline(lines[1]) != 0;
    }
    if (!sound) {
        conmsg(color_red + "ERROR: failed to load '" + path + "'");
        // Without hosts no master can be resolved, so the game runs on without one. The news stamp
        // is left as it was.
        vorxhosts.clear();
        vorxport = defaultmasterport;
        return 0;
    }
    vorxhosts = lines[0];
    vorxport = portline(lines[1]);
    vorxnewsstamp = lines[2];
    return 1;
}

void vorxwritefile() {
    // The order must match vorxreadfile: hosts, port, news stamp, one per line.
    const std::string text = vorxhosts + "\n" + itos(vorxport) + "\n" + vorxnewsstamp + "\n";
    if (!files::writefile(vorxfile(), text)) conmsg(color_red + "ERROR: failed to write '" + vorxfile() + "'");
}

void vorxstart() {
    flushinput(1);
    loadingscreen("Connecting to V.O.R.X.", "");
    vorxport = defaultmasterport;
    vorxreadfile();
    vorxip = 0;
    // Offline mode leaves before any name lookup or socket, with vorxip at 0, which keeps the
    // later senders quiet.
    if (offline == 1) {
        conmsg(color_red + "WARNING: running in offline mode (commandline -offline or -off)!");
        conmsg(color_red + "WARNING: V.O.R.X. (latest serverlist, news, login, friends) is not available in offline "
                           "mode!");
        return;
    }
    vorxip = resolvemaster();
    // The socket must be open before startcheck, since vorxconnection returns nothing without it.
    // It is opened even when the version check is switched off, because login and server list use
    // it too.
    initudp(cfg::localport, udpportfor::client);
    if (cfg::vorx_checkversion == 0) {
        conmsg(color_red + "WARNING: vorx_checkversion is 0! Skipping version and news synchronization!");
        return;
    }
    if (vorxip == 0 || !udpstream) return;
    startcheck();
}

// An answer counts only in its own phase. A second version answer that arrives during the news
// phase gives -1, which startreceive reports as unexpected data.
int vorxstartanswer(int id, int phase) {
    if (id == online::id(mastermsg::version) && phase == 0) return versionanswer();
    if (id == online::id(mastermsg::news) && phase == 1) return newsanswer();
    return -1;
}

// Adds or subtracts key bytes, wrapping by 255 rather than 256. Masking 97 with a key byte of 200
// gives 297, stored as 42; unmasking gives 42 - 200 = -158, and adding 255 restores 97. Both sides
// of the wire must wrap the same way.
std::string vorxscramble(const std::string& text, const std::string& key, int mode) {
    if ((mode != scramble_mask && mode != scramble_unmask) || key.empty()) return "";
    std::string out;
    out.reserve(text.size());
    size_t k = 0;
    for (char ch : text) {
        if (k + 1 >= key.size()) k = 0;
        const int c = static_cast<unsigned char>(ch);
        const int kc = static_cast<unsigned char>(key[k]);
        int v;
        if (mode == 0) {
            v = c + kc;
            if (v > 255) v -= 255;
        } else {
            v = c - kc;
            if (v < 0) v += 255;
        }
        ++k;
        out.push_back(static_cast<char>(v));
    }
    return out;
}

void vorxcredentials(const std::string& user, const std::string& password) {
    // Unchanged credentials keep the session. Otherwise the state and countdown of 0 make
    // vorxlogin send a new login on its next second tick.
    if (user == vorxloginname && password == vorxloginpw) return;
    vorxstate = 0;
    vorxcountdown = 0;
    vorxloggedinname.clear();
    vorxuserid = 0;
}

void vorxping() {
    // The unread count belongs to a logged-in user, so it is cleared as soon as there is none.
    if (vorxstate != 1 || vorxuserid == 0) {
        vorxunread = 0;
        return;
    }
    if (vorxpingcountdown > 0) return;
    // Set before the connection is tested, so a failed attempt also waits its 20 seconds. The
    // answer arrives in vorxrecvstate as friends_unread.
    vorxpingcountdown = 20;
    const auto con = vorxconnection();
    if (!con) return;
    const udppacketptr p = con->Createpacket(0, 0);
    p->append(wire::write(master::friends{friends_unread, vorxuserid}));
    masterasked(online::id(mastermsg::friends));
}

void vorxlogin() {
    if (!secondtick) return;
    if (gamestate == gs_menu) {
        if (vorxpingcountdown > 0)
            vorxpingcountdown -= 1;
        else
            vorxping();
    } else {
        // Outside the menu the countdown is held at 5, so after returning there five ticks bring
        // it to 0 and the sixth asks for unread messages.
        vorxpingcountdown = 5;
    }
    vorxcountdown -= 1;
    if (vorxcountdown > 0) return;
    // Default wait for the exits below, such as empty credentials or no connection; the branches
    // that follow replace it with their own.
    vorxcountdown = 10;
    if (cfg::vorx_user.empty() || cfg::vorx_pw.empty()) return;
    if (!udpstream) {
        vorxcountdown = 3;
        return;
    }
    const auto con = vorxconnection();
    if (!con) return;
    if (vorxstate == 0) {
        const udppacketptr p = con->Createpacket(0, 0);
        p->append(wire::write(master::login{vorxscramble(cfg::vorx_user, vorxuserkey, scramble_mask),
                                            vorxscramble(cfg::vorx_pw, vorxpasskey, scramble_mask)}));
        masterasked(online::id(mastermsg::login));
        vorxloginname = cfg::vorx_user;
        vorxloginpw = cfg::vorx_pw;
        // While the state stays 0 the login is repeated every three seconds.
        vorxcountdown = 3;
    } else if (vorxstate == 1) {
        const udppacketptr p = con->Createpacket(0, 0);
        if (gamestate == gs_game) {
            master::state m;
            m.user = vorxuserid;
            // A server of our own: 1 and its port; the master knows our address.
            m.ip = hosting == 1 ? 1u : serverip;
            m.port = static_cast<uint16_t>(hosting == 1 ? cfg::sv_hostport[1] : serverport);
            p->append(wire::write(m));
            masterasked(online::id(mastermsg::state));
        } else {
            // Outside a game there is no server to report, so a ping carrying the clock goes out
            // in place of the state message.
            p->append(wire::write(master::ping{clockms}));
            masterasked(online::id(mastermsg::ping));
        }
        vorxcountdown = 5;
    } else {
        vorxcountdown = 60;
    }
}

// Opens both gates of vorxlogin, the second tick and the countdown, for a single call. The old
// values are put back so that the regular rhythm and other users of secondtick are not disturbed.
void vorxloginnow() {
    const int tick = secondtick;
    const int countdown = vorxcountdown;
    secondtick = 1;
    vorxcountdown = 0;
    vorxlogin();
    secondtick = tick;
    vorxcountdown = countdown;
}

void vorxserver(int force) {
    if (!udpstream) return;
    // force stands in for the second tick, which lets vorx_addserver act at once.
    if (!secondtick && force != 1) return;
    if (leavegame == 0) {
        serverlistcountdown -= 1;
        if (serverlistcountdown <= 0 && vorxip != 0) {
            // A listed server is refreshed every 45 seconds. An unlisted one lowers this to 10
            // below, so the add is repeated until serverlisted becomes 1.
            serverlistcountdown = 45;
            if (cfg::sv_lan[1] == 0 && vorxneedupdate == 0) {
                if (serverlisted == 1) {
                    if (cfg::debug == 1) conmsg(vorxgreen + "V.O.R.X.: Sending serverlist UPDATE-request...");
                    sendentry(0, 1);
                } else {
                    if (cfg::debug == 1) conmsg(vorxgreen + "V.O.R.X.: Sending serverlist ADD-request...");
                    sendentry(1, 0);
                    serverlistcountdown = 10;
                }
            } else if (vorxneedupdate == 1 && cfg::debug == 1) {
                conmsg(color_red + "V.O.R.X.: ERROR! Can't add server! Your version is not up to date! PLEASE "
                                   "UPDATE!");
            }
        }
        // The joins waiting for their check time out even without a master.
        if (secondtick) Tvorx_ureq::update();
        return;
    }
    // Reached only when the game is being left: a listed server asks the master to remove its
    // entry.
    if (serverlisted > 0 && vorxip != 0) {
        if (cfg::debug == 1) conmsg(vorxgreen + "V.O.R.X.: Sending serverlist DELETE-request...");
        sendentry(0, 0);
    }
}

// Asks whether this user is logged in from this address. The answer comes back through
// vorxrecvuser, which passes it to the waiting join.
void vorxcheckuser(uint32_t ip, int userid) {
    if (vorxip == 0) return;
    if (const auto con = Tudp_con::Get(vorxip, static_cast<uint16_t>(vorxport), 1)) {
        con->Createpacket(0, 0)->append(wire::write(master::usercheck{ip, userid}));
        masterasked(online::id(mastermsg::usercheck));
    }
}

void vorxlogout() {
    if (!udpstream) return;
    const auto con = vorxconnection();
    if (!con || vorxstate != 1 || vorxuserid == 0) return;
    const udppacketptr p = con->Createpacket(0, 1);
    p->append(wire::write(master::logout{vorxuserid}));
    // Unlike the other requests here, the logout is pushed out by an explicit sendnow. The local
    // login state is not changed by this function.
    con->sendnow(p);
}

bool vorxrecvuser() {
    master::usercheck m;
    if (!readin(m)) return false;
    const uint32_t ip = m.ip;
    const int userid = m.user;
    std::string line = vorxgreen + "V.O.R.X.: " + TNetwork::StringIP(ip);
    line.append(userid == 0 ? " is NOT LOGGED IN!" : " is using V.O.R.X. ID #" + itos(userid));
    conmsg(line);
    // Only a host has joins waiting for this answer; elsewhere the line in the console is the
    // whole effect.
    if (hosting == 1) Tvorx_ureq::getanswer(ip, userid);
    return true;
}

bool vorxrecvipusers() {
    master::ipuserlist head;
    if (!readin(head)) return false;
    conmsg(vorxgreen + "V.O.R.X.: Users currently using IP " + TNetwork::StringIP(head.ip) + ": " +
           itos(head.count));
    for (int k = 0; k < head.count; ++k) {
        master::ipuser u;
        // Entries are printed as they are read, so those before a cut remain visible although the
        // result is false.
        if (!readin(u)) return false;
        conmsg(vorxgreen + "V.O.R.X.: - #" + itos(u.user) + " - " +
               (printable(u.name) ? u.name : std::string("?")));
    }
    return true;
}

bool vorxrecvstate() {
    master::friendlist head;
    if (!readin(head)) return false;
    const int kind = head.kind;
    const int count = head.count;
    // For this kind the count itself is the answer and no entries follow it.
    if (kind == friends_unread) {
        vorxunread = count;
        return true;
    }
    // The whole answer first: one cut short changes nothing.
    std::vector<Tfriend> entries;
    for (int k = 0; k < count; ++k) {
        master::friendentry e;
        if (!readin(e)) return false;
        Tfriend f;
        f.id = e.user;
        f.online = e.online;
        // The layout of an entry depends on its content: only an online friend carries the playing
        // field, and only one who is playing carries an address and port. Skipping a part wrongly
        // would shift everything read after it.
        if (f.online == 1) {
            master::friendplays plays;
            if (readin(plays)) f.playing = plays.playing;
            master::where at;
            if (f.playing > 0 && readin(at)) {
                f.ip = at.ip;
                f.port = at.port;
            }
        }
        master::friendname name;
        // Names are sent only with the full list; for other kinds the name stays empty and
        // addfriend receives just the id with it.
        if (kind == friends_full && !readoptional(name)) return false;
        f.name = std::move(name.name);
        if (!printable(f.name)) f.name.clear();
        entries.push_back(std::move(f));
    }
    // Only a full answer marks the list as loaded and resets its mode; a shorter kind just
    // refreshes the states of its entries.
    if (kind == friends_full) {
        friendslist.mode = 0;
        friendslist.mode_user.clear();
        friendslist.loaded = 1;
    }
    friendslist.update = 0;
    for (const Tfriend& e : entries) {
        const std::shared_ptr<Tfriend> f = friendslist.addfriend(e.name, e.id);
        if (!f) continue;
        f->online = e.online;
        f->playing = e.playing;
        f->ip = e.ip;
        f->port = e.port;
    }
    return true;
}

bool vorxholepunch() {
    master::holepunch m;
    if (!readin(m)) return false;
    const uint32_t ip = m.ip;
    const int port = m.port;
    // Still returns true, because the message was read whole and is merely not acted upon.
    if (hosting != 1 || cfg::mp_natholepunching != 1 || ip == 0 || port == 0) return true;
    if (cfg::debug != 0) conmsg(vorxgreen + "V.O.R.X.: NAT hole punch to " + TNetwork::StringIP(ip) + ":" + itos(port));
    if (const auto con = Tudp_con::Get(ip, static_cast<uint16_t>(port), 1)) {
        // The outgoing packet makes a NAT router in front of this host accept packets from that
        // address, so the player there can reach the server.
        con->Createpacket(0, 0)->append(wire::write(wire::holepunch{}));
    }
    return true;
}

void vorxrecvlist() {
    master::serverlist head;
    if (!readin(head)) return;
    const int count = head.count;
    conmsg(vorxgreen + "V.O.R.X.: Received serverlist (servers: " + itos(count) + ")");
    // Every entry makes the browser ask its server, so the list is bounded
    // and takes no address that a request must not go to.
    auto& online = serverlist.lists[sl_online];
    std::unordered_set<uint64_t> known;
    master::where at;
    // A list cut short keeps the entries read so far and still counts as received.
    for (int i = 0; i < count && readin(at); ++i) {
        const uint32_t ip = at.ip;
        const int port = at.port;
        if (!svlreachable(ip, port) || online.size() >= svlmaxservers) continue;
        svlappend(ip, port, online, known);
    }
    vorxlistreceived = 1;
    if (serverlistwin) serverlistwin->title = "Servers";
    serverlist.update();
}

void showversion() {
    if (!updatewin || !updatetext) return;
    updatewin->title = langtexts[171]; // 171 "New Version"
    updatetext->clear();
    updatetext->addline(langtexts[808]); // 808 "A newer version of Ferrowind is out!"
    updatetext->addline("");
    // 809 "Your version"
    updatetext->addline(colorprefix(150, 100, 100) + langtexts[809] + ": " + ourversion);
    // 810 "Newest version"
    updatetext->addline(colorprefix(100, 150, 100) + langtexts[810] + ": " + vorxlatestversion);
    updatetext->addline("");
    updatetext->addline(langtexts[811]); // 811 "The update downloads and installs itself,"
    updatetext->addline(langtexts[812]); // 812 "then Ferrowind starts again."
    // An open window is only brought forward and keeps the place the player gave it; a closed one
    // is placed first.
    if (updatewin->visible == 1) {
        updatewin->tofront();
    } else {
        updatewin->x = 105;
        updatewin->y = 115;
        updatewin->open(0, 0);
    }
}

void test_vorxresolver(std::function<uint32_t(const std::string& name)> r) {
    // An empty function restores the real lookup.
    resolver = std::move(r);
}

// ---- Console commands ---------------------------------------------------------

void registervorxcommands() {
    regcmd("vorx_checkip", [](const std::string&) {
        const std::string text = trim(nextparam());
        const auto con = vorxconnection();
        if (!con || text.empty()) return;
        uint32_t ip = 0;
        if (split(text, ".").size() == 4) {
            ip = TNetwork::IntIP(text);
            // All bits set is what the conversion gives for text that is no address, but it is
            // also a genuine value. It is kept only when the text spells out exactly that address.
            if (ip == 0xFFFFFFFFu && text != "255.255.255.255") ip = 0;
        } else {
            ip = lookup(text);
        }
        if (ip == 0) return;
        const udppacketptr p = con->Createpacket(0, 0);
        p->append(wire::write(master::ipusers{ip}));
        masterasked(online::id(mastermsg::ipusers));
    });
    regcmd("vorx_getname", [](const std::string&) {
        const int id = toint(nextparam());
        const auto con = vorxconnection();
        if (!con) return;
        const udppacketptr p = con->Createpacket(0, 0);
        p->append(wire::write(master::username{id}));
        masterasked(online::id(mastermsg::username));
    });
    regcmd("vorx_ping", [](const std::string&) {
        const auto con = vorxconnection();
        if (!con) return;
        const udppacketptr p = con->Createpacket(0, 0);
        // Sends the current clock value, as the regular ping in vorxlogin does with clockms.
        p->append(wire::write(master::ping{sys::millisecs()}));
        masterasked(online::id(mastermsg::ping));
        conmsg(vorxgreen + "V.O.R.X.: Sending ping-message...");
    });
    regcmd("vorx_info", [](const std::string&) {
        conmsg("----- V.O.R.X. Info -----");
        conmsg("Masterserver Connection Data: " + replace(vorxhosts, "|", " | "));
        conmsg("Masterserver Address: " + TNetwork::StringIP(vorxip) + ":" + itos(vorxport));
        conmsg("News Timestamp: " + vorxnewsstamp);
        conmsg(vorxneedupdate == 1 ? "Need Update: Yes, need update to " + vorxlatestversion
                                   : std::string("Need Update: No, version is up to date!"));
        conmsg("Server Entry State: " + itos(serverlisted) + " (refresh in " + itos(serverlistcountdown) + " s)");
        conmsg("User Login State: " + itos(vorxstate) + " (refresh in " + itos(vorxcountdown) + " s)");
        conmsg("User Data: " + vorxloggedinname + ", #" + itos(vorxuserid));
    });
    regcmd("vorx_addserver", [](const std::string&) {
        if (hosting != 1) {
            conmsg(color_red + "ERROR: Can't add server. Start your server first!");
            return;
        }
        conmsg("forced vorx_addserver...");
        // Together with the forced call this makes vorxserver count down to -1 and send
        // immediately instead of waiting for the next refresh.
        serverlistcountdown = 0;
        vorxserver(1);
        if (cfg::sv_lan[1] == 1) conmsg(color_red + "ERROR: Can't add server. LAN mode is activated!");
    });
}

void resetvorx() {
    // The test resolver is cleared as well, so a replaced lookup does not survive a reset.
    clearvalues(vorxhosts, vorxnewsstamp, vorxstate, vorxcountdown, vorxpingcountdown, vorxuserid, vorxloginname,
                vorxloginpw, vorxloggedinname, masterseen, serverlisted, serverlistcountdown, vorxserverlist,
                vorxneedupdate, vorxlatestversion, vorxunread, vorxlistreceived, vorxlistcountdown, resolver);
}
// Constructing this object registers resetvorx for the console stage, so no other call to it is
// needed here.
const resetat registeredvorx(resetstage::console, resetvorx);

} // namespace fw
