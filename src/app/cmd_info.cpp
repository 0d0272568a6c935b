// The command bodies of listings of the game's state, and the ban list's
// commands that need no player.
//
// Every line goes out through conmsg, so a remote-control sender gets the
// whole listing. The listings of what only the host holds (bans, entities,
// items) print nothing at all on a client.
#include "app/cmdgroups.h"

#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/ban.h"
#include "net/netstate.h"
#include "net/network.h"
#include "net/stats.h"
#include "net/udpcon.h"
#include "platform/files.h"
#include "platform/sys.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/resources.h"
#include "world/tilefx.h"
#include "world/tiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

namespace {

// Prints the state of the map, bans, entities, resources, items, network, players and statistics
// as console text, and copies the server's address to the clipboard. A listing that walks a list
// first gathers its lines or entries in a local vector and prints after the walk, so totals can
// stand above the lines and no message goes out in the middle of a walk. Two helpers give sizes
// and addresses one common form. The registration at the end ties the bodies to their command
// names, with alternative names joined by slashes.
std::string kb(int64_t bytes) {
    // Integer division drops the remainder, so 1535 bytes print as "1 kb (1535 b)" and anything
    // below 1024 as 0 kb; the exact count beside it keeps small sizes readable.
    return itos(bytes / 1024) + " kb (" + itos(bytes) + " b)";
}

std::string address(uint32_t ip, int port) {
    return TNetwork::StringIP(ip) + ":" + itos(port);
}

// Works on host and client alike up to the entity counts; without a map name it prints only the
// error.
void cmd_mapinfo() {
    if (mapname.empty()) {
        conmsg(color_red + "MAPINFO: no map loaded!");
        return;
    }
    conmsg("----- Map Info -----");
    conmsg("name: " + mapname);
    conmsg("file-size: " + kb(files::filesize("maps/" + mapname + ".map")));
    // One is added to each stored dimension, so a mapwidth of 49 prints as 50 tiles. The cast
    // widens the value before the addition, which therefore cannot overflow an int.
    conmsg("map-dimensions: " + itos(int64_t(mapwidth) + 1) + " x " + itos(int64_t(mapheight) + 1) + " tiles");
    conmsg("tileset: " + tileset + " (" + itos(tilecount) + " tiles)");
    conmsg("tile fx: " + itos(int64_t(tilefxlist.size())));
    conmsg("tile blendings: " + itos(int64_t(tileblendlist.size())));
    conmsg("background-image: " + (back_img.empty() ? std::string("none") : back_img));
    conmsg("ext. ressources: " + itos(Tres::counttype(res_image)) + " image(s), " +
           itos(Tres::counttype(res_sound)) + " sound(s)");
    conmsg("entities: " + itos(int64_t(entlist.size())) + " (l0: " + itos(entcount_low) +
           ", l1: " + itos(entcount_mid) + ")");
    // Only the host goes on to the transmission size.
    if (hosting != 1) return;
    int64_t bytes = 0;
    // The total adds up the buffers held in memory, the five banks and then each resource's
    // buffer, not the file sizes on disk.
    for (const bytebank* bank : {&mapbank, &backbank, &txtbank, &tilesetbank, &luabank})
        bytes += int64_t(bank->size());
    reslist.each([&](Tres& r) { bytes += int64_t(r.buffer.size()); });
    conmsg("total transmission size (compressed): " + kb(bytes));
}

void cmd_listbans() {
    if (hosting != 1) return;
    std::vector<Tban> bans;
    banlist.each([&](Tban& b) { bans.push_back(b); });
    conmsg("----- List of Bans -----");
    conmsg("bans total: " + itos(int64_t(bans.size())));
    for (const Tban& b : bans) {
        std::string line = "* ";
        if (b.typ == ban_address) line += "IP " + b.data;
        if (b.typ == ban_name) line += "Name " + b.data;
        if (b.typ == ban_userid) line += "VORX ID #" + b.data;
        if (b.temp == 1) line += " (temp, " + itos(b.bantime) + " sec)";
        if (!b.reason.empty()) line += " [" + b.reason + "]";
        conmsg(line);
    }
}

void cmd_entities() {
    if (hosting != 1) return;
    std::vector<std::string> lines;
    entlist.each([&](Te& e) {
        // The type is checked before it indexes the name table. An entity of an invalid type is
        // still listed, with an empty name, so the count below stays equal to the number of lines.
        const std::string& name = entitytypevalid(e.typ) ? entname[size_t(e.typ)] : std::string();
        lines.push_back("* " + name + " @ (" + itos(e.x) + "|" + itos(e.y) + ")");
    });
    conmsg("----- Entities -----");
    // The total comes from entlist_start and the current number from the walk over entlist, so the
    // two can differ.
    conmsg("entities total: " + itos(int64_t(entlist_start.size())));
    conmsg("entities currently: " + itos(int64_t(lines.size())));
    for (const std::string& l : lines) conmsg(l);
}

// Adds up two sizes in one walk: the files on disk and the buffers packed for transmission.
void cmd_resources() {
    std::vector<std::string> lines;
    int64_t filebytes = 0, packed = 0;
    int count = 0;
    reslist.each([&](Tres& r) {
        ++count;
        const int64_t size = files::filesize(r.file);
        // A size of zero or below adds nothing, so a file that cannot be measured does not lower
        // the total; its line shows 0 kb.
        if (size > 0) filebytes += size;
        packed += int64_t(r.buffer.size());
        // Only images and sounds get a line, but every resource has already been counted and
        // measured, so the total can exceed the number of lines.
        if (r.typ == res_image || r.typ == res_sound)
            lines.push_back(std::string(r.typ == res_image ? "* image (" : "* sound (") + itos(r.mode) +
                            "): " + r.file + " (" + itos((size > 0 ? size : 0) / 1024) + " kb)");
    });
    conmsg("----- Resources -----");
    conmsg("ext. res. total: " + itos(count));
    conmsg("ext. images: " + itos(Tres::counttype(res_image)));
    conmsg("ext. sounds: " + itos(Tres::counttype(res_sound)));
    for (const std::string& l : lines) conmsg(l);
    conmsg("ext. res. total size: " + kb(filebytes));
    conmsg("compressed for transmission: " + kb(packed));
}

// The number and the player are passed separately because a held weapon is listed under the id of
// the player holding it, not under the item's own player field.
std::string itemline(const char* head, int id, int player, const Titem& w) {
    return std::string(head) + itos(id) + ", pl: " + itos(player) + ", typ: " + itos(w.typ) + " (" +
           itemname[itemindex(w.typ)] + "), a: " + itos(w.ammoin) + "|" + itos(w.ammo) + ", m: " + itos(w.mode);
}

// Lists two sources one after the other: the item list, then the weapon each player has in hand.
// The head of the line tells them apart, and players without a weapon are skipped.
void cmd_items() {
    if (hosting != 1) return;
    std::vector<std::string> lines;
    itemlist.each([&](Titem& w) { lines.push_back(itemline("Titem: #", w.id, w.player, w)); });
    playerlist.each([&](Tpl& p) {
        if (p.weapon != nullptr) lines.push_back(itemline("Tpl.weapon: #", p.weapon->id, p.id, *p.weapon));
    });
    conmsg("----- Items -----");
    for (const std::string& l : lines) conmsg(l);
}

void cmd_netinfo() {
    conmsg("----- Net Info -----");
    TAdapterInfo info;
    // The adapter fields are read only when the call returns 1; otherwise an error and the address
    // found for "localhost" are printed.
    if (TNetwork::GetAdapterInfo(info) == 1) {
        conmsg("device name: " + info.Device);
        conmsg("mac address: " + TNetwork::StringMAC(info.MAC));
        conmsg("mask ip: " + TNetwork::StringIP(info.Netmask));
        conmsg("broadcast ip: " + TNetwork::StringIP(info.Broadcast));
        conmsg("ip (LAN): " + TNetwork::StringIP(info.Address));
    } else {
        conmsg(color_red + "FAILED TO GET NET DEVICE INFO");
        conmsg("ip (LAN): " + TNetwork::StringIP(TNetwork::GetHostIP("localhost")));
    }
}

void cmd_listplayers() {
    std::vector<std::string> lines;
    playerlist.each([&](Tpl& p) {
        std::string line = "# " + itos(p.id) + ", " + p.name;
        // A live connection supplies the address first. Without one the player's stored address is
        // used, unless both its parts are zero; then the line has no IP part.
        if (p.con)
            line += ", IP " + address(p.con->ip, p.con->port);
        else if (p.ip != 0 || p.port != 0)
            line += ", IP " + address(p.ip, p.port);
        if (p.vorxid != 0) line += ", VORX #" + itos(p.vorxid);
        // The colour prefix has to stand at the front, so the finished line is rebuilt behind it.
        // Teams 2 and 3 both show as CT; any other number is printed as it is, without a colour.
        if (p.team == 0)
            line = colorprefix(180, 180, 180) + line + ", Spec";
        else if (p.team == 1)
            line = colorprefix(255, 25, 0) + line + ", T";
        else if (p.team == 2 || p.team == 3)
            line = colorprefix(50, 150, 255) + line + ", CT";
        else
            line += ", " + itos(p.team);
        lines.push_back(line);
    });
    conmsg("----- List of Players -----");
    for (const std::string& l : lines) conmsg(l);
}

void cmd_connections() {
    std::vector<std::string> lines;
    udpconlist.each([&](Tudp_con& c) {
        int64_t bytes = 0;
        // Empty packet slots add no bytes, but the queue sizes printed below still count them.
        for (const udppacketptr& p : c.in)
            if (p) bytes += int64_t(p->d.size());
        for (const udppacketptr& p : c.out)
            if (p) bytes += int64_t(p->d.size());
        lines.push_back(address(c.ip, c.port) + " - in #" + itos(c.in_id) + " (" + itos(int64_t(c.in.size())) +
                        "), out #" + itos(c.out_id) + " (" + itos(int64_t(c.out.size())) + ") - " + kb(bytes) +
                        " buffered");
    });
    conmsg("----- List of Connections -----");
    for (const std::string& l : lines) conmsg(l);
}

void cmd_debugstats() {
    std::vector<std::string> lines;
    // Empty entries in the user list are skipped.
    for (const auto& u : statsuserlist)
        if (u)
            lines.push_back(u->name + " #" + itos(u->vorx) + " -> frags: " + itos(u->frags) +
                            ", deaths: " + itos(u->deaths) + ", score: " + itos(u->score) +
                            ", played (sec): " + itos(u->secs));
    std::vector<std::string> hours;
    for (const Tstats_general& h : statsgenerallist)
        hours.push_back(itos(h.day) + "." + itos(h.month) + "." + itos(h.year) + ", h " + itos(h.hour) +
                        " -> up: " + itos(h.up) + ", down: " + itos(h.down) + ", players: " + itos(h.players));
    conmsg("----- Debug Stats -----");
    conmsg("Players:");
    for (const std::string& l : lines) conmsg(l);
    conmsg("Cached Hours: ");
    for (const std::string& l : hours) conmsg(l);
}

// The text is the server name, a space and the address with its port. The message follows the
// clipboard's result, so success is reported only when the copy worked.
void cmd_copyaddress() {
    const std::string text = cfg::sv_name[1] + " " + address(serverip, serverport);
    if (sys::setclipboard(text))
        conmsg("'" + text + "' copied to clipboard!");
    else
        conmsg(color_red + "failed to copy server address!");
}

} // namespace

void registerinfocommands() {
    regcmd("mapinfo", [](const std::string&) { cmd_mapinfo(); });
    regcmd("listbans/banlist/bans", [](const std::string&) { cmd_listbans(); });
    regcmd("entities", [](const std::string&) { cmd_entities(); });
    regcmd("resources/res", [](const std::string&) { cmd_resources(); });
    regcmd("items", [](const std::string&) { cmd_items(); });
    regcmd("netinfo", [](const std::string&) { cmd_netinfo(); });
    regcmd("listplayers/players/playerlist", [](const std::string&) { cmd_listplayers(); });
    regcmd("connections/cons", [](const std::string&) { cmd_connections(); });
    regcmd("debugstats", [](const std::string&) { cmd_debugstats(); });
    regcmd("copyaddress/cpa", [](const std::string&) { cmd_copyaddress(); });
    // The ban is named by the remaining parameter text, handed on unchanged.
    regcmd("unban", [](const std::string&) { Tban::unban(restparam()); });
    regcmd("unbanall", [](const std::string&) { Tban::freeall(); });
}

} // namespace fw
