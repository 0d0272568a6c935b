// A small world for the particle tests: a 20 x 15 tile map of dirt floor
// with the lighting engine started for it, a fixed random seed, the camera at
// the map's corner, and helpers that count and run particles.
#pragma once

#include "mapfixture.h"

#include "base/framestate.h"
#include "core/settings.h"
#include "world/lighting/slengine.h"
#include "world/lighting/smartlighting.h"
#include "world/particles.h"

#include <vector>

namespace fw::testing {

class ParticleFixture : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        newmap(19, 14, 0);
        SL_Startup();
        lighttiledetail = 1;
        TSmartLighting::Initialize(20, 15, 8, 4);
        sys::seedrnd(7);
        viewx = viewy = 0;
        frametime = 1;
    }

    static void settile(int x, int y, int mode) { maptile.set(x, y, mode); }

    static std::vector<Tp*> layer(int l) {
        std::vector<Tp*> v;
        for (Tp* p = plists[size_t(l)].first(); p; p = p->next()) v.push_back(p);
        return v;
    }
    // Particles of a type in one layer, or in every layer with -1.
    static int count(int typ, int l = -1) {
        int n = 0;
        for (int i = 0; i < particlelayers; ++i)
            if (l < 0 || l == i)
                for (Tp* p : layer(i)) n += p->typ == typ;
        return n;
    }
    // Passes of the particle's layer until it is gone; -1 when it outlives `most`.
    static int passes(Tp* p, int most = 100000) {
        const int typ = p->typ;
        for (int n = 1; n <= most; ++n) {
            const int l = p->layer();
            Tp::draw(l, 0);
            if (p->layer() < 0 || p->typ != typ) return n;
        }
        return -1;
    }
    static bool listed(const Tp* p) { return p->layer() >= 0; }
};

} // namespace fw::testing
