// The marked cells of a grid as few rectangles: what a drawing pass needs
// where it draws only the parts of the screen that it changes.
#pragma once

#include <algorithm>
#include <vector>

namespace fw {

// Cells [x0, x1) x [y0, y1).
struct cellrect {
    int x0, y0, x1, y1;
};

// The marked cells of a `cols` x `rows` grid (`marked(x, y)`), row band by
// row band: each run of marked cells in a row is a rectangle, and runs that
// the next row repeats exactly grow downwards instead of starting new ones,
// so an open area is one rectangle and a column of gaps is one each.
template <class Marked> std::vector<cellrect> cellbands(int cols, int rows, Marked marked) {
    std::vector<cellrect> done, open, row;
    for (int y = 0; y < rows; ++y) {
        row.clear();
        for (int x = 0; x < cols;) {
            if (!marked(x, y)) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < cols && marked(x, y)) ++x;
            row.push_back({from, y, x, y + 1});
        }
        const bool same = std::equal(row.begin(), row.end(), open.begin(), open.end(),
                                     [](const cellrect& r, const cellrect& o) { return r.x0 == o.x0 && r.x1 == o.x1; });
        if (same) {
            for (cellrect& o : open) o.y1 = y + 1;
        } else {
            done.insert(done.end(), open.begin(), open.end());
            open = row;
        }
    }
    done.insert(done.end(), open.begin(), open.end());
    return done;
}

} // namespace fw
