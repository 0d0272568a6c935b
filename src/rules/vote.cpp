// Votes on the host and on clients. The host takes a vote, announces it and
// counts; a kick or a map change it decides can free players and run hooks,
// so each target is counted afresh from the live list and players are held
// by id only.
#include "rules/vote.h"

#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "core/binds.h"
#include "core/conlog.h"
#include "core/hooks.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "game/hudqueue.h"
#include "game/player.h"
#include "net/ban.h"
#include "net/leave.h"
#include "net/sendto.h"
#include "net/server.h"
#include "net/udpcon.h"
#include "wire/messages.h"
#include "world/mapcycle.h"
#include "world/sound.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fw {

namespace {

constexpr int votewait = 15;       // seconds between two votes of a player
constexpr int refusalcost = 3;     // seconds a refused vote adds to the wait
constexpr size_t maxrequest = 100; // the longest text a client asks with

const int chatr = 255, chatg = 150, chatb = 0;

std::string votemessage(int kind, const std::string& text) {
    return wire::write(wire::vote{kind, text});
}

// The language entry of a refusal code; 0 for a code we do not know.
int refusaltext(const std::string& code) {
    static const struct {
        const char* code;
        int entry;
    } codes[] = {{"np", 718}, {"nm", 719}, {"nvp", 720}, {"nvm", 721}, {"w", 722}, {"ns", 723}};
    for (const auto& c : codes)
        if (code == c.code) return c.entry;
    return 0;
}

bool teammode() {
    return gmteams[gamemodeindex()] == 1;
}

// The votes against player `target`, from the players in a team; a vote
// whose target is gone is cleared on the way. In a team mode only the
// target's own side counts.
int kickvotes(int target) {
    int votes = 0;
    const bool teams = teammode();
    playerlist.each([&](Tpl& v) {
        if (v.team <= 0 || v.votekick <= 0) return;
        const Tpl* t = Tpl::get(v.votekick);
        if (t == nullptr) {
            v.votekick = 0;
            return;
        }
        if (v.votekick != target) return;
        if (teams ? sideof(v.team) == sideof(t->team) : t->team > 0) ++votes;
    });
    return votes;
}

// The players who may be counted against a target: his side but himself,
// or everybody in a team but himself in a mode without teams.
int kickvoters(const Tpl& target) {
    const int t = Tpl::count_t(), c = Tpl::count_ct();
    if (!teammode()) return t + c - 1;
    return target.team == 1 ? t - 1 : c - 1;
}

void kick(Tpl& p) {
    const uint32_t address = p.con != nullptr && p.ip != 0 ? p.con->ip : p.ip;
    const int id = p.id;
    Tban::tempban(address, confirmedvorxid(p));
    playerleave(id, wire::leave_votekick, 1, "");
}

void countkicks() {
    if (cfg::mp_kickpercent <= 0) return;
    for (int id = 1; id <= 32; ++id) {
        const int votes = kickvotes(id);
        Tpl* target = Tpl::get(id);
        if (votes <= 1 || target == nullptr || id == localid()) continue;
        const int voters = kickvoters(*target);
        if (voters <= 0) continue;
        if (static_cast<float>(votes) / static_cast<float>(voters) >= cfg::mp_kickpercent) kick(*target);
    }
}

void countmaps() {
    if (cfg::mp_mapvoteratio <= 0 || mapchanging != 0) return;
    const std::vector<std::string> cycle = readmapcycle();
    if (cycle.empty()) return;
    std::vector<int> votes(cycle.size(), 0);
    int voters = 0;
    playerlist.each([&](const Tpl& p) {
        if (p.team <= 0) return;
        ++voters;
        if (p.votemap.empty()) return;
        const auto it = std::find(cycle.begin(), cycle.end(), noextension(p.votemap));
        if (it != cycle.end()) ++votes[size_t(it - cycle.begin())];
    });
    if (voters == 0) return;
    for (size_t i = 0; i < cycle.size(); ++i) {
        if (static_cast<float>(votes[i]) / static_cast<float>(voters) >= cfg::mp_mapvoteratio) {
            hostchangemap(cycle[i]);
            return;
        }
    }
}

void announceline(const Tpl& voter, int entry, const std::string& what) {
    const std::string line = voter.name + " " + langline(entry) + " " + what;
    playsound(snd_vote, 1.0f);
    hudchat(0, line, chatr, chatg, chatb, -1);
    conmsg2(line);
    if (hosting == 0 && localid() != voter.id && cfg::ah == 1)
        // 724 "Press $1 to vote as well"
        hudchat(0, langline(724, {Tbind::find("votemenu")}), chatr, chatg, chatb, -1);
}

void announce(int kind, const std::string& text) {
    if (kind != vote_kickstate && kind != vote_mapstate) return;
    const std::vector<std::string> parts = split(text, ",");
    if (parts.size() < 2) return;
    const Tpl* voter = Tpl::get(toint(parts[0]));
    if (voter == nullptr) return;
    if (kind == vote_kickstate) {
        if (parts[1] == "0") return;
        const Tpl* target = Tpl::get(toint(parts[1]));
        if (target != nullptr) announceline(*voter, 723, target->name);
    } else if (parts[1] != "!") {
        announceline(*voter, 725, parts[1]);
    }
}

// The host's answer to a vote: a state for everybody, or a refusal code.
struct answer {
    int state = 0;
    std::string text;
    std::string code;
};

answer takekick(Tpl& p, const std::string& text) {
    const std::string voter = itos(p.id) + ",";
    if (text.empty() || text == "0") {
        p.votekick = 0;
        p.lastvote = votewait;
        return {vote_kickstate, voter + "0", ""};
    }
    if (cfg::mp_kickpercent <= 0) return {0, "", "nvp"};
    const Tpl* target = Tpl::getbystring(text);
    if (target == nullptr) return {0, "", "np"};
    if (target->id == p.id) return {0, "", "ns"};
    p.votekick = target->id;
    p.lastvote = votewait;
    return {vote_kickstate, voter + itos(target->id), ""};
}

answer takemap(Tpl& p, const std::string& text) {
    const std::string voter = itos(p.id) + ",";
    if (text.empty()) {
        p.votemap.clear();
        p.lastvote = votewait;
        return {vote_mapstate, voter + "!", ""};
    }
    if (cfg::mp_mapvoteratio <= 0) return {0, "", "nvm"};
    if (inmapcycle(text) != 1) return {0, "", "nm"};
    p.votemap = text;
    p.lastvote = votewait;
    return {vote_mapstate, voter + text, ""};
}

void hostvote(int id, int kind, const std::string& text) {
    if (id < 1 || kind < 1 || kind > 99 || Tpl::get(id) == nullptr) return;
    callhook("vote", {id, kind, text});
    // The hook may have removed the voter.
    Tpl* p = Tpl::get(id);
    if (p == nullptr) return;
    answer a;
    if (p->lastvote != 0)
        a.code = "w";
    else if (kind == vote_kick)
        a = takekick(*p, text);
    else if (kind == vote_map)
        a = takemap(*p, text);
    if (!a.code.empty()) {
        sendtoplayer(id, votemessage(vote_refusal, a.code), 1);
        p->lastvote = std::clamp(p->lastvote + refusalcost, 0, votewait);
        return;
    }
    if (a.state == 0) return;
    sendtojoined(votemessage(a.state, a.text), 1);
    announce(a.state, a.text);
    if (kind == vote_kick) countkicks();
    if (kind == vote_map) countmaps();
}

void clientvote(int kind, const std::string& text) {
    if (kind == vote_refusal) {
        const int entry = refusaltext(text);
        if (entry != 0) hudcenter(langline(entry), 255, 0, 0, -1, 0);
        return;
    }
    if (kind > 100) announce(kind, text);
}

} // namespace

int vote(int id, int kind, const std::string& text, int request) {
    if (request == 1) {
        if (hosting == 1) {
            hudcenter(langline(717), 255, 0, 0, -1, 0); // 717 "The host cannot start votes."
            return 0;
        }
        if (text.size() <= maxrequest && (kind == vote_kick || kind == vote_map))
            sendtoserver(wire::write(wire::voteask{kind, text}), 1);
        return 0;
    }
    if (hosting == 1)
        hostvote(id, kind, text);
    else
        clientvote(kind, text);
    return 0;
}

} // namespace fw
