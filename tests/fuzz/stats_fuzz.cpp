// A fuzz target for the readers of userstats.dat and stats.dat: any bytes,
// read as either file, must be read without a bad access; every record read
// must be one the program could have made (a user id above 0 and once only,
// no negative count, no line end in a name; an hour of a real date with no
// negative byte count); what the writer makes of them must read back to the
// same bytes; and the page over them must come out with every bar height in
// 0..100. Nothing touches the disk.
//
// The same entry point serves two drivers: libFuzzer (the stats_fuzz program
// of the clang build, which defines FW_FUZZ_ENTRY) and the seeded mutation
// test in stats_fuzz_test.cpp that every build runs.
#include "net/stats.h"
#include "platform/sys.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

namespace {

[[noreturn]] void fail(const std::string& what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("stats_fuzz: %s\n", what.c_str());
    std::fflush(stdout);
    std::abort();
}

void checkusers() {
    std::unordered_set<int> ids;
    for (const auto& u : fw::statsuserlist) {
        if (u->vorx < 1 || !ids.insert(u->vorx).second) fail("user id " + std::to_string(u->vorx));
        if (u->frags < 0 || u->deaths < 0 || u->secs < 0) fail("negative count");
        if (u->name.size() > 255) fail("name size");
        for (char c : u->name)
            if (c == '\r' || c == '\n' || c == '\0') fail("line end in a name");
    }
}

void checkhours() {
    for (const fw::Tstats_general& r : fw::statsgenerallist) {
        if (r.day < 1 || r.day > 31 || r.month < 1 || r.month > 12 || r.hour > 23 || r.year < 1 ||
            r.year > 9999)
            fail("date");
        if (r.up < 0 || r.down < 0) fail("negative count");
    }
}

void checkheights(const std::string& page) {
    // Names reach the page escaped, so no name can hold the quote here.
    const std::string key = "style=\"height:";
    for (size_t at = page.find(key); at != std::string::npos; at = page.find(key, at + 1)) {
        size_t i = at + key.size();
        long v = 0;
        if (i >= page.size() || page[i] < '0' || page[i] > '9') fail("bar height is no number");
        for (; i < page.size() && page[i] >= '0' && page[i] <= '9' && v <= 1000; ++i)
            v = v * 10 + (page[i] - '0');
        if (v > 100) fail("bar height " + std::to_string(v));
    }
}

} // namespace

int statsfuzzinput(const uint8_t* data, size_t size) {
    using namespace fw;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    sys::test_setdatetime("15 Dec 2026", "14:03:59");

    readuserstats(bytes);
    checkusers();
    const std::string users = userstatsbytes();
    readuserstats(users);
    checkusers();
    if (userstatsbytes() != users) fail("the written user records read back differently");

    readgeneralstats(bytes);
    checkhours();
    const std::string hours = generalstatsbytes();
    readgeneralstats(hours);
    if (generalstatsbytes() != hours) fail("the written hour records read back differently");

    checkheights(statspagetext());
    resetstats();
    sys::test_setdatetime("", "");
    return 0;
}

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return statsfuzzinput(data, size);
}
#endif
