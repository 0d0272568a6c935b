// Shared set-up for the lighting tests: a fresh engine for a small map and
// snapshots of every table, to show that taking objects out restores them.
#pragma once

#include "app/reset.h"
#include "world/lighting/slengine.h"
#include "world/lighting/slinternal.h"

#include <cstdint>
#include <vector>

namespace fw::lighttest {

// The engine as start-up leaves it, with walls of height 25 and obstacles 15.
inline void freshsettings() {
    resetprocess();
    SL_Startup();
    SL_SetTileHeight(1, 25);
    SL_SetTileHeight(2, 15);
}

// A fresh engine for a map of w x h tiles.
inline void freshengine(int w, int h, int ldiv, int sdiv) {
    freshsettings();
    SL_InitBuffer(w, h, ldiv, sdiv);
    for (auto& col : sl::tables.tileLight)
        for (auto& v : col) v = 0;
}

struct Snapshot {
    std::vector<int32_t> light, shadow, lit, tlight;
    bool operator==(const Snapshot&) const = default;
};

inline Snapshot snapshot() {
    Snapshot s;
    for (int x = 0; x < sl::lightW; ++x)
        for (int y = 0; y < sl::lightH; ++y)
            for (int ch = 0; ch < 3; ++ch) s.light.push_back(sl::lightbuffer(x, y, ch));
    for (int x = 0; x < sl::shadowW; ++x)
        for (int y = 0; y < sl::shadowH; ++y) s.shadow.push_back(sl::shadowgrid(x, y));
    for (int x = 0; x < sl::maxTiles; ++x)
        for (int y = 0; y < sl::maxTiles; ++y) {
            s.lit.push_back(sl::tables.tileLit[x][y]);
            s.tlight.push_back(sl::tables.tileLight[x][y]);
        }
    return s;
}

inline bool allzero(const std::vector<int32_t>& v) {
    for (int32_t x : v)
        if (x != 0) return false;
    return true;
}

// Every table that objects add to holds nothing.
inline bool tableszero() {
    Snapshot s = snapshot();
    return allzero(s.light) && allzero(s.shadow) && allzero(s.lit) && allzero(s.tlight);
}

} // namespace fw::lighttest
