// Map resources: the image and sound files that a map's entities name, each
// loaded once per map.
#pragma once

#include <memory>
#include <string>

namespace fw {

struct Tres {
    std::string file; // as the map gave it
    int typ = 0;      // 1 image, 2 sound
    int mode = 0;     // image load mode

    // The loaded record of (file, type, mode), loading it when new; null when
    // the file cannot be loaded (or is empty).
    static std::shared_ptr<Tres> add(const std::string& file, int typ, int mode, int showerrors);
    // Drops every resource of the map.
    static void freeall();
};

} // namespace fw
