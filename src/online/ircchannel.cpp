// The chat's channels and their users, and the name list they fill.
#include "online/irc.h"

#include "base/text.h"
#include "gui/lists.h"
#include "gui/menuwindows.h"

#include <algorithm>

namespace fw {

namespace {

// Names as the lists keep them: a name past `ircmaxnick` characters is
// cut, the same way wherever one is looked up, so that one a server sent
// long is still found.
std::string keptname(const std::string& name) {
    return left(name, static_cast<int>(ircmaxnick));
}

void setdname(Tirc_user& u) {
    if (u.o == 1)
        u.dname = "@" + u.name;
    else if (u.v == 1)
        u.dname = "+" + u.name;
    else
        u.dname = u.name;
}

Tirc_user* finduser(std::vector<Tirc_user>& users, const std::string& name) {
    for (Tirc_user& u : users)
        if (u.name == name) return &u;
    return nullptr;
}

} // namespace

void Tirc_channel::adduser(const std::string& entry, const std::string& host) {
    std::string nick = entry;
    int o = 0, v = 0;
    if (left(nick, 1) == "+") {
        v = 1;
        nick = mid(nick, 2);
    }
    if (left(nick, 1) == "@") {
        o = 1;
        nick = mid(nick, 2);
        if (left(nick, 1) == "+") {
            v = 1;
            nick = mid(nick, 2);
        }
    }
    nick = keptname(nick);
    if (nick.empty()) return;
    Tirc_user* u = finduser(users, nick);
    if (!u) {
        if (users.size() >= ircmaxusers) return;
        users.emplace_back();
        u = &users.back();
        u->name = nick;
    }
    u->o = o;
    u->v = v;
    if (!host.empty()) u->host = left(host, static_cast<int>(ircmaxnick) * 4);
    setdname(*u);
}

void Tirc_channel::freeuser(const std::string& nick) {
    const std::string kept = keptname(nick);
    const auto it = std::find_if(users.begin(), users.end(), [&](const Tirc_user& u) { return u.name == kept; });
    if (it != users.end()) users.erase(it);
}

void Tirc_channel::changenick(const std::string& from, const std::string& to) {
    const std::string newname = keptname(to);
    if (newname.empty()) return;
    Tirc_user* u = finduser(users, keptname(from));
    if (!u) return;
    u->name = newname;
    setdname(*u);
}

std::vector<std::string> Tirc_channel::sortednames() const {
    std::vector<std::string> sorted;
    sorted.reserve(users.size());
    for (const Tirc_user& u : users) sorted.push_back(u.dname);
    // Byte order, equal names in the order they joined: the order of
    // picking the smallest remaining name again and again, in one sort.
    std::stable_sort(sorted.begin(), sorted.end());
    return sorted;
}

void Tirc_channel::createuserlist() const {
    if (!ircnicks) return;
    ircnicks->list = sortednames();
    if (ircnicks->vscr) ircnicks->vscr->maxscr = static_cast<int>(ircnicks->list.size());
}

} // namespace fw
