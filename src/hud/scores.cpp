/*
 * Draws the scoreboard afresh from the player list on each call. drawscores paints the box and
 * header, takes one scorelayout for all sections, then carries a running y through title and rows,
 * so that a section starts where the one before it ended. scorerows picks and orders a section's
 * ids; rows looks them up and hands the players to drawscoreinfo, which fills its columns from
 * scorestatus and scoreping and calls hoverline for the row under the mouse. Scale, font, colour
 * and alpha are drawing state shared by these functions, so the order of the calls that set them
 * matters.
 */
#include "hud/scores.h"

#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "core/lang.h"
#include "core/media.h"
#include "game/player.h"
#include "net/netstate.h"
#include "net/network.h"
#include "net/udpcon.h"
#include "platform/gfx.h"
#include "rules/round.h"

#include <algorithm>
#include <utility>

namespace fw {

namespace {

constexpr int boxx = 20, boxw = 600;
// The last row must end above the hover line at y 436.
constexpr int rowsroom = 410;

bool teammode() {
    return gmteams[gamemodeindex()] == 1;
}

// As in the kill feed: grey spectators, red and blue sides, green players
// of a mode without teams.
void teamcolour(int team, int rgb[3]) {
    static const int grey[3] = {180, 180, 180}, red[3] = {255, 25, 0}, blue[3] = {50, 150, 255},
                     green[3] = {0, 255, 0};
    // Team 0 is tested before the mode, so spectators stay grey in a mode without teams too. Teams
    // above 1 share blue, as they share a section.
    const int* c = team == 0 ? grey : !teammode() ? green : team == 1 ? red : blue;
    std::copy(c, c + 3, rgb);
}

void colour(const int rgb[3]) {
    gfx::setcolor(rgb[0], rgb[1], rgb[2]);
}

void text(const std::string& t, int x, int y) {
    gfx::drawtext(t, static_cast<float>(x), static_cast<float>(y));
}

// A section's title, its round wins and the line under it; returns the y of its first row.
int title(const std::string& caption, const int rgb[3], int y, const std::string& wins) {
    // The rows before this title leave a smaller font and their own colour behind, so the title
    // sets scale, font and colour itself.
    gfx::setscale(1, 1);
    gfx::setfont(fontbig);
    colour(rgb);
    text(caption, 36, y);
    if (!wins.empty()) text(wins, 375, y);
    gfx::drawrect(36, static_cast<float>(y + 20), 568, 1);
    // The line is one pixel high at y + 20, so rows start right below it: a title at 45 has its
    // line at 65 and its first row at 66.
    return y + 21;
}

// Draws the rows of the players of these ids; returns the y below them.
int rows(const std::vector<int>& ids, int y, const Tscorelayout& l) {
    for (int id : ids) {
        const Tpl* p = Tpl::get(id);
        // An id without a player takes no space; the next row moves up.
        if (p == nullptr) continue;
        gfx::setscale(1, l.scale);
        drawscoreinfo(*p, boxx, y, boxw, l.rowh);
        y += l.rowh;
    }
    gfx::setscale(1, 1);
    return y;
}

std::string address(const Tpl& p) {
    uint32_t ip = p.ip;
    int port = p.port;
    // A player without an ip of their own is shown with that of their connection. With neither the
    // result is empty, and scorehover leaves the IP part out.
    if (ip == 0) {
        if (!p.con) return {};
        ip = p.con->ip;
        port = p.con->port;
    }
    return TNetwork::StringIP(ip).append(":").append(itos(port));
}

// The details of the row under the mouse, on a line of their own at the
// bottom of the box, unsqueezed.
void hoverline(const Tpl& p, const int rgb[3]) {
    // Called from the middle of a row, which may be squeezed, so the scale in force is read first
    // and put back at the end.
    float sx = 1, sy = 1;
    gfx::getscale(sx, sy);
    gfx::setscale(1, 1);
    gfx::setcolor(0, 0, 0);
    gfx::setalpha(0.4f);
    gfx::drawrect(27, 435, 586, 20);
    gfx::setalpha(1);
    colour(rgb);
    text(scorehover(p), 30, 436);
    gfx::setscale(sx, sy);
}

} // namespace

std::string scorecount(int n) {
    std::string out = " (";
    if (n == 1) return out.append("1 ").append(langline(lang_player)).append(")");
    return out.append(itos(n)).append(" ").append(langline(lang_players)).append(")");
}

// The first match wins, so a dead VIP or bomb carrier reads as dead. The VIP and bomb cases return
// even when the viewer may not know: a viewer of team 2 gets an empty text for a living bomb
// carrier, whatever their flag. Without a local player the viewer counts as team 0 and is told
// neither.
std::string scorestatus(const Tpl& p) {
    const Tpl* local = localplayer;
    const int localteam = local != nullptr ? local->team : 0;
    if (p.health < 1) return langline(792); // 792 "DEAD"
    if (p.team == 3) return localteam > 1 ? langline(794) : std::string(); // 794 "VIP"
    if (p.bomb == 1) return localteam == 1 ? langline(795) : std::string(); // 795 "BOMB"
    if (p.flag > 0) return langline(793); // 793 "FLAG"
    return {};
}

// The host tells itself and the bots by id and bot flag; a client reads them from reserved ping
// values at the top of the range. On a client 65501 to 65533 give an empty text, so that no such
// value is shown as a real ping.
Tscoreping scoreping(const Tpl& p) {
    Tscoreping out;
    const int ping = p.ping;
    if (hosting == 1) {
        if (p.id == localid())
            out.text = langline(281); // 281 "Server"
        else if (p.bot == 1)
            out.text = langline(229); // 229 "Bot"
    } else if (ping == 65535) {
        out.text = langline(281); // 281 "Server"
    } else if (ping == 65534) {
        out.text = langline(229); // 229 "Bot"
    } else if (ping >= 65501) {
        return out;
    }
    if (!out.text.empty()) {
        out.word = true;
        return out;
    }
    // Red rises over the first half of the range and green falls over the second. Ping 125 gives f
    // 0.25, red 127 and green 255; 250 gives 255 and 255, yellow; 500 and above give 255 and 0.
    const float f = std::clamp(static_cast<float>(ping) / 500.0f, 0.0f, 1.0f);
    out.text = itos(ping);
    out.r = std::min(255, static_cast<int>(510 * f));
    out.g = std::min(255, static_cast<int>(510 * (1 - f)));
    return out;
}

std::string scorehover(const Tpl& p) {
    std::string line = p.name;
    line.append(" | ID: ").append(itos(p.id));
    if (p.vorxid > 0) line.append(" | V.O.R.X.: ").append(itos(p.vorxid));
    const std::string where = address(p);
    if (!where.empty()) line.append(" | IP: ").append(where);
    return line;
}

int64_t scoresortkey(const Tpl& player) {
    // Score 5 with 3 deaths gives 49997, ahead of score 4 without deaths at 40000. The score
    // outranks deaths as long as these differ by less than 10000. The cast has to come before the
    // multiplication, or the product would be an int.
    return static_cast<int64_t>(player.score) * 10000 - player.deaths;
}

Tscorelayout scorelayout() {
    Tscorelayout l;
    l.t = Tpl::count_t();
    l.ct = Tpl::count_ct();
    l.s = static_cast<int>(playerlist.size()) - l.t - l.ct;
    const int rowspixels = (l.t + l.ct + l.s) * 15;
    // The room counts from the box's top at y 20. One section's rows start at 66, hence 46; a
    // second team adds a gap of 10 and a title of 21, hence 77, and spectators add the same 31.
    // These numbers must follow when drawscores or title moves anything. With 32 players, teams
    // and spectators, the room is 302 for 480 pixels: the scale is 0.63 and a row 9 high, 288 in
    // all.
    const int room = rowsroom - (teammode() ? 77 : 46) - (l.s > 0 ? 31 : 0);
    if (rowspixels > room) {
        l.scale = static_cast<float>(room) / static_cast<float>(rowspixels);
        // Truncated: a row rounded up would push the last rows out of the box.
        l.rowh = static_cast<int>(15 * l.scale);
    }
    return l;
}

std::vector<int> scorerows(Scoresection section) {
    std::vector<std::pair<int64_t, int>> keyed;
    playerlist.each([&](Tpl& p) {
        bool in = false;
        switch (section) {
        case Scoresection::team1:
            in = p.team == 1;
            break;
        case Scoresection::team2:
            in = p.team > 1;
            break;
        case Scoresection::teams:
            in = p.team > 0;
            break;
        case Scoresection::spectators:
            in = p.team == 0;
            break;
        }
        if (in) keyed.emplace_back(scoresortkey(p), p.id);
    });
    // Keys are sorted from high to low; the stable sort keeps players with equal keys from
    // changing places between frames.
    if (section != Scoresection::spectators)
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> ids;
    ids.reserve(keyed.size());
    for (const auto& k : keyed) ids.push_back(k.second);
    return ids;
}

int drawscores() {
    // The box.
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setcolor(0, 0, 0);
    gfx::setalpha(0.55f);
    // Corners and rectangles meet without overlapping: at alpha 0.55 a part painted twice would
    // show darker.
    gfx::drawimage(guiimg_c, 20, 20, 0);
    gfx::drawimage(guiimg_c, 604, 20, 1);
    gfx::drawrect(36, 20, 568, 16);
    gfx::drawrect(20, 36, 600, 408);
    gfx::drawimage(guiimg_c, 20, 444, 2);
    gfx::drawimage(guiimg_c, 604, 444, 3);
    gfx::drawrect(36, 444, 568, 16);
    gfx::setalpha(1);

    // The header.
    gfx::setfont(fontbig);
    gfx::setcolor(255, 255, 255);
    std::string name = servername;
    if (name.empty()) name = TNetwork::StringIP(serverip).append(":").append(itos(serverport));
    const int namew = gfx::textwidth(name);
    // The name starts at 36, so 330 pixels end it at 366, short of the score column at 375. A name
    // 660 wide is drawn at half width; the column heads need the scale back at 1.
    if (namew > 330) gfx::setscale(330.0f / static_cast<float>(namew), 1);
    text(name, 36, 20);
    gfx::setscale(1, 1);
    text(langline(748), 375, 20); // 748 "Score"
    text(langline(750), 460, 20); // 750 "Deaths"
    text(langline(202), 550, 20); // 202 "Ping"
    gfx::setcolor(100, 100, 100);
    gfx::drawrect(36, 40, 568, 1);

    const Tscorelayout l = scorelayout();
    const size_t gm = gamemodeindex();
    int y = 0;
    if (teammode()) {
        const int red[3] = {255, 25, 0}, blue[3] = {50, 150, 255};
        std::string t1 = gmteam1name[gm].empty() ? langline(352) : gmteam1name[gm]; // 352 "Terrorists"
        y = title(t1.append(scorecount(l.t)), red, 45, itos(tscore));
        y = rows(scorerows(Scoresection::team1), y, l);
        // 353 "Counter-Terrorists"
        std::string t2 = gmteam2name[gm].empty() ? langline(353) : gmteam2name[gm];
        y = title(t2.append(scorecount(l.ct)), blue, y + 10, itos(ctscore));
        y = rows(scorerows(Scoresection::team2), y, l);
    } else {
        const int grey[3] = {150, 150, 150};
        y = title(langline(lang_players).append(" (").append(itos(l.t + l.ct)).append(")"), grey, 45, {});
        y = rows(scorerows(Scoresection::teams), y, l);
    }
    if (l.s > 0) {
        const int grey[3] = {180, 180, 180};
        // 791 "Spectators"
        y = title(langline(791).append(" (").append(itos(l.s)).append(")"), grey, y + 10, {});
        // The spectators come last, so the y below them is not needed.
        rows(scorerows(Scoresection::spectators), y, l);
    }
    gfx::setscale(1, 1);
    return 0;
}

void drawscoreinfo(const Tpl& p, int x, int y, int w, int h) {
    gfx::setfont(fontsmall);
    gfx::setcolor(100, 100, 100);
    text(itos(p.id), x + 2, y + 2);

    gfx::setfont(fontmid);
    int rgb[3];
    teamcolour(p.team, rgb);
    colour(rgb);
    if (localplayer != nullptr && localplayer == &p) {
        gfx::setalpha(0.3f);
        gfx::drawrect(static_cast<float>(x + 16), static_cast<float>(y), static_cast<float>(w - 32), 15);
        gfx::setalpha(1);
    }
    text(p.name, x + 18, y - 1);

    const std::string status = scorestatus(p);
    if (!status.empty()) text(status, x + 270, y - 1);

    // Spectators get no score, deaths or ping.
    if (p.team > 0) {
        text(itos(p.score), x + 355, y - 1);
        text(itos(p.deaths), x + 440, y - 1);
        const Tscoreping ping = scoreping(p);
        // A number brings its own colour, while a word keeps the row's; the row's colour is set
        // again afterwards.
        if (!ping.word) gfx::setcolor(ping.r, ping.g, ping.b);
        text(ping.text, x + 530, y - 1);
        colour(rgb);
    }

    // Both vertical bounds are exclusive, so two neighbouring rows never claim the mouse together:
    // a row at 66 of height 15 takes 67 to 80, the next one starts at 82.
    if (mousex >= x + 16 && mousex <= x + w - 16 && mousey > y && mousey < y + h) hoverline(p, rgb);
}

} // namespace fw
