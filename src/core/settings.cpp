#include "core/settings.h"

namespace fw {

int debug = 0;
int stats = 0;
int stats_update = 10;
std::string name = "Player";
int debuglog = 1;
int logsplit = 1;
int logstamp = 1;
int mp_maxrconfails = 5;

std::string sv_name[2];
std::string sv_password[2];
std::string sv_rcon[2];
std::string sv_map[2];
int sv_maxplayers[2] = {0, 0};
int sv_hostport[2] = {0, 0};
std::string mp_luaserver = "server.lua";

std::string sounddriver;

} // namespace fw
