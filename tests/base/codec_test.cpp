/*
 * Pins the byte formats of the codec helpers: compressed banks and texts behind a four-byte
 * length, file checksums as "size|sum", and key-based scrambling of text. Most tests pair a round
 * trip with literal expected bytes, so a change made alike to both directions still shows up.
 * Failures come back as values, an empty bank or text or a size of -1. The checksum tests work on
 * real files made through their fixture.
 */
#include "base/codec.h"
#include "platform/sys.h"
#include "support/permissions.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace fw {
namespace {

// Builds repeatable test data; the i / 13 term shifts the sequence so that it does not simply
// repeat every 256 bytes. Byte 40, for example, is 280 + 3 = 283, kept as 27.
bytebank pattern(size_t n) {
    bytebank b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i * 7 + i / 13) & 0xFF);
    return b;
}

// The length is stored low byte first: 300 is 0x12C and gives 2C 01 00 00. The size 70000 is there
// to need the third length byte, and passing n as the limit shows that a bank of exactly the
// permitted size is accepted.
TEST(Codec, CompressBankWritesTheLengthHeaderAndRoundTrips) {
    for (size_t n : {size_t(0), size_t(1), size_t(300), size_t(70000)}) {
        const bytebank data = pattern(n);
        const bytebank packed = compressbank(data);
        ASSERT_GE(packed.size(), 4u) << n;
        EXPECT_EQ(packed[0] | packed[1] << 8 | packed[2] << 16 | packed[3] << 24, static_cast<int>(n));
        EXPECT_EQ(uncompressbank(packed, n), data) << n;
    }
    const bytebank packed = compressbank(pattern(300));
    EXPECT_EQ((bytebank(packed.begin(), packed.begin() + 4)), (bytebank{0x2C, 0x01, 0x00, 0x00}));
}

// Even an empty bank carries a compressed stream after its header, hence more than four bytes.
// Unpacking it gives an empty bank, the same value that a refusal gives, so callers cannot tell
// the two apart by the result.
TEST(Codec, EmptyBankIsFourZeroBytesAndZlibsEncodingOfNothing) {
    const bytebank packed = compressbank({});
    ASSERT_GT(packed.size(), 4u);
    EXPECT_EQ((bytebank(packed.begin(), packed.begin() + 4)), (bytebank{0, 0, 0, 0}));
    EXPECT_TRUE(uncompressbank(packed, 0).empty());
}

// Banks from a peer or a file are not trusted: each of these gives an empty bank.
TEST(Codec, UncompressBankRefusesDamagedOrOversizedBanks) {
    const bytebank data = pattern(1000);
    const bytebank good = compressbank(data);

    // 1000 is 0x3E8, so changing the low byte E8 to E9 or E7 claims 1001 or 999 without a carry
    // into the next byte.
    bytebank longer = good; // claims one byte more than the data holds
    longer[0] = static_cast<uint8_t>(longer[0] + 1);
    bytebank shorter = good; // claims one byte less
    shorter[0] = static_cast<uint8_t>(shorter[0] - 1);
    // A zlib stream ends in a four-byte checksum, so dropping five bytes also cuts into the
    // compressed data itself.
    bytebank truncated(good.begin(), good.end() - 5);
    bytebank garbled = good;
    // Starting at 6 leaves the length header intact, so the refusal has to come from the damaged
    // stream and not from a wrong length.
    for (size_t i = 6; i < garbled.size(); i += 3) garbled[i] ^= 0x5A;
    bytebank huge = {0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x9C};
    // Unlike the "header only" case, a full stream of 1000 bytes follows the zero length here.
    bytebank claimsnothing = good;
    claimsnothing[0] = claimsnothing[1] = claimsnothing[2] = claimsnothing[3] = 0;

    struct Case {
        const char* what;
        bytebank bank;
        size_t max;
    };
    // The limit of 1 << 20 is far above the 1000 real bytes, so it plays no part except for the 4
    // GiB claim; "over the limit" uses an intact bank with a limit one byte too small.
    const Case cases[] = {
        {"no bytes", {}, 1 << 20},
        {"short of the header", {0x03, 0x00, 0x00}, 1 << 20},
        {"header only", {0x00, 0x00, 0x00, 0x00}, 1 << 20},
        {"over the limit", good, 999},
        {"4 GiB claimed", huge, 1 << 20},
        {"claims more", longer, 1 << 20},
        {"claims less", shorter, 1 << 20},
        {"claims nothing", claimsnothing, 1 << 20},
        {"truncated", truncated, 1 << 20},
        {"garbled", garbled, 1 << 20},
    };
    for (const Case& c : cases) EXPECT_TRUE(uncompressbank(c.bank, c.max).empty()) << c.what;
    EXPECT_EQ(uncompressbank(good, 1000), data); // the limit itself is allowed
}

// The text runs through all 256 byte values, NUL included, so nothing may treat it as a C string.
// For the same reason the expected header, 600 as 0x258, is built with an explicit length of 4.
TEST(Codec, CompressBytesWorksOnTexts) {
    std::string text;
    for (int i = 0; i < 600; ++i) text.push_back(static_cast<char>(i % 256));
    const std::string packed = compressbytes(text);
    EXPECT_EQ(packed.substr(0, 4), std::string("\x58\x02\x00\x00", 4));
    EXPECT_EQ(uncompressbytes(packed, 600), text);
    EXPECT_EQ(uncompressbytes(packed, 599), "");
    EXPECT_EQ(uncompressbytes("abc", 100), "");
}

class Checksum : public testing::TempFolder {};

// Bytes count as unsigned: 1 + 2 + 255 = 258. When the sum passes 9999999, that number is
// subtracted, not 10000000: 39215 x 255 + 175 = 10000000 becomes 1, while one less stays as it is.
TEST_F(Checksum, SizeAndByteSumKeptBelowTenMillion) {
    struct Case {
        std::string bytes;
        std::string want;
    };
    const Case cases[] = {
        {"", "0|0"},
        {"\x01\x02\xFF", "3|258"},
        // 40000 x 255 passes 9999999 once.
        {std::string(40000, '\xFF'), "40000|" + std::to_string(40000 * 255 - 9999999)},
        // A sum of exactly 9999999 stays.
        {std::string(39215, '\xFF') + std::string(1, static_cast<char>(174)), "39216|9999999"},
        {std::string(39215, '\xFF') + std::string(1, static_cast<char>(175)), "39216|1"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string path = put("file" + std::to_string(i), cases[i].bytes);
        EXPECT_EQ(filechecksum(path), cases[i].want) << i;
    }
    // A size of -1 tells a missing file from an empty one, which gives "0|0".
    EXPECT_EQ(filechecksum(dir + "/missing.map"), "-1|0");
}

TEST_F(Checksum, FindsNamesWrittenWithBackslashes) {
    put("maps/de_test.map", "ab");
    EXPECT_EQ(filechecksum(dir + "\\maps\\de_test.map"), "2|195");
}

// The size is still reported when the contents cannot be read. A readable "abcd" would give
// "4|394", so the 0 shows that no byte was summed.
TEST_F(Checksum, UnreadableFileGivesItsSizeAndZero) {
    const std::string path = put("locked.map", "abcd");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const testing::PermissionsBind bind;
    EXPECT_EQ(filechecksum(path), "4|0");
}

// Checked at compile time, so a key of another length stops the build. The last character takes no
// part in scrambling, so a key of 14 characters repeats after 13.
TEST(Scramble, KeysHaveTheirFixedLengths) {
    static_assert(scramblekey_onlinepassword.size() == 14);
    static_assert(scramblekey_joinpassword.size() == 7);
    static_assert(scramblekey_version.size() == 10);
    static_assert(scramblekey_playername.size() == 4);
    static_assert(scramblekey_sprayname.size() == 3);
    static_assert(scramblekey_rconpassword.size() == 23);
    static_assert(scramblekey_rconcommand.size() == 7);
}

// Mode 0 adds the key byte to each text byte and mode 1 subtracts it. A text of zero bytes
// therefore comes out as the repeating key itself.
TEST(Scramble, KeyIsUsedCyclicallyWithoutItsLastCharacter) {
    // Three characters: only the first two take part.
    EXPECT_EQ(scramble(std::string(5, '\0'), "\x01\x02\x63", 0), std::string("\x01\x02\x01\x02\x01", 5));
    // One character: used for every position.
    EXPECT_EQ(scramble("aaaa", "\x02", 0), "cccc");
    EXPECT_EQ(scramble("cccc", "\x02", 1), "aaaa");
    // Two characters: only the first.
    EXPECT_EQ(scramble("ab", "\x01\x7F", 0), "bc");
}

// Sums keep only their low byte: 0xF0 + 0x20 = 0x110 becomes 0x10. The expected NUL is built as
// std::string(1, '\0') because a plain literal would compare as empty text.
TEST(Scramble, WrapsModulo256SoEveryByteRoundTrips) {
    EXPECT_EQ(scramble("\xFF", "\x01", 0), std::string(1, '\0'));
    EXPECT_EQ(scramble(std::string(1, '\0'), "\x01", 1), "\xFF");
    EXPECT_EQ(scramble("\xF0", "\x20", 0), "\x10");
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    const std::string_view keys[] = {"\xFF",
                                     "k",
                                     "abc",
                                     scramblekey_onlinepassword,
                                     scramblekey_joinpassword,
                                     scramblekey_version,
                                     scramblekey_playername,
                                     scramblekey_sprayname,
                                     scramblekey_rconpassword,
                                     scramblekey_rconcommand};
    for (std::string_view key : keys) {
        const std::string scrambled = scramble(all, key, 0);
        EXPECT_EQ(scrambled.size(), all.size());
        EXPECT_EQ(scramble(scrambled, key, 1), all) << key;
    }
}

TEST(Scramble, EmptyKeyOrUnknownModeGivesEmptyText) {
    EXPECT_EQ(scramble("text", "", 0), "");
    EXPECT_EQ(scramble("text", "", 1), "");
    EXPECT_EQ(scramble("text", "key", 2), "");
    EXPECT_EQ(scramble("text", "key", -1), "");
    EXPECT_EQ(scramble("", "key", 0), "");
}

TEST(Codec, ReverseAndRandomText) {
    EXPECT_EQ(reverse("abc"), "cba");
    EXPECT_EQ(reverse(""), "");
    EXPECT_EQ(randomtext(0), "");
    EXPECT_EQ(randomtext(-4), "");
    // The fixed seed makes the text repeatable, so the check below that digits, capitals and small
    // letters all occur does not hang on chance.
    sys::seedrnd(1234);
    const std::string t = randomtext(200);
    ASSERT_EQ(t.size(), 200u);
    bool digit = false, capital = false, small = false;
    for (char c : t) {
        ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << c;
        digit |= c >= '0' && c <= '9';
        capital |= c >= 'A' && c <= 'Z';
        small |= c >= 'a' && c <= 'z';
    }
    EXPECT_TRUE(digit && capital && small);
}

} // namespace
} // namespace fw
