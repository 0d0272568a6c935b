// The client of the online network.
#pragma once

namespace fw {

// Starts the online-network client at start-up; with `offline` set it contacts nothing.
void vorxstart();

// The account id of the online-network login, 0 none.
extern int vorxuserid;

} // namespace fw
