// The server statistics: a ranking record per user of the online network and
// a traffic record per hour, kept in two binary files in `stats_folder`, and
// the page written from them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace fw {

struct Tpl;

// One user's ranking record. The name is the one the user had when the
// record was made; later renames leave it.
struct Tstats_user {
    std::string name;
    int vorx = 0; // user id on the online network, above 0
    int score = 0;
    int frags = 0;
    int deaths = 0;
    int secs = 0;      // seconds on the server
    float kdratio = 0; // computed when needed
    int sortv = 0;     // computed when needed: score + frags - deaths

    // Below 0 when this record ranks before `other` (greater sortv), above 0
    // when after, 0 when they tie.
    int Compare(const Tstats_user& other) const;

    // The player in the game with that confirmed user id, or null.
    static Tpl* getuser(int userid);
    // The record of a user id, appended (with `name` and all counts 0) when
    // there is none; null for an id below 1, which is never ranked.
    static std::shared_ptr<Tstats_user> getstats(int userid, const std::string& name);
    static void saveuser();
    static void loaduser();
};

// One hour's traffic record.
struct Tstats_general {
    uint8_t day = 0;   // 1..31
    uint8_t month = 0; // 1..12
    uint16_t year = 0;
    uint8_t hour = 0;    // 0..23
    int64_t up = 0;      // bytes sent in the hour
    int64_t down = 0;    // bytes received in the hour
    uint8_t players = 0; // average number of players

    // The record of the current date and hour, appended when missing.
    static Tstats_general& getstats();
    static void savestats();
    static void loadstats();
};

// Every user record (the order of the last ranking) and every hour record
// (oldest first). Records are never removed while the program runs; a
// player's `userstats` shares its user's record.
extern std::vector<std::shared_ptr<Tstats_user>> statsuserlist;
extern std::deque<Tstats_general> statsgenerallist;
// 1 once loadallstats ran; the files are written only after that.
extern int statsloaded;

void loadallstats();
void saveallstats();

// The rank of a player (1 = best); 0 when there is no such player or its
// user id has no record, -1 when it has no confirmed user id.
int getrank(int playerid);
// score,kills,deaths,ratio,time of a player's record; "0" when there is no
// such player, "-1" when it has no confirmed user id, "" when its id has no
// record.
std::string getrankinfo(int playerid);

// The files' contents and their readers, which take any bytes: what does not
// make a sound record is left out.
std::string userstatsbytes();
std::string generalstatsbytes();
void readuserstats(const std::string& bytes);
void readgeneralstats(const std::string& bytes);

// The statistics page as written at `stats_output`.
std::string statspagetext();
void writestatshtml();

void resetstats();

} // namespace fw
