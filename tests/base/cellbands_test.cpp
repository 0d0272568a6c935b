#include "base/cellbands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw {
namespace {

// The rectangles as "x0,y0-x1,y1" in the order given.
std::string bandtext(const std::vector<std::string>& grid) {
    const int rows = int(grid.size()), cols = rows > 0 ? int(grid[0].size()) : 0;
    std::string out;
    for (const cellrect& r : cellbands(cols, rows, [&](int x, int y) { return grid[size_t(y)][size_t(x)] == '#'; }))
        out += (out.empty() ? "" : " ") + std::to_string(r.x0) + "," + std::to_string(r.y0) + "-" +
               std::to_string(r.x1) + "," + std::to_string(r.y1);
    return out;
}

TEST(CellBands, MarkedCellsBecomeRowRunsThatGrowDownWhileTheyRepeat) {
    struct Case {
        const char* what;
        std::vector<std::string> grid;
        const char* bands;
    };
    const Case cases[] = {
        {"no grid", {}, ""},
        {"nothing marked", {"...", "..."}, ""},
        {"all marked", {"###", "###"}, "0,0-3,2"},
        {"a column of gaps", {"#.#", "#.#", "#.#"}, "0,0-1,3 2,0-3,3"},
        {"a run that changes", {"##.", "#..", "#.."}, "0,0-2,1 0,1-1,3"},
        {"a gap row between", {"#", ".", "#"}, "0,0-1,1 0,2-1,3"},
        {"a single cell", {"....", "..#.", "...."}, "2,1-3,2"},
    };
    for (const Case& c : cases) EXPECT_EQ(bandtext(c.grid), c.bands) << c.what;
}

} // namespace
} // namespace fw
