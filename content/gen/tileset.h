// The standard tileset that every shipped map is painted with.
#pragma once

#include <string>
#include <string_view>

namespace fw::gen {

inline constexpr std::string_view standardtileset = "standard.png";
// The same tiles under the name the map editor's new maps use.
inline constexpr std::string_view editortileset = "fwndnorm.bmp";

// Draws gfx/tiles/standard.png and fwndnorm.bmp and writes their information
// files standard.inf and fwndnorm.inf into the run folder. False when a file
// cannot be written.
bool gentileset(const std::string& rundir);
// The mode of a standard tile, -1 for a frame the tileset does not have.
int standardtilemode(int frame);

} // namespace fw::gen
