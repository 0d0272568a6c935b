/*
 * Compares a drawn picture with a stored PNG pixel by pixel, or overwrites the PNG when the
 * environment asks for it. The sizes must agree before any pixel is looked at; then near() judges
 * each pair and the number of failures decides the result. Images are written out only when that
 * number is too high.
 */
#include "support/screencompare.h"

#include "platform/files.h"

#include <cstdlib>
#include <filesystem>

namespace fw::testing {

namespace {

constexpr int tolerance = 8;          // per channel
constexpr double allowedshare = 0.005; // of all pixels

int channel(uint32_t p, int shift) {
    return int(p >> shift & 0xFF);
}

// The top byte is not compared. 0x102030 and 0x182030 are near, being 8 apart in one channel;
// 0x102030 and 0x192030, 9 apart, are not.
bool near(uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0})
        if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance) return false;
    return true;
}

} // namespace

::testing::AssertionResult matchesreference(const Pixmap& picture, const std::string& name) {
    const std::string reference = std::string(FW_SOURCE_DIR) + "/tests/data/screenshots/" + name + ".png";
    const char* update = std::getenv("FW_UPDATE_SCREENSHOTS");
    if (update && std::string(update) == "1") {
        if (!savepng(picture, reference, 9)) return ::testing::AssertionFailure() << "cannot write " << reference;
        return ::testing::AssertionSuccess() << "rewrote " << reference;
    }
    std::string why;
    const Pixmap want = loadpixmap(reference, &why);
    if (want.empty()) return ::testing::AssertionFailure() << "no reference " << reference << ": " << why;
    if (want.width != picture.width || want.height != picture.height)
        return ::testing::AssertionFailure() << "the picture is " << picture.width << "x" << picture.height
                                             << ", the reference " << want.width << "x" << want.height;
    Pixmap diff(picture.width, picture.height, 0xFF000000u);
    int64_t differ = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (!near(picture.get(x, y), want.get(x, y))) {
                ++differ;
                diff.set(x, y, 0xFFFFFFFFu);
            }
    // Rounded down: 640 x 480 allows 1536 differing pixels, while a 10 x 10 picture allows none.
    const int64_t allowed = int64_t(double(picture.width) * picture.height * allowedshare);
    if (differ <= allowed) return ::testing::AssertionSuccess();
    const std::filesystem::path out = std::filesystem::path(FW_RUN_DIR).parent_path() / "screenshots";
    // Taking the error code keeps a folder that cannot be made from throwing, so the test still
    // gets its failure message.
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    savepng(picture, (out / (name + ".png")).string(), 6);
    savepng(diff, (out / (name + ".diff.png")).string(), 6);
    return ::testing::AssertionFailure() << differ << " pixels differ by more than " << tolerance
                                         << " (at most " << allowed << " may); the picture and its difference are in "
                                         << out.string();
}

} // namespace fw::testing
