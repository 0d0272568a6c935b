// A fuzz target for a client's side of the server's object messages: any
// bytes, read as a run of messages 35, 36, 37 and 49 over objects of every
// type, must leave every object with finite numbers, a team of 0 to 2 and a
// rectangle that belongs to it, and never reach freed memory.
//
// The input is a run of messages, each a selector byte (its low two bits:
// 36, 35, 37 or 49) and the message's body as the receive loop hands it on,
// cut where the input ends. The objects are made afresh for each input: one
// of every listed type, ids 1 to 21, so that the ids a body names hit all of
// them.
//
// The same entry point serves the libFuzzer program of the clang build
// (dodata_fuzz; its build defines FW_FUZZ_ENTRY) and the seeded mutation test
// in dodata_fuzz_test.cpp that every build runs.
#include "base/state.h"
#include "game/dynobj.h"
#include "wire/packet.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fw {

int dodatafuzzone(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        inittileclass();
        initparticlelists();
        initdotypes();
        for (size_t i = 0; i < dotypecount; ++i)
            if (dotkind[i] != 0 && dotname[i].empty()) dotname[i] = dotname_en[i];
        mapwidth = mapheight = 15;
        makemapgrids();
        ready = true;
    }
    hosting = 0;
    Tdo::freeall();
    Tp::freeall();
    static constexpr int types[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 30, 40};
    int tx = 0;
    for (int t : types) {
        Tdo::spawn(-1, t, float(tx % 16) * 32, float(tx / 16) * 32, 0, 8, 1, 1, 1);
        ++tx;
    }
    Tudp_p p;
    p.d.assign(reinterpret_cast<const char*>(data), size);
    while (p.avail() > 0) {
        const int sel = p.rbyte() & 3;
        const int start = p.readpos;
        const int r = sel == 0   ? applydynobjmode(p)
                      : sel == 1 ? applydynobjremove(p)
                      : sel == 2 ? applydynobjhealth(p)
                                 : applydospawn(p);
        if (r == 1) break; // too short: the rest of the input is this message's
        if (p.readpos <= start) std::abort(); // a whole message reads its bytes
    }
    dolist.each([](Tdo& o) {
        if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.rot) || !std::isfinite(o.m_rot))
            std::abort();
        if (o.team < 0 || o.team > 2) std::abort();
        if (o.col && (o.col->doid != o.id || !doclist.live(o.col.get()))) std::abort();
    });
    doclist.each([](Tdoc& c) {
        const Tdo* o = dolist.get(c.doid);
        if (o == nullptr || o->col.get() != &c) std::abort();
    });
    return 0;
}

} // namespace fw

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fw::dodatafuzzone(data, size);
}
#endif
