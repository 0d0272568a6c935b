#include "core/lang.h"

#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "platform/files.h"

namespace fw {

std::array<std::string, 1000> langtexts;

std::string languagepath(const std::string& name) {
    return sysfolder + "\\language\\" + name + ".txt";
}

int loadlanguage(const std::string& name) {
    files::LineReader file;
    // The reader turns "\" into "/" and finds the names in any case.
    if (!file.open(languagepath(name))) return 0;
    while (!file.eof()) {
        const std::string line = file.readline();
        if (left(line, 2) == "//") continue;
        const int index = toint(left(line, 4));
        if (index < 0 || index > 999) continue;
        langtexts[static_cast<size_t>(index)] = mid(line, 6);
    }
    return 1;
}

std::string langline(int index, const std::vector<std::string>& params) {
    if (index < 0 || index > 999) return {};
    const std::string& text = langtexts[static_cast<size_t>(index)];
    if (params.empty()) return text;
    // One pass over the text: a parameter that holds "$2" (a player's name)
    // shows as it is instead of being substituted again. A marker is "$" and
    // one digit, so "$10" is parameter 1 and "0".
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t n = i + 1 < text.size() ? static_cast<size_t>(text[i + 1] - '0') : 0;
        if (text[i] == '$' && n >= 1 && n <= 9 && n <= params.size()) {
            out.append(params[n - 1]);
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::vector<std::string> langtext(int index, const std::vector<std::string>& params) {
    return split(langline(index, params), "|");
}

void resetlang() {
    clearvalues(langtexts);
}
const resetat registeredlang(resetstage::console, resetlang);

} // namespace fw
