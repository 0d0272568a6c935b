// The client's settings files.
#pragma once

namespace fw {

// Runs controls.cfg, config.cfg, the online password file and more.cfg.
void loadconfig();
// Does what the very first start of the program needs.
void firststart();
// Rewrites the map line of server.cfg with the configured map.
void savesvmap();

} // namespace fw
