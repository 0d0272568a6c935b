#include "net/transfer.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "net/joinstate.h"
#include "net/menulinks.h"
#include "net/netstate.h"
#include "net/onlinelinks.h"
#include "net/recvcheck.h"
#include "net/recvread.h"
#include "net/udpcon.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/sock.h"
#include "wire/messages.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/resources.h"
#include "world/tiles.h"

#include <algorithm>

namespace fw {

std::vector<std::string> transferlist;
reclist<Ttrans> translist;
reclist<Ttrans_recv> recvlist;
reclist<Ttrans_spray> spraylist;
Ttimer transfertimer, spraytimer;
int transfertick, transferbudget;

namespace {

// The data bytes of one chunk.
constexpr int chunksize = 950;
// Names per offer or request packet.
constexpr int namesperpacket = 10;

// The joined map's own file when it came as a new file in this join, and
// the map's script that came before it, held back until it does. They last
// as long as the join's map: the next join answer frees the map.
std::string mapcame;
std::string heldscript, heldbytes;

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The extension of the last part of a path, in lower case; empty without one.
std::string extension(const std::string& path) {
    const size_t dot = path.find_last_of("./\\");
    if (dot == std::string::npos || path[dot] != '.') return {};
    return lower(path.substr(dot + 1));
}

bool isimage(const std::string& ext) {
    return ext == "bmp" || ext == "jpg" || ext == "jpeg" || ext == "png";
}
bool issound(const std::string& ext) {
    return ext == "wav" || ext == "ogg";
}

// The rest of the packet being read is dropped: what follows a message cut
// short cannot be told apart.
void droprest() {
    udppacket->readpos = udppacket->size();
}

// Reads up to `count` names of a list, handing each on; a list cut short
// drops the rest of the packet.
template <class F> void readnames(int count, F&& each) {
    for (int i = 0; i < count; ++i) {
        wire::transfername m;
        if (!readin(m)) {
            droprest();
            return;
        }
        each(m.name);
    }
}

std::string sendername() {
    return udppacketcon ? sock::iptext(udppacketcon->ip) + ":" + itos(udppacketcon->port) : std::string("?");
}

// The head of a transfer message of the kind.
std::string transferhead(int kind) {
    std::string m = wire::write(wire::join{wire::joinstep_transfer});
    wire::write(m, wire::transfer{kind});
    return m;
}

// A transfer list (the offer or the request) in packets of up to ten
// names, each a new reliable packet, then the closing packet with `last`.
void sendnames(Tudp_con& con, int kind, const std::vector<std::string>& names, int last) {
    for (size_t at = 0; at < names.size(); at += namesperpacket) {
        const size_t n = std::min(names.size() - at, static_cast<size_t>(namesperpacket));
        std::string m = transferhead(kind);
        wire::write(m, wire::transfernames{static_cast<int>(n)});
        for (size_t i = 0; i < n; ++i) wire::write(m, wire::transfername{names[at + i]});
        con.Createpacket(1, 1)->append(m);
    }
    std::string m = transferhead(kind);
    wire::write(m, wire::transfernames{last});
    con.Createpacket(1, 1)->append(m);
}

// Ends the connection's current packet, so that the next message starts a
// packet of its own.
void closepacket(Tudp_con& con) {
    con.partition();
    con.lp.reset();
}

// The join answer 0 (accepted: id and map) in a new reliable packet.
void sendjoinanswer(Tudp_con& con, int id) {
    std::string m = wire::write(wire::join{wire::joinstep_answer});
    wire::write(m, wire::joincode{0});
    wire::write(m, wire::joinaccepted{id, cfg::sv_map[1]});
    con.Createpacket(1, 1)->append(m);
    closepacket(con);
}

// One data message (the start with the file's size, a part or the last
// part) with `n` bytes of the buffer from `from` behind it, as a packet of
// its own.
void senddata(Tudp_con& con, int kind, const std::string& name, const bytebank& bank, int from, int n) {
    std::string m = transferhead(kind);
    if (kind == wire::transfer_start)
        wire::write(m, wire::transferstart{name, static_cast<int32_t>(bank.size()), n});
    else
        wire::write(m, wire::transferpart{name, n});
    if (n > 0) m.append(reinterpret_cast<const char*>(bank.data()) + from, static_cast<size_t>(n));
    con.Createpacket(1, 1)->append(m);
    closepacket(con);
}

// The host's compressed buffer of an offered name: the map's files by
// their offered names, else the map resource of that file name. Null when
// there is none (or it is empty); `res` is set to the owning resource.
const bytebank* findbuffer(const std::string& name, std::shared_ptr<Tres>& res) {
    res = nullptr;
    const std::string maps = "maps/" + mapname;
    const bytebank* found = nullptr;
    if (name == maps + ".map") found = &mapbank;
    else if (!back_img.empty() && name == "gfx/backgrounds/" + back_img) found = &backbank;
    else if (name == maps + ".txt") found = &txtbank;
    else if (!tileset.empty() && name == "gfx/tiles/" + tileset) found = &tilesetbank;
    else if (name == maps + ".lua") found = &luabank;
    if (found) return found->empty() ? nullptr : found;
    reslist.each([&](Tres& r) {
        if (r.file != name || r.buffer.empty()) return true;
        res = reslist.share(&r);
        return false;
    });
    return res ? &res->buffer : nullptr;
}

// The host's half of a transfer message: a request list.
void hosttransfermsg(int kind) {
    if (kind != wire::transfer_request) {
        conmsg(color_orange + "NET: Received invalid transfer data (" + sendername() + ")");
        return droprest();
    }
    Tpl* player = Tpl::getbycon(udppacketcon.get());
    wire::transfernames list;
    if (!readin(list)) return droprest();
    const int count = list.count;
    if (count >= 1 && count <= 999) {
        // Only names offered to this player, each once: what the client may
        // ask for is bounded by the offer, whatever the packet claims.
        readnames(count, [&](const std::string& name) {
            if (player && contains(player->transferoffer, name) && !contains(player->transfer, name))
                player->transfer.push_back(name);
        });
        return;
    }
    if ((count != 0 && count != 1000) || !player) return;
    // A request closes once a join: after its downloads were over (step 51,
    // or a request closed with 0) a further claim of them would only hold
    // the half-joined player's slot again.
    if (count == 1000 && player->httptransferdone == 1 && player->httptransfer == 0) return;
    player->httptransfer = count == 1000 ? 1 : 0;
    if (!player->transfer.empty() && player->transferdone == 0) {
        player->transferdone = 1;
        player->httptransferdone = 1;
        const size_t n = player->transfer.size();
        conmsg(n == 1 ? player->name + " needs 1 file. Starting to send file..."
                      : player->name + " needs " + itos(static_cast<int64_t>(n)) +
                            " files. Starting to send files...");
        if (Ttrans* t = Ttrans::add())
            for (const std::string& name : player->transfer) t->addfile(name);
        return;
    }
    if (count != 0) return;
    player->transferdone = 1;
    player->httptransferdone = 1;
    conmsg(player->name + " needs or accepts no files.");
    if (udppacketcon) sendjoinanswer(*udppacketcon, player->id);
}

// The client's check of one offered entry: a file it lacks (or a map it
// replaces) is added to the request list; a download pair it accepts is
// queued for its own HTTP download.
void checkoffer(const std::string& entry) {
    if (instr(entry, ">") > 0) {
        if (cfg::download <= 0) return;
        const std::vector<std::string> parts = split(entry, ">");
        if (parts.size() < 2) return;
        const std::string url = trim(parts[0]);
        std::string local;
        if (!receivedpath(trim(parts[1]), 1, local) || files::filetype(local) != files::nofile) return;
        const std::string ext = extension(local);
        if ((cfg::download == 2 && !isimage(ext)) || (cfg::download == 3 && !issound(ext))) return;
        if (onlinelinks.download) onlinelinks.download(url, local);
        return;
    }
    const std::string checking = "Checking '" + entry + "': ";
    // A refused name is never looked up: it may point anywhere.
    std::string local;
    const bool fits = receivedpath(entry, 0, local);
    const auto request = [&] {
        if (!contains(transferlist, entry)) transferlist.push_back(entry);
    };
    if (fits && files::filetype(local) != files::nofile) {
        if ((joinmode == 1 || joinmode == 2) && extension(local) == "map") {
            conmsg(checking + (joinmode == 1 ? "Already exists. Request transfer (temporary)!"
                                             : "Already exists. Request transfer (overwrite)!"));
            request();
        } else {
            conmsg(checking + "Already exists.");
        }
        return;
    }
    if (cfg::download <= 0) return;
    if (fits) {
        conmsg2(checking + "Does not exist. Request transfer!");
        request();
    } else {
        conmsg(checking + "Does not exist and does not fit conditions! Do not request!");
    }
}

// The client asks for the names of the request list, closing with 1000
// when it also downloads files itself.
void requestfiles() {
    const size_t n = transferlist.size();
    conmsg(n == 1 ? std::string("Requesting 1 file from server...")
                  : "Requesting " + itos(static_cast<int64_t>(n)) + " files from server...");
    if (udppacketcon)
        sendnames(*udppacketcon, wire::transfer_request, transferlist,
                  onlinelinks.downloading && onlinelinks.downloading() == 1 ? 1000 : 0);
    joinstate.dlfnum = 0;
    joinstate.dlftotal = static_cast<int>(n);
    joinstate.dlasked = true;
    joinstate.dlfover = 0;
}

// The files asked for, up to `count` of them in the order asked, are over.
void filesover(int count) {
    joinstate.dlfover = std::max(joinstate.dlfover, count);
}

void showprogress(const Ttrans_recv& r) {
    const int64_t got = static_cast<int64_t>(r.data.size());
    joinstate.dlfile = r.file;
    joinstate.dlperc = r.tsize > 0 ? std::clamp(static_cast<float>(got) / static_cast<float>(r.tsize), 0.0f, 1.0f) : 0;
    joinstate.dlprog = itos(got / 1024) + "/" + itos(r.tsize / 1024) + " kb - " +
                      itos(static_cast<int64_t>(joinstate.dlperc * 100)) + " %";
}

// The client's half of a transfer message: the offer and the file data
// (its start, a part, the last part).
void clienttransfermsg(int kind) {
    if (kind == wire::transfer_offer) {
        wire::transfernames list;
        if (!readin(list)) return droprest();
        readnames(list.count, checkoffer);
        if (list.count == 0) requestfiles();
        return;
    }
    const bool start = kind == wire::transfer_start;
    if (!start && kind != wire::transfer_part && kind != wire::transfer_last) {
        conmsg(color_orange + "NET: Received invalid transfer data (" + sendername() + ")");
        return droprest();
    }
    wire::transferstart head;
    wire::transferpart part;
    if (start ? !readin(head) : !readin(part)) return droprest();
    const std::string& name = start ? head.name : part.name;
    const int total = head.total;
    const int n = start ? head.count : part.count;
    // The count's bytes follow the fields.
    if (n < 0 || !needs(n)) return droprest();
    const auto* at = reinterpret_cast<const uint8_t*>(udppacket->d.data()) + udppacket->readpos;
    const bytebank bytes(at, at + n);
    udppacket->rbytes(n);
    // Only what this client asked for is taken.
    const auto asked = std::find(transferlist.begin(), transferlist.end(), name);
    if (asked == transferlist.end()) {
        if (start) conmsg(color_red + "NET: Transmission of '" + name + "' failed (not requested)");
        return;
    }
    // The server sends the files in the order asked, so a file's start
    // means that every file before it is over, one the server passed over
    // among them; and a file refused, failed or saved is over too: the
    // join goes on to its downloads and the server decides what a missing
    // file means.
    const int order = static_cast<int>(asked - transferlist.begin());
    if (start) filesover(order);
    if (start && Ttrans_recv::ini(name, total) == 0) return filesover(order + 1);
    const int kept = bytes.empty() ? 1 : Ttrans_recv::add(name, bytes);
    if (kind != wire::transfer_last) return;
    if (kept == 1) Ttrans_recv::finish(name);
    filesover(order + 1);
}

Ttrans_recv* firstrecord(const std::string& name) {
    Ttrans_recv* found = nullptr;
    recvlist.each([&](Ttrans_recv& r) {
        if (r.file != name) return true;
        found = &r;
        return false;
    });
    return found;
}

int failed(const std::string& name, const std::string& reason) {
    conmsg(color_red + "NET: Transmission of '" + name + "' failed (" + reason + ")");
    return 0;
}

// Makes the folders of a received file's checked path that are not there.
bool makefolders(const std::string& path) {
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (files::filetype(folder) == files::isfolder) continue;
        if (!files::createfolder(folder)) {
            conmsg(color_red + "ERROR: Failed to created directory '" + folder + "' for received files");
            return false;
        }
        conmsg("Created directory '" + folder + "' for received files");
    }
    return true;
}

// The joined map's files as received paths (lower case).
std::string joinedfile(const char* ext) {
    return "maps/" + lower(joinstate.mapname) + "." + ext;
}

// Whether the joined map's own file is here, under the name the server gave
// or in lower case (hosting loads the first, received files take the
// second).
bool hasjoinedmap() {
    return files::filetype("maps/" + joinstate.mapname + ".map") != files::nofile ||
           files::filetype(joinedfile("map")) != files::nofile;
}

// Writes the joined map's script once its map has come: never through a
// link, never over a file that is there.
bool savescript(const std::string& path, const std::string& bytes) {
    if (files::haslink(path)) return failed(path, "path leads through a link") != 0;
    if (!makefolders(path)) return false;
    if (files::filetype(path) != files::nofile) return failed(path, "file exists") != 0;
    if (!files::writefile(path, bytes)) return failed(path, "failed to save file") != 0;
    if (menulinks.download) menulinks.download(path);
    return true;
}

// The most a client accepts for one file under its download setting.
int64_t clientlimit() {
    return std::min<int64_t>(sizelimit(cfg::download), maxtransfersize);
}

} // namespace

void senddownloadsdone(int joinid) {
    if (serverip == 0) return;
    const auto con = Tudp_con::Get(serverip, static_cast<uint16_t>(serverport), 1);
    if (!con) return;
    std::string m = wire::write(wire::join{wire::joinstep_downloads});
    wire::write(m, wire::joindownloads{joinid});
    con->Createpacket(1, 1)->append(m);
}

void resettransferlist() {
    clearvalues(transferlist);
}
const resetat registeredtransferlist(resetstage::console, resettransferlist);

void resettransfers() {
    translist.freeall();
    recvlist.freeall();
    spraylist.freeall();
    clearvalues(transfertimer.time, spraytimer.time, transfertick, transferbudget, mapcame, heldscript, heldbytes);
}
const resetat registeredtransfers(resetstage::records, resettransfers);

int countpairs(const std::vector<std::string>& list) {
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const std::string& e) { return instr(e, ">") > 0; }));
}

int sizelimit(int setting) {
    switch (setting) {
    case 4: return 51200;
    case 5: return 102400;
    case 6: return 256000;
    case 7: return 512000;
    case 8: return 1048576;
    case 9: return 2097152;
    case 10: return 3145728;
    default: return 104857600;
    }
}

bool receivedpath(const std::string& name, int address, std::string& out) {
    out.clear();
    const std::string path = lower(paths::native(name));
    std::string checked;
    if (!paths::checkedjoin("", path, checked)) return false;
    for (const std::string& part : split(path, "/"))
        if (part == ".") return false;
    const std::string ext = extension(path);
    const auto under = [&](const char* folder) { return path.rfind(folder, 0) == 0; };
    bool fits = false;
    // Under maps/ only the files of the map being joined: another map's
    // script would run when this program later hosts that map, and so would
    // a script added beside a map the player already had. The player's
    // own logos are never a server's to write (other players' logos travel
    // by a message of their own).
    const std::string joined = "maps/" + lower(joinstate.mapname) + ".";
    if (under("logos/")) fits = false;
    else if (under("maps/"))
        fits = !joinstate.mapname.empty() &&
               (path == joined + "map" || path == joined + "txt" || receivedscriptfits(path));
    else if (under("gfx/tiles/") || under("gfx/backgrounds/")) fits = isimage(ext);
    else if (under("sfx/weapons/"))
        fits = path.find("_clip.wav") == std::string::npos && issound(ext) && !(address == 1 && cfg::download == 2);
    else fits = isimage(ext) || issound(ext);
    if (fits) out = path;
    return fits;
}

bool receivedscriptfits(const std::string& path) {
    if (joinstate.mapname.empty() || joinmode == 1 || path != joinedfile("lua")) return false;
    return mapcame == joinedfile("map") || !hasjoinedmap();
}

bool keepreceivedscript(const std::string& path, std::string bytes) {
    if (mapcame == joinedfile("map")) return savescript(path, bytes);
    heldscript = path;
    heldbytes = std::move(bytes);
    return true;
}

void receivedsaved(const std::string& path, bool wasnew) {
    if (!wasnew || joinmode == 1 || joinstate.mapname.empty() || path != joinedfile("map")) return;
    mapcame = path;
    if (heldscript.empty()) return;
    const std::string script = std::move(heldscript);
    const std::string bytes = std::move(heldbytes);
    clearvalues(heldscript, heldbytes);
    if (receivedscriptfits(script)) savescript(script, bytes);
}

void starttransfer(int mapflag) {
    if (!udppacketcon) return;
    Tpl* player = Tpl::get(playerbyaddress(udppacketcon->ip, udppacketcon->port));
    const int setting = player ? player->transfersetting : 1;
    const size_t limit = static_cast<size_t>(sizelimit(setting));
    std::vector<std::string> offer;
    const auto put = [&](const std::string& name) {
        if (!contains(offer, name)) offer.push_back(name);
    };
    if (setting > 0) {
        const std::string maps = "maps/" + mapname;
        if (!backbank.empty()) put("gfx/backgrounds/" + back_img);
        else if (!back_img.empty()) conmsg(color_red + "NET: Can't send background file (unbuffered)");
        if (!txtbank.empty()) put(maps + ".txt");
        if (!tilesetbank.empty()) put("gfx/tiles/" + tileset);
        else conmsg(color_red + "NET: Can't send tileset file (unbuffered)");
        if (!luabank.empty()) put(maps + ".lua");
        reslist.each([&](Tres& r) {
            const std::string cant = color_red + "NET: Can't send resource file '" + r.file + "' (";
            const std::string ext = extension(r.file);
            if (r.buffer.empty()) conmsg(cant + "unbuffered)");
            else if (r.buffer.size() >= limit) conmsg(cant + "exceeds client size limits)");
            else if (setting == 2 && !isimage(ext)) conmsg(cant + "client accepts images only)");
            else if (setting == 3 && !issound(ext)) conmsg(cant + "client accepts sounds only)");
            else put(r.file);
        });
        if (mapflag == 1) {
            if (!mapbank.empty()) put(maps + ".map");
            else conmsg(color_red + "NET: Can't send map file (unbuffered)");
        }
        for (const std::string& e : transferlist)
            if (instr(e, ">") > 0) put(e);
    }
    sendnames(*udppacketcon, wire::transfer_offer, offer, 0);
    const std::string files = "(files: " + itos(static_cast<int64_t>(offer.size())) + ") ...";
    conmsg(player ? "Starting transfer to " + player->name + " " + files : "Starting transfer " + files);
    if (player) player->transferoffer = std::move(offer);
}

void transfermsg() {
    wire::transfer m;
    if (!readin(m)) return;
    if (hosting == 1)
        hosttransfermsg(m.kind);
    else
        clienttransfermsg(m.kind);
}

Ttrans* Ttrans::add() {
    Tpl* player = Tpl::getbycon(udppacketcon.get());
    if (!player) return nullptr;
    if (Ttrans* t = translist.get(player->id)) return t;
    // Found by its player's id, so the id is set before it is listed.
    auto t = std::make_shared<Ttrans>();
    t->id = player->id;
    return &translist.add(t);
}

void Ttrans::addfile(const std::string& name) {
    if (contains(filest, name)) return;
    filest.push_back(name);
    files.push_back(name);
}

int Ttrans::outbufferok() const {
    const Tudp_con* con = Tpl::getcon(id);
    return con && con->out.size() < static_cast<size_t>(2 * cfg::transfer_speed) ? 1 : 0;
}

int Ttrans::hastransfer(int id) {
    return translist.get(id) ? 1 : 0;
}

void Ttrans::free(int id) {
    if (Ttrans* t = translist.get(id)) {
        t->files.clear();
        t->filest.clear();
        t->cbank = nullptr;
        t->cres = nullptr;
        translist.free(t);
    }
}

void Ttrans::freeall() {
    translist.each([](Ttrans& t) {
        t.files.clear();
        t.filest.clear();
        t.cbank = nullptr;
        t.cres = nullptr;
    });
    translist.freeall();
}

void Ttrans::send() {
    int budget = std::min((cfg::transfer_speed + 9) / 10, transferbudget);
    translist.each([&](Ttrans& t) {
        Tpl* player = Tpl::get(t.id);
        // A transfer whose player is gone can never end on its own.
        if (!player) {
            Ttrans::free(t.id);
            return true;
        }
        while (budget > 0) {
            // Waiting for the client's own downloads holds nobody else up.
            if (t.cfile.empty() && t.files.empty() && player->httptransfer == 1) return true;
            if (t.outbufferok() == 0) return false;
            --transferbudget;
            --budget;
            Tudp_con& con = *Tpl::getcon(t.id);
            if (t.cfile.empty() && !t.files.empty()) {
                const std::string name = t.files.front();
                t.files.erase(t.files.begin());
                const bytebank* bank = findbuffer(name, t.cres);
                if (!bank) {
                    conmsg(color_red + "NET: Transmission of '" + name + "' not allowed (not part of the map)");
                    continue;
                }
                t.cfile = name;
                t.cbank = bank;
                const int n = static_cast<int>(std::min(bank->size(), static_cast<size_t>(chunksize)));
                senddata(con, wire::transfer_start, name, *bank, 0, n);
                t.cpos = n;
                conmsg("Sending '" + name + "' to " + player->name + "...");
            } else if (t.cfile.empty()) {
                sendjoinanswer(con, t.id);
                Ttrans::free(t.id);
                return false;
            } else {
                const int size = static_cast<int>(t.cbank->size());
                const int rest = std::max(size - t.cpos, 0);
                if (rest <= chunksize) {
                    senddata(con, wire::transfer_last, t.cfile, *t.cbank, t.cpos, rest);
                    t.cfile.clear();
                    t.cbank = nullptr;
                    t.cres = nullptr;
                    t.cpos = 0;
                } else {
                    senddata(con, wire::transfer_part, t.cfile, *t.cbank, t.cpos, chunksize);
                    t.cpos += chunksize;
                }
            }
        }
        return false;
    });
}

void transferpump() {
    if (cfg::sv_maptransfer[1] == 1 && clocksub(clockms, transfertimer.time) >= 100) {
        transfertimer.reset(0);
        if (transfertick == 0) transferbudget = cfg::transfer_speed;
        if (++transfertick >= 10) transfertick = 0;
        if (!translist.empty()) Ttrans::send();
    }
    if (cfg::sv_spraytransfer[1] == 1 && clocksub(clockms, spraytimer.time) >= 100) {
        spraytimer.reset(0);
        if (!spraylist.empty()) Ttrans_spray::send();
    }
}

int Ttrans_recv::ini(const std::string& name, int total) {
    // A new start replaces what came before under that name.
    while (Ttrans_recv* old = firstrecord(name)) recvlist.free(old);
    // A refused file is one of the transfer's files all the same.
    ++joinstate.dlfnum;
    joinstate.dlftotal = std::max(joinstate.dlftotal, joinstate.dlfnum);
    if (total < 0 || total > clientlimit()) return failed(name, "file too large");
    Ttrans_recv& r = recvlist.make();
    r.file = name;
    r.tsize = total;
    conmsg("Downloading '" + name + "' from server...");
    return 1;
}

int Ttrans_recv::add(const std::string& name, const bytebank& bytes) {
    // A chunk without its start has nowhere to go.
    Ttrans_recv* r = firstrecord(name);
    if (!r) return 0;
    size_t held = 0;
    recvlist.each([&](Ttrans_recv& other) { held += other.data.size(); });
    const bool over = r->data.size() + bytes.size() > static_cast<size_t>(r->tsize) ||
                      held + bytes.size() > static_cast<size_t>(maxtransfersize);
    if (over) {
        recvlist.free(r);
        return failed(name, "more data than announced");
    }
    r->data.insert(r->data.end(), bytes.begin(), bytes.end());
    showprogress(*r);
    return 1;
}

int Ttrans_recv::finish(const std::string& name) {
    Ttrans_recv* r = firstrecord(name);
    if (!r || r->data.empty()) {
        if (r) recvlist.free(r);
        return failed(name, "no bank created");
    }
    // The record is done with whatever happens: its bytes go now.
    const bytebank packed = std::move(r->data);
    recvlist.free(r);
    if (packed.size() < 4) return failed(name, "no data received");
    uint32_t unpackedsize = 0;
    for (int i = 0; i < 4; ++i) unpackedsize |= static_cast<uint32_t>(packed[size_t(i)]) << (8 * i);
    if (unpackedsize > static_cast<uint32_t>(maxtransfersize)) return failed(name, "file too large");
    const bytebank data = uncompressbank(packed, maxtransfersize);
    if (data.empty() && unpackedsize != 0) return failed(name, "failed to uncompress data");

    std::string path;
    if (!receivedpath(name, 0, path)) {
        for (const std::string& part : split(paths::native(name), "/"))
            if (part == "." || part == "..") return failed(name, "path contains dots which is not allowed");
        return failed(name, "path is not allowed");
    }
    const std::string ext = extension(path);
    const bool map = ext == "map";
    // Saving failed: a map is needed to play, so the join ends with it.
    const auto notsaved = [&](const std::string& target, const std::string& reason) {
        failed(target, reason);
        if (map) {
            conmsg(color_red + "ERROR: Map file is crucial for playing. Failed to join server!");
            joinstate.errorprompt(103);
        }
        return 0;
    };
    // The map's script waits for the map (checked again when it is written).
    if (receivedscriptfits(path))
        return keepreceivedscript(path, std::string(reinterpret_cast<const char*>(data.data()), data.size())) ? 1 : 0;
    if (files::haslink(path)) return notsaved(path, "path leads through a link");
    if (!makefolders(path)) return 0;
    std::string target = path;
    if (map && joinmode == 1) {
        conmsg("Saving map '" + name + "' as 'maps/temp.map' (temporary mode)");
        target = "maps/temp.map";
    }
    const bool temporary = target == "maps/temp.map";
    if (files::haslink(target)) return notsaved(target, "path leads through a link");
    // What is there already stays, but for the map the player chose to
    // replace and the temporary copy.
    const bool wasnew = files::filetype(target) == files::nofile;
    if (!wasnew && !temporary && !(map && joinmode == 2)) return notsaved(target, "file exists");
    if (!files::writefile(target, std::string_view(reinterpret_cast<const char*>(data.data()), data.size())))
        return notsaved(target, "failed to save file");
    if (!temporary && menulinks.download) menulinks.download(target);
    receivedsaved(target, wasnew);
    return 1;
}

void Ttrans_recv::freeall() {
    recvlist.freeall();
}

[[maybe_unused]] const bool freestransfers = onfreemap(Freestep::transfers, [] {
    Ttrans::freeall();
    Ttrans_recv::freeall();
    Ttrans_spray::freeall();
    // A script whose map did not come goes with the join.
    clearvalues(mapcame, heldscript, heldbytes);
});

} // namespace fw
