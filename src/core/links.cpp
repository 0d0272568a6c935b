#include "core/links.h"

namespace fw {

Tlinks links;

void resetlinks() {
    links = Tlinks{};
}

} // namespace fw
