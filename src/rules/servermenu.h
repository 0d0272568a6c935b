// Script menus: button menus that server scripts open on players' screens.
#pragma once

#include <string>

namespace fw {

// A script menu: with `button` 255 opens the menu that `text` describes
// (title, then up to nine entries, separated by ",") for player `id` (0
// everybody), or shows one received from the host (`flag` 0); with 0 to 9
// reports a pressed button of the menu titled `text`. Returns 0.
int servermenu(int id, const std::string& text, int button, int flag);

} // namespace fw
