#include "base/standins.h"

#include "base/reset.h"

namespace fw {

std::deque<std::string> standincalls;

void resetstandincalls() {
    clearvalues(standincalls);
}

} // namespace fw
