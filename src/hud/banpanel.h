// The server's ban panel: a list of the bans with buttons that lift the
// selected one or all of them.
#pragma once

namespace fw {

// Rebuilds the panel's list from the ban list while its window is visible;
// the ban list calls it after every change.
void refreshbanlist();

} // namespace fw
