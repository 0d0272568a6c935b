// A full server: the host and 31 remote players over the in-memory network
// for 60 simulated seconds of 20 ms frames. Each client runs, turns and
// fires as its local control sends it (a position and rotation every third
// frame of movement, a shot every fifth frame while the trigger is held, a
// second in every four); the host moves its own player, relays everybody's
// movement and runs its receive loop. Reported: the bytes per second each
// client receives (the largest as `bytes_per_client`, which should stay
// under 20,480, and the mean), each client's upload, and the time of the
// host's receive loop per frame (it should stay under 1 ms).
#include "app/reset.h"
#include "base/framestate.h"
#include "base/state.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/localcontrol.h"
#include "game/player.h"
#include "net/netloop.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "rules/round.h"
#include "support/memlink.h"
#include "support/objectfixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace fw;

constexpr uint32_t hostip = 0x0A000001;
constexpr uint16_t hostport = 36963;
constexpr uint16_t clientport = 5000;
constexpr int clients = 31;
constexpr int framems = 20;
constexpr int seconds = 60;
constexpr int ak47 = 30;

uint32_t clientip(int i) {
    return 0x0A000100 + uint32_t(i);
}

// Where player `id` stands at frame `f`: each runs around his own circle in
// a part of the map the size of a few screens, so that many are near each
// other (their moves relayed every frame) and some far.
void position(int id, int f, float& x, float& y, float& rot) {
    const double centrex = 400 + (id % 6) * 180, centrey = 400 + (id / 6) * 140;
    const double a = (f * 3.0 / 120.0) + id; // about 3 pixels a frame
    x = float(centrex + std::sin(a) * 120);
    y = float(centrey - std::cos(a) * 120);
    rot = float(std::fmod(a * 57.29577951 + 90.0, 360.0));
}

// The 32 players on a 60 x 60 floor map in a live round: the host's own
// player (id 1) and the remote ones 2..32, armed, joined, on connections
// from their own addresses.
void session(fw::testing::memnet& net, std::vector<udpside>& sides) {
    resetprocess();
    sys::test_setclock(1000);
    clockms = 1000;
    fw::testing::floormap(59, 59, 1);
    defineitems();
    roundlive = 1;
    udpstream = net.link(hostip, hostport);
    for (int id = 1; id <= 32; ++id) {
        float x, y, rot;
        position(id, 0, x, y, rot);
        Tpl& p = fw::testing::playerat(id, id % 2 + 1, x, y);
        p.name = "Player " + std::to_string(id);
        if (Titem* w = Titem::give(id, ak47, 10000, 30)) p.weapon = w;
        if (id == 1) {
            localplayer = &p;
            continue;
        }
        p.ip = clientip(id);
        p.port = clientport;
        p.con = Tudp_con::Get(p.ip, p.port, 1);
        p.net_mode = 1;
    }
    sides.clear();
    sides.resize(clients);
    for (int i = 0; i < clients; ++i) {
        udpside& s = sides[size_t(i)];
        s.stream = net.link(clientip(i + 2), clientport);
        udpexchange(s);
        Tudp_con::Get(hostip, hostport, 1);
        udpexchange(s);
    }
}

// One client's frame: what the host sent is read and dropped; the local
// control's messages for this frame go out.
void clientframe(udpside& side, int id, int f) {
    udpexchange(side);
    auto con = Tudp_con::Get(hostip, hostport, 1);
    // A client with the default connection setting sends its movement in
    // every third frame of it.
    if (f % 3 == 0) {
        float x, y, rot;
        position(id, f, x, y, rot);
        con->Createpacket(0, 0)->append(movemessage(13, 0, int(x), int(y), rot));
    }
    const bool trigger = (f / 50 + id) % 4 == 0;
    if (trigger && f % 5 == 0) con->Createpacket(0, 0)->append(std::string(1, char(7)));
    udpupdate();
    while (auto p = udpreceive()) p->rbytes(p->avail());
    udpexchange(side);
}

void BM_Session32(benchmark::State& state) {
    std::vector<udpside> sides;
    double netgamems = 0, perclientmax = 0, perclientmean = 0;
    std::vector<double> upload(clients);
    for (auto _ : state) {
        fw::testing::memnet net(1);
        session(net, sides);
        const int frames = seconds * 1000 / framems;
        auto spent = std::chrono::steady_clock::duration::zero();
        for (int f = 1; f <= frames; ++f) {
            sys::test_setclock(1000 + f * framems);
            clockms = 1000 + f * framems;
            secondtick = f % (1000 / framems) == 0 ? 1 : 0;
            for (int i = 0; i < clients; ++i) clientframe(sides[size_t(i)], i + 2, f);
            // The host's own player runs as well; then everybody's pending
            // movement is relayed and the receive loop runs.
            if (Tpl* me = Tpl::get(1)) {
                float x, y, rot;
                position(1, f, x, y, rot);
                me->x = x;
                me->y = y;
                me->rot = rot;
                me->net_moved = 1;
                me->net_rotated = 1;
            }
            sendmoves();
            const auto start = std::chrono::steady_clock::now();
            netgame(1);
            spent += std::chrono::steady_clock::now() - start;
        }
        netgamems = std::chrono::duration<double, std::milli>(spent).count() / frames;
        perclientmax = perclientmean = 0;
        for (int i = 0; i < clients; ++i) {
            const double down = double(sides[size_t(i)].bytesrecv) / seconds;
            perclientmax = std::max(perclientmax, down);
            perclientmean += down / clients;
            upload[size_t(i)] = double(sides[size_t(i)].bytessent) / seconds;
        }
        sides.clear();
        resetprocess();
        sys::test_releaseclock();
    }
    state.counters["bytes_per_client"] = perclientmax;
    state.counters["bytes_per_client_mean"] = perclientmean;
    state.counters["netgame_ms_per_frame"] = netgamems;
    for (int i = 0; i < clients; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "upload_player%02d", i + 2);
        state.counters[name] = upload[size_t(i)];
    }
}
BENCHMARK(BM_Session32)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
