// TrueType fonts through FreeType, rasterised glyph by glyph into Latin-1
// glyph pixmaps on first use.
//
// Each font owns its own FreeType library handle, face and a copy of the
// file, so fonts are independent of each other and of the file afterwards.
// The line is ascent + descent pixels high, both rounded up, and a glyph's
// top is measured from the top of that line, so text drawn at y starts at y.
// Bold is made by widening the outline by at least a pixel and giving each
// glyph a pixel more advance; italic is an oblique shear of the outline.
#include "platform/font.h"

#include "platform/files.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <string>

namespace fw {

namespace {

// Sizes beyond this make glyph bitmaps of many megabytes for no use.
constexpr int maxfontsize = 512;

// About 11 degrees of slant, in 16.16 fixed point.
constexpr FT_Fixed italicshear = 0x3333;

// It has no reset: the drawing layer keys its glyph pictures by font id, so
// an id must never repeat within the process.
std::atomic<uint64_t> nextfontid{1};

class FreeTypeFont final : public Font {
  public:
    FreeTypeFont(int size, int style) : size_(size), style_(style), id_(nextfontid++) {}
    ~FreeTypeFont() override {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    bool open(const std::string& path) {
        // The file layer finds "gfx\fonts\x.ttf" and names in the wrong case.
        if (!files::readfile(path, data_) || data_.empty()) return false;
        if (FT_Init_FreeType(&library_)) {
            library_ = nullptr;
            return false;
        }
        if (FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(data_.data()),
                               FT_Long(data_.size()), 0, &face_)) {
            face_ = nullptr;
            return false;
        }
        // Latin-1 bytes are Unicode code points; a font without a Unicode
        // map keeps its own, which is the best it can offer.
        FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
        if (FT_Set_Pixel_Sizes(face_, 0, FT_UInt(size_))) return false;
        if (style_ & ITALIC) {
            FT_Matrix shear{0x10000, italicshear, 0, 0x10000};
            FT_Set_Transform(face_, &shear, nullptr);
        }
        const FT_Size_Metrics& m = face_->size->metrics;
        ascent_ = int((m.ascender + 63) >> 6);
        int descent = int((-m.descender + 63) >> 6);
        height_ = std::max(1, ascent_ + std::max(0, descent));
        return true;
    }

    int size() const override { return size_; }
    int style() const override { return style_; }
    int height() const override { return height_; }
    uint64_t id() const override { return id_; }

    const Glyph& glyph(unsigned char c) override {
        if (!cached_[c]) {
            glyphs_[c] = render(c);
            cached_[c] = true;
        }
        return glyphs_[c];
    }

    int textwidth(const std::string& latin1) override {
        int w = 0;
        for (char ch : latin1) w += glyph(static_cast<unsigned char>(ch)).advance;
        return w;
    }

  private:
    Glyph render(unsigned char c) {
        Glyph g;
        bool smooth = style_ & SMOOTH;
        FT_UInt index = FT_Get_Char_Index(face_, c);
        FT_Int32 flags = FT_LOAD_DEFAULT | (smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
        if (FT_IS_SCALABLE(face_)) flags |= FT_LOAD_NO_BITMAP;
        if (FT_Load_Glyph(face_, index, flags)) return g;
        FT_GlyphSlot slot = face_->glyph;
        FT_Pos advance = slot->advance.x;
        if ((style_ & BOLD) && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // Thicken only sideways, as overstriking would, so the line's
            // height and the glyphs' vertical placement stay as they are.
            FT_Pos strength =
                std::max<FT_Pos>(64, FT_MulFix(face_->units_per_EM, face_->size->metrics.y_scale) / 24);
            FT_Outline_EmboldenXY(&slot->outline, strength, 0);
            advance += 64;
        }
        g.advance = int((advance + 32) >> 6);
        // A character the font lacks keeps the advance of the font's
        // missing-glyph symbol but draws nothing.
        if (index == 0) return g;
        if (FT_Render_Glyph(slot, smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO)) return g;
        const FT_Bitmap& bm = slot->bitmap;
        int w = int(bm.width), h = int(bm.rows);
        if (w <= 0 || h <= 0 || w > 8 * maxfontsize || h > 8 * maxfontsize) return g;
        g.left = slot->bitmap_left;
        g.top = ascent_ - slot->bitmap_top;
        g.bitmap = Pixmap(w, h);
        for (int y = 0; y < h; ++y) {
            const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            if (bm.pitch < 0) row = bm.buffer + static_cast<ptrdiff_t>(h - 1 - y) * -bm.pitch;
            for (int x = 0; x < w; ++x) {
                uint32_t a = 0;
                switch (bm.pixel_mode) {
                case FT_PIXEL_MODE_MONO:
                    a = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                    break;
                case FT_PIXEL_MODE_GRAY:
                    a = bm.num_grays > 1 ? uint32_t(row[x]) * 255 / uint32_t(bm.num_grays - 1) : 0;
                    if (a > 255) a = 255;
                    break;
                case FT_PIXEL_MODE_BGRA:
                    a = row[x * 4 + 3];
                    break;
                default:
                    break;
                }
                g.bitmap.pixels[size_t(y) * size_t(w) + size_t(x)] = a << 24 | 0xFFFFFFu;
            }
        }
        return g;
    }

    int size_;
    int style_;
    uint64_t id_;
    int ascent_ = 0;
    int height_ = 1;
    std::string data_; // FreeType reads the face from here for its whole life
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    std::array<Glyph, 256> glyphs_;
    std::bitset<256> cached_;
};

} // namespace

std::shared_ptr<Font> Font::load(const std::string& path, int size, int style) {
    if (size < 1 || size > maxfontsize) return nullptr;
    auto font = std::make_shared<FreeTypeFont>(size, style);
    if (!font->open(path)) return nullptr;
    return font;
}

} // namespace fw
