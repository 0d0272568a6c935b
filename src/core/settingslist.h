// Every setting in one row: its command names, its global, how its
// parameter is read and clamped, its start value, what checks it, and its
// record in a "more" list of the option dialogs. The declarations
// (settings.h, svsettings.h), the globals' definitions with their start
// values (settings.cpp, svsettings.cpp), the settings table
// (settingstable.cpp) and the "more" lists (options.cpp) are all made from
// these rows: a new setting is one row here, in the place its list shows it.
//
// Include it after defining the row macros the includer needs; the others
// expand to nothing, and all of them are undefined at the end.
//
//   FW_SETTING(var, aliases, type, reader, lo, hi, start, flags, check, options)
//     A global `cfg::var` of `type` (uint8_t, uint16_t, int, float or
//     std::string), set by the command "var" and by each name of `aliases`
//     ("" or names separated by "/"). `reader` is the member of `Rd`
//     (settingstable.h) the command reads its parameter with; an integer is
//     clamped to `lo`..`hi`, a decimal to the same range, a text cut to `hi`
//     characters when hi > 0. `start` is the value at program start (a
//     number, or a text in double quotes), `flags` the `sf_` flags (or 0),
//     `check` the check of settingstable.cpp's `check` namespace (or none).
//   FW_PAIR(var, aliases, type, size, reader, lo, hi, start, flags, check, channel, options)
//     A server setting that clients know: `std::array<type, size> cfg::var`,
//     element 0 configured and element 1 in force (svsettings.h); `channel`
//     is its notice channel (1 to 14, 0 none).
//   FW_CMDLINE(var, aliases, type, reader, lo, hi, start, flags, check, options)
//     A setting whose global the command line owns (cmdline.h): a row of the
//     table only.
//   FW_HEADING(category, title)
//     A section of a "more" list: the rows after it with a record belong to
//     `category` (below 100 the options dialog's list, from 100 on the
//     server options' list).
//
// `options` is the row's record in the "more" lists (options.h):
//   FW_NOOPT                          none
//   FW_OPT(kind, info)                b on/off, i or f a number in the row's
//                                     range, s a text; the default is `start`
//   FW_OPTRANGE(lo, hi, info)         a whole number in a range of its own
//   FW_OPTDEFAULT(kind, default, info)  a default of its own
//   FW_CHOICE(info, choices)          an entry of "0 - A,1 - B,...", the
//                                     value its index
// `info` is the text the list shows for the selected record.
//
// The `sf_hidden` flag keeps a value from `settingvalue` (the scripts and
// the lists cannot read it); `sf_aliasvalue` gives it under every name
// (settingsrow.h).
// The checks in tests/core/settings_test.cpp hold each row to what the
// macros cannot express (a start within the range, a record that fits its
// reader, a default that reads back).

// clang-format off
#ifndef FW_SETTING
#define FW_SETTING(...)
#endif
#ifndef FW_PAIR
#define FW_PAIR(...)
#endif
#ifndef FW_CMDLINE
#define FW_CMDLINE(...)
#endif
#ifndef FW_HEADING
#define FW_HEADING(...)
#endif

// ---- Player and controls ---------------------------------------------------------------------------------

// The player's name.
FW_SETTING(name, "nick", std::string, rest, 0, 25, "", sf_trim, name, FW_NOOPT)
FW_SETTING(markplayer, "", uint8_t, toggle, 0, 1, 0, 0, none, FW_NOOPT)
FW_SETTING(lefthand, "", uint8_t, toggle, 0, 1, 0, 0, none, FW_NOOPT)
FW_SETTING(recoil, "", uint8_t, toggle, 0, 1, 0, 0, none, FW_NOOPT)
FW_SETTING(wiggle, "", uint8_t, toggle, 0, 1, 0, 0, none, FW_NOOPT)
// The spray logo's image path.
FW_SETTING(spraylogo, "", std::string, rest, 0, 50, "", sf_path, none, FW_NOOPT)
FW_SETTING(spraycolor, "", int, integer, 0, 7, 0, 0, none, FW_NOOPT)
FW_SETTING(relativemovement, "", uint8_t, toggle, 0, 1, 0, 0, none, FW_NOOPT)
FW_SETTING(hud_fastswitch, "", uint8_t, toggle, 0, 1, 0, 0, none, FW_NOOPT)
FW_SETTING(grenademode, "", uint8_t, integer, 0, 1, 0, 0, none, FW_NOOPT)
FW_SETTING(ah, "", uint8_t, toggle, 0, 1, 0, 0, none, FW_NOOPT)
FW_SETTING(drawradar, "", uint8_t, integer, 0, 2, 0, 0, none, FW_NOOPT)
FW_SETTING(autoswitch, "", uint8_t, toggle, 0, 1, 0, 0, none, FW_NOOPT)
FW_SETTING(autoscreen, "hud_takesshots", uint8_t, toggle, 0, 1, 0, 0, none, FW_NOOPT)
FW_SETTING(dmgindicator, "", uint8_t, toggle, 0, 1, 0, 0, none, FW_NOOPT)
FW_SETTING(deathnoticeimg, "", uint8_t, toggle, 0, 1, 0, sf_hidden, none, FW_NOOPT)
FW_SETTING(gore, "", uint8_t, integer, 0, 4, 0, 0, none, FW_NOOPT)
// The loaded language file's name.
FW_SETTING(language, "", std::string, rest, 0, 0, "English", sf_path | sf_hidden, language, FW_NOOPT)

// ---- Display ---------------------------------------------------------------------------------------------

FW_CMDLINE(win, "", int, toggle, 0, 1, 0, sf_hidden, win, FW_NOOPT)
// Daylight shadow strength in percent.
FW_SETTING(shadows, "", uint8_t, integer, 0, 100, 50, 0, none, FW_NOOPT)
FW_SETTING(mapshadows, "", uint8_t, integer, 0, 4, 0, 0, none, FW_NOOPT)
FW_SETTING(light, "", uint8_t, integer, 0, 3, 0, sf_hidden, none, FW_NOOPT)
FW_SETTING(playershadows, "", uint8_t, boolean, 0, 1, 0, 0, none, FW_NOOPT)
FW_SETTING(itemshadows, "", uint8_t, boolean, 0, 1, 0, 0, none, FW_NOOPT)
FW_SETTING(particles, "", uint8_t, integer, 0, 4, 0, 0, none, FW_NOOPT)
FW_SETTING(bullets, "", uint8_t, boolean, 0, 1, 0, 0, none, FW_NOOPT)
FW_SETTING(visibleshots, "", uint8_t, boolean, 0, 1, 0, 0, none, FW_NOOPT)
FW_SETTING(tileanimations, "", uint8_t, boolean, 0, 1, 0, sf_nogame, none, FW_NOOPT)
FW_SETTING(fowdetails, "", uint8_t, integer, 0, 2, 0, 0, none, FW_NOOPT)
FW_SETTING(fowalpha, "", uint8_t, integer, 0, 100, 30, 0, none, FW_NOOPT)

// ---- Sound and network -----------------------------------------------------------------------------------

FW_SETTING(volume, "", uint8_t, integer, 0, 100, 0, 0, none, FW_NOOPT)
FW_SETTING(mapsounds, "", uint8_t, boolean, 0, 1, 0, 0, none, FW_NOOPT)
FW_SETTING(soundmode, "", uint8_t, integer, 0, 2, 0, 0, none, FW_NOOPT)
// The audio driver chosen for the next start.
FW_SETTING(sounddriver, "", std::string, rest, 0, 0, "", 0, sounddriver, FW_NOOPT)
FW_SETTING(connection, "", uint8_t, integer, 0, 2, 0, 0, none, FW_NOOPT)
FW_SETTING(localport, "clientport", uint16_t, integer, 0, 65535, 0, 0, none, FW_NOOPT)
FW_SETTING(download, "", int, integer, 0, 10, 6, sf_hidden, none, FW_NOOPT)
// The online-network account name.
FW_SETTING(vorx_user, "", std::string, rest, 0, 0, "", sf_nogame, none, FW_NOOPT)
// Its password.
FW_SETTING(vorx_pw, "", std::string, rest, 0, 0, "", sf_nogame | sf_hidden, none, FW_NOOPT)
FW_SETTING(vorx_checkversion, "", int, boolean, 0, 1, 1, sf_hidden, none, FW_NOOPT)

// ---- Server browser filters ------------------------------------------------------------------------------

FW_SETTING(filter_online, "", int, integer, 0, 2, 1, sf_hidden, none, FW_NOOPT)
FW_SETTING(filter_nopw, "", int, integer, 0, 2, 0, sf_hidden, none, FW_NOOPT)
FW_SETTING(filter_novorx, "", int, integer, 0, 2, 0, sf_hidden, none, FW_NOOPT)
FW_SETTING(filter_players, "", int, integer, 0, 9, 0, sf_hidden, none, FW_NOOPT)
FW_SETTING(filter_bots, "", int, integer, 0, 3, 0, sf_hidden, none, FW_NOOPT)
FW_SETTING(filter_notfull, "", int, integer, 0, 2, 0, sf_hidden, none, FW_NOOPT)
FW_SETTING(filter_fog, "", int, integer, 0, 2, 0, sf_hidden, none, FW_NOOPT)
FW_SETTING(filter_scripts, "", int, integer, 0, 2, 0, sf_hidden, none, FW_NOOPT)
FW_SETTING(filter_mode, "", int, integer, 0, 5, 0, sf_hidden, none, FW_NOOPT)
FW_SETTING(filter_name, "", std::string, rest, 0, 0, "", sf_hidden, none, FW_NOOPT)
FW_SETTING(filter_map, "", std::string, rest, 0, 0, "", sf_hidden, none, FW_NOOPT)

// ---- Editor ----------------------------------------------------------------------------------------------

FW_SETTING(editor_minimap, "", int, boolean, 0, 1, 1, sf_hidden, none, FW_NOOPT)
FW_SETTING(editor_grid, "", int, boolean, 0, 1, 1, sf_hidden, none, FW_NOOPT)
FW_SETTING(editor_shadows, "", int, boolean, 0, 1, 1, sf_hidden, none, FW_NOOPT)
FW_SETTING(editor_entities, "", int, boolean, 0, 1, 1, sf_hidden, none, FW_NOOPT)
FW_SETTING(editor_entitygraphics, "", int, boolean, 0, 1, 1, sf_hidden, none, FW_NOOPT)

// ---- Server settings that clients know: [configured, in force] -------------------------------------------

FW_PAIR(sv_name, "", std::string, 2, rest, 0, 30, "", 0, none, 1, FW_NOOPT)
FW_PAIR(sv_hostport, "", int, 2, integer, 0, 65535, 0, 0, hostport, 0, FW_NOOPT)
FW_PAIR(sv_password, "", std::string, 2, rest, 0, 255, "", 0, none, 0, FW_NOOPT)
FW_PAIR(sv_rcon, "", std::string, 2, rest, 0, 30, "", 0, rcon, 0, FW_NOOPT)
FW_PAIR(sv_maxplayers, "", int, 2, integer, 1, 32, 0, 0, maxplayers, 0, FW_NOOPT)
FW_PAIR(sv_fow, "", uint8_t, 2, boolean, 0, 1, 0, 0, none, 2, FW_NOOPT)
FW_PAIR(sv_friendlyfire, "", uint8_t, 2, boolean, 0, 1, 0, 0, none, 0, FW_NOOPT)
FW_PAIR(sv_lan, "", int, 2, boolean, 0, 1, 0, 0, none, 0, FW_NOOPT)
FW_PAIR(sv_vorxonly, "", uint8_t, 2, boolean, 0, 1, 0, 0, none, 0, FW_NOOPT)
FW_PAIR(sv_maptransfer, "", uint8_t, 2, boolean, 0, 1, 0, 0, none, 0, FW_NOOPT)
FW_PAIR(sv_spraytransfer, "", uint8_t, 2, boolean, 0, 1, 0, 0, none, 0, FW_NOOPT)
FW_PAIR(sv_gamemode, "sv_gm", uint8_t, 2, integer, 0, 4, 0, 0, none, 7, FW_NOOPT)
FW_PAIR(sv_specmode, "", uint8_t, 2, integer, 0, 2, 0, 0, none, 3, FW_NOOPT)
FW_PAIR(sv_map, "map/changemap/changelevel", std::string, 2, rest, 0, 0, "", sf_map, none, 0, FW_NOOPT)
FW_PAIR(mp_timelimit, "", int, 2, integer, 0, 10000, 0, 0, none, 0, FW_NOOPT)
FW_PAIR(mp_winlimit, "", int, 2, integer, 0, 1000000, 0, 0, none, 0, FW_NOOPT)
FW_PAIR(mp_roundlimit, "", int, 2, integer, 0, 1000000, 0, 0, none, 0, FW_NOOPT)
FW_PAIR(mp_roundtime, "", int, 2, integer, 1, 99, 5, 0, none, 4, FW_NOOPT)
FW_PAIR(mp_freezetime, "", int, 2, integer, 0, 30, 0, 0, none, 5, FW_NOOPT)
FW_PAIR(mp_buytime, "", float, 2, decimal, 0, 1000000, 0, 0, none, 0, FW_NOOPT)
FW_PAIR(mp_startmoney, "", int, 2, integer, 0, 16000, 800, 0, none, 0, FW_NOOPT)
FW_PAIR(mp_teamkillpenalty, "", int, 2, integer, 0, 1000000, 0, 0, none, 0, FW_NOOPT)
FW_PAIR(mp_hostagepenalty, "", int, 2, integer, 0, 1000000, 0, 0, none, 0, FW_NOOPT)
FW_PAIR(mp_tkpunish, "", uint8_t, 2, boolean, 0, 1, 0, 0, none, 0, FW_NOOPT)
FW_PAIR(mp_idlekick, "", uint8_t, 2, boolean, 0, 1, 0, 0, none, 0, FW_NOOPT)
FW_PAIR(mp_vulnerablehostages, "", uint8_t, 2, boolean, 0, 1, 0, 0, none, 0, FW_NOOPT)
FW_PAIR(mp_autoteambalance, "", uint8_t, 2, boolean, 0, 1, 1, 0, none, 0, FW_NOOPT)

// ---- Bots ------------------------------------------------------------------------------------------------

FW_SETTING(bot_prefix, "", std::string, rest, 0, 10, "", 0, none, FW_NOOPT)
FW_SETTING(bot_count, "", int, integer, 0, 32, 0, 0, none, FW_NOOPT)
FW_SETTING(bot_jointeam, "", uint8_t, integer, 0, 2, 0, 0, none, FW_NOOPT)
FW_SETTING(bot_skill, "", int, integer, 0, 4, 0, 0, none, FW_NOOPT)
FW_SETTING(bot_weapons, "", int, integer, 0, 7, 0, 0, none, FW_NOOPT)
FW_SETTING(bot_freeze, "", int, toggle, 0, 1, 0, sf_hidden, none, FW_NOOPT)

FW_HEADING(0, "Debugging and Logging")
// Draws the frame rate and general debug lines.
FW_SETTING(debug, "", int, toggle, 0, 1, 1, 0, none, FW_OPT(b, "Show FPS and general debug information?"))
FW_SETTING(debugai, "", int, toggle, 0, 1, 0, 0, none, FW_OPT(b, "Show bot AI debug information?"))
FW_SETTING(debuglua, "", int, toggle, 0, 1, 1, 0, none, FW_OPT(b, "Show Lua debug information?"))
FW_SETTING(debuglag, "", int, toggle, 0, 1, 0, 0, none,
           FW_OPT(b, "Show lag/ping player position cache (as server only)?"))
// Writes the console's lines to the daily log file.
FW_SETTING(debuglog, "", int, toggle, 0, 1, 1, 0, none, FW_OPT(b, "Save console output in logfiles?"))
// Starts a new log file when the day of the month changes.
FW_SETTING(logsplit, "", int, toggle, 0, 1, 1, 0, none, FW_OPT(b, "Split logfiles (new logfile each day)?"))
// Puts the time in front of every logged line.
FW_SETTING(logstamp, "", int, toggle, 0, 1, 1, 0, none, FW_OPT(b, "Add a timestamp to each logfile line?"))

FW_HEADING(1, "Menu")
FW_SETTING(menu_gfx, "", int, integer, 0, 2, 2, 0, none,
           FW_CHOICE("Amount of graphical menu effects",
                     "0 - No Effects,1 - Basic Effects,2 - Additional Effects"))
FW_SETTING(menu_sfx, "", int, boolean, 0, 1, 1, 0, none, FW_OPT(b, "Play sounds in the menu?"))
FW_SETTING(menu_red, "", int, integer, 0, 255, 255, 0, none, FW_OPT(i, "Menu color red (0-255)"))
FW_SETTING(menu_green, "", int, integer, 0, 255, 255, 0, none, FW_OPT(i, "Menu color green (0-255)"))
FW_SETTING(menu_blue, "", int, integer, 0, 255, 255, 0, none, FW_OPT(i, "Menu color blue (0-255)"))
FW_SETTING(menu_svreqdelay, "", int, integer, 30, 3000, 30, 0, none,
           FW_OPT(i, "Delay in MS between 2 serverlist info requests (30-3000)"))

FW_HEADING(2, "HUD")
FW_SETTING(hud_deathnotice_time, "", int, integer, 0, 60, 8, 0, none,
           FW_OPT(i, "Display time of death notices in sec."))
FW_SETTING(hud_saytext_time, "", int, integer, 0, 60, 10, 0, none,
           FW_OPT(i, "Display time of chat msgs in sec."))
FW_SETTING(hud_drawhistory_time, "", int, integer, 0, 60, 8, 0, none,
           FW_OPT(i, "Display time of connect/leave msgs in sec."))
FW_SETTING(hud_centertext_time, "", int, integer, 0, 60, 5, 0, none,
           FW_OPT(i, "Display time of center msgs in sec."))
FW_SETTING(hud_fireinthehole, "", int, boolean, 0, 1, 1, 0, none,
           FW_OPT(b, "Show 'fire in the hole' radio messages?"))
FW_SETTING(hud_fullrankinfo, "", int, boolean, 0, 1, 0, 0, none,
           FW_OPT(b, "Show full rank info of other players?"))

FW_HEADING(3, "Screenshots")
FW_SETTING(screen_format, "", int, integer, 0, 1, 0, 0, none,
           FW_CHOICE("Screenshot file format (jpg or png)", "0 - JPG,1 - PNG"))
FW_SETTING(screen_quality, "", int, integer, 0, 100, 75, 0, none,
           FW_OPT(i, "Screenshot quality (jpg) / compression (png) (0-100)"))
FW_SETTING(screen_folder, "", std::string, word, 0, 100, "screens", sf_path, screenfolder,
           FW_OPT(s, "Folder where screenshots will be saved"))

FW_HEADING(4, "Advanced Graphics")
FW_SETTING(shadowz_wall, "", int, integer, 20, 300, 25, 0, none,
           FW_OPT(i, "Wall shadow lenght/height (20-300)"))
FW_SETTING(shadowz_obstacle, "", int, integer, 0, 19, 15, 0, none, FW_OPT(i, "Obstacle length/height (0-19)"))
FW_SETTING(shadowshade_wall, "", int, integer, 0, 10, 0, 0, none, FW_OPT(i, "Wall shade effect size (0-10)"))
FW_SETTING(shadowshade_obstacle, "", int, integer, 0, 10, 0, 0, none,
           FW_OPT(i, "Obstacle shade effect size (0-10)"))
FW_SETTING(shadow_angle, "", int, integer, 0, 90, 40, 0, none, FW_OPT(i, "Sun/shadow angle (0-90)"))
FW_SETTING(shadow_frameskipping, "", int, integer, 1, 4, 2, 0, none, FW_OPT(i, "Shadow frame skipping (1-4)"))

FW_HEADING(100, "General")
FW_SETTING(transfer_speed, "", int, integer, 1, 500, 25, 0, none,
           FW_OPT(i, "Map-/file-transfer speed in kilobytes per second (1-500)"))
FW_SETTING(mp_postspawn, "", int, integer, 0, 5940, 30, 0, none,
           FW_OPT(i, "Time in secs that you allowed to spawn after roundstart"))
FW_PAIR(mp_c4timer, "", int, 2, integer, 0, 255, 35, 0, none, 6,
        FW_OPT(i, "C4 (bomb) explosion countdown in seconds"))
FW_SETTING(mp_damagefactor, "", float, decimal, 0, 1000, 1.0, 0, none, FW_OPT(f, "Factor for weapon damage"))
FW_SETTING(mp_killinfo, "", uint8_t, boolean, 0, 1, 1, 0, none,
           FW_OPT(b, "Show hp/armor of player who killed"))
FW_SETTING(mp_unbuyable, "", std::string, word, 0, 1000, "Tactical Shield", 0, none,
           FW_OPT(s, "Names of weapons which can not be bought"))
FW_SETTING(mp_deathdrop, "", uint8_t, integer, 0, 4, 0, 0, none,
           FW_CHOICE("Which items will be dropped on death?",
                     "0 - Everything,1 - Prim+Sec+Defuse+NV,2 - Prim+Sec+Defuse,3 - Prim+Sec,4 - Nothing"))
FW_SETTING(mp_dropgrenades, "", uint8_t, boolean, 0, 1, 1, 0, none, FW_OPT(b, "Can players drop grenades?"))
FW_SETTING(mp_mapgoalscore, "", uint8_t, boolean, 0, 1, 1, 0, none,
           FW_OPT(b, "Get additional score for mapgoals?"))
FW_SETTING(mp_curtailedexplosions, "", int, boolean, 0, 1, 1, 0, none,
           FW_OPT(b, "Do walls curtail explosions (more realistic)?"))
FW_PAIR(mp_infammo, "", uint8_t, 2, boolean, 0, 1, 0, 0, none, 9, FW_OPT(b, "Infinite ammo for firearms?"))
FW_SETTING(mp_kevlar, "", float, decimal, 0, 1, 0.3, 0, none,
           FW_OPT(f, "How much does kevlar protect? (0.0-1.0)"))
// The server's Lua script.
FW_SETTING(mp_luaserver, "", std::string, rest, 0, 300, "server.lua", sf_path | sf_runfile, none,
           FW_OPT(s, "Server Lua script file"))
FW_SETTING(mp_luamap, "", uint8_t, boolean, 0, 1, 1, 0, none, FW_OPT(b, "Run Lua script files of maps?"))
FW_SETTING(mp_autogamemode, "", int, boolean, 0, 1, 0, 0, none,
           FW_OPT(b, "Switch game mode depending on map prefix?"))
FW_SETTING(mp_lagcompensation, "", int, integer, 0, 10, 5, 0, none,
           FW_OPT(i, "Lag compensation limit in tenths of a sec (0-10)"))
FW_PAIR(mp_radar, "", uint8_t, 2, boolean, 0, 1, 1, 0, none, 10, FW_OPT(b, "Display radar?"))
// Groups separated by "|", item type numbers by ",".
FW_PAIR(mp_buymenu, "", std::string, 3, word, 0, 800, "", 0, none, 12,
        FW_OPT(s, "Buy Menu Items. Format: id,id,...|id,id,...|..."))
// Bits of the HUD elements shown; element 2 keeps the start value.
FW_PAIR(mp_hud, "", uint8_t, 3, lowbyte, 0, 255, 127, 0, none, 13,
        FW_OPTRANGE(0, 127, "Visible HUD elements"))
FW_PAIR(mp_flashlight, "", int, 2, lowbyte, 0, 255, 1, 0, none, 14,
        FW_OPT(b, "Allow clients to use flashlights?"))

FW_HEADING(101, "Security and Protections")
FW_SETTING(mp_idletime, "", int, integer, 10, 3600, 60, 0, none,
           FW_OPT(i, "Idletime before action (needs mp_idlekick 1)"))
FW_SETTING(mp_idleaction, "", int, integer, 0, 4, 0, 0, none,
           FW_CHOICE("Action when a player idles too long (needs mp_idlekick 1)",
                     "0 - Kick,1 - Make Spectator,2 - Slap,3 - Kill,4 - Show Message"))
FW_SETTING(mp_pinglimit, "", int, integer, 0, 10000, 500, 0, none,
           FW_OPT(i, "Kick players with higher ping than this (0 to disable)"))
FW_SETTING(mp_grenaderebuy, "", int, boolean, 0, 1, 0, 0, none, FW_OPT(b, "Allow to rebuy grenades?"))
FW_SETTING(mp_mapvoteratio, "", float, decimal, 0, 1, 0.6, 0, none,
           FW_OPT(f, "Percent of votes needed to change a map (0 to disable)"))
FW_SETTING(mp_kickpercent, "", float, decimal, 0, 1, 0.66, 0, none,
           FW_OPT(f, "Percent of votes needed to kick a player (0 to disable)"))
FW_SETTING(mp_tempbantime, "", int, integer, 1, 1440, 60, 0, none,
           FW_OPT(i, "Duration of temporary bans (minutes)"))
FW_SETTING(mp_trace, "", int, integer, 0, 6, 0, 0, none,
           FW_CHOICE("Trace client movements as server + correct position?",
                     "0 - No Tracing,1 - Very Loose Tracing,2 - Loose Tracing,3 - Medium Tracing,"
                     "4 - Accurate Tracing,5 - Very Accurate Tracing,6 - Most Accurate Tracing"))
FW_SETTING(mp_antispeeder, "", int, boolean, 0, 1, 0, 0, none, FW_OPT(b, "Protection against speedhackers?"))
FW_SETTING(mp_maxclientsip, "", int, integer, 1, 32, 5, 0, none,
           FW_OPT(i, "How many clients with same IP are allowed?"))
// Wrong remote-control passwords allowed per address; 0 no limit.
FW_SETTING(mp_maxrconfails, "", int, integer, 0, 100, 5, 0, none,
           FW_OPT(i, "Allowed rcon login attempts per IP (0 for infinite attempts)"))
FW_SETTING(mp_floodprot, "", int, boolean, 0, 1, 1, 0, none, FW_OPT(b, "Net flood-attack protection"))
FW_SETTING(mp_reservations, "", std::string, rest, 0, 3000, "", 0, none,
           FW_OPT(s, "Slot reservation (list of VORX IDs, seperated with comma)"))
FW_SETTING(mp_natholepunching, "", int, boolean, 0, 1, 1, 0, none,
           FW_OPT(b, "Allow V.O.R.X. NAT hole punching?"))
FW_SETTING(mp_localrconoutput, "", int, boolean, 0, 1, 1, 0, none,
           FW_OPT(b, "Display output of remotely executed commands locally?"))
FW_SETTING(sv_checkvorxlogin, "mp_checkvorxlogin", int, boolean, 0, 1, 1, sf_aliasvalue, none,
           FW_OPT(b, "Always check V.O.R.X. login (recommended)?"))
FW_SETTING(sv_rconusers, "", std::string, word, 0, 0, "", sf_trim, none,
           FW_OPT(s, "RCon users (list of VORX IDs, seperated with comma)"))

FW_HEADING(102, "Game Mode: Deathmatch")
FW_SETTING(mp_dmspawnmoney, "", int, integer, 0, 16000, 2000, 0, none,
           FW_OPT(i, "How much money get players on each spawn"))
FW_PAIR(mp_respawndelay, "", int, 2, integer, 0, 255, 0, 0, none, 8,
        FW_OPT(i, "Respawn delay in seconds (0 for no delay)"))
FW_SETTING(mp_weaponfadeout, "", int, integer, 0, 60, 15, 0, none,
           FW_OPT(i, "Time in secs before a weapon fades out (0-60)"))
FW_SETTING(mp_randomspawn, "", int, boolean, 0, 1, 0, 0, none,
           FW_OPT(b, "Spawn on random positions (in DM mode only!)"))

FW_HEADING(103, "Game Mode: Construction")
FW_SETTING(mp_killbuildingmoney, "", uint8_t, boolean, 0, 1, 1, 0, none,
           FW_OPT(b, "Get money for killing buildings?"))
FW_SETTING(mp_killbuildings, "", uint8_t, integer, 0, 3, 1, 0, none,
           FW_CHOICE("Kill buildings when builder leaves/changes team?",
                     "0 - Kill all,1 - Don't kill Walls,2 - Kill Disp+Turr+Supply,3 - Kill nothing"))
FW_SETTING(mp_dispenser_money, "", int, integer, 0, 16000, 100, 0, none,
           FW_OPT(i, "Amount of money a dispenser dispenses per second"))
FW_SETTING(mp_dispenser_health, "", int, integer, 0, 100, 10, 0, none,
           FW_OPT(i, "Amount of health a dispenser dispenses per second"))
FW_SETTING(mp_turretdamage, "", int, integer, 0, 1000, 5, 0, none,
           FW_OPT(i, "Damage inflicted by each turret hit"))
FW_SETTING(mp_unbuildable, "", std::string, word, 0, 1000, "", 0, none,
           FW_OPT(s, "Names of buildings which can not be build"))
FW_SETTING(mp_killteambuildings, "", int, integer, 0, 2, 2, 0, none,
           FW_CHOICE("Can buildings of the own team be destroyed?",
                     "0 - unkillable,1 - killable,2 - killable + penalty"))
FW_SETTING(mp_teleportreload, "", int, integer, 0, 300, 5, 0, none,
           FW_OPT(i, "Time in sec. a teleporter needs to reload"))
// One character per item type, its code the type number (at most nine);
// element 2 keeps the list that the word "default" stands for.
FW_PAIR(mp_supply_items, "", std::string, 3, word, 0, 800, "", sf_supply, none, 11,
        FW_OPTDEFAULT(s, "default", "Comma separated list of supply items"))

FW_HEADING(104, "Game Mode: Zombies!")
FW_SETTING(mp_zombiedmg, "", float, decimal, 0, 1, 0.5, 0, none,
           FW_OPT(f, "Damage percentage of weapons on zombies (1.0=100%)"))
FW_SETTING(mp_zombierecover, "", int, integer, 0, 100, 3, 0, none,
           FW_OPT(i, "Zombie health recover per second (0-100)"))
FW_SETTING(mp_zombiespeedmod, "", int, integer, -100, 100, 0, 0, none,
           FW_OPT(i, "Zombie speed modifier (-100-100)"))
FW_SETTING(mp_zombiekillscore, "", int, integer, 1, 10, 3, 0, none,
           FW_OPT(i, "Zombie +score/frags per kill (1-10)"))
FW_SETTING(mp_zombiekillequip, "", int, integer, 0, 255, 86, 0, none,
           FW_OPT(i, "ID of weapon zombies get for each kill (0=none)"))

FW_HEADING(150, "Statistics and Player Ranking")
// Keeps the server statistics.
FW_SETTING(stats, "", int, integer, 0, 1, 1, 0, none,
           FW_OPT(b, "Generate player ranking and traffic statistics?"))
// Where the statistics' raw data goes.
FW_SETTING(stats_folder, "", std::string, word, 0, 1000, "sys\\stats", sf_path, statsfolder,
           FW_OPT(s, "Folder where raw data for stats will be saved"))
// The statistics page.
FW_SETTING(stats_output, "", std::string, word, 0, 1000, "serverstats.html", sf_path, statsoutput,
           FW_OPT(s, "Path and filename for stats output file"))
// Minutes between two saves of the statistics.
FW_SETTING(stats_update, "", int, integer, 1, 300, 5, 0, none,
           FW_OPT(i, "Update rate in minutes for stats output (1-300)"))
FW_SETTING(stats_rank, "", int, integer, 0, 2, 2, 0, none,
           FW_CHOICE("Show rank of a player when he says 'rank'?",
                     "0 - Off,1 - Simple Rank,2 - Advanced Rank"))

// clang-format on
#undef FW_SETTING
#undef FW_PAIR
#undef FW_CMDLINE
#undef FW_HEADING
