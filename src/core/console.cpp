/*
 * Keeps the data side of the console: submitted lines, the browsing position and the command
 * completion entries. The completion list is filled by loadcmds from the settings folder's
 * cmd.lst, and showalike then filters it by the last word of the input. Clicking an entry goes
 * back through clickalike, which splits the input at the same blank, so both rely on lastblank.
 * The state is global and returns to its start values through the registered reset.
 */
#include "core/console.h"

#include "base/reset.h"
#include "core/command.h"
#include "base/state.h"
#include "base/text.h"
#include "core/links.h"
#include "platform/files.h"

#include <algorithm>

namespace fw {

std::deque<std::string> conhistory;
int conhistoryindex = notbrowsing;
std::vector<Tconcmd> concmdlist;
std::string conalikelast;

namespace {

constexpr size_t maxalike = 25;
// Ends each completion entry; clickalike drops exactly one character to remove it, so it must stay
// a single byte.
const std::string nbsp = "\xA0";

// The position of the last blank that lies after the first character; 0 when none.
int lastblank(const std::string& text) {
    if (instr(text, " ", 2) == 0) return 0;
    int pos = 0;
    // Positions count from 1: "say hel" gives 4, and the word being typed starts at 5.
    for (int p = instr(text, " ", 2); p != 0; p = instr(text, " ", p + 1)) pos = p;
    return pos;
}

} // namespace

void consolewindow() {
    if (links.consolewindow) links.consolewindow();
    // Emptied after the GUI call, so lines printed while the window is made go too.
    conlines.clear();
    conscrolldown = 1;
}

void initconsolewindow() {
    consolewindow();
}

void addhistory(const std::string& text, int reset) {
    if (text.empty()) return;
    if (conhistory.empty() || conhistory.front() != text) {
        conhistory.push_front(text);
        while (conhistory.size() > static_cast<size_t>(conmaxhistory)) conhistory.pop_back();
    }
    if (reset == 1) conhistoryindex = notbrowsing;
}

bool browsehistory(int up, int down, std::string& text) {
    if (conhistory.empty() || (up == 0 && down == 0)) return false;
    if (up != 0) {
        ++conhistoryindex;
    } else {
        --conhistoryindex;
    }
    const int count = static_cast<int>(conhistory.size());
    if (conhistoryindex > count - 1) conhistoryindex = count - 1;
    // Stepping down from -1 also lands here, at the newest entry; browsing never steps back to
    // notbrowsing.
    if (conhistoryindex < 0) conhistoryindex = 0;
    text = conhistory[static_cast<size_t>(conhistoryindex)];
    return true;
}

void Tconcmd::loadcmds() {
    concmdlist.clear();
    files::LineReader reader;
    if (!reader.open(sysfolder + "\\core\\cmd.lst")) return;
    while (!reader.eof()) {
        std::string line = reader.readline();
        if (line.empty()) continue;
        std::vector<std::string> pieces = split(line, ":");
        Tconcmd c;
        c.cmd = pieces[0];
        // "kick:id:reason" becomes cmd "kick" and params "<id> <reason>".
        for (size_t i = 1; i < pieces.size(); ++i) c.params += (i == 1 ? "<" : " <") + pieces[i] + ">";
        concmdlist.push_back(c);
    }
}

std::string Tconcmd::listtext() {
    std::vector<std::string> names = cmdnames();
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) {
        const Tcommand* c = findcmd(name);
        text += name;
        if (c && !c->params.empty()) text += ":" + c->params;
        text += "\r\n";
    }
    return text;
}

bool Tconcmd::showalike(const std::string& input, std::vector<std::string>& entries) {
    // The last input starts out empty, so a first call with empty input returns false and leaves
    // the entries alone.
    if (input == conalikelast) return false;
    conalikelast = input;
    entries.clear();
    std::string word = input;
    if (int p = lastblank(input); p != 0) word = mid(input, p + 1);
    if (word.empty()) return true;
    for (const Tconcmd& c : concmdlist) {
        if (entries.size() >= maxalike) break;
        // The strict size test leaves out a command that is already typed in full; case counts.
        if (c.cmd.size() > word.size() && left(c.cmd, static_cast<int>(word.size())) == word)
            entries.push_back(c.cmd + " " + c.params + nbsp);
    }
    return true;
}

std::string Tconcmd::clickalike(const std::string& input, const std::string& entry) {
    std::string e = left(entry, static_cast<int>(entry.size()) - 1);
    std::string name = cutat(e, " ");
    // With no blank, lastblank is 0 and the name replaces the whole input.
    std::string text = left(input, lastblank(input)) + name;
    if (instr(e, " <") != 0) text += " ";
    return text;
}

void resetconsole() {
    clearvalues(conhistory, concmdlist, conalikelast);
    conhistoryindex = notbrowsing;
}
const resetat registeredconsole(resetstage::console, resetconsole);

} // namespace fw
