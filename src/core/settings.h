// Settings, as globals named after their console commands.
#pragma once

#include <string>

namespace fw {

extern int debug;        // draws the frame rate
extern int stats;        // keeps the server statistics
extern int stats_update; // minutes between two saves of the statistics
extern std::string name; // the player's name

// Server settings that clients must know are [configured, in force] pairs.
extern std::string sv_name[2];
extern std::string sv_password[2];
extern std::string sv_rcon[2];
extern std::string sv_map[2];
extern int sv_maxplayers[2];
extern int sv_hostport[2];
extern std::string mp_luaserver; // the server's Lua script

extern std::string sounddriver; // the audio driver chosen for the next start

} // namespace fw
