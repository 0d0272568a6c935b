// TrueType fonts over the Liberation Sans file the set-up installs.
#include "platform/font.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace fw {
namespace {

namespace fs = std::filesystem;

const std::string sans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The sizes and styles the program loads, plus an oblique one.
struct FontCase {
    int size;
    int style;
};
const FontCase programfonts[] = {
    {11, Font::SMOOTH},
    {18, Font::BOLD},
    {15, Font::BOLD | Font::SMOOTH},
    {13, Font::BOLD | Font::SMOOTH},
    {12, Font::ITALIC | Font::SMOOTH},
};

// Alpha is the top byte of a pixel. A glyph with an empty bitmap counts as having no coverage.
bool anycoverage(const Glyph& g) {
    for (uint32_t p : g.bitmap.pixels)
        if (p >> 24) return true;
    return false;
}

TEST(Font, LoadsAndMeasuresAtTheProgramsSizes) {
    for (FontCase c : programfonts) {
        SCOPED_TRACE(::testing::Message() << "size " << c.size << " style " << c.style);
        FontRef f = Font::load(sans, c.size, c.style);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->size(), c.size);
        EXPECT_EQ(f->style(), c.style);
        // The line height depends on the font's own metrics, so only a range is checked: size 11
        // may give 11 to 22.
        EXPECT_GE(f->height(), c.size);
        EXPECT_LE(f->height(), 2 * c.size);

        int sum = 0;
        // The cast matters for bytes above 0x7F, which are negative where char is signed. The
        // width must be the plain sum of the advances, so no kerning between pairs is allowed for.
        for (char ch : std::string("Hello")) sum += f->glyph(static_cast<unsigned char>(ch)).advance;
        EXPECT_GT(f->textwidth("Hello"), 0);
        EXPECT_EQ(f->textwidth("Hello"), sum);
        EXPECT_EQ(f->textwidth(""), 0);

        // "H" sits inside the line: text drawn at y starts at y.
        const Glyph& h = f->glyph('H');
        EXPECT_GE(h.top, 0);
        // Top counts down from the upper edge of the line, so top plus bitmap height is where the
        // glyph ends; it may not reach into the next line.
        EXPECT_LE(h.top + h.bitmap.height, f->height());
        EXPECT_GT(h.advance, 0);

        // The Latin-1 byte 0xE9 is e with an acute accent: a lower-case
        // letter whose accent reaches above the x-height.
        const Glyph& e = f->glyph(0xE9);
        EXPECT_TRUE(anycoverage(e));
        EXPECT_GT(e.advance, 0);
        EXPECT_LT(f->glyph('e').bitmap.height, e.bitmap.height);
        for (uint32_t p : e.bitmap.pixels) EXPECT_EQ(p & 0xFFFFFF, 0xFFFFFFu); // white, coverage in alpha

        const Glyph& space = f->glyph(' ');
        // A space moves the pen although it has nothing to draw, so advance cannot be derived from
        // the bitmap.
        EXPECT_GT(space.advance, 0);
        EXPECT_FALSE(anycoverage(space));
        // A control character the font has no picture for draws nothing.
        EXPECT_FALSE(anycoverage(f->glyph(0x01)));
    }
}

TEST(Font, BoldIsAtLeastAsWideAsRegular) {
    for (int size : {11, 13, 15, 18}) {
        SCOPED_TRACE(size);
        FontRef regular = Font::load(sans, size, Font::SMOOTH);
        FontRef bold = Font::load(sans, size, Font::BOLD | Font::SMOOTH);
        ASSERT_TRUE(regular && bold);
        // The last three bytes are the Latin-1 capitals A, O and U with umlauts, which take the
        // text beyond ASCII.
        const std::string text = "Hello, world! \xC4\xD6\xDC";
        EXPECT_GE(bold->textwidth(text), regular->textwidth(text));
        // Equal heights let a text change weight without its lines moving.
        EXPECT_EQ(bold->height(), regular->height());
        // Bold strokes cover more of the glyph.
        auto ink = [](const Glyph& g) {
            // Adds up alpha over the bitmap, so a half-covered pixel counts about half as much as
            // a full one.
            uint64_t total = 0;
            for (uint32_t p : g.bitmap.pixels) total += p >> 24;
            return total;
        };
        EXPECT_GT(ink(bold->glyph('l')), ink(regular->glyph('l')));
    }
}

// Without SMOOTH a pixel is either clear or full, alpha 0 or 255, whatever the other style bits.
// With it, edges may take the values between.
TEST(Font, SmoothnessDecidesTheCoverageLevels) {
    struct Case {
        int style;
        bool greys;
    };
    for (Case c : {Case{0, false}, Case{Font::BOLD, false}, Case{Font::ITALIC, false},
                   Case{Font::SMOOTH, true}, Case{Font::SMOOTH | Font::BOLD, true}}) {
        SCOPED_TRACE(c.style);
        FontRef f = Font::load(sans, 18, c.style);
        ASSERT_TRUE(f);
        bool sawgrey = false;
        // Goes through the printable range and beyond because one grey pixel anywhere decides the
        // result: a style without SMOOTH must have none in any glyph, while a smooth one needs
        // just one.
        for (int ch = 32; ch < 256; ++ch)
            for (uint32_t p : f->glyph(static_cast<unsigned char>(ch)).bitmap.pixels) {
                uint32_t a = p >> 24;
                if (a != 0 && a != 255) sawgrey = true;
            }
        EXPECT_EQ(sawgrey, c.greys);
    }
}

TEST(Font, ItalicSlantsTheGlyphs) {
    FontRef upright = Font::load(sans, 15, Font::SMOOTH);
    FontRef italic = Font::load(sans, 15, Font::SMOOTH | Font::ITALIC);
    ASSERT_TRUE(upright && italic);
    // A vertical stroke leans: its bitmap gets wider, its advance stays.
    EXPECT_GT(italic->glyph('l').bitmap.width, upright->glyph('l').bitmap.width);
    // With equal advances, slanted text takes the same room as upright text, though the glyphs may
    // lean over their neighbours.
    EXPECT_EQ(italic->glyph('l').advance, upright->glyph('l').advance);
}

TEST(Font, UnusableFilesAndSizesGiveNull) {
    const testing::TempDir temp;
    const fs::path dir = temp.path();
    temp.put("empty.ttf", "");
    temp.put("text.ttf", "this is not a font file at all");
    struct Case {
        std::string path;
        int size;
    };
    // Each case has a single fault: the bad paths come with a usable size, and the bad sizes with
    // the good font. A folder counts as a bad path too.
    const Case cases[] = {
        {(dir / "missing.ttf").string(), 12},
        {(dir / "empty.ttf").string(), 12},
        {(dir / "text.ttf").string(), 12},
        {dir.string(), 12},
        {sans, 0},
        {sans, -3},
        {sans, 100000},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Font::load(c.path, c.size, Font::SMOOTH)) << c.path << " " << c.size;
}

TEST(Font, PathIsFoundInAnyCaseAndWithBackslashes) {
    const testing::TempDir temp;
    const fs::path dir = temp.path();
    fs::create_directories(dir / "gfx" / "fonts");
    fs::copy_file(sans, dir / "gfx" / "fonts" / "arial.ttf");
    // The file on disk is gfx/fonts/arial.ttf; the names try it as it is, with backslashes, and
    // with backslashes and other case together. The temporary folder's own path keeps its exact
    // spelling.
    for (const char* name : {"gfx/fonts/arial.ttf", "gfx\\fonts\\arial.ttf", "GFX\\Fonts\\ARIAL.TTF"}) {
        FontRef f = Font::load(dir.string() + "/" + name, 13, Font::BOLD | Font::SMOOTH);
        ASSERT_TRUE(f) << name;
        EXPECT_GT(f->textwidth("Ferrowind"), 0) << name;
    }
}

TEST(Font, IdsAreUniquePerObject) {
    std::set<uint64_t> ids;
    // Holds all the fonts until the end, so the ids compared belong to objects alive at the same
    // time.
    std::vector<FontRef> fonts;
    for (int i = 0; i < 4; ++i) {
        // File, size and style are the same each time: if load handed out one shared object, its
        // id would repeat and the set would end up smaller than the vector.
        fonts.push_back(Font::load(sans, 12, Font::SMOOTH));
        ASSERT_TRUE(fonts.back());
        ids.insert(fonts.back()->id());
    }
    EXPECT_EQ(ids.size(), fonts.size());
}

} // namespace
} // namespace fw
