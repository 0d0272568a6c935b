#include "core/app.h"

#include <cstdio>

namespace fw {

int appentry(int /*argc*/, char** /*argv*/) {
    static bool entered = false;
    if (entered) return 0;
    entered = true;
    std::puts("Ferrowind b 0.1.2.0");
    return 0;
}

} // namespace fw
