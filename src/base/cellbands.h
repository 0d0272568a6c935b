// The marked cells of a grid as few rectangles: what a drawing pass needs
// where it draws only the parts of the screen that it changes.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fw {

// Cells [x0, x1) x [y0, y1).
struct cellrect {
    int x0, y0, x1, y1;
};

// The rectangles of a grid given row by row, top row first: each run of
// marked cells in a row is a rectangle, and runs that the next row repeats
// exactly grow downwards instead of starting new ones, so an open area is one
// rectangle and a column of gaps is one each.
class cellbandbuilder {
  public:
    // The next run of marked cells [x0, x1) of the current row, left to right.
    void run(int x0, int x1) { row_.push_back({x0, y_, x1, y_ + 1}); }
    // The runs of the row of bytes that are not 0 (cols of them); the row ends.
    void bytesrow(const uint8_t* marks, int cols) {
        for (int x = nextbyte(marks, 0, cols, true); x < cols;) {
            const int end = nextbyte(marks, x, cols, false);
            run(x, end);
            x = nextbyte(marks, end, cols, true);
        }
        endrow();
    }
    // The current row has all its runs.
    void endrow() {
        const bool same = std::equal(row_.begin(), row_.end(), open_.begin(), open_.end(),
                                     [](const cellrect& r, const cellrect& o) { return r.x0 == o.x0 && r.x1 == o.x1; });
        ++y_;
        if (same) {
            for (cellrect& o : open_) o.y1 = y_;
        } else {
            done_.insert(done_.end(), open_.begin(), open_.end());
            open_.swap(row_);
        }
        row_.clear();
    }
    // The rectangles of the rows given; the builder is spent.
    std::vector<cellrect> finish() {
        done_.insert(done_.end(), open_.begin(), open_.end());
        open_.clear();
        return std::move(done_);
    }

  private:
    std::vector<cellrect> done_, open_, row_;
    int y_ = 0;

    // The first x from `from` on, before `to`, whose byte is marked (or, with
    // `marked` false, is not); `to` when none is. Sixteen bytes at a time
    // where the processor has the instructions for it.
    static int nextbyte(const uint8_t* bytes, int from, int to, bool marked) {
        int x = from;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const unsigned flip = marked ? 0xFFFFu : 0u;
        for (; x + 16 <= to; x += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + x));
            // Bit k says byte x + k is 0; flipped, that it is marked.
            const unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) ^ flip;
            if (m != 0) return x + std::countr_zero(m);
        }
#endif
        for (; x < to; ++x)
            if ((bytes[x] != 0) == marked) return x;
        return to;
    }
};

// The rectangles of the marked cells of a `cols` x `rows` grid
// (`marked(x, y)`), as cellbandbuilder makes them.
template <class Marked> std::vector<cellrect> cellbands(int cols, int rows, Marked marked) {
    cellbandbuilder bands;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols;) {
            if (!marked(x, y)) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < cols && marked(x, y)) ++x;
            bands.run(from, x);
        }
        bands.endrow();
    }
    return bands.finish();
}

// The same for a grid of bytes, row after row, a cell marked where its byte
// is not 0.
inline std::vector<cellrect> cellbandsofbytes(const uint8_t* bytes, int cols, int rows) {
    cellbandbuilder bands;
    for (int y = 0; y < rows; ++y) bands.bytesrow(bytes + size_t(y) * size_t(std::max(cols, 0)), cols);
    return bands.finish();
}

} // namespace fw
