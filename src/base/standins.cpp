#include "base/standins.h"

#include "base/reset.h"

namespace fw {

std::deque<std::string> standincalls;
std::function<void(const std::string& line)> test_standinwatch;

void resetstandincalls() {
    clearvalues(standincalls, test_standinwatch);
}
const resetat registeredstandincalls(resetstage::process, resetstandincalls);

} // namespace fw
