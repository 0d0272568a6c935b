// Everything said in the game goes through chatmsg: players' chat, team
// chat, radio calls and server actions, and the server's own lines (chat,
// centre, console and remote-control lines, the kill feed, sounds, the
// round-end announcements, personal notices and the server information
// window).
//
// The host decides: it runs the hooks and the bots' listeners, enforces the
// length limits, the flood rule and the "rank" word, shows the line when its
// own player may see it and sends message 240 to each joined player who may.
// A client sends its own lines to the server and shows only what the server
// sends back, so each line is shown once on every machine.
//
// Texts from the network are hostile: radio numbers, round codes and
// kill-feed ids are read strictly from the text (anything else shows and
// plays nothing), and a sound line's name goes through the checked join
// before it reaches the file system.
#include "rules/chat.h"

#include "base/color.h"
#include "base/gamemodes.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "core/hooks.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/hudqueue.h"
#include "game/player.h"
#include "game/remotelist.h"
#include "net/hudlinks.h"
#include "net/leave.h"
#include "net/sendto.h"
#include "net/stats.h"
#include "net/udpcon.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "rules/botevents.h"
#include "rules/messages.h"
#include "rules/roundstart.h"
#include "wire/notices.h"
#include "world/particles.h"
#include "world/sound.h"

#include <algorithm>
#include <vector>

namespace fw {

int32_t lastchatsend;
audio::SoundPtr svsound;

void resetchat() {
    clearvalues(lastchatsend, svsound);
}
const resetat registeredchat(resetstage::records, resetchat);

namespace {

constexpr int yellow[3] = {255, 220, 0};
constexpr int radiocount = 35;
// Counters that a player's own repeats drive up stop well short of wrapping.
constexpr int countercap = 1000;

// The language text of each radio number, in the order of the radio sound
// table that start-up loads.
constexpr int radiotexts[radiocount] = {601, 602, 603, 604, 605, 606, 607, 577, 608, 609, 610, 611,
                                        612, 613, 614, 615, 616, 617, 618, 619, 620, 621, 622, 623,
                                        624, 625, 626, 627, 628, 629, 630, 631, 632, 576, 633};

// The radio sounds the announcements play, by their place in the table.
constexpr int radio_bombdef = 3, radio_ctwin = 7, radio_rounddraw = 29, radio_terwin = 33;
constexpr int nosound = -1, mysterysound = -2;

struct announcement {
    int code;
    int text;
    int sound; // a radio number, nosound or mysterysound
};
constexpr announcement announcements[] = {
    {1, 576, radio_terwin},  {2, 577, radio_ctwin},    {3, 578, radio_rounddraw}, {4, 579, nosound},
    {5, 580, nosound},       {10, 581, radio_terwin},  {11, 582, radio_ctwin},    {12, 583, radio_terwin},
    {20, 584, radio_terwin}, {21, 585, radio_bombdef}, {22, 586, radio_ctwin},    {30, 587, radio_terwin},
    {31, 588, radio_ctwin},  {40, 589, radio_terwin},  {41, 590, radio_ctwin},    {50, 591, radio_terwin},
    {51, 592, radio_ctwin},  {60, 593, mysterysound},  {61, 594, mysterysound},
};

// A number written with one or two decimal digits and nothing else; -1 for
// any other text. Radio numbers, round codes and kill-feed ids are read this
// way, so that "3x", "-1", "007" or an empty text name nothing.
int strictnumber(const std::string& text) {
    if (text.empty() || text.size() > 2) return -1;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

int radionumber(const std::string& text) {
    const int n = strictnumber(text);
    return n < radiocount ? n : -1;
}

// The number a hook gets: the text read as the program reads numbers, so a
// script sees even a number the game itself ignores.
int hooknumber(const std::string& text) {
    return toint(text);
}

bool sayline(int kind) {
    return kind == chat_say || kind == chat_sayteam;
}

// Whether more than (or, with `atleast`, at least) `ms` passed since the
// player's last shown line; a player without the timer never showed one.
bool lastmsgpassed(const Tpl& p, int32_t ms, bool atleast) {
    return timerdue(p.net_lastmsg, atleast ? -ms : -(ms + 1));
}

// A server text with its colour: "\xA9RRRGGGBBB" and the text after it, or
// the whole text in yellow.
struct colouredtext {
    std::string text;
    int rgb[3];
};
colouredtext colourof(const std::string& text) {
    colouredtext out{text, {yellow[0], yellow[1], yellow[2]}};
    if (prefixcolor(text, out.rgb) == 1) out.text = mid(text, 11);
    return out;
}

void centre(const std::string& text) {
    hudcenter(text, yellow[0], yellow[1], yellow[2], -1, 0);
}

// The bubble over a living, visible player who spoke (frame 10) or used the
// radio (frame 8).
void bubble(const Tpl& p, float frame) {
    if (p.team < 1 || p.health <= 0 || p.fog != 0) return;
    Tp* b = Tp::Create(pt_symbol, 0, 0, -1);
    b->age = p.id;
    b->fx = frame;
    b->col[0] = 0, b->col[1] = 255, b->col[2] = 0;
}

// The server's sound line: a file below sfx/, never a name that leaves it.
void serversound(const std::string& name) {
    std::string path;
    const bool named = paths::checkedjoin("sfx", name, path) && files::filetype(path) == files::isfile;
    if (!named) {
        if (cfg::debug == 1)
            conmsg(color_red + "ERROR: cannot play sound 'sfx/" + name +
                   "' - file does not exist (sv_sound)");
        return;
    }
    svsound = loadsound(path);
    if (!svsound) {
        if (cfg::debug == 1)
            conmsg(color_red + "ERROR: cannot play sound 'sfx/" + name + "' - failed to load (sv_sound)");
        return;
    }
    playsound(svsound, 1.0f);
}

void announce(const std::string& text) {
    const int code = strictnumber(text);
    const announcement* a = nullptr;
    for (const announcement& row : announcements)
        if (row.code == code) a = &row;
    if (a == nullptr) return;
    centre(langline(a->text));
    if (a->sound >= 0) playsound(snd_radio[a->sound], 1.0f);
    if (a->sound == mysterysound) playsound(snd_mystery, 1.0f);
    // The escape ends the VIP's round on every machine: he is out of play.
    playerlist.each([&](Tpl& p) {
        if (code == 11 && p.team == 3) {
            p.health = 0;
            if (&p == localplayer) playerescaped = 1;
        }
        if ((code == 40 && p.team == 1) || (code == 41 && p.team > 1)) p.flag = 0;
    });
}

void notice(const std::string& text) {
    if (text == "1") centre(langline(595)); // 595 "Enemies are near, you cannot take this point!"
    if (text == "2") centre(langline(596)); // 596 "You need a teammate here to take this point!"
    if (text == "3") centre(langline(597)); // 597 "You need more teammates here to take this point!"
    if (text == "10") {
        centre(langline(598)); // 598 "Stop destroying the buildings of your team!"
        centre(langline(599)); // 599 "Each one costs you twice its reward."
    }
}

// Two characters of killer id, two of victim id, then the text; a shorter
// text or ids that are not two digits each name nobody.
void killfeed(const std::string& text) {
    if (text.size() < 4) return;
    const int killer = strictnumber(left(text, 2)), victim = strictnumber(mid(text, 3, 2));
    if (killer < 0 || victim < 0) return;
    hudkill(killer, 0, victim, -1, mid(text, 5));
}

void showserverline(int kind, const std::string& text, int target) {
    const int local = localid();
    switch (kind) {
    case chat_line:
    case chat_centre: {
        const colouredtext c = colourof(text);
        if (kind == chat_line)
            hudchat(0, c.text, c.rgb[0], c.rgb[1], c.rgb[2], -1);
        else
            hudcenter(c.text, c.rgb[0], c.rgb[1], c.rgb[2], -1, 0);
        conmsg(text);
        break;
    }
    case chat_rcon:
        // Remote-control output came from the network: it is not forwarded
        // again.
        if (hosting == 1) break;
        conmsgnet(text);
        Tconhandleremote::handle(text);
        if (hudlinks.rconline) hudlinks.rconline(text);
        break;
    case chat_killfeed:
        killfeed(text);
        break;
    case chat_sound:
        serversound(text);
        break;
    case chat_roundend:
        announce(text);
        break;
    case chat_notice:
        if (hosting == 0 || (target != 0 && target == local)) notice(text);
        break;
    case chat_console:
        if (hosting == 0) conmsgnet(text);
        break;
    case chat_serverinfo:
        if (text == "1" && hudlinks.serverinfoclose) hudlinks.serverinfoclose();
        // 600 "Info"
        if (text == "2" && hudlinks.serverinfoopen) hudlinks.serverinfoopen(cfg::sv_name[1] + " - " + langline(600));
        break;
    case chat_serverinfoline:
        if (hudlinks.serverinfoline) hudlinks.serverinfoline(text);
        break;
    default:
        break;
    }
}

void showplayerline(int sender, int kind, const std::string& text) {
    if (kind < chat_say || kind > chat_radio) return;
    Tpl* p = Tpl::get(sender);
    // Lines of one player closer together than a second are shown once.
    if (p == nullptr || !lastmsgpassed(*p, 1000, false)) return;
    resettimer(p->net_lastmsg, 0);
    if (sayline(kind)) {
        if (left(text, 1) == "/") return;
        hudchat(sender, std::string(": ").append(text), yellow[0], yellow[1], yellow[2], -1);
        std::string line = p->name;
        // Appended piece by piece: GCC 12's optimiser warns falsely about
        // " " + text.
        if (kind == chat_sayteam) line.append(" ").append(langline(574)); // 574 "(Team)"
        if (p->health <= 0 || p->team == 0) line.append(" ").append(langline(573)); // 573 "*DEAD*"
        conmsg(line + ": " + text);
        bubble(*p, 10.0f);
        return;
    }
    const int n = radionumber(text);
    if (n < 0) return;
    // The name in the sender's chat colour, then the radio tag and the call.
    std::string line = " ";
    line.append(langline(575)).append(": ").append(langline(radiotexts[n])); // 575 "(Radio)"
    hudchat(sender, line, yellow[0], yellow[1], yellow[2], -1);
    playsound(gamemodeindex() == gm_zombies && p->team == 1 ? snd_zmradio : snd_radio[n], 1.0f);
    bubble(*p, 8.0f);
    if (hosting == 1 && botevents.radio) botevents.radio(sender, n);
}

void show(int sender, int kind, const std::string& text, int target) {
    if (target != 0 && target != localid()) return;
    if (sender == 0)
        showserverline(kind, text, target);
    else
        showplayerline(sender, kind, text);
}

// The host's own player is never removed by the rules of its own chat.
void removeplayer(int id, int reason) {
    const Tpl* p = Tpl::get(id);
    if (p != nullptr && p != localplayer) playerleave(id, reason, 1, "");
}

// The host's hooks and listeners for a line of an existing player; false
// when the line goes no further.
bool hostplayerline(int sender, int kind, std::string& text) {
    Tpl* p = Tpl::get(sender);
    if (p == nullptr) return true;
    if (sayline(kind)) {
        p->chatpersecond = std::min(p->chatpersecond + 1, countercap);
        if (p->chatpersecond > 3) {
            removeplayer(sender, wire::leave_chatflood);
            return false;
        }
        text = left(text, 50);
        if (callhook(kind == chat_say ? "say" : "sayteam", {sender, text}) == 1) return false;
        if (botevents.heardchat) botevents.heardchat(sender, text, kind == chat_sayteam ? 1 : 0);
    } else if (kind == chat_radio) {
        if (callhook("radio", {sender, hooknumber(text)}) == 1) return false;
        const int n = radionumber(text);
        if (n < 0) return false;
        if (botevents.heardradio) botevents.heardradio(sender, n);
    } else if (kind == chat_action) {
        callhook("serveraction", {sender, hooknumber(text)});
    }
    return true;
}

void hostsend(int sender, int kind, const std::string& text, int target) {
    if (sender > 0 && (kind == chat_action || (sayline(kind) && left(text, 1) == "/"))) return;
    const std::string message = chatmessage(sender, kind, text);
    if (target != 0) {
        const Tpl* q = Tpl::get(target);
        if (q != nullptr && q->con && q->net_mode == 1) sendtoplayer(target, message, 1);
        return;
    }
    if (sender == 0) {
        // Everybody may see the server's lines.
        sendtojoined(message, 1);
        return;
    }
    std::vector<int> receivers;
    playerlist.each([&](Tpl& q) {
        if (q.con && q.net_mode == 1 && msgvisible(sender, q.id, kind, text) == 1) receivers.push_back(q.id);
    });
    for (int id : receivers) sendtoplayer(id, message, 1);
}

// The "rank" word: the player's place in the statistics for everybody, at
// most once in five seconds; asking on within the wait lengthens it, and
// whoever keeps asking is removed.
void rankword(int sender) {
    Tpl* p = Tpl::get(sender);
    if (p == nullptr) return;
    if (p->net_msgactiontimer > 0) {
        p->net_msgactiontimer = std::min(p->net_msgactiontimer + 2, countercap);
        if (p->net_msgactiontimer >= 8) removeplayer(sender, wire::leave_kick);
        return;
    }
    p->net_msgactiontimer += 5;
    const std::string name = p->name;
    if (cfg::stats != 1 || cfg::stats_rank <= 0) {
        chatmsg(0, chat_line, langline(638, {name}), 1, 0); // 638 "Statistics are off on this server."
        return;
    }
    const int r = getrank(sender);
    const std::string ranked = itos(int64_t(statsuserlist.size()));
    std::string line;
    if (r == -1)
        line = langline(634, {name}); // 634 "$1 has no V.O.R.X. ID and no rank."
    else if (r == 0)
        line = langline(635, {name}); // 635 "$1 has no rank yet."
    else if (cfg::stats_rank == 1)
        line = langline(636, {name, itos(r), ranked}); // 636 "$1 is ranked $2 of $3."
    else
        // 637 "$1 of $2"
        line = "r\xA6" + name + "\xA6" + langline(637, {itos(r), ranked}) + "\xA6" + getrankinfo(sender);
    chatmsg(0, chat_line, line, 1, 0);
}

void hostchat(int sender, int kind, std::string text, int send, int target) {
    if (sender == 0 && kind == chat_line && text.size() >= 2 && right(text, 2) == "@C") {
        text = left(text, int(text.size()) - 2);
        kind = chat_centre;
    }
    if (sender == 0 && kind == chat_roundend && callhook("endround", {hooknumber(text)}) == 1) return;
    if (sender > 0 && !hostplayerline(sender, kind, text)) return;
    if (msgvisible(sender, localid(), kind, text) == 1) show(sender, kind, text, target);
    if (send == 1) hostsend(sender, kind, text, target);
    if (sender > 0 && kind == chat_say && lower(text) == "rank") rankword(sender);
}

void clientchat(int sender, int kind, const std::string& text, int send, int target) {
    if (send == 0) {
        show(sender, kind, text, target);
        return;
    }
    const Tpl* lp = localplayer;
    if (lp == nullptr || sender == 0 || sender != lp->id) return;
    if (kind != chat_action && !lastmsgpassed(*lp, 1000, true)) return;
    if (sayline(kind)) {
        const int32_t since = clocksub(clockms, lastchatsend);
        if (since >= 0 && since <= 50) return;
        lastchatsend = clockms;
    }
    sendtoserver(chatrequest(kind, text), 1);
}

} // namespace

void chatmsg(int sender, int kind, const std::string& text, int send, int target) {
    const std::string cut = left(text, 255);
    if (hosting == 1)
        hostchat(sender, kind, cut, send, target);
    else
        clientchat(sender, kind, cut, send, target);
}

int msgvisible(int a, int b, int kind, const std::string& text) {
    if (a == 0) return 1;
    const Tpl* pa = Tpl::get(a);
    const Tpl* pb = Tpl::get(b);
    if (pa == nullptr || pb == nullptr) return 0;
    const size_t gm = gamemodeindex();
    const bool respawn = gmrespawn[gm] == 1;
    const bool alivea = pa->health > 0, aliveb = pb->health > 0;
    const bool speca = pa->team == 0, specb = pb->team == 0;
    switch (kind) {
    case chat_say:
        if (speca) return specb || !aliveb ? 1 : 0;
        if (alivea || respawn) return 1;
        return !aliveb || specb ? 1 : 0;
    case chat_sayteam:
        if (speca) return specb ? 1 : 0;
        if (sideof(pa->team) != sideof(pb->team)) return 0;
        return respawn || alivea || !aliveb ? 1 : 0;
    case chat_radio: {
        const int n = radionumber(text);
        if (gmteams[gm] == 0) return n == 12 && a == b ? 1 : 0;
        if (n == 27) return 1;
        if (pa->team < 1 || !alivea) return 0;
        return sideof(pa->team) == sideof(pb->team) ? 1 : 0;
    }
    case chat_action:
        return 1;
    default:
        return 0;
    }
}

} // namespace fw
