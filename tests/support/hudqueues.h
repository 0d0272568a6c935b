// The HUD's message queues as comparable text, for the tests of the code that
// shows the player something: one line per queued entry, oldest first.
//
//   centre  "text r g b show"
//   action  "text r g b show"
//   kill    "part0|part1|part2 icon" (icon: the cause's item type, 0 none)
//   chat    plain line "name: text r g b show" (the colour of the text, no
//           name for the server; a third part follows the text);
//           killer box "killer name|health|armour";
//           rank box "rank name|rank|stats"
//   money   "amount r g b"
//
// hudqueues() gives all five, each line led by its queue's name and a blank
// ("centre ...", "action ...", "kill ...", "chat ...", "money ..."), in that
// order of queues.
#pragma once

#include "base/text.h"
#include "hud/hudmsg.h"
#include "support/calllog.h"

#include <string>
#include <vector>

namespace fw::testing {

inline std::string hudrgb(const Thud_msg& m, int part) {
    return itos(m.r[part]) + " " + itos(m.g[part]) + " " + itos(m.b[part]);
}

inline std::string hudline(const reclist<Thud_msg>& list, const Thud_msg& m) {
    if (&list == &hudkilllist) return m.txt[0] + "|" + m.txt[1] + "|" + m.txt[2] + " " + itos(m.wpnimg[1]);
    if (&list == &hudmoneylist) return m.txt[0] + " " + hudrgb(m, 0);
    if (&list == &hudchatlist) {
        if (m.extra == 1) return "killer " + m.txt[0] + "|" + m.txt[1] + "|" + m.txt[2];
        if (m.extra == 2) return "rank " + m.txt[0] + "|" + m.txt[1] + "|" + m.txt[2];
        return m.txt[0] + m.txt[1] + m.txt[2] + " " + hudrgb(m, 1) + " " + itos(m.show);
    }
    return m.txt[0] + " " + hudrgb(m, 0) + " " + itos(m.show);
}

inline std::vector<std::string> hudlines(reclist<Thud_msg>& list) {
    std::vector<std::string> out;
    list.each([&](Thud_msg& m) { out.push_back(hudline(list, m)); });
    return out;
}

inline std::vector<std::string> hudcentre() {
    return hudlines(hudcenterlist);
}
inline std::vector<std::string> hudactions() {
    return hudlines(hudactionlist);
}
inline std::vector<std::string> hudkills() {
    return hudlines(hudkilllist);
}
inline std::vector<std::string> hudchats() {
    return hudlines(hudchatlist);
}
inline std::vector<std::string> hudmoney() {
    return hudlines(hudmoneylist);
}

inline std::vector<std::string> hudqueues() {
    std::vector<std::string> out;
    const std::pair<const char*, reclist<Thud_msg>*> queues[] = {{"centre ", &hudcenterlist},
                                                                 {"action ", &hudactionlist},
                                                                 {"kill ", &hudkilllist},
                                                                 {"chat ", &hudchatlist},
                                                                 {"money ", &hudmoneylist}};
    for (const auto& [name, list] : queues)
        for (const std::string& line : hudlines(*list)) out.push_back(name + line);
    return out;
}

// The lines of hudqueues() of one queue ("centre", "action", ...), led by its name.
inline std::vector<std::string> hudqueues(const std::string& queue) {
    std::vector<std::string> out;
    for (std::string& l : hudqueues())
        if (l.rfind(queue + " ", 0) == 0) out.push_back(std::move(l));
    return out;
}

// hudqueues(), then empties the queues.
inline std::vector<std::string> takehudqueues() {
    std::vector<std::string> out = hudqueues();
    Thud_msg::freeall();
    return out;
}

// The call log's notes with hudqueues() after them, both emptied: for tests
// that read everything a step did. Compare with shownlast(expected).
inline std::vector<std::string> notesandqueues() {
    std::vector<std::string> out(calllog::lines.begin(), calllog::lines.end());
    calllog::lines.clear();
    for (std::string& l : takehudqueues()) out.push_back(std::move(l));
    return out;
}

// The queue of a line of hudqueues() (0 centre ... 4 money), -1 for a note.
inline int hudqueueof(const std::string& line) {
    static const char* const queues[] = {"centre ", "action ", "kill ", "chat ", "money "};
    for (int q = 0; q < 5; ++q)
        if (line.rfind(queues[q], 0) == 0) return q;
    return -1;
}

// An expected list of notes and queue lines in the order notesandqueues()
// gives: the notes as they are, then the queue lines by queue, each queue's
// in its order. (A queue keeps no order against the notes.)
inline std::vector<std::string> shownlast(const std::vector<std::string>& expected) {
    std::vector<std::string> out;
    for (const std::string& l : expected)
        if (hudqueueof(l) < 0) out.push_back(l);
    for (int q = 0; q < 5; ++q)
        for (const std::string& l : expected)
            if (hudqueueof(l) == q) out.push_back(l);
    return out;
}

// The notes among lines (`shown` false) or the queue lines (`shown` true), in order.
inline std::vector<std::string> hudpart(const std::vector<std::string>& all, bool shown) {
    std::vector<std::string> out;
    for (const std::string& l : all)
        if ((hudqueueof(l) >= 0) == shown) out.push_back(l);
    return out;
}

// Empties the queues between the steps of a test.
inline void clearhudqueues() {
    Thud_msg::freeall();
}

} // namespace fw::testing
