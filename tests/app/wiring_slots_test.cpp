// A slot that the wiring fills with a plain function of another name says at
// its declaration which function fills it, so that a reader who finds a call
// through the slot reaches the body with one search.
#include <gtest/gtest.h>

#include <cctype>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> readlines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct header {
    std::string name;
    std::vector<std::string> lines;
};

std::vector<header> sourceheaders() {
    std::vector<header> all;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(FW_SOURCE_DIR) / "src")) {
        if (entry.path().extension() == ".h") all.push_back({entry.path().string(), readlines(entry.path())});
    }
    return all;
}

// Whether a declaration of `slot` (a member or a global: "slot;" after no
// letter, digit or "_")
// names `function` on its line or in the comment line right above it.
bool declarationnames(const std::vector<header>& headers, const std::string& slot, const std::string& function) {
    const std::string declared = slot + ";";
    const std::string note = "illed by " + function;
    const auto declares = [&](const std::string& line) {
        for (size_t at = line.find(declared); at != std::string::npos; at = line.find(declared, at + 1)) {
            const char before = at > 0 ? line[at - 1] : ' ';
            if (!std::isalnum(static_cast<unsigned char>(before)) && before != '_') return true;
        }
        return false;
    };
    for (const header& h : headers) {
        for (size_t i = 0; i < h.lines.size(); ++i) {
            if (!declares(h.lines[i])) continue;
            if (h.lines[i].find(note) != std::string::npos) return true;
            if (i > 0 && h.lines[i - 1].find(note) != std::string::npos) return true;
        }
    }
    return false;
}

TEST(WiringSlots, EverySlotFilledWithAFunctionOfAnotherNameNamesIt) {
    const auto wiring = readlines(fs::path(FW_SOURCE_DIR) / "src/app/wiring.cpp");
    ASSERT_FALSE(wiring.empty());
    const auto headers = sourceheaders();
    // `slots.member = function;` or `slot = function;`, a plain function.
    const std::regex assignment(R"(^\s*(?:\w+\.)?(\w+) = ((?:\w+::)*(\w+));$)");
    int checked = 0;
    std::ostringstream unnamed;
    for (const std::string& line : wiring) {
        std::smatch m;
        if (!std::regex_match(line, m, assignment)) continue;
        const std::string slot = m[1], function = m[2], base = m[3];
        if (slot == base || std::isdigit(static_cast<unsigned char>(base[0]))) continue;
        ++checked;
        if (!declarationnames(headers, slot, function)) unnamed << "\n  " << line;
    }
    EXPECT_GT(checked, 0) << "the wiring's assignments were not found";
    EXPECT_EQ(unnamed.str(), "") << "slots whose declaration does not say \"filled by <function>\":" << unnamed.str();
}

// The check itself: a declaration that names another function, or none, is
// not taken for one that names the slot's.
TEST(WiringSlots, CheckTellsANamedDeclarationFromOthers) {
    const std::vector<header> headers = {
        {"a.h", {"    std::function<void()> gamestart;  // filled by resethud (hud/hud.h)"}},
        {"b.h", {"    // Filled by showgamemenu (hud/gamemenu.h).", "    std::function<void(int)> openmenu;"}},
        {"c.h", {"    std::function<void()> closemenu;"}},
    };
    struct row {
        const char* slot;
        const char* function;
        bool named;
    };
    for (const row& r : {row{"gamestart", "resethud", true}, row{"gamestart", "drawscores", false},
                         row{"openmenu", "showgamemenu", true}, row{"closemenu", "closegamemenu", false},
                         row{"start", "resethud", false}}) {
        EXPECT_EQ(declarationnames(headers, r.slot, r.function), r.named) << r.slot << " " << r.function;
    }
}

} // namespace
