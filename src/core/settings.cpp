// The settings' values at program start.
#include "core/settings.h"

#include "base/reset.h"
#include "core/settingstable.h"

namespace fw {
namespace cfg {

// ---- Player and controls ---------------------------------------------------
std::string name;
uint8_t markplayer = 0;
uint8_t lefthand = 0;
uint8_t recoil = 0;
uint8_t wiggle = 0;
std::string spraylogo;
int spraycolor = 0;
uint8_t relativemovement = 0;
uint8_t hud_fastswitch = 0;
uint8_t grenademode = 0;
uint8_t ah = 0;
uint8_t drawradar = 0;
uint8_t autoscreen = 0;
uint8_t autoswitch = 0;
uint8_t dmgindicator = 0;
uint8_t deathnoticeimg = 0;
uint8_t gore = 0;
std::string language = "English";

// ---- Display ---------------------------------------------------------------
uint8_t shadows = 50;
uint8_t mapshadows = 0;
uint8_t light = 0;
uint8_t playershadows = 0;
uint8_t itemshadows = 0;
uint8_t particles = 0;
uint8_t bullets = 0;
uint8_t visibleshots = 0;
uint8_t tileanimations = 0;
uint8_t fowdetails = 0;
uint8_t fowalpha = 30;
int shadowz_wall = 25;
int shadowz_obstacle = 15;
int shadowshade_wall = 0;
int shadowshade_obstacle = 0;
int shadow_angle = 40;
int shadow_frameskipping = 2;

// ---- Sound and network -------------------------------------------------------
uint8_t volume = 0;
uint8_t mapsounds = 0;
uint8_t soundmode = 0;
std::string sounddriver;
uint8_t connection = 0;
uint16_t localport = 0;
int download = 6;
std::string vorx_user;
std::string vorx_pw;
int vorx_checkversion = 1;

// ---- Server browser filters ------------------------------------------------
int filter_online = 1;
int filter_nopw = 0;
int filter_novorx = 0;
int filter_players = 0;
int filter_bots = 0;
int filter_notfull = 0;
int filter_fog = 0;
int filter_scripts = 0;
int filter_mode = 0;
std::string filter_name;
std::string filter_map;

// ---- Editor, menu, HUD, screenshots ------------------------------------------
int editor_minimap = 1;
int editor_grid = 1;
int editor_shadows = 1;
int editor_entities = 1;
int editor_entitygraphics = 1;
int menu_gfx = 2;
int menu_sfx = 1;
int menu_red = 255;
int menu_green = 255;
int menu_blue = 255;
int menu_svreqdelay = 30;
int hud_deathnotice_time = 8;
int hud_saytext_time = 10;
int hud_drawhistory_time = 8;
int hud_centertext_time = 5;
int hud_fireinthehole = 1;
int hud_fullrankinfo = 0;
int screen_format = 0;
int screen_quality = 75;
std::string screen_folder = "screens";

// ---- Debugging and logging ---------------------------------------------------
int debug = 1;
int debuglog = 1;
int debugai = 0;
int debuglua = 1;
int debuglag = 0;
int logsplit = 1;
int logstamp = 1;

// ---- Game settings of the hosting program (no value in force) ---------------
int transfer_speed = 25;
int mp_idletime = 60;
int mp_idleaction = 0;
float mp_damagefactor = 1.0f;
uint8_t mp_killinfo = 1;
std::string mp_unbuyable = "Tactical Shield";
uint8_t mp_deathdrop = 0;
uint8_t mp_dropgrenades = 1;
uint8_t mp_mapgoalscore = 1;
uint8_t mp_killbuildingmoney = 1;
uint8_t mp_killbuildings = 1;
int mp_pinglimit = 500;
int mp_dmspawnmoney = 2000;
int mp_dispenser_money = 100;
int mp_dispenser_health = 10;
int mp_turretdamage = 5;
std::string mp_unbuildable;
int mp_killteambuildings = 2;
int mp_weaponfadeout = 15;
int mp_curtailedexplosions = 1;
int mp_grenaderebuy = 0;
float mp_mapvoteratio = 0.6f;
float mp_kickpercent = 0.66f;
float mp_zombiedmg = 0.5f;
int mp_zombierecover = 3;
int mp_zombiespeedmod = 0;
int mp_trace = 0;
int mp_maxclientsip = 5;
int mp_floodprot = 1;
float mp_kevlar = 0.3f;
std::string mp_reservations;
int mp_randomspawn = 0;
std::string mp_luaserver = "server.lua";
uint8_t mp_luamap = 1;
int mp_tempbantime = 60;
int mp_maxrconfails = 5;
int mp_natholepunching = 1;
int mp_teleportreload = 5;
int mp_zombiekillscore = 3;
int mp_antispeeder = 0;
int mp_zombiekillequip = 86;
int mp_autogamemode = 0;
int mp_localrconoutput = 1;
int mp_lagcompensation = 5;
int mp_postspawn = 30;
int sv_checkvorxlogin = 1;
std::string sv_rconusers;
std::string bot_prefix;
int bot_count = 0;
uint8_t bot_jointeam = 0;
int bot_skill = 0;
int bot_weapons = 0;
int bot_freeze = 0;
int stats = 1;
std::string stats_folder = "sys\\stats";
std::string stats_output = "serverstats.html";
int stats_update = 5;
int stats_rank = 2;

} // namespace cfg

// Every setting here is a row of the settings table, whose reset puts them
// all back to their start values.
const resetat registeredsettings(resetstage::console, resetsettings);

} // namespace fw
