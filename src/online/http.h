// The HTTP downloader of a join: files that a server has offered at web
// addresses, fetched one after the other while the join dialog shows its
// download page, one step a frame.
//
// A step never waits: it starts a host name's look-up (on a thread of its
// own, sock::Lookup) or a connection, sends the request, reads what has
// arrived of the answer's head, or takes at most `httpblock` bytes of the
// body. What a server lists cannot hold the join for long: a look-up has
// `httplookuptimeout`, and all of a join's downloads together, redirects
// and retries included, have `httpjointime`. A file is written only where the join's folder rules allow it,
// first into a temporary file beside it that is renamed when every
// announced byte has come; a download that fails leaves nothing behind.
// When the last job is done, the server hears that this client's downloads
// are over (join step 51), whatever became of them: the server decides what
// missing files mean.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

// The body bytes one step takes at most.
constexpr int httpblock = 4096;
// Connection attempts for one job before it is given up ("HTTP Timeout").
constexpr int httpmaxfailures = 10;
// Milliseconds a connection may take to be made and to send its head, and
// the longest silence in the middle of a body.
constexpr int httpheadtimeout = 5000;
constexpr int httpstalltimeout = 15000;
// Milliseconds a host name's look-up may take. A resolver that has not
// answered by then would not answer a second asking sooner, so the job
// ends ("HTTP Timeout") rather than asking again.
constexpr int httplookuptimeout = 5000;
// Milliseconds all the downloads of one join may take from their first
// step: three minutes carry tens of megabytes at a block a frame, while a
// server that lists endless slow or unanswered addresses holds the join no
// longer. Past it the jobs left are dropped with one line and the server
// hears that the downloads are over.
constexpr int httpjointime = 180000;

// One download job: the address as the server announced it and the local
// path it is saved to.
struct Thttp {
    std::string file_url;
    std::string file_dest;

    // Queues a job unless one with the same address and destination is
    // queued already.
    static void addjob(const std::string& url, const std::string& dest);
    // Closes the connection, drops a half-written file and every job, and
    // zeroes the progress.
    static void reset();
    // One step of the first job; `limit` is the largest file accepted.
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
