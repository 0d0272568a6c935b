// What the game's records ask of the rules above them (src/rules): hits,
// kills and explosions decided by the host, a player's values changed and
// told to the players, chat lines, items on the ground, the bomb's timed
// action broken off, an effect for everybody, the round's end, and the
// host's per-frame rules of each player. The program fills the slots with
// the rules' functions when it is wired (app/wiring.cpp); an empty slot does
// nothing and answers zeros, so the game's records run and are tested
// without the rules.
#pragma once

#include <functional>
#include <string>

namespace fw {

struct Tpl;

// A player's values by kind (`setplayer`): health, score, money, armour,
// deaths, an item given (the value its type), items taken (the value their
// type), speed (100 normal) and maximum health.
enum playervalues : int {
    pv_health = 0,
    pv_score = 1,
    pv_money = 2,
    pv_armour = 3,
    pv_deaths = 4,
    pv_giveitem = 5,
    pv_takeitems = 6,
    pv_speed = 7,
    pv_maxhealth = 8,
};

// Effects shown to everybody by kind (`fx`): an explosion, the screen
// shaken, a teleporter's glow at both ends, a flash at a spot and a
// player's screen flashed; fire and smoke, also in a colour of their own.
enum fxkinds : int {
    fx_explosion = 1,
    fx_shake = 2,
    fx_teleport = 3,
    fx_flashat = 4,
    fx_flash = 5,
    fx_fire = 6,
    fx_smoke = 7,
    fx_colouredfire = 100,
    fx_colouredsmoke = 101,
};

// Chat lines by kind (`chatmsg`). A player's line is a say, a team say, a
// radio call (the text its number) or a server action (the text the key's
// number). The server's lines (sender 0) share the first numbers with other
// meanings: a line in the chat, a line in the middle of the screen, remote
// control output and a kill for the kill feed; then a sound to play, the
// round's end (the text its code), a notice, a console line, and the server
// info window opened or closed (text "2" or "1") and a line for it.
enum chatkinds : int {
    chat_say = 1,
    chat_sayteam = 2,
    chat_radio = 3,
    chat_action = 4,
    chat_line = 1,
    chat_centre = 2,
    chat_rcon = 3,
    chat_killfeed = 4,
    chat_sound = 10,
    chat_roundend = 20,
    chat_notice = 30,
    chat_console = 31,
    chat_serverinfo = 50,
    chat_serverinfoline = 51,
};

struct Tgamerules {
    // A hit on a player and the end of a life, decided on the host.
    std::function<void(int victim, int source, int damage, int weapon, int ignorearmour)> hosthit =
        [](int, int, int, int, int) {};
    std::function<void(int victim, int killer, int weapon)> hostkill = [](int, int, int) {};
    // Radius damage around map pixel (x, y).
    std::function<void(int x, int y, float radius, float damage, int source, int weapon, int fixed,
                       int nocurtail)>
        explosion = [](int, int, float, float, int, int, int, int) {};
    // One value of a player set and told (`playervalues`); a player put at
    // map pixel (x, y) with his tile entry.
    std::function<void(int id, int kind, int value)> setplayer = [](int, int, int) {};
    std::function<void(int id, int x, int y, int tileflag)> setpos = [](int, int, int, int) {};
    // A chat line of `kind` from `sender`, and whether one is shown to a
    // player.
    std::function<void(int sender, int kind, const std::string& text, int send, int target)> chatmsg =
        [](int, int, const std::string&, int, int) {};
    std::function<int(int a, int b, int kind, const std::string& text)> msgvisible =
        [](int, int, int, const std::string&) { return 0; };
    // An item put on the ground and one picked up.
    std::function<void(int type, int tilex, int tiley, int id, int dropped)> spawnitem = [](int, int, int,
                                                                                            int, int) {};
    std::function<void(int id, int itemid, int type, int ammoin, int ammo, int mode)> collect =
        [](int, int, int, int, int, int) {};
    // The player's planting or defusing broken off.
    std::function<void(Tpl& player)> stopproc = [](Tpl&) {};
    // An effect shown to everybody.
    std::function<void(int kind, int a, int b, int c, int d, int red, int green, int blue,
                       const std::string& text)>
        fx = [](int, int, int, int, int, int, int, int, const std::string&) {};
    // The round ends with `code` after `delay` ms; the pending end's code
    // (0 none); the round's end checked once a hostage was rescued or died.
    std::function<void(int code, int delay, int mode)> roundend = [](int, int, int) {};
    std::function<int()> roundending = [] { return 0; };
    std::function<void()> checkhostages = [] {};
    // The player's counters and the host's rules of this frame, before he
    // is drawn; false when he left the player list on the way.
    std::function<bool(Tpl& player)> playerframe = [](Tpl&) { return true; };
};

extern Tgamerules gamerules;

// Every slot empty again.
void resetgamerules();

} // namespace fw
