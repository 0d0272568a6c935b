/*
 * Cuts small grids, drawn as rows of text with '#' for a marked cell, into rectangles and compares
 * them as one string. Each grid goes through both entry points, the callback asked per cell and
 * the byte array, so one table of cases covers both. Right and lower edges are exclusive: a full
 * grid three wide and two high gives 0,0-3,2.
 */
#include "base/cellbands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fw {
namespace {

std::string text(const std::vector<cellrect>& bands) {
    std::string out;
    for (const cellrect& r : bands)
        out += (out.empty() ? "" : " ") + std::to_string(r.x0) + "," + std::to_string(r.y0) + "-" +
               std::to_string(r.x1) + "," + std::to_string(r.y1);
    return out;
}

// The rectangles as "x0,y0-x1,y1" in the order given, the same whether the
// grid is asked cell by cell or given as bytes.
std::string bandtext(const std::vector<std::string>& grid) {
    const int rows = int(grid.size()), cols = rows > 0 ? int(grid[0].size()) : 0;
    const std::string out =
        text(cellbands(cols, rows, [&](int x, int y) { return grid[size_t(y)][size_t(x)] == '#'; }));
    std::vector<uint8_t> bytes;
    // Marked cells get differing values from 1 to 200, so any nonzero byte has to count as marked;
    // the modulo keeps the value from wrapping to 0 in a byte.
    for (const std::string& row : grid)
        for (char c : row) bytes.push_back(c == '#' ? uint8_t(1 + bytes.size() % 200) : uint8_t{0});
    const std::string ofbytes = text(cellbandsofbytes(bytes.data(), cols, rows));
    // A disagreement lengthens the returned text, so the caller's comparison fails and shows both
    // results.
    return ofbytes == out ? out : out + " but as bytes " + ofbytes;
}

TEST(CellBands, MarkedCellsBecomeRowRunsThatGrowDownWhileTheyRepeat) {
    struct Case {
        const char* what;
        std::vector<std::string> grid;
        const char* bands;
    };
    // In "a run that changes" row 0 has the run 0 to 2 and row 1 the run 0 to 1, so a new
    // rectangle starts at y 1; row 2 repeats it and moves its lower edge to 3.
    const Case cases[] = {
        {"no grid", {}, ""},
        {"nothing marked", {"...", "..."}, ""},
        {"all marked", {"###", "###"}, "0,0-3,2"},
        {"a column of gaps", {"#.#", "#.#", "#.#"}, "0,0-1,3 2,0-3,3"},
        {"a run that changes", {"##.", "#..", "#.."}, "0,0-2,1 0,1-1,3"},
        {"a gap row between", {"#", ".", "#"}, "0,0-1,1 0,2-1,3"},
        {"a single cell", {"....", "..#.", "...."}, "2,1-3,2"},
        // Rows wider than the sixteen cells looked at together.
        {"runs across blocks of sixteen",
         {"...............##.............#######..#", "...............##.............#######..#"},
         "15,0-17,2 30,0-37,2 39,0-40,2"},
        {"a run over whole blocks", {"################################", ".###############################"},
         "0,0-32,1 1,1-32,2"},
        {"a gap at a block's last cell", {"###############.################"}, "0,0-15,1 16,0-32,1"},
    };
    for (const Case& c : cases) EXPECT_EQ(bandtext(c.grid), c.bands) << c.what;
}

} // namespace
} // namespace fw
