// Nodes of the tile path search and of the random spawn list.
#pragma once

namespace fw {

struct Tpf {
    int x = 0, y = 0; // tile
    int c = 0;        // cost, used by the path search
};

} // namespace fw
