// The HUD's message queues: centre texts, action lines, the kill feed, chat
// lines (with the killer and rank boxes) and money changes, and the drawing of
// the server's HUD text slots.
//
// Game events anywhere add entries; the HUD draws each queue once a frame, and
// drawing also ages it: an entry stays at full alpha for its display time,
// fades out, then its line shrinks a pixel a frame so the lines after it slide
// up, and at the queue's end value it leaves its list. The lists are walked
// while entries leave them, so they are record lists (base/reclist.h).
#pragma once

#include "base/reclist.h"

#include <string>

namespace fw {

struct Thud_msg {
    std::string txt[3]; // the entry's parts; which are used depends on the queue
    int r[3] = {0, 0, 0};
    int g[3] = {0, 0, 0};
    int b[3] = {0, 0, 0};
    int wpnimg[3] = {0, 0, 0}; // item type whose kill-feed icon may stand for the part
    int extra = 0;             // chat: 0 plain line, 1 killer box, 2 rank box
    int timer = 0;             // clockms when added or restarted
    int show = 0;              // ms at full alpha before fading
    float fade = 0;            // alpha, 1 when added, falling to 0
    int offset = 0;            // line height; shrinks once faded out

    // Empties every queue.
    static void freeall();
    // Queues a centre text for `time` ms (-1 the hud_centertext_time
    // setting). Mode 0 restarts the newest entry when it has the same text,
    // -1 the first entry with the same text; any other mode always adds. A
    // restarted entry keeps its place and colour.
    static void add_center(const std::string& text, int r, int g, int b, int time, int mode);
    // Queues an action line (at most six are kept) and prints it to the console.
    static void add_action(const std::string& text, int r, int g, int b, int time);
    // Queues a kill-feed entry (at most five are kept): `weapon` is an item
    // type or a cause id, a non-empty `text` replaces the cause's name.
    // Prints one console line.
    static void add_kill(int killer, int weapon, int victim, int time, const std::string& text);
    // Queues a chat line of player `id` (0 the server) and returns it; a
    // server text with "\xA6" pieces is a killer box, a rank box or several
    // lines, and gives null.
    static Thud_msg* add_chat(int id, const std::string& text, int r, int g, int b, int time);
    // Queues a money change (green gain, red loss or zero) shown for `time`
    // ms, sets the money tint, and returns the entry.
    static Thud_msg* add_money(int amount, int time);

    // Draw and age one queue each, once a frame.
    static void draw_center();
    static void draw_action();
    static void draw_kill();
    static void draw_chat();
    static void draw_money();
    // Draws the server's HUD text slots.
    static void draw_csm();

    // The text with a black shadow one pixel down and right, then in (r, g, b)
    // at (x, y) with the current font, blend and alpha; the colour stays set.
    static void shadetxt(int x, int y, const std::string& text, int r, int g, int b);
};

// Queues a rename's chat line: `text` in yellow between the old and the new
// name, both in player `id`'s chat colour (no line for a server text that
// add_chat splits).
void addrenamechat(int id, const std::string& old, const std::string& text, const std::string& now);

// The centre, chat and money queues keep this many entries; older ones go.
constexpr size_t hudqueuecap = 32;

// Oldest entry first; each list owns its entries.
extern reclist<Thud_msg> hudcenterlist;
extern reclist<Thud_msg> hudactionlist;
extern reclist<Thud_msg> hudkilllist;
extern reclist<Thud_msg> hudchatlist;
extern reclist<Thud_msg> hudmoneylist;

// The money digits' tint after a change: 1 a gain, -1 a loss, 0 none, and its
// strength (100 at the change); the HUD decays both.
extern int moneyflashdir;
extern float moneyflash;

// Empty queues, no tint, as at program start.
void resethudmsg();

} // namespace fw
