#include "net/admin.h"

#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "game/player.h"
#include "net/ban.h"
#include "net/hudlinks.h"
#include "net/leave.h"
#include "net/udpcon.h"
#include "platform/sock.h"
#include "wire/notices.h"

#include <vector>

namespace fw {

namespace {

// The address a ban of a player is tested against: its connection's, "0"
// for a player without one (the host's own and bots).
std::string banaddress(const Tpl& p) {
    return p.con ? sock::iptext(p.con->ip) : std::string("0");
}

} // namespace

void cmd_banip(int mode, const std::string& data, int duration, const std::string& reason) {
    Tban::add(mode, data, duration, reason);
    Tban::saveall();
    if (hudlinks.shownbanlist) hudlinks.shownbanlist();
    if (hosting != 1) return;
    // Ids first: each leave may free players, and a removal must not make
    // the walk pass over the player after it.
    std::vector<int> ids;
    playerlist.each([&](Tpl& p) { ids.push_back(p.id); });
    for (int id : ids) {
        const Tpl* p = Tpl::get(id);
        if (p == nullptr || p == localplayer) continue;
        if (Tban::banned(banaddress(*p), p->name, confirmedvorxid(*p)) != 1) continue;
        const std::string why = lastban.reason;
        playerleave(id, wire::leave_ban, 1, why);
    }
}

void cmd_kick(const std::string& player, const std::string& reason) {
    if (hosting != 1) return;
    const std::string who = trim(player);
    const std::string why = trim(reason);
    const Tpl* target = nullptr;
    playerlist.each([&](Tpl& p) {
        if (p.name != who) return true;
        target = &p;
        return false;
    });
    if (target == nullptr) {
        playerlist.each([&](Tpl& p) {
            if (!p.con || sock::iptext(p.con->ip) != who) return true;
            target = &p;
            return false;
        });
    }
    if (target == nullptr && toint(who) != 0) target = Tpl::get(toint(who));
    if (target == nullptr || target == localplayer) return;
    const int id = target->id;
    if (!why.empty())
        playerleave(id, wire::leave_kickreason, 1, why);
    else
        playerleave(id, wire::leave_kick, 1, "");
}

} // namespace fw
