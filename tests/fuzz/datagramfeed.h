// What the receive loops' fuzz targets share: a socket that hands the loop
// the input's datagrams from 127.0.0.1, and the reader of the input's two
// forms.
//
// After the input's first byte (the target's own) the datagrams come in one
// of two forms:
//   plain:     records [sender][length byte][payload], each sent as an
//              unreliable packet of its own and followed by a pass;
//   recording: the tests' UDP proxy's file as it is, records
//              [direction][2-byte length][whole datagram], where direction 8
//              marks a pass of the loop.
#pragma once

#include "base/framestate.h"
#include "base/state.h"
#include "core/conlog.h"
#include "net/udpcon.h"
#include "platform/sock.h"
#include "platform/sys.h"
#include "support/calllog.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace fw::fuzz {

class feedlink final : public fw::udplink {
  public:
    struct datagram {
        uint16_t port;
        std::string data;
    };
    std::deque<datagram>* queue;
    explicit feedlink(std::deque<datagram>* q) : queue(q) {}
    int recv(std::string& data, uint32_t& ip, uint16_t& port) override {
        if (queue->empty()) return 0;
        data = std::move(queue->front().data);
        port = queue->front().port;
        ip = fw::sock::loopback;
        queue->pop_front();
        return static_cast<int>(data.size());
    }
    int send(uint32_t, uint16_t, std::string_view data) override { return static_cast<int>(data.size()); }
};

// Feeds the datagrams of data[1..size) into `queue` and calls `pass(n)`
// where the form says, while `going()` holds. `port(code)` gives the sending
// port of a plain record's sender code or a recording's direction, or -1
// for a direction that is this side's own (skipped).
template <class Port, class Pass, class Going>
void feeddatagrams(const uint8_t* data, size_t size, bool recording, std::deque<feedlink::datagram>& queue,
                   Port port, Pass pass, Going going) {
    const auto bytes = [&](size_t from, size_t len) {
        return std::string(reinterpret_cast<const char*>(data) + from, len);
    };
    size_t at = 1;
    int n = 0;
    if (!recording) {
        while (at + 2 <= size && going()) {
            const size_t len = std::min<size_t>(data[at + 1], size - at - 2);
            // An unreliable packet: each is delivered on arrival.
            queue.push_back({static_cast<uint16_t>(port(data[at])), std::string("\x01\x00", 2) + bytes(at + 2, len)});
            at += 2 + len;
            pass(n++);
        }
        return;
    }
    while (at < size && going()) {
        const int direction = data[at++];
        if (direction == 8) {
            pass(n++);
            continue;
        }
        if (at + 2 > size) break;
        const size_t len = std::min<size_t>(data[at] | size_t(data[at + 1]) << 8, size - at - 2);
        at += 2;
        const int from = port(direction);
        if (from >= 0) queue.push_back({static_cast<uint16_t>(from), bytes(at, len)});
        at += len;
    }
    if (!queue.empty() && going()) pass(n);
}

// One pass of a receive loop over what is queued, the n-th of the input:
// every fourth is a main pass with its second tick, one second later on the
// clock. `loop(main)` runs the loop, `check()` what must hold afterwards;
// the console's lines and the call log's notes are dropped, so that a long
// input does not grow them.
template <class Loop, class Check>
void feedpass(std::deque<feedlink::datagram>& queue, int n, int32_t& clock, Loop loop, Check check) {
    if (!fw::udpstream) fw::udpstream = std::make_unique<feedlink>(&queue); // a handler closed it
    if (n % 4 == 3) {
        clock += 1000;
        fw::sys::test_setclock(clock);
        fw::clockms = clock;
        fw::secondtick = 1;
        loop(1);
        fw::secondtick = 0;
    } else {
        loop(0);
    }
    check();
    fw::conlines.clear();
    fw::calllog::lines.clear();
}

} // namespace fw::fuzz
