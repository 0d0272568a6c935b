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
    // shows as it is instead of being substituted again.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t digits = 0;
        while (text[i] == '$' && i + 1 + digits < text.size() && text[i + 1 + digits] >= '0' &&
               text[i + 1 + digits] <= '9')
            ++digits;
        // The longest number that names a parameter: "$12" with one parameter is "$1" and "2".
        size_t used = 0, param = 0;
        for (size_t n = 1; n <= digits && n <= 9; ++n) {
            const size_t v =
                static_cast<size_t>(toint(mid(text, static_cast<int>(i) + 2, static_cast<int>(n))));
            if (v >= 1 && v <= params.size()) used = n, param = v;
        }
        if (used == 0) {
            out.push_back(text[i++]);
            continue;
        }
        out.append(params[param - 1]);
        i += 1 + used;
    }
    return out;
}

std::vector<std::string> langtext(int index, const std::vector<std::string>& params) {
    return split(langline(index, params), "|");
}

void resetlang() {
    clearvalues(langtexts);
}

} // namespace fw
