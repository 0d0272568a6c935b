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
    std::string text = langtexts[static_cast<size_t>(index)];
    for (size_t i = 0; i < params.size(); ++i) {
        // Named: a literal + a temporary string draws a false warning from GCC 12 (GCC bug 105329).
        const std::string number = itos(static_cast<int64_t>(i) + 1);
        text = replace(text, "$" + number, params[i]);
    }
    return text;
}

std::vector<std::string> langtext(int index, const std::vector<std::string>& params) {
    return split(langline(index, params), "|");
}

void resetlang() {
    clearvalues(langtexts);
}

} // namespace fw
