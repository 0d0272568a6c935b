// The ban list: addresses, names and online-network user ids kept out of the
// server.
//
// Permanent bans live in bans.lst in the settings folder as well as in
// memory; temporary ones only in memory, counted down every third second.
// The file is text with CR LF line ends:
//
//   // Ferrowind Ban List
//   // automatically generated 05 Mar 2026 14:03:59
//
//   // IP Bans
//   banip<TAB><TAB>192.168.*.*[ 0 "reason"]
//
//   // Name Bans
//   banname<TAB><TAB>"name"[ 0 "reason"]
//
//   // V.O.R.X. ID Bans
//   banvorx<TAB><TAB>1234[ 0 "reason"]
//
// where the 0 is the duration in minutes (permanent). The reader splits each
// line into words as the console does and takes any bytes: lines that are no
// ban, too long or cut off inside a quote are passed over. Every ban the
// writer writes reads back as itself: reasons have their double quotes and
// control characters replaced when they are added, and a permanent name ban
// of a name that holds such characters is refused. The file is written to a
// temporary file and renamed over the old one.
#pragma once

#include "base/reclist.h"

#include <cstdint>
#include <string>

namespace fw {

// What a ban holds (`Tban::typ`), by name: the bans file's "banip",
// "banname" and "banvorx" lines.
enum bantypes : int {
    ban_address = 0,
    ban_name = 1,
    ban_userid = 2, // online-network user id
};
constexpr int bantypecount = 3;

struct Tban {
    int typ = 0;      // `bantypes`
    std::string data; // dotted address (parts may be "*"), name, or user id as decimal text
    int temp = 0;     // 1 temporary, 0 permanent
    int bantime = 0;  // temporary bans: seconds left
    std::string reason;

    // Removes the ban at `index` (0 = first); then saves and refreshes the
    // panel. 1 when there was one.
    static int freeid(int index);
    // Removes every ban; then saves and refreshes the panel.
    static int freeall();
    // Removes every ban whose data equals `text`, with "ban removed!" for
    // each; then saves and refreshes the panel. The number removed.
    static int unban(const std::string& text);
    // One-minute bans of the address and the user id (each when not 0).
    static int tempban(uint32_t ip, int userid);
    // Adds a ban of kind `typ`. `data` may also name a player (",id", the
    // exact name, or an id) whose address, name or user id is then banned,
    // and an address may be given as an integer. `duration` in minutes: 0
    // permanent, 1..1440 temporary (more is 1440), negative mp_tempbantime.
    // Refused data get a red console line. Does not save. 1 when added.
    static int add(int typ, const std::string& data, int duration, const std::string& reason);
    // 1 when a joining player is banned, with `lastban` the ban that matched.
    // `ip` is dotted text, or an integer address as text.
    static int banned(const std::string& ip, const std::string& name, int userid);
    // Writes the permanent bans to bans.lst. 1 on success; else a red line
    // and the old file kept.
    static int saveall();
    // Adds the bans of bans.lst to those in memory. 1 when the file was read.
    static int loadall();
    // Counts temporary bans down by 3 seconds and lifts those that ran out
    // (the host, every third second).
    static int updatetemp();
    // Reads bans.lst again when it changed since it was last read or written
    // (the host, every fifth second). 1 when it was read.
    static int reload();
};

// Every ban in the order it was added.
extern reclist<Tban> banlist;
// The ban that matched last in Tban::banned (a copy: the ban itself may go).
extern Tban lastban;
// bans.lst's modification time when it was last read or written (seconds).
extern int64_t bansfiletime;

// bans.lst's path.
std::string bansfile();
// The text saveall writes: the permanent bans, CR LF line ends.
std::string banstext();
// Reads the bans of a bans.lst's bytes, as loadall does with the file.
void readbans(const std::string& bytes);

// No bans, as at program start.
void resetbans();

} // namespace fw
