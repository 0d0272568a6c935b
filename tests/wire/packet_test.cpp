// The packet's field writes and reads, byte for byte, and reads past the end.
#include "wire/packet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace fw::testing {
namespace {

std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s += static_cast<char>(v);
    return s;
}

Tudp_p packetof(const std::string& d) {
    Tudp_p p;
    p.append(d);
    return p;
}

struct WriteCase {
    const char* name;
    std::function<void(Tudp_p&)> write;
    std::string wire;
};

TEST(Packet, WritesPutEachFieldOnTheWireLittleEndian) {
    const WriteCase cases[] = {
        {"byte", [](Tudp_p& p) { p.wbyte(0x1F2); }, bytes({0xF2})},
        {"short", [](Tudp_p& p) { p.wshort(0x1234); }, bytes({0x34, 0x12})},
        {"negative short", [](Tudp_p& p) { p.wshort(-1); }, bytes({0xFF, 0xFF})},
        {"int", [](Tudp_p& p) { p.wint(-2); }, bytes({0xFE, 0xFF, 0xFF, 0xFF})},
        {"long", [](Tudp_p& p) { p.wlong(0x0102030405060708LL); }, bytes({8, 7, 6, 5, 4, 3, 2, 1})},
        {"float", [](Tudp_p& p) { p.wfloat(1.5f); }, bytes({0, 0, 0xC0, 0x3F})},
        {"double", [](Tudp_p& p) { p.wdouble(-2.0); }, bytes({0, 0, 0, 0, 0, 0, 0, 0xC0})},
        {"short string", [](Tudp_p& p) { p.wsstr("Ab\xE9"); }, bytes({3, 'A', 'b', 0xE9})},
        {"empty short string", [](Tudp_p& p) { p.wsstr(""); }, bytes({0})},
        {"string", [](Tudp_p& p) { p.wstr("xy"); }, bytes({2, 0, 'x', 'y'})},
        {"terminated string", [](Tudp_p& p) { p.wtstr("ab", 10); }, bytes({'a', 'b', 10})},
        {"bank",
         [](Tudp_p& p) {
             p.wbank(bytebank{9, 8});
         },
         bytes({2, 0, 9, 8})},
        {"no bank", [](Tudp_p& p) { p.wbank(std::nullopt); }, bytes({0, 0})},
        {"fields in order",
         [](Tudp_p& p) {
             p.wbyte(7);
             p.wshort(300);
             p.wsstr("q");
         },
         bytes({7, 0x2C, 0x01, 1, 'q'})},
    };
    for (const auto& c : cases) {
        auto p = Tudp_p::Create();
        c.write(*p);
        EXPECT_EQ(p->d, c.wire) << c.name;
        EXPECT_EQ(p->size(), static_cast<int>(c.wire.size())) << c.name;
    }
}

TEST(Packet, TextsTooLongForTheirCountAreCut) {
    auto p = Tudp_p::Create();
    p->wsstr(std::string(300, 'a'));
    EXPECT_EQ(p->size(), 256);
    EXPECT_EQ(static_cast<uint8_t>(p->d[0]), 255);
    EXPECT_EQ(p->rsstr(), std::string(255, 'a'));
    EXPECT_EQ(p->avail(), 0);

    auto q = Tudp_p::Create();
    q->wstr(std::string(70000, 'b'));
    q->wbank(bytebank(70000, 3));
    EXPECT_EQ(q->size(), 2 + 65535 + 2 + 65535);
    EXPECT_EQ(q->rstr().size(), 65535u);
    const auto bank = q->rbank();
    ASSERT_TRUE(bank.has_value());
    EXPECT_EQ(bank->size(), 65535u);
    EXPECT_EQ(q->avail(), 0);
}

TEST(Packet, ReadsGiveBackWhatWasWritten) {
    auto p = Tudp_p::Create();
    p->wbyte(200);
    p->wshort(-1);
    p->wint(-1);
    p->wlong(std::numeric_limits<int64_t>::min());
    p->wfloat(-0.25f);
    p->wdouble(1e300);
    p->wsstr("\xFF name");
    p->wstr("");
    p->wtstr("line", 0);
    p->wbank(bytebank{});
    p->wbyte(42);
    EXPECT_EQ(p->rbyte(), 200);
    EXPECT_EQ(p->rshort(), 65535);
    EXPECT_EQ(p->rint(), -1);
    EXPECT_EQ(p->rlong(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(p->rfloat(), -0.25f);
    EXPECT_EQ(p->rdouble(), 1e300);
    EXPECT_EQ(p->rsstr(), "\xFF name");
    EXPECT_EQ(p->rstr(), "");
    EXPECT_EQ(p->rtstr(0), "line");
    const auto bank = p->rbank();
    ASSERT_TRUE(bank.has_value()); // an empty bank, not the absence of one
    EXPECT_TRUE(bank->empty());
    EXPECT_EQ(p->rbyte(), 42);
    EXPECT_EQ(p->avail(), 0);
}

struct ShortReadCase {
    const char* name;
    std::string data;
    std::function<bool(Tudp_p&)> read; // true when the read gave its failed value
    int readpos;                       // where the read leaves the position
};

TEST(Packet, ReadsPastTheEndGiveEmptyValuesAndLeaveThePositionBeyond) {
    const ShortReadCase cases[] = {
        {"byte of nothing", "", [](Tudp_p& p) { return p.rbyte() == 0; }, 1},
        {"short of one byte", bytes({5}), [](Tudp_p& p) { return p.rshort() == 0; }, 2},
        {"int of three bytes", bytes({1, 2, 3}), [](Tudp_p& p) { return p.rint() == 0; }, 4},
        {"long of seven bytes", std::string(7, '\x01'), [](Tudp_p& p) { return p.rlong() == 0; }, 8},
        {"float of two bytes", bytes({1, 2}), [](Tudp_p& p) { return p.rfloat() == 0.0f; }, 4},
        {"double of four bytes", bytes({1, 2, 3, 4}), [](Tudp_p& p) { return p.rdouble() == 0.0; }, 8},
        // The count is read, the characters are missing: the position goes
        // past them, beyond the end, so the cut text is never read as what
        // follows.
        {"short string of count 5 and two characters", bytes({5, 'A', 'B'}),
         [](Tudp_p& p) { return p.rsstr().empty(); }, 6},
        {"string with half its count", bytes({3}), [](Tudp_p& p) { return p.rstr().empty(); }, 2},
        {"string of count 4 and one character", bytes({4, 0, 'z'}),
         [](Tudp_p& p) { return p.rstr().empty(); }, 6},
        {"bank of count 3 and two bytes", bytes({3, 0, 1, 2}),
         [](Tudp_p& p) { return !p.rbank().has_value(); }, 5},
        {"bank with half its count", bytes({3}), [](Tudp_p& p) { return !p.rbank().has_value(); }, 2},
    };
    for (const auto& c : cases) {
        Tudp_p p = packetof(c.data);
        EXPECT_TRUE(c.read(p)) << c.name;
        EXPECT_EQ(p.readpos, c.readpos) << c.name;
        EXPECT_EQ(p.avail(), static_cast<int>(c.data.size()) - c.readpos) << c.name;
    }
}

TEST(Packet, EveryReadAfterAFailedOneFailsToo) {
    auto p = Tudp_p::Create();
    EXPECT_EQ(p->rbyte(), 0);
    EXPECT_EQ(p->avail(), -1);
    EXPECT_EQ(p->rbyte(), 0);
    EXPECT_EQ(p->avail(), -2);
    // Once beyond the end, later data does not make reads succeed again, and
    // skipping does not bring the position back.
    p->wbyte(9);
    EXPECT_EQ(p->rbyte(), 0);
    EXPECT_EQ(p->rbytes(5), 0);
    EXPECT_EQ(p->avail(), -2);
    EXPECT_EQ(p->rtstr(0), "");
    // However many reads run past the end, the position never wraps.
    for (int i = 0; i < 1000; ++i) p->rbank(), p->rlong();
    EXPECT_LT(p->avail(), 0);
}

TEST(Packet, TerminatedStringsAndSkips) {
    Tudp_p p = packetof("ABC");
    EXPECT_EQ(p.rtstr(0), "ABC"); // no terminator: the text up to the end
    EXPECT_EQ(p.avail(), 0);

    Tudp_p q = packetof(bytes({'h', 'i', 0, 'x', 1, 2, 3}));
    EXPECT_EQ(q.rtstr(0), "hi");
    EXPECT_EQ(q.rbytes(2), 0);
    EXPECT_EQ(q.rbyte(), 2);
    EXPECT_EQ(q.rbytes(100), 0); // never beyond the end
    EXPECT_EQ(q.avail(), 0);
    EXPECT_EQ(q.rbytes(-4), 0);
    EXPECT_EQ(q.avail(), 0);
}

TEST(Packet, SystemMessagesGoInFrontOrBehindTheOnesThere) {
    const std::string acked = bytes({1, 0x0A, 0, 7, 'm'}); // one acknowledgement, then message 7
    Tudp_p last = packetof(acked);
    last.wlastsys(4, 1);
    EXPECT_EQ(last.d, bytes({1, 0x0A, 0, 4, 1, 0, 7, 'm'}));
    Tudp_p first = packetof(acked);
    first.wsys(4, 1);
    EXPECT_EQ(first.d, bytes({4, 1, 0, 1, 0x0A, 0, 7, 'm'}));

    // Acknowledgements put in front later stay in front of the part number.
    last.wsys(1, 0xFFFE);
    EXPECT_EQ(last.d, bytes({1, 0xFE, 0xFF, 1, 0x0A, 0, 4, 1, 0, 7, 'm'}));

    // Only system messages: the new one goes at the end; a system message
    // cut short at the end does not carry the insertion past the bytes.
    Tudp_p only = packetof(bytes({3, 5, 0}));
    only.wlastsys(4, 65535);
    EXPECT_EQ(only.d, bytes({3, 5, 0, 4, 0xFF, 0xFF}));
    Tudp_p cut = packetof(bytes({1, 2}));
    cut.wlastsys(4, 2);
    EXPECT_EQ(cut.d, bytes({1, 2, 4, 2, 0}));

    // A packet without a buffer takes no system message.
    Tudp_p none;
    none.wsys(1, 2);
    none.wlastsys(1, 2);
    EXPECT_EQ(none.size(), 0);
    EXPECT_FALSE(none.buffer);
    EXPECT_TRUE(Tudp_p::Create()->buffer);
}

} // namespace
} // namespace fw::testing
