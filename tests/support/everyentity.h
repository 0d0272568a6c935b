// A map with every entity type, written by the program's own map writer at
// test time: the entity drawing tests, their screenshot and the map fuzz
// target's seeds use it. One screen of floor (20 x 15 tiles) with each named
// type on its own tile, a few kinds of the drawn types besides, and
// parameters that make each show: media names refer to files of the run
// folder (a world without them simply draws less).
#pragma once

#include <string>

namespace fw::testing {

constexpr int everyentitywidth = 20, everyentityheight = 15;

// Builds the map in the globals over gfx/tiles/standard.png of the working
// folder and writes it as folder + name + ".map"; the entities are freed
// again afterwards. 1 written, 0 when the tileset or the file fails.
int writeeveryentitymap(const std::string& name, const std::string& folder = "maps/");

} // namespace fw::testing
