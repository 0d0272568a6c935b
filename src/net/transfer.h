// File transfers between server and clients: the map's files and resources
// offered to joining clients (join step 50), and the spray-logo relay.
#pragma once

#include "base/codec.h"
#include "base/reclist.h"
#include "base/timer.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {

struct Tres;

// On the host the entries of servertransfer.lst read at the server start:
// files beside the program (lower case) and download pairs "address>local
// path"; on a client the names it requests from the server's offer (emptied
// when it connects).
extern std::vector<std::string> transferlist;
// No files offered, as at program start.
void resettransferlist();

// The number of entries that contain ">" (download pairs).
int countpairs(const std::vector<std::string>& list);
// The largest compressed file a client with this download setting accepts:
// 51200 for 4 up to 3145728 for 10, 104857600 for every other value.
int sizelimit(int setting);
// The client tells the server that its own HTTP downloads are over (join
// step 51 with the id the server gave it).
void senddownloadsdone(int joinid);
// The most bytes a client accepts for one file, packed or unpacked, and
// holds of unfinished files at once, whatever its setting allows.
constexpr int maxtransfersize = 32 << 20;
// A received file's name as this client saves it: lower case, "/"
// separators, no absolute path, drive letter, empty, "." or ".." part or
// control character, and a folder and extension that may be received there
// (`address` 1 for the local path of an HTTP download pair): nothing under
// logos/, and under maps/ only the .map, .txt and .lua of the map being
// joined (`joinstate.mapname`), its .lua only while the map's own file is
// new to this player in this join (`receivedscriptfits`). False, with
// `out` empty, when the name is refused.
bool receivedpath(const std::string& name, int address, std::string& out);

// The joined map's script comes only with the map itself: a server must not
// add a script beside a map the player already had (the script would run
// with this program's server scripting when the player hosts that map).
// True for the joined map's script path while the map's own file (its own
// name, not the temporary copy) is missing here or came as a new file in
// this join.
bool receivedscriptfits(const std::string& path);
// Saves the joined map's received script: written at once when the map's
// own file came in this join, else held back until it comes (and dropped
// when it does not come in this join). False when it cannot be saved.
bool keepreceivedscript(const std::string& path, std::string bytes);
// A received file was saved at `path`, `wasnew` when nothing was there
// before: the joined map's own file, new to this player, lets the script
// held back for it be written.
void receivedsaved(const std::string& path, bool wasnew);

// Host: the offer for the sender of the packet being read; `mapflag` 1
// includes the map file.
void starttransfer(int mapflag);
// Reads the rest of a join step 50 message on either side: the request on
// the host; the offer and the file data on a client.
void transfermsg();

// One outgoing transfer: the files still to send to one joining player.
struct Ttrans {
    int id = 0;                     // the receiving player's id
    std::string cfile;              // the file being sent, empty between files
    const bytebank* cbank = nullptr; // the map loader's compressed buffer of cfile
    std::shared_ptr<Tres> cres;      // the resource that owns cbank, while it is one
    int cpos = 0;                   // bytes of cbank sent so far
    std::vector<std::string> filest; // every file ever added
    std::vector<std::string> files;  // files still to send, in request order

    // The transfer of the player whose connection sent the packet being
    // read, made empty when it does not exist; null when no player has that
    // connection.
    static Ttrans* add();
    // Queues a file unless it was queued before.
    void addfile(const std::string& name);
    // Sends the next chunks (the pump).
    static void send();
    // 1 while the receiving player's connection has fewer than
    // 2 x transfer_speed packets queued; 0 otherwise or without one.
    int outbufferok() const;
    // 1 while a transfer for the player exists.
    static int hastransfer(int id);
    // Ends the first transfer of the player with that id.
    static void free(int id);
    // Ends every outgoing transfer.
    static void freeall();
};
extern reclist<Ttrans> translist;

// Host, every game frame: sends the next pieces of the pending transfers at
// transfer_speed and the next queued spray logo.
void transferpump();

// One file a client receives. Only names the client requested get a
// record, at most one each; what a record holds never passes its announced
// total, and all records together never hold more than maxtransfersize.
struct Ttrans_recv {
    std::string file; // the name as offered
    int tsize = 0;    // total compressed size announced
    bytebank data;    // the bytes received so far

    // Starts the file anew, replacing a record of that name, and counts it
    // as the dialog's next file: 1, or 0 (and no record) when the total is
    // more than this client accepts.
    static int ini(const std::string& name, int total);
    // Appends bytes to the record of that name: 1, or 0 when there is none
    // (a chunk without its start) or the bytes would pass its total or the
    // bound of all records (the file then fails and its record goes).
    static int add(const std::string& name, const bytebank& bytes);
    // Unpacks and saves the file of that record and drops the record: 1
    // when saved. It is saved under its checked lower-case name (a map in
    // join mode 1 as "maps/temp.map"), never through a symbolic link and
    // never over an existing file but the map in join mode 2.
    static int finish(const std::string& name);
    // Ends every incoming transfer.
    static void freeall();
};
extern reclist<Ttrans_recv> recvlist;

// One queued spray-logo relay: the logo of `source` for `dest`.
struct Ttrans_spray {
    int dest = 0;
    int source = 0;

    // Queues a relay unless the same one is queued.
    static void add(int dest, int source);
    // Host: sends the first queued relay and drops it.
    static void send();
    // A client sends the local player's logo to the server.
    static void clientsend();
    // Keeps the spray logo's bank that arrived for player `id`; the host
    // passes a usable logo on to the other players.
    static void receive(int id, std::string bank);
    // Drops every queued relay.
    static void freeall();
};
extern reclist<Ttrans_spray> spraylist;

// The pump's clocks and the budget of messages left in this second.
extern Ttimer transfertimer, spraytimer;
extern int transfertick, transferbudget;

// No transfers, as at program start.
void resettransfers();

} // namespace fw
