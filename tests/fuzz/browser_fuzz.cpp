// The server browser's readers: the master's list (answer 20), the servers'
// answers to pings and information requests (250, 251) with entries in all
// four lists waiting for them, and the favourites, recently joined and
// cache files.
//
// An input is a mode byte and then its bytes. Mode (the byte modulo 4): 0
// packets for the menu's answers, each a length byte and that many bytes
// read as id, message, next id, as the receive loop hands them over; 1 the
// master's list after its id; 2 the favourites file, then the same bytes as
// the recently joined list; 3 the cache. After each input the lists must
// stay within their bounds and the names and maps within theirs.
#include "app/reset.h"
#include "base/state.h"
#include "net/udpcon.h"
#include "online/browseranswer.h"
#include "online/serverlist.h"
#include "online/vorx.h"
#include "platform/files.h"
#include "platform/sock.h"
#include "platform/sys.h"
#include "wire/ids.h"
#include "wire/packet.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void browserfail(const std::string& what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("browser_fuzz: %s\n", what.c_str());
    std::fflush(stdout);
    std::abort();
}

void browsercheck() {
    using namespace fw;
    const auto& lists = serverlist.lists;
    if (lists[sl_online].size() > svlmaxservers) browserfail("online list past its bound");
    if (lists[sl_favourites].size() > svlmaxfavourites + 8) browserfail("favourites past their bound");
    if (lists[sl_recent].size() > svlmaxrecent + 8) browserfail("recent list past its bound");
    for (const auto& list : lists)
        for (const Tsvref& sv : list) {
            if (!sv) browserfail("an empty entry");
            if (sv->name.size() > svlmaxtext || sv->map.size() > svlmaxtext) browserfail("a text past its bound");
            // Bots are not copied between lists: only the answered entry's
            // are held to its slots.
            if (sv->plmax > 32 || sv->pl > sv->plmax || sv->pl < 0 || sv->bots < 0 || sv->bots > 255)
                browserfail("counts out of range");
        }
    for (const Tsvref& sv : lists[sl_online])
        if (!svlreachable(sv->ip, sv->port)) browserfail("an online entry no request may go to");
}

// Entries in every list that wait for answers from 127.0.0.1:36963 and
// :36964.
void waitingentries() {
    using namespace fw;
    for (size_t l = 0; l < 4; ++l)
        for (uint16_t port : {36963, 36964}) {
            const Tsvref sv = Tsv::add(sock::loopback, port, serverlist.lists[l], 1);
            sv->pingwait = 2;
            sv->pingasked = clockms;
            sv->inforeqs = 1;
            sv->infoasked = clockms;
            sv->plmax = 8;
            sv->pl = 2;
            sv->bots = 1;
        }
}

} // namespace

int browserfuzzinput(const uint8_t* data, size_t size) {
    using namespace fw;
    static std::string folder;
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/browser_fuzz." + std::to_string(::getpid());
    }
    // Nothing of one input reaches the next.
    resetserverlist();
    resetvorx();
    sys::test_setclock(500000);
    clockms = 500000;
    // Console lines go to no log: the settings folder is one that is not
    // there, but while the files are read.
    sysfolder = folder + "/missing";
    const int mode = size == 0 ? 0 : data[0] % 4;
    const std::string rest = size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    if (mode == 0) {
        waitingentries();
        Tudp_con from;
        from.ip = sock::loopback;
        size_t at = 0;
        while (at < rest.size()) {
            const size_t len = static_cast<unsigned char>(rest[at++]);
            const size_t take = len < rest.size() - at ? len : rest.size() - at;
            auto p = Tudp_p::Create();
            p->append(rest.substr(at, take));
            at += take;
            from.port = take % 2 == 0 ? 36963 : 36964;
            udppacket = p;
            while (p->readpos < p->size()) {
                const int id = p->rbyte();
                if (id != wire::id(wire::msg::serverlistping) && id != wire::id(wire::msg::info)) break;
                if (browseranswer(id, from) != 0) break;
            }
            if (p->readpos > p->size()) browserfail("read past the packet");
            clockms += 7;
        }
        udppacket.reset();
    } else if (mode == 1) {
        auto p = Tudp_p::Create();
        p->append(rest);
        udppacket = p;
        vorxrecvlist();
        if (p->readpos > p->size()) browserfail("read past the packet");
        udppacket.reset();
    } else {
        // The files lie in sys/ below the current folder and in the
        // settings folder's core/.
        files::createfolder(folder + "/sys/core", true);
        char old[4096] = {};
        if (::getcwd(old, sizeof old) == nullptr || ::chdir(folder.c_str()) != 0) browserfail("no folder");
        sysfolder = "sys";
        if (mode == 2) {
            files::writefile("sys/favorites.lst", rest);
            files::writefile("sys/recentlyjoined.lst", rest);
            serverlist.loadfavs();
            serverlist.loadfavs();
            serverlist.loadrecent();
            serverlist.addrecent(sock::loopback, 5);
        } else {
            files::writefile("sys/core/svl.cache", rest);
            serverlist.offlineserverlist_load();
        }
        if (::chdir(old) != 0) browserfail("no way back");
        files::deletefolder(folder, true);
        sysfolder = folder + "/missing";
    }
    browsercheck();
    resetserverlist();
    return 0;
}

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return browserfuzzinput(data, size);
}
#endif
