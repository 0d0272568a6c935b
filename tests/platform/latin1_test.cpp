/*
 * Checks the conversion between Latin-1 and UTF-8 in both directions, with a second argument to
 * fromutf8 that names the substitute for what Latin-1 cannot hold, or drops it when -1.
 */
#include "platform/latin1.h"

#include <gtest/gtest.h>

namespace fw {

TEST(Latin1, RoundTripsEveryByteThroughUtf8) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    std::string utf8 = latin1::toutf8(all);
    // The 127 ASCII bytes take one byte each and the 128 above them two, 383 in all.
    EXPECT_EQ(utf8.size(), 127u + 2u * 128u);
    EXPECT_EQ(latin1::fromutf8(utf8, -1), all);
}

TEST(Latin1, ForeignAndMalformedTextIsReplacedOrDropped) {
    struct Case {
        const char* utf8;
        const char* replaced; // with '?'
        const char* dropped;
    };
    const Case cases[] = {
        {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9", "\xE9t\xE9"},
        {"a\xE2\x82\xAC"
         "b",
         "a?b", "ab"},                    // U+20AC
        {"\xF0\x9F\x98\x80", "?", ""},    // beyond the basic plane
        {"\xC0\xA9", "??", ""},           // overlong form of 0xA9
        {"\xED\xA0\x80", "???", ""},      // a surrogate
        {"x\xC3", "x?", "x"},             // cut short
        {"\x80\xBF", "??", ""},           // stray continuation bytes
        {"\xF4\x90\x80\x80", "????", ""}, // above U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(latin1::fromutf8(c.utf8, '?'), c.replaced);
        EXPECT_EQ(latin1::fromutf8(c.utf8, -1), c.dropped);
    }
}

} // namespace fw
