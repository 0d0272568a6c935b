#include "platform/resets.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace fw {

namespace {

// Made on first use: registrations run from other files' static
// initialisers, which may come before this file's.
std::vector<resetentry>& registry() {
    static std::vector<resetentry> entries;
    return entries;
}

} // namespace

resetat::resetat(resetstage stage, resetfn fn, const char* file, unsigned line) {
    registry().push_back({stage, fn, file, line});
}

std::vector<resetentry> resetorder(std::vector<resetentry> entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const resetentry& a, const resetentry& b) {
        return std::tie(a.stage, a.file, a.line) < std::tie(b.stage, b.file, b.line);
    });
    std::set<resetfn> seen;
    std::erase_if(entries, [&seen](const resetentry& e) { return !seen.insert(e.fn).second; });
    return entries;
}

std::vector<resetentry> registeredresets() {
    return resetorder(registry());
}

void runresets() {
    for (const resetentry& e : registeredresets()) e.fn();
}

} // namespace fw
