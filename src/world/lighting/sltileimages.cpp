// The tiles' daylight shadow images, kept until they are drawn.
//
// The wrappers write a tile's image whenever the engine lists the tile
// (after a load every floor tile), but only the tiles on screen are ever
// drawn: a 100 x 100 map at the finest detail would keep 40 MB of pixels
// that are mostly never looked at. So a write only records that the image
// is due, with the daylight settings in force; the grey levels are computed
// when the image is asked for.
//
// The invariant: a due image computed now gives the very levels it would
// have had at its write. Its inputs are the types and shadow sub-cells of
// the tile and its eight neighbours and the daylight settings. The engine
// announces every change of a tile's type or shadow sub-cells before it
// makes it (inputschange), and the due images around that tile are then
// computed and kept as they are; the settings each write saw are kept in a
// short history. An image that was never written stays blank, as a new
// image is.
#include "world/lighting/slengine.h"
#include "world/lighting/slinternal.h"

#include "base/reset.h"

#include <algorithm>

namespace fw::sl {

namespace {

enum class State : uint8_t { blank, due, kept };

// Beyond this many different settings, the due images are computed and the
// history starts again.
constexpr size_t maxhistory = 256;

struct Store {
    int w = 0, h = 0, m = 0;
    std::vector<State> state;
    std::vector<uint16_t> params;  // due images: their entry in history
    std::vector<uint32_t> version; // changes with every write
    std::vector<std::vector<uint8_t>> kept;
    std::vector<TileImageParams> history;
    size_t due = 0;
    uint32_t writes = 0;
    std::vector<uint8_t> scratch;
};

Store store;

TileImageParams currentparams() {
    TileImageParams p;
    p.transparency = daylightTransparency;
    std::copy(std::begin(tables.tileShade), std::end(tables.tileShade), std::begin(p.shade));
    return p;
}

size_t index(int x, int y) {
    return size_t(x) * size_t(store.h) + size_t(y);
}

bool instore(int x, int y) {
    return x >= 0 && y >= 0 && x < store.w && y < store.h;
}

// A due image becomes a kept one, computed from the inputs it was written with.
void keep(size_t i) {
    if (store.state[i] != State::due) return;
    const int x = int(i / size_t(store.h)), y = int(i % size_t(store.h));
    std::vector<uint8_t>& out = store.kept[i];
    out.resize(size_t(store.m) * size_t(store.m));
    tileimagelevels(x, y, store.history[store.params[i]], out.data());
    store.state[i] = State::kept;
    --store.due;
}

void keepall() {
    for (size_t i = 0; i < store.state.size() && store.due > 0; ++i) keep(i);
}

} // namespace

void discardtileimages() {
    store.w = mapW;
    store.h = mapH;
    store.m = shadowDiv > 0 ? 32 / shadowDiv : 32;
    const size_t n = size_t(store.w) * size_t(store.h);
    store.state.assign(n, State::blank);
    store.params.assign(n, 0);
    store.version.assign(n, 0);
    // Kept levels of the last map are let go; the vectors themselves stay.
    store.kept.resize(n);
    for (auto& k : store.kept) std::vector<uint8_t>().swap(k);
    store.history.assign(1, currentparams());
    store.due = 0;
}

void writetileimage(int x, int y) {
    if (!instore(x, y) || !intilegrid(x, y) || !hasshadow()) return;
    const size_t i = index(x, y);
    if (store.state[i] == State::kept) std::vector<uint8_t>().swap(store.kept[i]);
    if (store.state[i] != State::due) ++store.due;
    store.state[i] = State::due;
    store.params[i] = uint16_t(store.history.size() - 1);
    store.version[i] = ++store.writes;
}

bool tileimagesdue() {
    return store.due > 0;
}

void tileinputschange(int tx, int ty) {
    if (store.due == 0) return;
    for (int x = tx - 1; x <= tx + 1; ++x)
        for (int y = ty - 1; y <= ty + 1; ++y)
            if (instore(x, y)) keep(index(x, y));
}

void tileparamschange() {
    if (store.history.empty()) return;
    const TileImageParams p = currentparams();
    if (p == store.history.back()) return;
    if (store.history.size() >= maxhistory) {
        keepall();
        store.history.clear();
    }
    store.history.push_back(p);
}

const uint8_t* tileimagepixels(int x, int y) {
    if (!instore(x, y)) return nullptr;
    const size_t i = index(x, y);
    switch (store.state[i]) {
    case State::blank:
        return nullptr;
    case State::kept:
        return store.kept[i].data();
    case State::due:
        break;
    }
    store.scratch.resize(size_t(store.m) * size_t(store.m));
    tileimagelevels(x, y, store.history[store.params[i]], store.scratch.data());
    return store.scratch.data();
}

uint32_t tileimageversion(int x, int y) {
    return instore(x, y) ? store.version[index(x, y)] : 0;
}

int tileimageside() {
    return store.m;
}

size_t tileimagememory() {
    size_t bytes = store.state.capacity() + store.params.capacity() * sizeof(uint16_t) +
                   store.version.capacity() * sizeof(uint32_t) +
                   store.kept.capacity() * sizeof(std::vector<uint8_t>) +
                   store.history.capacity() * sizeof(TileImageParams) + store.scratch.capacity();
    for (const auto& k : store.kept) bytes += k.capacity();
    return bytes;
}

void resettileimages() {
    clearvalue(store);
}

// The store goes back with the engine that draws from it: the engine's
// reset, which the lighting benchmark also calls, clears it.
const resetat registeredtileimages(resetstage::engines, resetengine);

} // namespace fw::sl
