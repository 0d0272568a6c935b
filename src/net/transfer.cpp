#include "net/transfer.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/standins.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "net/recvcheck.h"
#include "net/udpcon.h"
#include "platform/paths.h"
#include "platform/sock.h"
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

constexpr int joinmsg = 252;
constexpr int transferstep = 50;
// The data bytes of one chunk.
constexpr int chunksize = 950;
// Names per offer or request packet.
constexpr int namesperpacket = 10;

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

std::string sendername() {
    return udppacketcon ? sock::iptext(udppacketcon->ip) + ":" + itos(udppacketcon->port) : std::string("?");
}

// A step-50 list (sub-kind 1 offer or 2 request) in packets of up to ten
// names, each a new reliable packet, then the closing packet with `last`.
void sendnames(Tudp_con& con, int kind, const std::vector<std::string>& names, int last) {
    for (size_t at = 0; at < names.size(); at += namesperpacket) {
        const size_t n = std::min(names.size() - at, static_cast<size_t>(namesperpacket));
        const udppacketptr p = con.Createpacket(1, 1);
        p->wbyte(joinmsg);
        p->wbyte(transferstep);
        p->wbyte(kind);
        p->wshort(static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) p->wsstr(names[at + i]);
    }
    const udppacketptr p = con.Createpacket(1, 1);
    p->wbyte(joinmsg);
    p->wbyte(transferstep);
    p->wbyte(kind);
    p->wshort(last);
}

// Ends the connection's current packet, so that the next message starts a
// packet of its own.
void closepacket(Tudp_con& con) {
    con.partition();
    con.lp.reset();
}

// The join answer 0 (accepted: id and map) in a new reliable packet.
void sendjoinanswer(Tudp_con& con, int id) {
    const udppacketptr p = con.Createpacket(1, 1);
    p->wbyte(joinmsg);
    p->wbyte(2);
    p->wbyte(0);
    p->wbyte(id);
    p->wsstr(sv_map[1]);
    closepacket(con);
}

// One data message (sub-kind 5 with the total, 6 or 7) with `n` bytes of
// the buffer from `from`, as a packet of its own.
void senddata(Tudp_con& con, int kind, const std::string& name, const bytebank& bank, int from, int n) {
    const udppacketptr p = con.Createpacket(1, 1);
    p->wbyte(joinmsg);
    p->wbyte(transferstep);
    p->wbyte(kind);
    p->wsstr(name);
    if (kind == 5) p->wint(static_cast<int32_t>(bank.size()));
    p->wint(n);
    if (n > 0) p->append(std::string(reinterpret_cast<const char*>(bank.data()) + from, static_cast<size_t>(n)));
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

// The host's half of a step-50 message: a request list (sub-kind 2).
void hosttransfermsg(int kind) {
    if (kind != 2) {
        conmsg(color_orange + "NET: Received invalid transfer data (" + sendername() + ")");
        udppacket->readpos = udppacket->size();
        return;
    }
    Tpl* player = Tpl::getbycon(udppacketcon.get());
    if (!needs(2)) return;
    const int count = udppacket->rshort();
    if (count >= 1 && count <= 999) {
        // Only names offered to this player, each once: what the client may
        // ask for is bounded by the offer, whatever the packet claims.
        std::string name;
        for (int i = 0; i < count && readtext(1, name); ++i)
            if (player && contains(player->transferoffer, name) && !contains(player->transfer, name))
                player->transfer.push_back(name);
        return;
    }
    if ((count != 0 && count != 1000) || !player) return;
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

// Stand-in: reads the offer and the file data a joining client receives
// (src/net/transfer.cpp). This one skips the rest of the packet.
void clienttransfermsg(int kind) {
    notestandin("transfermsg", kind);
    udppacket->readpos = udppacket->size();
}

} // namespace

void resettransferlist() {
    clearvalues(transferlist);
}

void resettransfers() {
    translist.freeall();
    recvlist.freeall();
    spraylist.freeall();
    clearvalues(transfertimer.time, spraytimer.time, transfertick, transferbudget);
}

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
    if (under("maps/")) fits = ext == "map" || ext == "txt" || ext == "lua";
    else if (under("gfx/tiles/") || under("gfx/backgrounds/")) fits = isimage(ext);
    else if (under("sfx/weapons/"))
        fits = path.find("_clip.wav") == std::string::npos && issound(ext) && !(address == 1 && download == 2);
    else fits = isimage(ext) || issound(ext);
    if (fits) out = path;
    return fits;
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
    sendnames(*udppacketcon, 1, offer, 0);
    const std::string files = "(files: " + itos(static_cast<int64_t>(offer.size())) + ") ...";
    conmsg(player ? "Starting transfer to " + player->name + " " + files : "Starting transfer " + files);
    if (player) player->transferoffer = std::move(offer);
}

void transfermsg() {
    if (!needs(1)) return;
    const int kind = udppacket->rbyte();
    if (hosting == 1) hosttransfermsg(kind);
    else clienttransfermsg(kind);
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
    return con && con->out.size() < static_cast<size_t>(2 * transfer_speed) ? 1 : 0;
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
    int budget = std::min((transfer_speed + 9) / 10, transferbudget);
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
                senddata(con, 5, name, *bank, 0, n);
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
                    senddata(con, 7, t.cfile, *t.cbank, t.cpos, rest);
                    t.cfile.clear();
                    t.cbank = nullptr;
                    t.cres = nullptr;
                    t.cpos = 0;
                } else {
                    senddata(con, 6, t.cfile, *t.cbank, t.cpos, chunksize);
                    t.cpos += chunksize;
                }
            }
        }
        return false;
    });
}

void transferpump() {
    if (sv_maptransfer[1] == 1 && clocksub(clockms, transfertimer.time) >= 100) {
        transfertimer.reset(0);
        if (transfertick == 0) transferbudget = transfer_speed;
        if (++transfertick >= 10) transfertick = 0;
        if (!translist.empty()) Ttrans::send();
    }
    if (sv_spraytransfer[1] == 1 && clocksub(clockms, spraytimer.time) >= 100) {
        spraytimer.reset(0);
        if (!spraylist.empty()) Ttrans_spray::send();
    }
}

// Stand-in: starts a received file (src/net/transfer.cpp).
int Ttrans_recv::ini(const std::string&, int) {
    return 0;
}
// Stand-in: appends received bytes (src/net/transfer.cpp).
int Ttrans_recv::add(const std::string&, const bytebank&) {
    return 0;
}
// Stand-in: saves a received file (src/net/transfer.cpp).
int Ttrans_recv::finish(const std::string&) {
    return 0;
}
// Stand-in: ends every transfer this client receives (src/net/transfer.cpp).
void Ttrans_recv::freeall() {}

} // namespace fw
