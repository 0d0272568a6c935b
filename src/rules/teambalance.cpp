// The team balance of the host at every round start.
//
// In "Zombies!" every player with a team is dealt to a side afresh: a
// favoured team is kept, the others fill the smaller side, and then random
// players of the larger side cross until the sides differ by at most one.
// Each crossing narrows the difference by two, so the deal always ends, and
// the player to move is drawn from the larger side, which is never empty
// while the difference is above one. In the other team modes the latest
// joined players of the larger side cross until the sides are even.
//
// changeteam runs the hook "team" and may kill, so scripts can remove any
// player on the way: the walks hold ids and look each one up again.
#include "rules/roundstart.h"

#include "base/gamemodes.h"
#include "core/lang.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "platform/sys.h"
#include "rules/chat.h"
#include "rules/team.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace fw {

namespace {

// The players with a team, held so that a record freed on the way is told
// apart from a newcomer who took its id.
std::vector<std::shared_ptr<Tpl>> teamplayers() {
    std::vector<std::shared_ptr<Tpl>> held;
    playerlist.each([&](Tpl& p) {
        if (p.team > 0) held.push_back(playerlist.share(&p));
    });
    return held;
}

void dealzombies() {
    const std::vector<std::shared_ptr<Tpl>> held = teamplayers();
    int side1 = 0, side2 = 0;
    for (const auto& p : held) {
        if (p->favteam == 1 || p->favteam == 2)
            p->temp = p->favteam;
        else
            p->temp = side1 > side2 ? 2 : 1;
        (p->temp == 1 ? side1 : side2) += 1;
    }
    while (std::abs(side1 - side2) > 1) {
        const int from = side1 > side2 ? 1 : 2;
        std::vector<Tpl*> larger;
        for (const auto& p : held)
            if (p->temp == from) larger.push_back(p.get());
        if (larger.empty()) break;
        larger[size_t(sys::rand(0, int32_t(larger.size()) - 1))]->temp = 3 - from;
        (from == 1 ? side1 : side2) -= 1;
        (from == 1 ? side2 : side1) += 1;
    }
    for (const auto& p : held) {
        if (!playerlist.live(p.get()) || p->team <= 0) continue;
        changeteam(p->id, p->temp, 4, 1, 1, 1);
    }
}

void eventeams() {
    int t = Tpl::count_t(), c = Tpl::count_ct();
    if (std::abs(t - c) <= 1) return;
    chatmsg(0, 2, langline(645), 1, 0); // 645 "The teams were balanced."
    const bool fromt = t > c;
    std::vector<int> ids;
    playerlist.each([&](Tpl& p) { ids.push_back(p.id); });
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        const Tpl* p = Tpl::get(*it);
        if (p == nullptr) continue;
        if (fromt && p->team == 1)
            changeteam(*it, 2, 4, 1, 1, 1);
        else if (!fromt && p->team > 1)
            changeteam(*it, 1, 4, 1, 1, 1);
        else
            continue;
        t = Tpl::count_t();
        c = Tpl::count_ct();
        if (std::abs(t - c) <= 1) break;
    }
}

} // namespace

void teambalance() {
    const size_t gm = gamemodeindex();
    if (gm == gm_zombies)
        dealzombies();
    else if (cfg::mp_autoteambalance[1] == 1 && gmteams[gm] == 1)
        eventeams();
}

} // namespace fw
