#include "world/resources.h"

namespace fw {

// Resources arrive with the resource loader; until then nothing loads.
std::shared_ptr<Tres> Tres::add(const std::string&, int, int, int) {
    return nullptr;
}
void Tres::freeall() {}

} // namespace fw
