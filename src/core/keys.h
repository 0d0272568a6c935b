// The key name table.
#pragma once

namespace fw {

// Fills `keynames` at start-up.
void initkeynames();

} // namespace fw
