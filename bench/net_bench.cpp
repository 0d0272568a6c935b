// The receive loop of the connection layer: udpupdate reading a batch of
// datagrams and udpreceive handing out every packet, each packet checked by
// a flood guard as the game's handlers do, with 1,000 connections listed and
// 100,000 guard records kept. Over the in-memory network (the layer alone)
// and over a loopback socket (with the system's receive calls). Items per
// second are datagrams.
#include "base/state.h"
#include "net/floodguard.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "support/memlink.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace fw;

constexpr uint32_t hostip = 0x0A000001;
constexpr uint16_t hostport = 36963;

// 1,000 connections listed (most of them idle) and 100,000 guard records.
void fill() {
    resetudpcon();
    resetfloodguards();
    clockms = 1000;
    for (uint32_t i = 0; i < 1000; ++i) Tudp_con::Create(0x0B000000 + i, 5000);
    // Windows as long as they come, so the records stay while the clock
    // moves on by 1 ms a pass.
    for (uint32_t i = 0; i < 100000; ++i) Tfloodguard::guard(0x0C000000 + i, 7, 200, 65535);
}

// A datagram: an unreliable packet (id 1, as before any reliable one) with
// one small message.
const std::string datagram = std::string("\x01\x00\x07", 3) + std::string(24, 'm');

// One pass as the game's packet loop makes it. The senders' guards have
// windows of 1 ms, so none of them is refused.
int64_t pass() {
    ++clockms;
    udpupdate();
    int64_t packets = 0;
    while (auto p = udpreceive()) {
        const int msg = p->rbyte();
        if (Tfloodguard::guard(udppacketcon->ip, static_cast<uint8_t>(msg), 255, 1) == 1) ++packets;
        p->rbytes(p->avail());
    }
    return packets;
}

void BM_ReceiveLoop_Memory(benchmark::State& state) {
    fill();
    fw::testing::memnet net(1);
    udpstream = net.link(hostip, hostport);
    int64_t items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (uint32_t i = 0; i < 1000; ++i) net.inject(0x0B000000 + i, 5000, hostip, hostport, datagram);
        state.ResumeTiming();
        items += pass();
    }
    state.SetItemsProcessed(items);
    resetudpcon();
    resetfloodguards();
}
BENCHMARK(BM_ReceiveLoop_Memory)->Name("BM_ReceiveLoop/memory")->Unit(benchmark::kMicrosecond);

void BM_ReceiveLoop_Socket(benchmark::State& state) {
    fill();
    if (udpopen() == 0) {
        state.SkipWithError("no socket");
        return;
    }
    const uint16_t port = udpsocket()->GetLocalPort();
    // 64 senders: as many connections as one address may have.
    std::vector<std::unique_ptr<sock::Udp>> senders;
    for (int i = 0; i < udp_maxconsperip; ++i) {
        auto s = std::make_unique<sock::Udp>();
        if (!s->open(0, false, sock::loopback)) break;
        senders.push_back(std::move(s));
    }
    int64_t items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A batch the socket's receive buffer holds, and fewer than a guard
        // allows one address in a window.
        for (int round = 0; round < 3; ++round)
            for (auto& s : senders) s->send(sock::loopback, port, datagram);
        state.ResumeTiming();
        items += pass();
    }
    state.SetItemsProcessed(items);
    resetudpcon();
    resetfloodguards();
}
BENCHMARK(BM_ReceiveLoop_Socket)->Name("BM_ReceiveLoop/socket")->Unit(benchmark::kMicrosecond);

} // namespace
