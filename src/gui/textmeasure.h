// Text measuring for the widgets that show long texts (text boxes, inputs).
//
// The font's text width is the sum of its glyphs' advances, so the width of
// every head of a text follows from one walk over it. Widths are read once
// per character code from the current font, which keeps wrapping, scrolling
// and cutting linear in the text however long it is.
#pragma once

#include "platform/font.h"

#include <array>
#include <string_view>

namespace fw {

// The advances of the current font's 256 characters.
class Tcharwidths {
  public:
    // The font set in the drawing layer now; no font measures every text as 0 wide.
    Tcharwidths();
    explicit Tcharwidths(const FontRef& font);

    int of(unsigned char c) {
        if (known_[c] == 0) {
            known_[c] = 1;
            width_[c] = font_ ? font_->glyph(c).advance : 0;
        }
        return width_[c];
    }
    int of(char c) { return of(static_cast<unsigned char>(c)); }
    // The width of a whole text (wide enough not to overflow for any text in memory).
    long long text(std::string_view s);
    // How many characters from the start of `s` fit into `width` pixels.
    int fitting(std::string_view s, long long width);

  private:
    FontRef font_;
    std::array<int, 256> width_{};
    std::array<unsigned char, 256> known_{};
};

} // namespace fw
