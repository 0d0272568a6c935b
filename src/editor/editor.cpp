#include "editor/editor.h"

namespace fw {

// The editor arrives later; until then its frame draws nothing.
void editor() {}
void initsidebar() {}

} // namespace fw
