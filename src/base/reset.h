// Putting a file's globals back to their start values.
//
// Every file that defines globals also defines a reset for them, so that the
// whole process state can be put back between tests (app/reset.h). The start
// value of a global is written once: a global that starts zero, empty or null
// has no initialiser at all and its reset names it in `clearvalues`, which
// gives it its type's empty value; a global with any other start value is
// defined from a named constant that its reset assigns again. The file
// registers its reset beside it (platform/resets.h, included here).
#pragma once

#include "platform/resets.h"

#include <type_traits>

namespace fw {

// Puts one value back to what a definition without an initialiser gives it:
// zero, empty or null; arrays element by element. A record list, which can
// be neither copied nor assigned, frees its records instead.
template <class T> void clearvalue(T& v) {
    if constexpr (std::is_array_v<T>) {
        for (auto& e : v) clearvalue(e);
    } else if constexpr (!std::is_copy_assignable_v<T> && requires { v.freeall(); }) {
        // Not a timer: its freeall is the static one that unregisters every
        // timer, and a timer is a value, set back like any other.
        v.freeall();
    } else {
        v = T{};
    }
}

// clearvalue for each argument.
template <class... T> void clearvalues(T&... v) {
    (clearvalue(v), ...);
}

} // namespace fw
