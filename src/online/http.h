// The HTTP downloader of a join: files that a server has offered at web
// addresses, fetched one after the other while the join dialog shows its
// download page, one step a frame.
//
// A step never waits: it starts host names' look-ups (each on a thread of
// its own, sock::Lookup) or a connection, sends the request, reads what has
// arrived of the answer's head, or takes at most `httpblock` bytes of the
// body. Each host name is looked up once a join, up to `httplookups` names
// side by side, and its answer holds for all of its jobs: the jobs take
// their turns in the order queued as their names' look-ups end, the jobs of
// a name without an address end at once ("HTTP Timeout"), and a name still
// asked about holds no other name's jobs. What a server lists cannot hold
// the join for ever, yet a download that moves goes on however long it
// takes: a look-up has the resolver's whole course (`sock::lookuptime`),
// a connection and its head `httpheadtimeout`, a body may fall silent for
// `httpstalltimeout` and must keep `httpfloorrate` over every
// `httpfloorwindow`, and once the join's
// downloads have gone `httpidletime` without a file coming whole or a body
// keeping that pace, the jobs left end. A file is written only where the
// join's folder rules allow it, first into a temporary file beside it that
// is renamed when every announced byte has come; a download that fails
// leaves nothing behind. When the last job is done, the server hears that
// this client's downloads are over (join step 51), whatever became of them:
// the server decides what missing files mean.
#pragma once

#include "net/join.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

// The body bytes one step takes at most.
constexpr int httpblock = 4096;
// Host names looked up at once. A name that never answers holds its place
// for the resolver's whole course; the others go on meanwhile.
constexpr int httplookups = 8;
// Connection attempts for one job before it is given up ("HTTP Timeout").
constexpr int httpmaxfailures = 10;
// Milliseconds a connection may take to be made and to send its head, and
// the longest silence in the middle of a body.
constexpr int httpheadtimeout = 5000;
constexpr int httpstalltimeout = 15000;
// The slowest pace a body may keep: over every `httpfloorwindow` ms it
// brings `httpfloorrate` bytes a second, or all it still owed at the
// window's start. A kilobyte a second is less than the game itself needs
// of a link, so a slower server is no honest one worth waiting for; and a
// server that trickles a byte now and then to dodge the silence limit ends
// at the window's end. So a file may take as long as its length at that
// pace: the bound scales with what was announced, however large.
// The server bounds how long a claim of these downloads holds a join by
// the same figures (net/join.h), so they are written once, there.
constexpr int httpfloorrate = static_cast<int>(joinwebfloor);
constexpr int httpfloorwindow = 30000;
// Milliseconds the join's downloads may go without progress (a file come
// whole, or a body's window kept at the floor pace) before the jobs left
// are dropped with one line and the server hears that the downloads are
// over: addresses that never answer, answer only "not found" or trickle
// end there, whatever their number. Two minutes give a job its look-up (at
// most `sock::lookupmost`), its connection and a first window of body.
constexpr int httpidletime = static_cast<int>(joinwebidle) * 1000;

// One download job: the address as the server announced it (or as a
// redirect changed it) and the local path it is saved to.
struct Thttp {
    std::string file_url;
    std::string file_dest;
    int redirects = 0; // redirects followed for this job
    std::string host;  // the address's host name in lower case, empty when it is none

    // Queues a job unless one with the same address and destination is
    // queued already.
    static void addjob(const std::string& url, const std::string& dest);
    // Closes the connection, drops a half-written file and every job, and
    // zeroes the progress.
    static void reset();
    // One step of the downloads: the look-ups' answers, then a step of
    // the current job (the first), or the next job's start; `limit` is the
    // largest file accepted.
    static void get(int64_t limit);
    // 1 while jobs are queued.
    static int pending();
};

// The queued jobs, the current one first.
extern std::vector<Thttp> httpjobs;

// What the join dialog shows of the download.
struct Thttpprogress {
    int jobstotal = 0;       // jobs queued since the last reset
    std::string dest;        // the current job's destination
    int64_t length = 0;      // the announced length of its body
    int64_t received = 0;    // body bytes received of it
};
extern Thttpprogress httpprogress;

} // namespace fw
