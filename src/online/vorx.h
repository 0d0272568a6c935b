// The client of the online network.
#pragma once

namespace fw {

// Starts the online-network client at start-up; with `offline` set it contacts nothing.
void vorxstart();

} // namespace fw
