// The console: its window's state, the input history and command completion
// from core\cmd.lst. Printing is conlog.h's; running lines is command.h's.
//
// The window, text box and input line themselves are widgets of the GUI
// (gui/consolewindow.h); this side keeps what they show (conlines), the
// history and the completion entries, so that the GUI only draws and
// forwards keys.
#pragma once

#include "core/command.h"
#include "core/conlog.h"

#include <deque>
#include <string>
#include <vector>

namespace fw {

// Makes the console window at start-up (and again after a language change):
// the GUI's, through links.consolewindow. The console's lines are emptied.
void consolewindow();
void initconsolewindow();

// ---- Input history -------------------------------------------------------

// Submitted input lines, newest first; at most conmaxhistory of them.
constexpr int conmaxhistory = 500;
extern std::deque<std::string> conhistory;
// Position while browsing; notbrowsing (-1) when not browsing.
constexpr int notbrowsing = -1;
extern int conhistoryindex;

// Adds a submitted line at the front unless it equals the newest entry; with
// `reset` 1 browsing starts again from the newest entry.
void addhistory(const std::string& text, int reset);
// The frame's arrow keys (`up`, `down`: hit this frame) step through the
// history: true with the entry the input line is to show; false when the
// history is empty or no arrow was hit.
bool browsehistory(int up, int down, std::string& text);

// ---- Command completion --------------------------------------------------

struct Tconcmd {
    std::string cmd;    // a command name
    std::string params; // its parameter names, each in angle brackets, blank separated

    // Reads the settings folder's core\cmd.lst: one "name:param:param" a line.
    static void loadcmds();
    // The text of core\cmd.lst for the program's command table: every command
    // name with its parameter names, in name order, lines ending in CR LF.
    static std::string listtext();
    // Rebuilds the completion entries for the input text: false when the text
    // is the one of the last call (nothing changes); else true, with at most
    // 25 entries "cmd params" followed by a no-break space (0xA0) for the word
    // being typed (the last one after a blank).
    static bool showalike(const std::string& input, std::vector<std::string>& entries);
    // The input text after choosing a completion entry.
    static std::string clickalike(const std::string& input, const std::string& entry);
};
extern std::vector<Tconcmd> concmdlist;
extern std::string conalikelast;

// No history and no completion entries, as at program start.
void resetconsole();

// ---- Player lists by remote control ----------------------------------------

} // namespace fw
