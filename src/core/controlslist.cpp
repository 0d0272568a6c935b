// Reading controls.lst into the controls list.
#include "core/controlslist.h"

#include "base/reset.h"
#include "core/binds.h"
#include "core/conlog.h"
#include "base/state.h"
#include "core/lang.h"
#include "base/text.h"
#include "platform/files.h"

namespace fw {

std::vector<std::string> controlactions;
std::vector<std::string> controllabels;
std::vector<int> controlkeys;
int controlslistreads;

namespace {

// A quoted text without its quotes: trimmed, then its first and last
// characters dropped.
std::string unquote(const std::string& text) {
    // The dropped characters are not checked to be quotes; a text shorter than two characters
    // gives an empty one.
    const std::string t = trim(text);
    return t.size() < 2 ? std::string() : mid(t, 2, static_cast<int>(t.size()) - 2);
}

} // namespace

void loadcontrolslist() {
    const std::string path = sysfolder + "\\controls.lst";
    files::LineReader reader;
    if (!reader.open(path)) {
        conmsg(color_red + "ERROR: failed to load '" + path + "'");
        return;
    }
    // The old rows go only once the file is open, which is what keeps them when it is missing.
    controlactions.clear();
    controllabels.clear();
    controlkeys.clear();
    controlslistreads += 1;
    while (!reader.eof()) {
        const std::string line = reader.readline();
        if (line.empty()) continue;
        // The action's closing quote ends it; the label is the rest.
        const int quote = instr(line, "\"", 2);
        // The search began at the second character to pass over the opening quote; a row without
        // another quote is skipped.
        if (quote == 0) continue;
        const std::string action = unquote(left(line, quote));
        std::string label = unquote(mid(line, quote + 1));
        if (left(label, 1) == "$") {
            const int n = toint(mid(label, 2));
            // "$12" takes langtexts[12]; a number outside 1 to 999 leaves the label as written,
            // "$" included.
            if (n >= 1 && n <= 999) label = langtexts[static_cast<size_t>(n)];
        }
        // Stays 0 for a heading row and for an action that no bind carries.
        int key = 0;
        if (action != "blank") {
            for (const Tbind& b : bindlist) {
                if (lower(b.script) == lower(action)) {
                    // The first match in bindlist order wins, so a second key bound to the same
                    // command does not show in the row.
                    key = b.key;
                    break;
                }
            }
        }
        // The three lists are parallel: each row adds one element to each, so that one index names
        // the same row in all.
        controlactions.push_back(action);
        controllabels.push_back(label);
        controlkeys.push_back(key);
    }
    reader.close();
}

void resetcontrolslist() {
    clearvalues(controlactions, controllabels, controlkeys, controlslistreads);
}
const resetat registeredcontrolslist(resetstage::console, resetcontrolslist);

} // namespace fw
