// Runs the real program for tests, headless, in a copy of the run folder.
//
//   Program server;
//   server.autoexec({"debuglog 1", "echo ready"});
//   server.setenv("FW_TEST_FRAMES", "500");
//   ASSERT_TRUE(server.start({"-nointro", "-port", itos(freeport())}));
//   ASSERT_TRUE(server.waitfor("ready")) << server.output();
//   Exit e = server.stop();
//
// Each Program owns a folder with the run folder's content in it: the
// settings folder sys/ copied, everything else hard-linked where the file
// system allows, so a copy costs next to nothing. The program replaces the
// files it rewrites by renaming new ones over them, and put() and remove()
// here unlink first, so the shared run folder never changes. The program
// itself starts from the build, in that folder, with the headless
// environment, standard input closed and standard output and standard error
// collected together. Several programs may run at once; each one's output is
// read on a thread of its own so that none can block on a full pipe while a
// test waits for another. A process still running when its object goes is
// killed, and it is killed as well if the test process dies. Start processes
// from the test's own thread: the kill at the test process's death is tied
// to the thread that started them.
#pragma once

#include "support/tempfolder.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace fw::testing {

// A port on 127.0.0.1 that was free for both UDP and TCP a moment ago,
// chosen at random below the range the system numbers sockets from (so no
// socket bound to port 0 takes it before the program binds it). Never a
// fixed number, so tests that run at once do not collide.
int freeport();

// How many times `text` occurs in `in` without overlapping: how often a
// program printed or logged a line.
inline int occurrences(std::string_view in, std::string_view text) {
    int n = 0;
    for (size_t at = in.find(text); at != std::string_view::npos; at = in.find(text, at + text.size())) ++n;
    return n;
}

// How a program ended.
struct Exit {
    int code = -1;       // its exit status, -1 when it did not exit by itself
    int signal = 0;      // the signal that ended it, 0 when it exited
    bool killed = false; // the harness had to end it with SIGKILL
};

// Links everything of the run folder (FW_RUN_DIR) but the program itself and
// its logs into `to`, which must exist.
bool linkrunfolder(const std::string& to);

// A process of the tests' own: started in the background from an argument
// vector (never through a shell) in a given folder, with the headless
// environment, standard input closed, and standard output and standard error
// collected together.
class Process {
  public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // An environment variable of the process, on top of the headless ones;
    // or one it does not get at all, whether inherited or headless.
    void setenv(const std::string& name, const std::string& value);
    void unsetenv(const std::string& name);
    // Starts `exe` with `args` in `folder`. False (the test failed with the
    // reason) when it could not be started or was started already.
    bool start(const std::string& exe, const std::vector<std::string>& args, const std::string& folder);

    bool running();
    pid_t pid() const { return child; }

    // Waits until `text` shows in the output; false when the deadline passes
    // or the process ends first without it.
    bool waitfor(std::string_view text, int timeoutms = 30000);
    // Waits for the process to end by itself; after the deadline it is
    // killed, and the result says so.
    Exit wait(int timeoutms = 60000);
    // Asks the process to end (SIGTERM) and kills it (SIGKILL) when it has
    // not ended after `gracems`.
    Exit stop(int gracems = 5000);

    // Standard output and standard error so far, as one text.
    std::string output();

  protected:
    // Kills the process if it still runs and stops reading its output.
    void end();
    // Waits until `found` holds, looking again whenever output arrives and
    // at least every few milliseconds; false at the deadline or when the
    // process has ended and `found` still does not hold.
    bool waituntil(const std::function<bool()>& found, int timeoutms);

  private:
    void readoutput(int fd);
    // Reaps the process when it has ended (with `block`, waits for that);
    // true once it has.
    bool reap(bool block);
    // Waits until the process has ended or the deadline has passed.
    bool endby(std::chrono::steady_clock::time_point deadline);
    void kill9();
    // Waits (a bounded time) until everything the process wrote has been read.
    void drain();

    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> unset;
    pid_t child = -1;
    int pidfd = -1;           // readable once the process has ended
    int stopfd[2] = {-1, -1}; // a byte here stops the reader
    bool ended = false;
    Exit result;
    std::thread reader;
    std::mutex lock;
    std::condition_variable changed;
    std::string out;      // guarded by lock
    bool outdone = false; // guarded by lock: the pipe reached its end
};

// The game program, in a folder of its own.
//
// It draws every frame as the player's program does, but on Mesa's no-op
// driver, which rasterises nothing: in software, rasterising was most of the
// time the tests' programs spent, and what most tests look at is what the
// program did, printed, logged or wrote. A test that looks at the pictures
// the program draws (a screenshot, a real window) calls drawpictures()
// before it starts the program.
class Program : public Process {
  public:
    Program();
    ~Program();

    // The program rasterises what it draws, as on a player's machine.
    void drawpictures() { unsetenv("GALLIUM_NOOP"); }

    // The program's folder, and a path below it.
    const std::string& folder() const { return dir.path(); }
    std::string at(std::string_view rel) const { return dir.at(rel); }
    // Writes a file of the program's folder, or removes one (a file or a
    // folder with everything in it), before or while it runs.
    std::string put(std::string_view rel, std::string_view bytes) const { return dir.put(rel, bytes); }
    void remove(std::string_view rel) const;
    // Console lines the program runs at start-up, after its settings files
    // (its sys/autoexec.cfg). Logging to the daily log is one of them:
    // "debuglog 1".
    void autoexec(const std::vector<std::string>& lines) const;

    // Starts the program with `args` in its folder.
    bool start(const std::vector<std::string>& args = {});
    // Starts it and waits for it to end (see wait()).
    Exit run(const std::vector<std::string>& args = {}, int timeoutms = 60000);

    // Waits until `text` shows in the program's output or its daily log.
    bool waitfor(std::string_view text, int timeoutms = 30000);

    // The daily log files of sys/logs, oldest name first, as one text.
    std::string log() const;

  private:
    TempDir dir;
};

// The port a test tool printed as "port N listening", once it did; 0 when it
// never did.
int listeningport(Process& p);

} // namespace fw::testing
