// The window-dump reader on small dumps written here, laid out as xwd lays
// them out: a header of 25 fields, the window's name, the colour entries,
// then the lines of pixels.
#include "support/tempfolder.h"
#include "support/xwd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

// How a dump is written.
struct Layout {
    // The cases below fill these fields by position, so a new one belongs at the end; elsewhere it
    // would shift their values.
    uint32_t bpp = 32;
    bool pixelmsb = false;  // the pixels' byte order
    bool headermsb = true;  // the header's byte order (xwd: big-endian)
    uint32_t pad = 0;       // bytes after each line's pixels
    uint32_t ncolors = 0;   // colour entries between the name and the pixels
    std::string name = "ferrowind";
    uint32_t rmask = 0xFF0000, gmask = 0xFF00, bmask = 0xFF;
};

void put32(std::string& out, uint32_t v, bool msb) {
    // The cast to char keeps only the lowest byte of each shifted value.
    for (int i = 0; i < 4; ++i) out += char(msb ? v >> (24 - 8 * i) : v >> (8 * i));
}

int lowbit(uint32_t mask) {
    // The limit of 31 ends the loop for a mask of 0 as well.
    int s = 0;
    while (s < 31 && !(mask >> s & 1)) ++s;
    return s;
}

// The dump of `pm` (0xRRGGBB pixels) in layout `l`.
std::string writexwd(const Pixmap& pm, const Layout& l) {
    const uint32_t pixelbytes = l.bpp / 8;
    // Three pixels of 24 bits with a pad of 3 make lines of 3 * 3 + 3 = 12 bytes.
    const uint32_t line = uint32_t(pm.width) * pixelbytes + l.pad;
    // The closing zero byte counts in the header size: "ferrowind" gives 100 + 10 = 110, an empty
    // name 101.
    const std::string name = l.name + '\0';
    // The order must match the reader's Field positions; the refusal cases below also address
    // fields by these numbers.
    const std::vector<uint32_t> header{
        uint32_t(100 + name.size()), 7, 2, 24, uint32_t(pm.width), uint32_t(pm.height), 0,
        l.pixelmsb ? 1u : 0u, 32, l.pixelmsb ? 1u : 0u, 32, l.bpp, line, 4, l.rmask, l.gmask, l.bmask, 8, 256,
        l.ncolors, uint32_t(pm.width), uint32_t(pm.height), 0, 0, 0};
    std::string out;
    for (uint32_t v : header) put32(out, v, l.headermsb);
    out += name;
    // The filler here and after each line is not zero, so a reader that starts at a wrong offset
    // gets wrong colours instead of plausible black.
    out.append(size_t(l.ncolors) * 12, '\x5A');
    for (int y = 0; y < pm.height; ++y) {
        for (int x = 0; x < pm.width; ++x) {
            const uint32_t c = pm.get(x, y);
            // Moves each channel to where its mask lies. With red in 0xFF, green in 0xFF00 and
            // blue in 0xFF000000, the pixel 0x010203 becomes 0x03000201.
            const uint32_t v = (c >> 16 & 0xFF) << lowbit(l.rmask) | (c >> 8 & 0xFF) << lowbit(l.gmask) |
                               (c & 0xFF) << lowbit(l.bmask);
            for (uint32_t i = 0; i < pixelbytes; ++i)
                out += char(l.pixelmsb ? v >> (8 * (pixelbytes - 1 - i)) : v >> (8 * i));
        }
        out.append(l.pad, '\x77');
    }
    return out;
}

// Three by two pixels, each channel different, so a swapped byte or channel
// shows.
Pixmap sample() {
    Pixmap pm(3, 2);
    const uint32_t colours[] = {0xFFFF00, 0x969696, 0x010203, 0xFF0000, 0x00FF00, 0x0000FF};
    // Fills row by row: index 4 lands at x 1, y 1.
    for (int i = 0; i < 6; ++i) pm.set(i % 3, i / 3, colours[i]);
    return pm;
}

// A round trip: each layout is written from the same picture and must read back as that picture,
// whatever the byte orders, padding or masks.
TEST(XwdReader, ReadsEveryLayoutXwdWrites) {
    struct Case {
        const char* what;
        Layout layout;
    };
    const Case cases[] = {
        {"32 bits, LSB first", {}},
        {"32 bits, MSB first", {32, true}},
        {"24 bits, LSB first, padded lines", {24, false, true, 3}},
        {"24 bits, MSB first, padded lines", {24, true, true, 3}},
        {"colour entries before the pixels", {32, false, true, 0, 2}},
        {"a little-endian header", {32, false, false}},
        {"blue in the high byte", {32, false, true, 0, 0, "", 0xFF, 0xFF00, 0xFF000000}},
    };
    const Pixmap want = sample();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const Pixmap got = readxwd(writexwd(want, c.layout), why);
        EXPECT_EQ(why, "");
        // The sizes are asserted before the loop, so a refused dump ends the test instead of
        // having pixels read from an empty picture.
        ASSERT_EQ(got.width, 3);
        ASSERT_EQ(got.height, 2);
        // The sample's colours carry no alpha, while the reader sets it to 0xFF, hence the OR.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(got.get(x, y), 0xFF000000u | want.get(x, y)) << x << "," << y;
    }
}

TEST(XwdReader, RefusesWhatItCannotReadWithTheReason) {
    // The good dump is 134 bytes: 110 of header and name, then two lines of 12. The cuts below are
    // counted from that.
    const std::string good = writexwd(sample(), {});
    // Sets header field `i` (big-endian) of a copy of the good dump.
    const auto with = [&](int i, uint32_t v) {
        std::string b = good;
        std::string f;
        put32(f, v, true);
        b.replace(size_t(i) * 4, 4, f);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // Each case spoils one thing in a dump that is otherwise good, so the checks before the one
    // meant still pass. Cut by one byte, 23 bytes of pixels remain, which is one whole line where
    // two are needed. The value 0x40000000 is chosen because times 4 or 12 it is a multiple of
    // 2^32, which 32-bit arithmetic would turn into 0.
    const Case cases[] = {
        {"empty", "", "header is cut short"},
        {"cut in the header", good.substr(0, 60), "header is cut short"},
        {"cut in the pixels", good.substr(0, good.size() - 1), "pixels are cut short"},
        {"only the header and name", good.substr(0, 110), "pixels are cut short"},
        {"another version", with(1, 6), "not a version 7"},
        {"a header longer than the file", with(0, 100000), "header size 100000"},
        {"an XY pixmap", with(2, 1), "pixmap format 1"},
        {"a palette screen", with(13, 3), "visual class 3"},
        {"16 bits a pixel", with(11, 16), "16 bits a pixel"},
        {"byte order 2", with(7, 2), "byte order 2"},
        {"an x offset", with(6, 4), "x offset"},
        {"5-6-5 masks", with(14, 0xF800), "colour masks"},
        {"lines too short for the width", with(12, 8), "lines of 8 bytes"},
        {"no pixels", with(4, 0), "0 x 2 pixels"},
        {"a huge picture", with(4, 0x40000000), "pixels"},
        {"many colour entries", with(19, 0x40000000), "pixels are cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_TRUE(readxwd(c.bytes, why).empty());
        // Only a part of the message is compared, so its wording around that part may change.
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(XwdReader, LoadsAFileAndNamesAMissingOne) {
    TempDir dir;
    std::string why;
    // A 24-bit, MSB-first dump goes through a real file here, to show that its bytes reach readxwd
    // unchanged.
    const Pixmap got = loadxwd(dir.put("screen.xwd", writexwd(sample(), {24, true})), why);
    EXPECT_EQ(why, "");
    EXPECT_EQ(got.get(1, 0), 0xFF969696u);
    // The same `why` is used again, so it has to be checked for the good file before this call
    // fills it.
    EXPECT_TRUE(loadxwd(dir.at("none.xwd"), why).empty());
    EXPECT_NE(why.find("none.xwd"), std::string::npos) << why;
}

} // namespace
} // namespace fw::testing
