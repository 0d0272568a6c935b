// Real programs that host a game and join it on 127.0.0.1, driven by the
// scripted-input test seam (FW_TEST_SCRIPT, src/app/testscript.h), and the
// state dumps they write, parsed for comparing host and clients.
//
//   Program host, client;
//   scriptfor(host, "ingame\n" + dumpsteps("joined"));
//   ASSERT_TRUE(starthost(host, "cs_harbor", port));
//   scriptfor(client, "ingame\n" + dumpsteps("joined"));
//   ASSERT_TRUE(startclient(client, "Visitor", "127.0.0.1:" + itos(port)));
//   Dump h = dumpnow(host, "joined"), c = dumpnow(client, "joined");
#pragma once

#include "support/program.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fw::testing {

// A state dump: its lines by key, the key being the first word and, for
// records, their id ("map", "state", "round", "player 2", "item 17",
// "object 3", "hostage 1", "lan 127.0.0.1:36963", "entity 12 30", "hudtxt 1", "hud"), each with its
// named fields (a name or a text is the rest of its line).
struct Dump {
    std::string text;
    std::vector<std::string> keys; // in the dump's order
    std::map<std::string, std::map<std::string, std::string>> lines;

    static Dump parse(const std::string& text);
    bool has(const std::string& key) const { return lines.count(key) != 0; }
    // A field of a line; "" when the line or the field is missing.
    std::string field(const std::string& key, const std::string& name) const;
    // The keys that start with `prefix` ("player ", "item ", ...).
    std::vector<std::string> keyswith(const std::string& prefix) const;
};

// Differences between the lines of `a` and `b` that start with `prefix`,
// comparing the fields named (all of them when `fields` is empty), one line
// of text each: "" when they agree. A player dead in both is compared
// without its position, which is only where its view looks.
std::string differences(const Dump& a, const Dump& b, const std::string& prefix,
                        const std::vector<std::string>& fields = {});

// Gives the program a script for the scripted-input test seam.
void scriptfor(Program& p, const std::string& script);

// Script lines that wait for the test's go-ahead `tag` and then write the
// dump `tag`.txt: the test gives the go-ahead with dumpnow.
std::string dumpsteps(const std::string& tag);
// Gives the go-ahead `tag` and returns the dump once written (an empty dump,
// with the test failed, when it is not written in time).
Dump dumpnow(Program& p, const std::string& tag, int timeoutms = 60000);
// The dump a script's `dump` step wrote into the program's folder as `name`
// (an empty dump, with the test failed, when there is none).
Dump dumpfile(const Program& p, const std::string& name);
// Gives the go-ahead `tag` for a script's "file go_"-tag wait.
void goahead(Program& p, const std::string& tag);

// Settings every program of a session starts with: the daily log without
// time stamps, no map script, no queued bots (a session has the players its
// test starts), and the name.
std::vector<std::string> sessionsettings(const std::string& name);

// Gives the program the server script tests/data/lua/`name` as
// sys/lua/`name` (run it with "-lua", `name`); false with the test failed
// when the file cannot be read.
bool putserverscript(Program& p, const std::string& name);

// Starts a listen server on `port` with `map` and waits until it has
// started. `settings` are console lines run at start-up after the session's.
bool starthost(Program& host, const std::string& map, int port, const std::vector<std::string>& settings = {},
               const std::vector<std::string>& extraargs = {});
// Starts a client that joins `address` and waits until it is in the game
// (timeoutms; 0 starts it without waiting).
bool startclient(Program& client, const std::string& name, const std::string& address,
                 const std::vector<std::string>& settings = {}, int timeoutms = 60000);

// Writes the map of a layout of tests/data/joinmaps/maps (the content
// generator's layout language, written by the program's own map writer)
// into maps/ of each program's folder; false with the test failed when it
// cannot. Runs the generator in the test process and resets the process
// after it.
bool putmap(const std::string& name, const std::vector<Program*>& programs);

// The files of a join over HTTP: puts the map `name` (putmap's) on `host`
// with a copy of the shipped tileset as gfx/tiles/httptiles.png, and hands
// both to `toweb` as files/`name`.map and files/httptiles.png, for the web
// server's folder; `map` and `tiles` get their bytes. False with the test
// failed when a file cannot be made or read.
bool puthttpfiles(const std::string& name, Program& host,
                  const std::function<void(const std::string& rel, const std::string& bytes)>& toweb,
                  std::string& map, std::string& tiles);
// The bytes of the file `rel` in a program's folder ("" when it has none).
std::string programfile(const Program& p, const std::string& rel);

// Starts the fault-injecting proxy (tests/support/tools/udpproxy) in front
// of 127.0.0.1:`target` with the same faults both ways ("loss,duplicates,
// reordered,delay,jitter"), recording what it forwards into recordings/ of
// the build folder as `recording`.bin, where the fuzz targets' seeds are
// taken from. Returns the proxy's port, 0 (the test failed) when it did
// not start.
int startproxy(Process& proxy, int target, const std::string& faults, const std::string& recording, int seed);

// Waits until `text` shows `count` times in the program's log.
bool waitcount(Program& p, const std::string& text, int count, int timeoutms);

// A sanitizer report or a crash in a program's output.
bool sanitizerreport(const std::string& out);

} // namespace fw::testing
