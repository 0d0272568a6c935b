/*
 * Runs the program under test as separate processes and turns the state dumps they write into maps
 * of fields that a test can compare. A script goes in through a file and an environment variable,
 * settings through the autoexec lines, and the map through the program's folder, so each has to be
 * in place before the part of the run that uses it. A dump is then asked for by creating a
 * go-ahead file, awaited in the output, read from the program's folder and parsed. Helpers that
 * cannot read a file or get a dump add a non-fatal test failure and return false or an empty
 * result, so callers still have to check.
 */
#include "support/joinsession.h"

#include "app/reset.h"
#include "base/text.h"
#include "gen/maps.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fw::testing {

namespace {

// Splits at whitespace of any length, so the original spacing is lost; parse goes back to the line
// itself for values that may hold blanks.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// How many words of a record line make its key.
size_t keywords(const std::string& kind) {
    if (kind == "entity") return 3;
    if (kind == "player" || kind == "item" || kind == "object" || kind == "hostage" || kind == "lan" ||
        kind == "hudtxt")
        return 2;
    return 1;
}

} // namespace

// Takes the key words off the front of each line and reads the rest as name and value pairs.
// "player 2 health 100 name Big Bob" has a two-word key, so it gives key "player 2" with health
// "100" and name "Big Bob". Blank lines are skipped, and a last word without a value is dropped.
Dump Dump::parse(const std::string& text) {
    Dump d;
    d.text = text;
    for (const std::string& line : splitlines(text)) {
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        // A line shorter than its kind's key, such as "player" alone, is cut to the words it has,
        // which keeps the loop below inside the vector.
        const size_t n = std::min(keywords(w[0]), w.size());
        std::string key = w[0];
        for (size_t i = 1; i < n; ++i) key.append(" ").append(w[i]);
        // A key that comes twice shares one field map, where later values replace earlier ones,
        // but it is listed twice in the keys.
        auto& fields = d.lines[key];
        d.keys.push_back(key);
        for (size_t i = n; i + 1 < w.size(); i += 2) {
            if (w[i] == "name" || w[i] == "text") {
                // A name or a text is the rest of the line, blanks and all.
                std::string mark(1, ' ');
                mark.append(w[i]).append(1, ' ');
                // Searching with a blank on both sides keeps a longer word that merely contains
                // "name" from matching. In the example above the mark is found at 19 and is 6
                // long, so the value begins at index 25, passed as 26 because mid counts from 1.
                const size_t at = line.find(mark);
                fields[w[i]] = at == std::string::npos ? w[i + 1] : mid(line, int(at + mark.size()) + 1);
                // The value has used up the line, so its words must not be read as further pairs.
                break;
            }
            fields[w[i]] = w[i + 1];
        }
    }
    return d;
}

std::string Dump::field(const std::string& key, const std::string& name) const {
    const auto l = lines.find(key);
    if (l == lines.end()) return {};
    const auto f = l->second.find(name);
    return f == l->second.end() ? std::string() : f->second;
}

std::vector<std::string> Dump::keyswith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& k : keys)
        if (k.rfind(prefix, 0) == 0) out.push_back(k);
    return out;
}

std::string differences(const Dump& a, const Dump& b, const std::string& prefix,
                        const std::vector<std::string>& fields) {
    std::string out;
    const auto compare = [&](const std::string& key) {
        // Fields are compared only when both dumps have the key; lines.at below would throw on a
        // missing one.
        if (!b.has(key)) {
            out.append(key).append(": only in the first\n");
            return;
        }
        const auto& fa = a.lines.at(key);
        const auto& fb = b.lines.at(key);
        std::vector<std::string> names = fields;
        // With no fields named, the union of both sides is taken, so a field that only one dump
        // has is reported too.
        if (names.empty()) {
            for (const auto& [name, value] : fa) names.push_back(name);
            for (const auto& [name, value] : fb)
                if (!fa.count(name)) names.push_back(name);
        }
        // A dead player's position is where its view looks, which each
        // program keeps for itself (the host has what the client last
        // reported), so it is compared only while the player lives.
        const bool dead = key.rfind("player ", 0) == 0 && a.field(key, "health") == "0" &&
                          b.field(key, "health") == "0";
        for (const std::string& name : names) {
            // Needs health "0" in both dumps: if only one side has the player dead, the positions
            // are still compared.
            if (dead && (name == "x" || name == "y")) continue;
            // A missing field reads as "", so one that is absent on one side and empty on the
            // other counts as equal. A difference reads like "player 2: health 100 / 75".
            const std::string va = a.field(key, name), vb = b.field(key, name);
            if (va != vb) out.append(key).append(": ").append(name).append(" ").append(va).append(" / ").append(vb).append("\n");
        }
    };
    for (const std::string& key : a.keyswith(prefix)) compare(key);
    for (const std::string& key : b.keyswith(prefix))
        if (!a.has(key)) out.append(key).append(": only in the second\n");
    return out;
}

void scriptfor(Program& p, const std::string& script) {
    p.setenv("FW_TEST_SCRIPT", p.put("testscript.txt", script));
}

std::string dumpsteps(const std::string& tag) {
    return "file go_" + tag + "\ndump " + tag + ".txt\n";
}

void goahead(Program& p, const std::string& tag) {
    p.put("go_" + tag, "go");
}

Dump dumpnow(Program& p, const std::string& tag, int timeoutms) {
    // The script is held at its "file go_" step until this file exists, so the dump shows the
    // state after the go-ahead and not before it.
    goahead(p, tag);
    if (!p.waitfor("testscript: dump " + tag + ".txt", timeoutms)) {
        ADD_FAILURE() << "no dump " << tag << "\n" << p.output();
        return {};
    }
    // The dump is written whole by a rename: once the line shows it is there.
    return dumpfile(p, tag + ".txt");
}

Dump dumpfile(const Program& p, const std::string& name) {
    std::string text;
    if (!files::readfile(p.at(name), text)) ADD_FAILURE() << "no dump " << name;
    return Dump::parse(text);
}

std::vector<std::string> sessionsettings(const std::string& name) {
    return {"debuglog 1", "logstamp 0", "mp_luamap 0", "bot_count 0", "name " + name};
}

bool putserverscript(Program& p, const std::string& name) {
    std::string lua;
    if (!files::readfile(std::string(FW_SOURCE_DIR) + "/tests/data/lua/" + name, lua)) {
        ADD_FAILURE() << "cannot read the server script " << name;
        return false;
    }
    p.put("sys/lua/" + name, lua);
    return true;
}

bool starthost(Program& host, const std::string& map, int port, const std::vector<std::string>& settings,
               const std::vector<std::string>& extraargs) {
    std::vector<std::string> lines = sessionsettings("Host");
    // The test's own lines follow the session's, so they run after those defaults.
    lines.insert(lines.end(), settings.begin(), settings.end());
    host.autoexec(lines);
    std::vector<std::string> args = {"-nointro", "-offline", "-map", map, "-port", itos(port)};
    args.insert(args.end(), extraargs.begin(), extraargs.end());
    if (!host.start(args)) return false;
    return host.waitfor("----- Server started -----", 60000);
}

bool startclient(Program& client, const std::string& name, const std::string& address,
                 const std::vector<std::string>& settings, int timeoutms) {
    std::vector<std::string> lines = sessionsettings(name);
    lines.insert(lines.end(), settings.begin(), settings.end());
    client.autoexec(lines);
    if (!client.start({"-nointro", "-offline", "-join", address})) return false;
    // Without the wait, true means only that the process started, and the caller has to wait for
    // the join or its refusal itself.
    if (timeoutms == 0) return true;
    return client.waitfor("----- Server joined -----", timeoutms);
}

bool putmap(const std::string& name, const std::vector<Program*>& programs) {
    TempDir dir;
    std::string layout;
    if (!files::readfile(std::string(FW_SOURCE_DIR) + "/tests/data/joinmaps/maps/" + name + ".txt", layout)) {
        ADD_FAILURE() << "no layout " << name;
        return false;
    }
    dir.put("content/maps/" + name + ".txt", layout);
    std::string error;
    const bool made = gen::genmaps(dir.at("content"), dir.at("run"), error);
    // Stands before the check of the result so that a failed generator run leaves no state behind
    // in the test process either.
    resetprocess();
    if (!made) {
        ADD_FAILURE() << error;
        return false;
    }
    for (const char* ext : {".map", ".txt"}) {
        // The bytes are read into memory and put into each program's folder because the temporary
        // folder ends with this function.
        std::string bytes;
        if (!files::readfile(dir.at("run/maps/" + name + ext), bytes)) {
            ADD_FAILURE() << "no " << name << ext;
            return false;
        }
        for (Program* p : programs) p->put("maps/" + name + ext, bytes);
    }
    return true;
}

bool puthttpfiles(const std::string& name, Program& host,
                  const std::function<void(const std::string& rel, const std::string& bytes)>& toweb,
                  std::string& map, std::string& tiles) {
    if (!putmap(name, {&host})) return false;
    if (!files::readfile(std::string(FW_RUN_DIR) + "/gfx/tiles/standard.png", tiles)) {
        ADD_FAILURE() << "no shipped tileset";
        return false;
    }
    host.put("gfx/tiles/httptiles.png", tiles);
    if (!files::readfile(host.at("maps/" + name + ".map"), map)) {
        ADD_FAILURE() << "no map " << name;
        return false;
    }
    // Handed over only after every read has succeeded, so a failure above leaves the web folder
    // without either file.
    toweb("files/" + name + ".map", map);
    toweb("files/httptiles.png", tiles);
    return true;
}

std::string programfile(const Program& p, const std::string& rel) {
    std::string bytes;
    files::readfile(p.at(rel), bytes);
    return bytes;
}

int startproxy(Process& proxy, int target, const std::string& faults, const std::string& recording, int seed) {
    std::filesystem::create_directories("recordings");
    const std::string file = (std::filesystem::current_path() / "recordings" / (recording + ".bin")).string();
    if (!proxy.start(FW_UDPPROXY, {"--target", itos(target), "--seed", itos(seed), "--up", faults, "--down", faults,
                                   "--record", file},
                     std::filesystem::current_path().string())) {
        ADD_FAILURE() << "the proxy did not start";
        return 0;
    }
    // The port is looked up only once the proxy has said it is listening.
    if (!proxy.waitfor("listening", 30000)) {
        ADD_FAILURE() << "the proxy does not listen: " << proxy.output();
        return 0;
    }
    return listeningport(proxy);
}

bool waitcount(Program& p, const std::string& text, int count, int timeoutms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutms);
    for (;;) {
        if (occurrences(p.log(), text) >= count) return true;
        // Counts once more after the time-out or the program's end, since lines may have been
        // logged after the first count. A program that has ended stops the wait early, and a
        // time-out of 0 still checks.
        if (std::chrono::steady_clock::now() >= deadline || !p.running()) return occurrences(p.log(), text) >= count;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool sanitizerreport(const std::string& out) {
    // Undefined-behaviour reports are matched by "runtime error:", as their lines need not hold
    // the word "Sanitizer".
    return instr(out, "Sanitizer") != 0 || instr(out, "runtime error:") != 0;
}

} // namespace fw::testing
