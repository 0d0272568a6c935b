// A fuzz target for the bans.lst reader: any bytes must be read without a bad
// access; every ban read must be one that adding allows (a kind, a
// well-formed address, a name, a user id in range, a duration within a day, a
// reason without quotes or control characters); and the permanent bans read,
// written as the file and read again, must come back exactly, kind by kind
// in the same order. Nothing touches the disk: the text the writer would
// save is read back from memory.
//
// The same entry point serves two drivers: libFuzzer (the bans_fuzz program
// of the clang build, which defines FW_FUZZ_ENTRY) and the seeded mutation
// test in bans_fuzz_test.cpp that every build runs.
#include "core/conlog.h"
#include "core/settings.h"
#include "net/ban.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("bans_fuzz: %s\n", what.c_str());
    std::fflush(stdout);
    std::abort();
}

bool digits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

void checkban(const fw::Tban& b) {
    if (b.typ < 0 || b.typ > 2) fail("kind " + std::to_string(b.typ));
    if (b.data.empty() || b.data.size() > 1000) fail("data size");
    if (b.temp == 0 ? b.bantime != 0 : b.temp != 1 || b.bantime < 60 || b.bantime > 86400) fail("duration");
    for (unsigned char c : b.reason)
        if (c == '"' || c < 32 || c == 127) fail("reason holds an unwritable character");
    if (b.reason.size() > 1000) fail("reason size");
    if (b.typ == 0) {
        int parts = 0;
        size_t start = 0;
        while (true) {
            size_t dot = b.data.find('.', start);
            std::string part = b.data.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            if (part != "*" && (!digits(part) || part.size() > 3 || std::stoi(part) > 255)) fail("address " + b.data);
            ++parts;
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        if (parts != 4) fail("address " + b.data);
    } else if (b.typ == 2) {
        if (!digits(b.data) || b.data[0] == '0' || b.data.size() > 10 || std::stoll(b.data) > INT32_MAX)
            fail("user id " + b.data);
    } else if (b.temp == 0) {
        for (unsigned char c : b.data)
            if (c == '"' || c < 32 || c == 127) fail("permanent name holds an unwritable character");
    }
}

// The permanent bans, kind by kind, in list order within a kind: the order
// the file keeps.
std::vector<std::tuple<int, std::string, std::string>> permanent() {
    std::vector<std::tuple<int, std::string, std::string>> out;
    for (int typ = 0; typ < 3; ++typ)
        fw::banlist.each([&](fw::Tban& b) {
            if (b.typ == typ && b.temp == 0) out.emplace_back(b.typ, b.data, b.reason);
        });
    return out;
}

} // namespace

int bansfuzzinput(const uint8_t* data, size_t size) {
    using namespace fw;
    const int log = cfg::debuglog;
    cfg::debuglog = 0; // thousands of refused lines would go to the log file
    resetbans();
    readbans(std::string(reinterpret_cast<const char*>(data), size));
    banlist.each([](Tban& b) { checkban(b); });
    const auto first = permanent();
    const std::string text = banstext();
    resetbans();
    readbans(text);
    banlist.each([](Tban& b) {
        if (b.temp != 0) fail("a temporary ban was written");
    });
    if (permanent() != first) fail("the written bans read back differently");
    resetbans();
    conlines.clear();
    cfg::debuglog = log;
    return 0;
}

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return bansfuzzinput(data, size);
}
#endif
