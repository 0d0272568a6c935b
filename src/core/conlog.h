// Console output: every line the program reports goes through conmsg.
//
// conmsg shows the line in the console's line store, writes it to the daily
// log file, echoes it to the sender of a remote command that is running and
// forwards it to the log addresses. A line may begin with the colour prefix,
// the byte 0xA9 and nine digits RRRGGGBBB; the log file and the log addresses
// get the line without it, the console and the remote sender with it.
//
// The log file is the settings folder + "\logs\" + a name made from the date
// and time of the first line written (a new one on a new day of the month
// while logsplit is on), one byte per character, CR LF line ends, flushed
// after every line. Its first line is the header
//   Ferrowind b 0.1.2.0 Logfile - DD Mon YYYY, HH:MM:SS
// followed by an empty line.
//
// The log keeps every line of the game's own events, chat and admin
// actions, and still no flood of lines can fill the disk, nor stop the log:
// - a line written again right after itself is counted, and the count is
//   written as one line "(last line repeated N more times)" before the next
//   different line (or when the file closes);
// - a script's output (Lua's print, msg and msg2, printed inside a
//   Scriptlines)
//   takes from a bucket of `scriptlogburst` lines' worth that refills by
//   `scriptlograte` a second of the frame clock (a long line costs one more
//   for each `scriptlogbytes` bytes); a line the bucket cannot pay for is
//   shown but not logged, and the lines left out are written as one line
//   "(N script lines were left out of the log)" before the next line written;
// - what remote peers cause unasked is held to a line a second of each kind
//   at its source (peermsg), in the console as well;
// - a file takes at most `logmaxbytes` bytes: the line that would pass them
//   goes to a fresh file of a new name (made as the first one's, from the
//   date and time, with "_2", "_3" ... when that name is taken), after the
//   full file's last line "Log file is full (16 MB): the log goes on in
//   NAME.txt". Of the files that one log name started (the run's first, or
//   a new day's while logsplit is on), the newest `logmaxfiles` stay: the
//   oldest one this run created goes when a further one starts. A file this
//   run did not create (one it appended to) is never deleted.
// A fresh file is created only where nothing has its name yet, and no log
// file is written through a symbolic link: a name that something else holds
// (a link, a folder, another program's new file) moves the log on to the
// next free name of its second. A line that cannot be written (a full disk,
// a file that does not open, a full file when no fresh one can be made) is
// not lost silently: the console says so once, and the next line that is
// written is preceded by "(N lines could not be written to the log)"; a line
// that a full disk cut short is ended before anything else is written.
//
// Lines that arrived from the network (conmsgnet) are never forwarded to the
// log addresses again: two programs that log to each other, or one that logs
// to its own port, would otherwise pass a line back and forth for ever.
#pragma once

#include "base/color.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The text without its first 10 characters when it begins with the colour
// prefix byte (whatever follows it); else the text.
std::string nocolor(std::string_view text);

// The console text box's lines, oldest first. conmsg keeps at most
// conmaxlines of them.
constexpr int conmaxlines = 500;
extern std::deque<std::string> conlines;
// Set to 1 whenever a line is added: the console's text box then scrolls to
// its newest line and clears the flag.
extern int conscrolldown;

// 1 while a remote command runs whose output must not appear locally.
extern int conmute;
// 0 no remote command running; 1 echo reliably (remote command, message
// 241); 2 echo unreliably (public remote control, message 242). The remote
// command handler sets these three around the command it runs.
extern int rconechomode;
extern uint32_t rconechoip;
extern int rconechoport;

// The most bytes one log file takes, and how many files one log name's
// chain keeps.
constexpr int64_t logmaxbytes = int64_t{16} * 1024 * 1024;
constexpr int logmaxfiles = 4;
// A script's output in the log file. A round-end scoreboard of a full
// server (32 players and its heads, some 40 lines) fits the burst many
// times over, and no honest script prints more than 40 lines a second for
// long. A print loop that runs away then logs some 4 KB a second in lines
// of a hundred bytes, so a 16 MB file lasts over an hour and the kept files
// four hours, and in the longest lines a script prints (16 KB, 17 lines'
// worth each) under 40 KB a second, half an hour of the kept files; without
// the bucket the scripts' frame budget lets such a loop print those 64 MB
// in seconds.
constexpr int scriptlogburst = 400;
constexpr int scriptlograte = 40;
constexpr int scriptlogbytes = 1024;

// While one lives, the lines printed are a script's output for the log
// file. The scripting layer makes one around the printing of Lua's print,
// msg and msg2 only, after everything that may raise a script error (which
// leaves the function without running destructors); what a script's
// commands print (parse) is the commands' own output.
class Scriptlines {
  public:
    Scriptlines();
    ~Scriptlines();
    Scriptlines(const Scriptlines&) = delete;
    Scriptlines& operator=(const Scriptlines&) = delete;
};

// The kinds of lines that remote peers cause unasked, each held to one line
// a second by peermsg: the game loop's lines of a message that failed its
// handler, by result; the master server's message that no reader takes; the
// menu loop's join data and messages from others than the server and its
// unknown join steps; the start-up check's packets from others than the
// master and its unknown answers.
enum class Peerline {
    incomplete,
    unknown,
    side,
    sender,
    content,
    othererror,
    master,
    menujoinsource,
    menumsg,
    menujoinstep,
    startsender,
    startdata,
};
constexpr int peerlinekinds = 12;
static_assert(static_cast<int>(Peerline::startdata) + 1 == peerlinekinds);
// The least time between two printed lines of one kind, in ms of
// sys::millisecs (the start-up's check runs before the frame clock does).
constexpr int32_t peerlinems = 1000;

// Prints a line of that kind (conmsg) when no line of its kind was printed
// within the last peerlinems, whatever other lines came between; else the
// line is only counted, and the next line of its kind that is printed comes
// after "(N more lines like the next one were left out)" in its colour.
void peermsg(Peerline kind, const std::string& text);

// The current log file's name without folder and extension; empty until the
// first line is written.
extern std::string logname;

// Prints one console line; returns 0.
int conmsg(const std::string& text);
// The same, for callers that want no result.
void conmsg2(const std::string& text);
// Prints a line that came from the network (a log-address line, remote
// control output): like conmsg, but never forwarded to the log addresses.
int conmsgnet(const std::string& text);

// Shows a line in the console's text box only: it is neither logged, nor
// echoed, nor forwarded (lines that a log address sent us).
void conshow(const std::string& text);

// Runs the hook "log" and appends the text to the log file; a line is stamped
// with the time when logstamp is on or `stamp` is not 0. Only conmsg calls it.
void writelog(const std::string& text, int stamp);
// Sends the text as remote-control output (message 240 kind 3) to the sender
// of the running remote command.
void rconecho(const std::string& text);
// Closes the log file (at program end; the next line opens it again).
void closelog();
// Test seam, not a user feature: the most bytes a log file takes from now on
// instead of logmaxbytes (0 or less: logmaxbytes again). The process reset
// puts it back.
void test_setlogcap(int64_t bytes);

// Runs the script functions of a hook that takes one text ("parse", "log"):
// false when none is added to it; else true with the decision of the last
// function that ran (errors are printed by the scripting layer).
bool texthook(const std::string& hook, const std::string& text, int& decision);

// A log address: console lines go there as message 243.
struct Tconlog {
    uint32_t ip = 0;
    int port = 0;

    // The bodies of logaddress_add, logaddress_remove and logaddress_removeall.
    // An address is "host" (port 36963) or "host:port"; "%packetip%" in an
    // added address stands for the address of the remote-control user.
    static int add(const std::string& address);
    static int remove(const std::string& address);
    static int removeall();
    // Sends a line to every log address.
    static int forward(const std::string& text);
};
extern std::vector<Tconlog> conloglist;

// No lines, no log file or log name, no log addresses, no echo, as at
// program start.
void resetconlog();

} // namespace fw
