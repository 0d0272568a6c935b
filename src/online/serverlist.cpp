#include "online/serverlist.h"

#include "base/reset.h"

namespace fw {

Tgui_sl serverlist;

Tsvref Tgui_sl::getserver(uint32_t ip, int port) const {
    for (size_t l = 0; l < 3; ++l)
        for (const Tsvref& sv : lists[l])
            if (sv && sv->ip == ip && sv->port == port) return sv;
    return nullptr;
}

void Tgui_sl::addrecent(uint32_t ip, int port) {
    auto& recent = lists[3];
    for (const Tsvref& sv : recent)
        if (sv && sv->ip == ip && sv->port == port) return;
    auto sv = std::make_shared<Tsv>();
    sv->ip = ip;
    sv->port = port;
    recent.push_back(sv);
}

void resetserverlist() {
    clearvalues(serverlist);
}

} // namespace fw
