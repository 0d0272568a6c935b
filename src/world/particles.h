// Particles and visual effects in seven drawing layers.
#pragma once

namespace fw {

// Makes the seven empty particle layer lists at start-up.
void initparticlelists();

struct Tp {
    // Draws, updates and removes the particles of one layer (0 to 6) in one
    // pass; with a filter other than 0 only the particles of that type.
    static void draw(int layer, int filter);
    // Removes every particle of every layer.
    static void freeall();
    // Removes from every layer each particle less than `dist` pixels from
    // (x, y) on both axes.
    static void freenear(int x, int y, int dist);
};

} // namespace fw
