#include "world/resources.h"

namespace fw {

// Stand-in: loads a map's image or sound once and lists it in reslist,
// giving the listed record on later calls (src/world/resources.cpp). This one
// loads nothing.
std::shared_ptr<Tres> Tres::add(const std::string&, int, int, int) {
    return nullptr;
}
// Stand-in: drops every resource of the map (src/world/resources.cpp).
void Tres::freeall() {}

} // namespace fw
