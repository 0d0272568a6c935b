#include "editor/editor.h"

namespace fw {

// The editor arrives later; until then its frame draws nothing.
void editor() {}
void initsidebar() {}
void updatelights() {}
void resettilepalette() {}
void Ted_tr::update() {}
void Ted_tr::freeall() {}

} // namespace fw
