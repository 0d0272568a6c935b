#include "hud/banpanel.h"

#include "base/standins.h"

namespace fw {

// Stand-in: when the ban panel's window is visible, rebuilds its entries
// from banlist (addresses, names and network ids, temporary ones marked)
// (src/hud/banpanel.cpp).
void refreshbanlist() {
    notestandin("refreshbanlist");
}

} // namespace fw
