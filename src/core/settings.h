// Settings, as globals named after their console commands, in their own
// namespace (cfg::name), so that no local of the same name stands for one.
//
// Every global here is set only through its command (settingstable.h holds
// the one table that reads, clamps and stores them); the rest of the program
// reads them where they take effect. The values they are defined with are
// the values at program start, before any settings file runs; the table's
// start texts say the same, and a test keeps the two in step.
//
// A command with two names stores into the global of the first name
// (autoscreen, localport). The server settings that clients must know are
// [configured, in force] pairs in svsettings.h; "win" lives with the command
// line in cmdline.h.
#pragma once

#include "core/svsettings.h"

#include <cstdint>
#include <string>

namespace fw::cfg {

// ---- Player and controls ---------------------------------------------------

extern std::string name; // the player's name (also "nick")
extern uint8_t markplayer;
extern uint8_t lefthand;
extern uint8_t recoil;
extern uint8_t wiggle;
extern std::string spraylogo; // the spray logo's image path
extern int spraycolor;        // 0 to 7
extern uint8_t relativemovement;
extern uint8_t hud_fastswitch;
extern uint8_t grenademode;
extern uint8_t ah;
extern uint8_t drawradar;
extern uint8_t autoscreen; // also "hud_takesshots"
extern uint8_t autoswitch;
extern uint8_t dmgindicator;
extern uint8_t deathnoticeimg;
extern uint8_t gore;
extern std::string language; // the loaded language file's name

// ---- Display ---------------------------------------------------------------

extern uint8_t shadows;    // daylight shadow strength in percent
extern uint8_t mapshadows; // 0 to 4
extern uint8_t light;      // 0 to 3
extern uint8_t playershadows;
extern uint8_t itemshadows;
extern uint8_t particles;
extern uint8_t bullets;
extern uint8_t visibleshots;
extern uint8_t tileanimations;
extern uint8_t fowdetails;
extern uint8_t fowalpha;
extern int shadowz_wall;
extern int shadowz_obstacle;
extern int shadowshade_wall;
extern int shadowshade_obstacle;
extern int shadow_angle;
extern int shadow_frameskipping;

// ---- Sound and network -------------------------------------------------------

extern uint8_t volume;
extern uint8_t mapsounds;
extern uint8_t soundmode;
extern std::string sounddriver; // the audio driver chosen for the next start
extern uint8_t connection;
extern uint16_t localport; // also "clientport"
extern int download;
extern std::string vorx_user; // the online-network account name
extern std::string vorx_pw;   // its password
extern int vorx_checkversion;

// ---- Server browser filters ------------------------------------------------

extern int filter_online;
extern int filter_nopw;
extern int filter_novorx;
extern int filter_players;
extern int filter_bots;
extern int filter_notfull;
extern int filter_fog;
extern int filter_scripts;
extern int filter_mode;
extern std::string filter_name;
extern std::string filter_map;

// ---- Editor, menu, HUD, screenshots ------------------------------------------

extern int editor_minimap;
extern int editor_grid;
extern int editor_shadows;
extern int editor_entities;
extern int editor_entitygraphics;
extern int menu_gfx;
extern int menu_sfx;
extern int menu_red;
extern int menu_green;
extern int menu_blue;
extern int menu_svreqdelay;
extern int hud_deathnotice_time;
extern int hud_saytext_time;
extern int hud_drawhistory_time;
extern int hud_centertext_time;
extern int hud_fireinthehole;
extern int hud_fullrankinfo;
extern int screen_format;
extern int screen_quality;
extern std::string screen_folder;

// ---- Debugging and logging ---------------------------------------------------

extern int debug;    // draws the frame rate and general debug lines
extern int debuglog; // writes the console's lines to the daily log file
extern int debugai;
extern int debuglua;
extern int debuglag;
extern int logsplit; // starts a new log file when the day of the month changes
extern int logstamp; // puts the time in front of every logged line

// ---- Game settings of the hosting program (no value in force) ---------------

extern int transfer_speed;
extern int mp_idletime;
extern int mp_idleaction;
extern float mp_damagefactor;
extern uint8_t mp_killinfo;
extern std::string mp_unbuyable;
extern uint8_t mp_deathdrop;
extern uint8_t mp_dropgrenades;
extern uint8_t mp_mapgoalscore;
extern uint8_t mp_killbuildingmoney;
extern uint8_t mp_killbuildings;
extern int mp_pinglimit;
extern int mp_dmspawnmoney;
extern int mp_dispenser_money;
extern int mp_dispenser_health;
extern int mp_turretdamage;
extern std::string mp_unbuildable;
extern int mp_killteambuildings;
extern int mp_weaponfadeout;
extern int mp_curtailedexplosions;
extern int mp_grenaderebuy;
extern float mp_mapvoteratio;
extern float mp_kickpercent;
extern float mp_zombiedmg;
extern int mp_zombierecover;
extern int mp_zombiespeedmod;
extern int mp_trace;
extern int mp_maxclientsip;
extern int mp_floodprot;
extern float mp_kevlar;
extern std::string mp_reservations;
extern int mp_randomspawn;
extern std::string mp_luaserver; // the server's Lua script
extern uint8_t mp_luamap;
extern int mp_tempbantime;
extern int mp_maxrconfails; // wrong remote-control passwords allowed per address; 0 no limit
extern int mp_natholepunching;
extern int mp_teleportreload;
extern int mp_zombiekillscore;
extern int mp_antispeeder;
extern int mp_zombiekillequip;
extern int mp_autogamemode;
extern int mp_localrconoutput;
extern int mp_lagcompensation;
extern int mp_postspawn;
extern int sv_checkvorxlogin; // also "mp_checkvorxlogin"
extern std::string sv_rconusers;
extern std::string bot_prefix;
extern int bot_count;
extern uint8_t bot_jointeam;
extern int bot_skill;
extern int bot_weapons;
extern int bot_freeze;
extern int stats;                // keeps the server statistics
extern std::string stats_folder; // where the statistics' raw data goes
extern std::string stats_output; // the statistics page
extern int stats_update;         // minutes between two saves of the statistics
extern int stats_rank;

} // namespace fw::cfg
