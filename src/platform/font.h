// TrueType fonts rasterised by FreeType into Latin-1 glyph pixmaps. The
// drawing layer turns the glyphs into textures; this file knows no GPU.
#pragma once

#include "platform/pixmap.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fw {

struct Glyph {
    Pixmap bitmap;   // white pixels whose alpha is the coverage
    int left = 0;    // from the pen position to the bitmap's left edge
    int top = 0;     // from the line's top to the bitmap's top edge
    int advance = 0; // pen movement after this glyph
};

class Font {
  public:
    enum Style { BOLD = 1, ITALIC = 2, SMOOTH = 4 };

    // Loads a font file at a pixel size; null when the file is missing or unreadable.
    // The path is found as the file layer finds it ("\" separators, names in any case).
    static std::shared_ptr<Font> load(const std::string& path, int size, int style);
    virtual ~Font() = default;

    virtual int size() const = 0;
    virtual int style() const = 0;
    virtual int height() const = 0; // line height in pixels
    // The glyph of a Latin-1 character; characters the font lacks give an empty glyph with an advance.
    virtual const Glyph& glyph(unsigned char c) = 0;
    virtual int textwidth(const std::string& latin1) = 0;
    // A number unique to this font object for the lifetime of the process (for glyph caches).
    virtual uint64_t id() const = 0;
};

using FontRef = std::shared_ptr<Font>;

} // namespace fw
