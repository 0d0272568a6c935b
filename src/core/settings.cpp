#include "core/settings.h"

namespace fw {

int debug = 0;
int stats = 0;
int stats_update = 10;

} // namespace fw
