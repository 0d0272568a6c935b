// The scoreboard: a dark box over the view with the server's name, a section
// per team (name, player count, rounds won), a row per player sorted by
// score and deaths, the spectators, and the details of the row under the
// mouse. The HUD draws it while showscores is held.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

struct Tpl;

// Draws the scoreboard (also before the automatic screenshot of a round start).
int drawscores();
// One row of the scoreboard at (x, y), w wide and h high.
void drawscoreinfo(const Tpl& player, int x, int y, int w, int h);

// How the scoreboard lays its rows out for the players listed now.
struct Tscorelayout {
    int t = 0, ct = 0, s = 0; // players of team 1, of the teams above, spectators
    float scale = 1;          // vertical scale of the rows
    int rowh = 15;            // row height in pixels
};
Tscorelayout scorelayout();
// A player's place among the rows: score first, fewer deaths second. 64 bits
// wide, so that no score a script sets can overflow it.
int64_t scoresortkey(const Tpl& player);
// The ids of a section's rows in the order drawn: team 1, the teams above 1,
// every team above 0 (a mode without teams) sorted by their key, earlier
// players first on equal keys; the spectators in list order.
enum class Scoresection { team1, team2, teams, spectators };
std::vector<int> scorerows(Scoresection section);

// The parts of a row and of the section titles as the board writes them.
// " (1 Player)" or " (n Players)" after a team's name.
std::string scorecount(int n);
// The status column: dead, VIP (told to teams 2 and 3 only), bomb (told to
// team 1 only), flag; empty for none.
std::string scorestatus(const Tpl& player);
// The ping column: a number coloured from green (fast) to red (500 and
// more), or the word for the server or a bot; empty text for none.
struct Tscoreping {
    std::string text;
    bool word = false; // a word in the row's colour, not a number
    int r = 0, g = 0, b = 0;
};
Tscoreping scoreping(const Tpl& player);
// The details under the board of the row under the mouse: name, id, the
// online network's id when set, the address when known.
std::string scorehover(const Tpl& player);

} // namespace fw
