// A fuzz target for the tweens a client takes from the server (message 54):
// any bodies, one after another, over three images, a building and HUD
// texts with and without colour prefixes, with frames of tween updates in
// between, must never make a bad access, undefined arithmetic or a value
// that is not a number, and every tween that runs must send a body that
// reads back.
//
// The first byte of the input sets how far the clock moves per frame; the
// rest is read as message 54 bodies until one is incomplete.
//
// The same entry point serves the libFuzzer program of the clang build
// (tween_fuzz; its build defines FW_FUZZ_ENTRY) and the seeded mutation test
// in tween_fuzz_test.cpp that every build runs.
#include "base/color.h"
#include "base/state.h"
#include "game/dynobj.h"
#include "game/hudtext.h"
#include "game/tween.h"
#include "wire/packet.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace fw {

namespace {

void object(int id, int typ) {
    auto o = std::make_shared<Tdo>();
    o->id = id;
    o->typ = typ;
    o->x = float(id * 40);
    o->y = 100;
    o->color = {255, 255, 255};
    o->alpha = o->scalex = o->scaley = 1;
    dolist.add(o);
}

void sound(const Tdo& o) {
    for (float v : {o.x, o.y, o.rot, o.alpha, o.scalex, o.scaley})
        if (!std::isfinite(v)) std::abort();
    for (int c : o.color)
        if (c < 0 || c > 255) std::abort();
}

} // namespace

int tweenfuzzone(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    tweenlist.each([](Ttween& t) { Ttween::freetween(t); });
    dolist.freeall();
    for (int id = 1; id <= 3; ++id) object(id, 40);
    object(4, 3);
    hudtexts[0] = {colorprefix(255, 0, 0) + "red", 10, 10, 0, 1};
    hudtexts[1] = {std::string(1, colorchar) + "12", 0, 0, 0, 1};
    hudtexts[2] = {"plain", 0, 0, 0, 1};
    hudtexts[3] = {};
    clockms = 1000;
    const int step = data[0];

    Tudp_p p;
    p.d.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (int n = 0; n < 64 && p.avail() > 0; ++n) {
        if (Ttween::receive(p) != 0) break;
        clockms += step;
        Ttween::update();
    }
    for (int frame = 0; frame < 3; ++frame) {
        clockms += step * 4;
        Ttween::update();
    }
    dolist.each([](Tdo& o) { sound(o); });
    // What runs goes out and comes back in one piece.
    std::vector<std::shared_ptr<Ttween>> running;
    tweenlist.each([&](Ttween& t) { running.push_back(tweenlist.share(&t)); });
    for (const auto& t : running) {
        if (!tweenlist.live(t.get()) || (t->hudtext > 0 && t->object() == nullptr)) continue;
        if (t->hudtext > 0 && t->hudtext != 1) std::abort();
        Tudp_p out;
        out.d = t->message();
        out.rbyte();
        const size_t before = tweenlist.size();
        if (Ttween::receive(out) != 0 || out.avail() != 0) std::abort();
        if (tweenlist.size() > before) std::abort();
    }
    return 0;
}

} // namespace fw

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fw::tweenfuzzone(data, size);
}
#endif
