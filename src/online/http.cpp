#include "online/http.h"

#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "gui/menuhelpers.h"
#include "net/joinstate.h"
#include "net/transfer.h"
#include "online/httphead.h"
#include "platform/files.h"
#include "platform/sock.h"

#include <algorithm>
#include <map>

namespace fw {

std::vector<Thttp> httpjobs;
Thttpprogress httpprogress;

namespace {

// Where the first job stands: no connection, connecting, reading the
// answer's head, reading the body.
enum class Stage { idle, connecting, head, body };

struct Download {
    Stage stage = Stage::idle;
    sock::Tcp tcp;
    Httpaddress to;
    std::string out;      // request bytes the socket has not taken yet
    std::string in;       // the head as far as it has come
    std::string path;     // the destination, checked
    std::string temp;     // the file the body goes to until it is complete
    int32_t since = 0;    // the clock at the connection's start or the last byte
    int failures = 0;     // connection attempts that failed for this job
    int32_t window = 0;   // the clock at the start of the body's current window
    int64_t windowfrom = 0; // the body bytes received by then
};
Download dl;

// A host name of the join's addresses and its look-up: each name is looked
// up once a join, and what came of it (an address, or none) holds for
// every job of the name. Names are looked up side by side, up to
// `httplookups` at once, in the order their jobs were queued.
struct Hostname {
    enum class State { asking, found, failed };
    State state = State::asking;
    sock::Lookup lookup;
    int32_t since = 0; // the clock at the look-up's start
    uint32_t ip = 0;
};
// By name in lower case (`Thttp::host`): names are the same in any case.
std::map<std::string, Hostname> hostnames;

// The clock at the join's last progress (its first step, a file come
// whole, a body's window kept at the floor pace); `downloadsrunning` once
// the join's downloads took their first step.
bool downloadsrunning;
int32_t lastprogress;

// Closes the connection and drops the unfinished file of the first job.
void dropdownload() {
    dl.tcp.close();
    if (!dl.temp.empty()) files::deletefile(dl.temp);
    dl = Download{};
}

// Ends the job at `at` (the first, the current one, unless given),
// whatever became of it, and when it was the last one tells the server
// that this client's downloads are over.
void finish(size_t at = 0) {
    if (at == 0) dropdownload();
    httpprogress.dest.clear();
    httpprogress.length = 0;
    httpprogress.received = 0;
    if (at >= httpjobs.size()) return;
    httpjobs.erase(httpjobs.begin() + static_cast<std::ptrdiff_t>(at));
    if (httpjobs.empty()) senddownloadsdone(joinstate.joinid);
}

// A connection attempt that failed: the next step tries again, until there
// were too many.
void failed() {
    dl.tcp.close();
    dl.stage = Stage::idle;
    dl.out.clear();
    dl.in.clear();
    if (++dl.failures <= httpmaxfailures) return;
    conmsg("HTTP Timeout");
    finish();
}

// A job's address, split; false when it is none.
bool urladdress(const std::string& url, Httpaddress& to) {
    std::string address = url;
    if (address.rfind("http://", 0) == 0) address.erase(0, 7);
    address = replace(address, " ", "%20");
    return splitaddress(address, to);
}

// The host name of an address in lower case, empty when it is none.
std::string hostof(const std::string& url) {
    Httpaddress to;
    return urladdress(url, to) ? lower(to.hostname) : std::string();
}

// The entry of a job's host name, null when it has none (yet).
Hostname* hostentry(const Thttp& job) {
    if (job.host.empty()) return nullptr;
    const auto it = hostnames.find(job.host);
    return it == hostnames.end() ? nullptr : &it->second;
}

// The look-ups under way take their answers, or end when the resolver's
// whole course is over (by then it has given up); then the names of the
// queued jobs that have none yet start theirs, in the jobs' order, while
// there is room. Dotted text and reserved names are answered at once.
void lookupstep() {
    int asking = 0;
    for (auto& [name, h] : hostnames) {
        if (h.state != Hostname::State::asking) continue;
        uint32_t ip = 0;
        if (h.lookup.answered(ip)) {
            h.lookup.cancel();
            h.ip = ip;
            h.state = ip != 0 ? Hostname::State::found : Hostname::State::failed;
        } else if (clocksub(clockms, h.since) > h.lookup.patience()) {
            h.lookup.cancel();
            h.state = Hostname::State::failed;
        } else {
            ++asking;
        }
    }
    for (const Thttp& job : httpjobs) {
        // Dotted text takes no place: it needs no resolver.
        uint32_t dotted = 0;
        if (job.host.empty() || hostentry(job)) continue;
        if (asking >= httplookups && !sock::parseip(job.host, dotted)) continue;
        Hostname& h = hostnames[job.host];
        h.since = clockms;
        h.lookup.start(job.host);
        uint32_t ip = 0;
        if (h.lookup.answered(ip)) {
            h.ip = ip;
            h.state = ip != 0 ? Hostname::State::found : Hostname::State::failed;
        } else {
            ++asking;
        }
    }
}

// Whether a job can take its turn: its name's look-up has ended (or its
// address is none, which its attempts find out).
bool jobready(const Thttp& job) {
    if (job.host.empty()) return true;
    const Hostname* h = hostentry(job);
    return h && h->state != Hostname::State::asking;
}

// The first job's connection starts, to the address its name's look-up
// found.
void start(const Thttp& job) {
    httpprogress.dest = job.file_dest;
    httpprogress.length = 0;
    httpprogress.received = 0;
    if (!urladdress(job.file_url, dl.to)) return failed();
    const Hostname* h = hostentry(job);
    if (!h || h->state != Hostname::State::found || !dl.tcp.connect(h->ip, dl.to.port)) return failed();
    dl.stage = Stage::connecting;
    dl.since = clockms;
}

// The next job takes its turn: the first queued one whose name's look-up
// has ended, so that a name still asked about holds none of the others.
// The jobs of a name that has no address end at once, each with its line.
void nextjob() {
    for (size_t i = 0; i < httpjobs.size();) {
        const Hostname* h = hostentry(httpjobs[i]);
        if (!h || h->state != Hostname::State::failed) {
            ++i;
            continue;
        }
        conmsg("HTTP Timeout");
        finish(i);
    }
    for (size_t i = 0; i < httpjobs.size(); ++i) {
        if (!jobready(httpjobs[i])) continue;
        // The job becomes the first, the others keep their order.
        std::rotate(httpjobs.begin(), httpjobs.begin() + static_cast<std::ptrdiff_t>(i),
                    httpjobs.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return start(httpjobs.front());
    }
    // Every job waits for its name: the page shows the first.
    if (!httpjobs.empty()) httpprogress.dest = httpjobs.front().file_dest;
}

void connecting(const Thttp& job) {
    switch (dl.tcp.state()) {
    case sock::Tcp::State::connecting:
        if (clocksub(clockms, dl.since) > httpheadtimeout) failed();
        return;
    case sock::Tcp::State::connected:
        conmsg("HTTP download '" + job.file_url + "' to '" + job.file_dest + "'");
        dl.out = httprequest(dl.to, "FWND");
        dl.stage = Stage::head;
        dl.since = clockms;
        return;
    default:
        failed();
    }
}

// Writes body bytes that have come, at most up to the announced length.
bool writebody(std::string_view bytes) {
    const int64_t room = httpprogress.length - httpprogress.received;
    if (static_cast<int64_t>(bytes.size()) > room) bytes = bytes.substr(0, static_cast<size_t>(room));
    if (bytes.empty()) return true;
    if (!files::appendfile(dl.temp, bytes)) return false;
    httpprogress.received += static_cast<int64_t>(bytes.size());
    return true;
}

// Every announced byte has come: the file takes its name.
void complete() {
    lastprogress = clockms;
    dl.tcp.close();
    if (receivedscriptfits(dl.path)) {
        // The map's script is the join's to write: at once when the map
        // came, else once it does.
        std::string bytes;
        const int64_t most = std::min<int64_t>(httpprogress.length, maxtransfersize);
        const bool read = files::readfile(dl.temp, bytes, static_cast<size_t>(most));
        files::deletefile(dl.temp);
        dl.temp.clear();
        if (!read || !keepreceivedscript(dl.path, std::move(bytes))) {
            conmsg("Failed to write '" + httpprogress.dest + "'");
            return finish();
        }
        conmsg("File loaded (" + itos(httpprogress.length) + " b)");
        return finish();
    }
    const bool wasnew = files::filetype(dl.path) == files::nofile;
    if (!files::renamefile(dl.temp, dl.path)) {
        conmsg("Failed to write '" + httpprogress.dest + "'");
        return finish();
    }
    dl.temp.clear();
    conmsg("File loaded (" + itos(httpprogress.length) + " b)");
    adddownload(dl.path);
    receivedsaved(dl.path, wasnew);
    finish();
}

// A "200": the destination is checked again by the join's folder rules
// (the job may have come from anywhere), its folders are made, and the body
// starts with what came behind the head.
void startbody(const Thttp& job, const Httphead& head, std::string_view rest) {
    const auto cannot = [&] {
        conmsg("Failed to write '" + job.file_dest + "'");
        finish();
    };
    if (!receivedpath(job.file_dest, 1, dl.path) || files::haslink(dl.path)) return cannot();
    for (size_t slash = dl.path.find('/'); slash != std::string::npos; slash = dl.path.find('/', slash + 1))
        if (!files::createfolder(dl.path.substr(0, slash))) return cannot();
    dl.temp = dl.path + ".part";
    files::deletefile(dl.temp);
    if (!files::appendfile(dl.temp, {})) {
        dl.temp.clear();
        return cannot();
    }
    httpprogress.length = head.length;
    httpprogress.received = 0;
    dl.stage = Stage::body;
    dl.since = clockms;
    dl.window = clockms;
    dl.windowfrom = 0;
    if (!writebody(rest)) return cannot();
    if (httpprogress.received >= httpprogress.length) complete();
}

// What the head's status asks for.
void answer(Thttp& job, const Httphead& head, std::string_view rest, int64_t limit) {
    if (head.badlength) {
        conmsg("Unexpected reply (" + head.code + "): bad content length");
        return finish();
    }
    const std::string code = head.length > limit ? std::string("sizelimit") : head.code;
    if (code == "200") return startbody(job, head, rest);
    if (code == "404") {
        conmsg("File not found (404)");
        return finish();
    }
    if (code == "301" || code == "302" || code == "303" || code == "307") {
        const std::string next = redirectaddress(head.location, dl.to);
        if (next.empty()) {
            conmsg("Unexpected reply (" + code + ")");
            return finish();
        }
        if (++job.redirects > maxredirects) {
            conmsg("HTTP redirects stopped after " + itos(maxredirects) + " for '" + job.file_dest + "'");
            return finish();
        }
        // The address changes, never the destination; a new name waits
        // for its look-up like any other.
        job.file_url = next;
        job.host = hostof(next);
        dropdownload();
        return;
    }
    if (code == "sizelimit") {
        conmsg("File is too large and will not be downloaded");
        return finish();
    }
    conmsg("Unexpected reply (" + code + ")");
    finish();
}

void headstep(Thttp& job, int64_t limit) {
    if (!dl.out.empty()) {
        const int sent = dl.tcp.send(dl.out);
        if (sent > 0) dl.out.erase(0, static_cast<size_t>(sent));
    }
    // The head has httpheadtimeout from the connection's start in all: a
    // server that drips it byte by byte gains nothing.
    const int got = dl.tcp.recv(dl.in, httpblock);
    size_t end = headend(dl.in);
    if (end == std::string::npos) {
        if (dl.in.size() >= maxheadbytes) {
            conmsg("Unexpected reply (head over " + itos(static_cast<int64_t>(maxheadbytes)) + " bytes)");
            return finish();
        }
        if (got >= 0) {
            if (clocksub(clockms, dl.since) > httpheadtimeout) {
                conmsg("HTTP Timeout");
                finish();
            }
            return;
        }
        // The server closed: its head ends there.
        end = dl.in.size();
    }
    const std::string in = std::move(dl.in);
    dl.in.clear();
    answer(job, readhead(std::string_view(in).substr(0, end)), std::string_view(in).substr(end), limit);
}

void bodystep() {
    std::string block;
    const int64_t want = std::min<int64_t>(httpblock, httpprogress.length - httpprogress.received);
    const int got = dl.tcp.recv(block, static_cast<size_t>(want));
    if (got > 0) {
        dl.since = clockms;
        if (!writebody(block)) {
            conmsg("Failed to write '" + httpprogress.dest + "'");
            return finish();
        }
    }
    if (httpprogress.received >= httpprogress.length) return complete();
    if (got < 0) {
        conmsg("HTTP connection lost");
        return finish();
    }
    if (clocksub(clockms, dl.since) > httpstalltimeout) {
        conmsg("HTTP Timeout");
        return finish();
    }
    // A window is over: the body kept the floor pace (or brought all it
    // still owed), which is progress of the join, or it ends.
    if (clocksub(clockms, dl.window) < httpfloorwindow) return;
    const int64_t owed = httpprogress.length - dl.windowfrom;
    const int64_t pace = static_cast<int64_t>(httpfloorrate) * httpfloorwindow / 1000;
    const int64_t kept = httpprogress.received - dl.windowfrom;
    if (kept < std::min(pace, owed)) {
        conmsg("HTTP download too slow (" + itos(kept) + " b in " + itos(httpfloorwindow / 1000) + " s)");
        return finish();
    }
    dl.window = clockms;
    dl.windowfrom = httpprogress.received;
    lastprogress = clockms;
}

// The join's downloads made no progress for `httpidletime`: the jobs left
// are dropped, and the server hears that the downloads are over.
void stopall() {
    const size_t left = httpjobs.size();
    conmsg("HTTP downloads stopped after " + itos(httpidletime / 1000) + " s without progress (" +
           itos(static_cast<int64_t>(left)) + (left == 1 ? " file" : " files") + " not loaded)");
    httpjobs.erase(httpjobs.begin() + 1, httpjobs.end());
    finish();
}

} // namespace

void Thttp::addjob(const std::string& url, const std::string& dest) {
    for (const Thttp& j : httpjobs)
        if (j.file_url == url && j.file_dest == dest) return;
    httpjobs.push_back({url, dest, 0, hostof(url)});
    ++httpprogress.jobstotal;
}

int Thttp::pending() {
    return httpjobs.empty() ? 0 : 1;
}

void Thttp::reset() {
    dropdownload();
    clearvalues(httpjobs, httpprogress, downloadsrunning, lastprogress, hostnames);
}
const resetat registeredhttp(resetstage::console, Thttp::reset);

void Thttp::get(int64_t limit) {
    if (httpjobs.empty()) return;
    if (!downloadsrunning) {
        downloadsrunning = true;
        lastprogress = clockms;
    } else if (clocksub(clockms, lastprogress) > httpidletime) {
        return stopall();
    }
    lookupstep();
    if (dl.stage == Stage::idle) return nextjob();
    Thttp& job = httpjobs.front();
    switch (dl.stage) {
    case Stage::idle:
        return;
    case Stage::connecting:
        return connecting(job);
    case Stage::head:
        return headstep(job, limit);
    case Stage::body:
        return bodystep();
    }
}

} // namespace fw
