// Settings, as globals named after their console commands.
#pragma once

#include <string>

namespace fw {

extern int debug;           // draws the frame rate
extern int stats;           // keeps the server statistics
extern int stats_update;    // minutes between two saves of the statistics
extern int debuglog;        // writes the console's lines to the daily log file
extern int logsplit;        // starts a new log file when the day of the month changes
extern int logstamp;        // puts the time in front of every logged line
extern int mp_maxrconfails; // wrong remote-control passwords allowed per address; 0 no limit
extern std::string name;    // the player's name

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
