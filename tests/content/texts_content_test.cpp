// The shipped texts and data as the program will read them: every language
// entry the code asks for exists, texts that the code compares or takes apart
// have the form it needs, help links lead somewhere, and the default controls
// and server files fit together.
#include "../../content/gen/texts.h"
#include "app/commands.h"
#include "app/reset.h"
#include "core/command.h"
#include "core/console.h"
#include "base/state.h"
#include "core/keys.h"
#include "core/cmdline.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/settingstable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string_view>

namespace fw {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> lines(const std::string& data) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        start = end + 1;
    }
    return out;
}

std::string lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

const fs::path sourcedir = FW_SOURCE_DIR;
const fs::path textsrundir = FW_RUN_DIR;

// The table, read once per test process.
const std::map<int, Textrow>& table() {
    static const std::map<int, Textrow> rows = [] {
        std::vector<Textrow> list;
        std::string error;
        EXPECT_TRUE(texts_parse(slurp(sourcedir / "content" / "texts" / "english.tsv"), list, error))
            << error;
        std::map<int, Textrow> byentry;
        for (Textrow& row : list) byentry[row.number] = row;
        return byentry;
    }();
    return rows;
}

const std::string& text(int entry) {
    static const std::string none;
    auto it = table().find(entry);
    return it == table().end() ? none : it->second.text;
}

// Entry numbers named in program code: literal first arguments of langline and
// langtext, literal indexes into langtexts, and constants declared with a name
// that starts with lang_. One pass over the text, looking closer only at words
// that start with "lang", so the scan of the whole source tree stays cheap as
// the code grows.
std::set<int> entriesincode(std::string_view code) {
    const auto isword = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::set<int> found;
    size_t i = 0;
    const auto blanks = [&] {
        while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
    };
    const auto symbol = [&](char c) {
        blanks();
        if (i >= code.size() || code[i] != c) return false;
        ++i;
        blanks();
        return true;
    };
    const auto word = [&] {
        const size_t from = i;
        while (i < code.size() && isword(code[i])) ++i;
        return code.substr(from, i - from);
    };
    // A number of up to nine digits at i.
    const auto number = [&](int& n) {
        const size_t from = i;
        n = 0;
        while (i < code.size() && std::isdigit(static_cast<unsigned char>(code[i])) && i - from < 9)
            n = n * 10 + (code[i++] - '0');
        return i > from;
    };
    for (size_t at = code.find_first_of("lL"); at != std::string_view::npos;
         at = code.find_first_of("lL", i)) {
        i = at;
        if (at > 0 && isword(code[at - 1])) {
            word();
            continue;
        }
        const std::string_view name = word();
        int n = 0;
        if (name == "langline" || name == "langtext") {
            if (symbol('(') && number(n)) found.insert(n);
        } else if (name == "langtexts") {
            blanks();
            if (i < code.size() && code[i] == '[') {
                if (symbol('[') && number(n) && symbol(']')) found.insert(n);
            } else if (symbol('.') && word() == "at" && symbol('(') && number(n)) {
                found.insert(n);
            }
        } else if (name.size() > 5 && lowered(std::string(name.substr(0, 5))) == "lang_") {
            if (symbol('=') && number(n)) found.insert(n);
        }
    }
    return found;
}

TEST(ShippedTexts, TableReadsWithoutFault) {
    // Every row-level rule (parameters, items, order) is checked by the reader.
    ASSERT_FALSE(table().empty());
    EXPECT_TRUE(table().count(1));
    EXPECT_EQ(table().count(0), 0u);
}

TEST(ShippedTexts, CodeScanFindsTheUsualForms) {
    const std::string sample =
        "langline(25, {v}); langtext( 133 ); langtexts[ 36 ]; langtexts.at(7);\n"
        "constexpr int lang_quittitle = 22; int x = langline(first, {}); langlines(9);\n"
        "xlangline(11); lang_a == 12; langtexts . at ( 13 ); LANG_UP = 14; LangLine(15); langtexts[16 + 1]";
    EXPECT_EQ(entriesincode(sample), (std::set<int>{7, 13, 14, 22, 25, 36, 133}));
}

TEST(ShippedTexts, EveryEntryTheCodeUsesExists) {
    std::set<int> missing;
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sourcedir / "src")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        ++files;
        for (int n : entriesincode(slurp(entry.path()))) {
            if (!table().count(n)) missing.insert(n);
        }
    }
    EXPECT_GT(files, 0u);
    std::string list;
    // Appended: a literal + a temporary string draws a false warning from GCC 12 (GCC bug 105329).
    for (int n : missing) list.append(" ").append(std::to_string(n));
    EXPECT_TRUE(missing.empty()) << "language entries used in src but missing from english.tsv:" << list;
}

TEST(ShippedTexts, LanguageFileReadsBackAsTheTable) {
    const std::string data = slurp(textsrundir / "sys" / "language" / "English.txt");
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.rfind("//", 0), 0u);
    EXPECT_EQ(data.substr(data.size() - 2), "\r\n");
    // Every line feed ends a CR LF pair, and no byte ends a line early.
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\n') {
            EXPECT_TRUE(i > 0 && data[i - 1] == '\r') << "bare line feed at byte " << i;
        }
        EXPECT_NE(data[i], '\0');
    }
    // The program's own reader finds every entry of the table and nothing else.
    resetprocess();
    sysfolder = (textsrundir / "sys").string();
    EXPECT_EQ(loadlanguage("English"), 1);
    for (size_t n = 0; n < langtexts.size(); ++n) EXPECT_EQ(langtexts[n], text(static_cast<int>(n))) << n;
    EXPECT_EQ(langline(374, {"10.0.0.2", "36963"}), "Connecting to 10.0.0.2:36963");
    EXPECT_EQ(langtext(133).size(), 5u);
    resetprocess();
}

TEST(ShippedTexts, TextsTheCodeTakesApartHaveTheirForm) {
    // The rank box splits a rank at what entry 637 yields for two empty
    // parameters, so the text is exactly "$1", a separator and "$2".
    const std::string& rank = text(637);
    ASSERT_GE(rank.size(), 5u);
    EXPECT_EQ(rank.substr(0, 2), "$1");
    EXPECT_EQ(rank.substr(rank.size() - 2), "$2");
    EXPECT_EQ(rank.find('$', 2), rank.size() - 2);

    // The redirect box takes the server address from its last line.
    const std::string& redirect = text(689);
    EXPECT_EQ(redirect.substr(redirect.rfind('|')), "|$1");

    // Help topics are compared in lower case, so the index button's caption
    // must not collide with another topic.
    EXPECT_FALSE(text(35).empty());
}

TEST(ShippedTexts, ChoiceListsHaveOneItemPerValueOfTheirSetting) {
    // The option groups and combo boxes of the dialogs show item k for
    // value k, so a list holds exactly as many items as its setting has values.
    const std::pair<int, const char*> lists[] = {
        {64, "drawradar"},     {70, "mapshadows"},      {72, "light"},           {80, "fowdetails"},
        {85, "soundmode"},     {88, "connection"},      {95, "download"},        {111, "filter_online"},
        {113, "filter_nopw"},  {113, "filter_novorx"},  {113, "filter_fog"},     {116, "filter_players"},
        {118, "filter_bots"},  {120, "filter_notfull"}, {120, "filter_scripts"}, {147, "sv_specmode"},
        {165, "bot_jointeam"}, {167, "bot_skill"},      {169, "bot_weapons"},
    };
    for (const auto& [entry, name] : lists) {
        const Tsetting* s = findsetting(name);
        ASSERT_NE(s, nullptr) << name;
        ASSERT_TRUE(table().count(entry)) << entry;
        EXPECT_EQ(s->lo, 0) << name;
        EXPECT_EQ(table().at(entry).items, s->hi - s->lo + 1) << "entry " << entry << " for " << name;
    }
    // Lists whose length their window fixes: the server options tabs, the
    // join dialog's map choice, the editor's tool, export and blend choices
    // and its entity categories.
    const std::pair<int, int> fixed[] = {{133, 5}, {860, 3}, {437, 4}, {438, 8}, {485, 5}, {433, 6}};
    for (const auto& [entry, items] : fixed) EXPECT_EQ(table().at(entry).items, items) << entry;
}

TEST(ShippedTexts, TextsComparedByTheMenusAreDistinct) {
    // Menus and windows tell choices apart by their text; within each group a
    // repeated text would make one choice act as another.
    const std::vector<std::vector<int>> groups = {
        // context menus: server list, friends, text boxes, inputs, players, bans, editor
        {106, 195, 196, 108, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223,
         224, 225, 226, 730, 731, 732, 733, 783, 784, 785, 786, 787, 788, 789,
         517, 518, 519, 520, 521, 522, 523, 524, 525, 526, 475, 465, 527},
        // message box titles whose first button does something
        {9, 22, 179, 228, 493, 498, 499, 500, 30, 34, 510, 547},
        // file browser purposes and map settings purposes
        {422, 423, 512, 513, 514, 515},
        {421, 424},
        // buttons of one window
        {30, 27, 18, 97, 98, 92, 93, 96},
        {134, 27, 18, 97, 98},
        {104, 105, 194, 106, 107},
        {33, 178, 31},
        {35, 31},
        {730, 731, 732, 733, 734, 348, 31},
    };
    for (const auto& group : groups) {
        std::set<std::string> seen;
        for (int n : group) {
            ASSERT_TRUE(table().count(n)) << n;
            EXPECT_TRUE(seen.insert(lowered(text(n))).second)
                << "entry " << n << " repeats \"" << text(n) << "\"";
        }
    }
    // Tile rotations are found again by their lower-cased text.
    std::set<std::string> directions;
    for (int n : {467, 468, 469, 470}) directions.insert(lowered(text(n)));
    EXPECT_EQ(directions.size(), 4u);
    // A context entry ending in a blank would be taken for a console completion.
    for (int n : groups[0]) EXPECT_NE(text(n).back(), ' ') << n;
}

// The help viewer's topics (lower case), besides the pages found as files.
bool helptopic(const std::string& link) {
    static const std::set<std::string> named = {"return",
                                                "enter login data",
                                                "change your name",
                                                "introduction",
                                                "how to play",
                                                "options",
                                                "serveroptions",
                                                "server options",
                                                "vorx",
                                                "vorx info",
                                                "vorxdown",
                                                "map editor",
                                                "entities",
                                                "scripting",
                                                "commands",
                                                "vorxloginstatus",
                                                "dedicated server",
                                                "rcon",
                                                "lua"};
    if (link.rfind("www.", 0) == 0 || link.rfind("http:", 0) == 0 || link.rfind("ftp:", 0) == 0) return true;
    const std::string topic = lowered(link);
    return named.count(topic) || topic == text(35) || fs::is_regular_file(textsrundir / "help" / (topic + ".txt"));
}

TEST(ShippedHelp, EveryLinkNamesATopic) {
    size_t links = 0;
    for (const std::string& page : texts_helptopics()) {
        const std::string data = slurp(textsrundir / "help" / (page + ".txt"));
        ASSERT_FALSE(data.empty()) << page;
        for (const std::string& line : lines(data)) {
            // A link runs from 0xBB to the next 0xAB or 0xBB, or to the end of the line.
            for (size_t at = line.find('\xBB'); at != std::string::npos; at = line.find('\xBB', at + 1)) {
                size_t end = line.find_first_of("\xAB\xBB", at + 1);
                EXPECT_NE(end, std::string::npos) << page << ": link without end: " << line;
                std::string link =
                    line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
                EXPECT_TRUE(helptopic(link)) << page << ": no topic \"" << link << "\"";
                ++links;
            }
        }
    }
    EXPECT_GT(links, 20u);
}

TEST(ShippedHelp, SettingsPagesHaveTheHeadingsTheDialogsScrollTo) {
    const std::map<std::string, std::vector<std::string>> headings = {
        {"options",
         {"- Player -", "- Controls -", "- Game -", "- Graphics -", "- Sounds -", "- Net -", "- More -"}},
        {"serveroptions", {"- Server -", "- Map -", "- Settings -", "- Bots -", "- More Settings -"}},
    };
    for (const auto& [page, wanted] : headings) {
        const std::string data = slurp(textsrundir / "help" / (page + ".txt"));
        for (const std::string& heading : wanted)
            EXPECT_NE(data.find(heading), std::string::npos) << page << heading;
    }
}

TEST(ShippedControls, EveryListedActionHasOneWorkingKey) {
    // controls.lst rows: the action up to the first double quote after the
    // first character, the label after it, each losing its quotes.
    std::vector<std::string> actions;
    for (const std::string& line : lines(slurp(sourcedir / "content" / "texts" / "sys" / "controls.lst"))) {
        if (line.empty()) continue;
        size_t quote = line.find('"', 1);
        ASSERT_NE(quote, std::string::npos) << line;
        std::string action = line.substr(1, quote - 1);
        std::string label = line.substr(quote + 1);
        label.erase(0, label.find_first_not_of(" \t"));
        ASSERT_GE(label.size(), 3u) << line;
        ASSERT_EQ(label.front(), '"') << line;
        ASSERT_EQ(label.back(), '"') << line;
        EXPECT_EQ(line.front(), '"') << line;
        if (action != "blank") actions.push_back(action);
    }
    ASSERT_FALSE(actions.empty());

    initkeynames();
    const std::regex bindline(R"re(^bind "([^"]+)" "([^"]+)"$)re");
    std::map<std::string, int> boundto;
    std::set<int> keys;
    for (const std::string& line : lines(slurp(sourcedir / "content" / "texts" / "sys" / "controls.cfg"))) {
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, bindline)) << line;
        int code = keycode(m[1].str());
        EXPECT_NE(code, 0) << "no such key: " << m[1].str();
        EXPECT_TRUE(keys.insert(code).second) << "key bound twice: " << m[1].str();
        ++boundto[m[2].str()];
    }
    for (const std::string& action : actions) EXPECT_EQ(boundto[action], 1) << action;
    // Binds of actions outside the list would be dropped at the next save.
    for (const auto& [command, count] : boundto) {
        EXPECT_NE(std::find(actions.begin(), actions.end(), command), actions.end()) << command;
    }
}

TEST(ShippedSettings, CommandListIsTheCommandTable) {
    // The program's table: the console's commands with the bodies the
    // program registers over and beside them at start-up.
    registerappcommands();
    const std::string data = slurp(textsrundir / "sys" / "core" / "cmd.lst");
    EXPECT_EQ(data, Tconcmd::listtext());
    std::set<std::string> listed;
    for (const std::string& line : lines(data)) {
        ASSERT_FALSE(line.empty());
        listed.insert(line.substr(0, line.find(':')));
    }
    for (const std::string& name : cmdnames()) EXPECT_EQ(listed.count(name), 1u) << name;
    EXPECT_EQ(listed.size(), cmdnames().size());

    // Parameters as the completion list shows them: named ones, a setting's
    // range, and nothing for a command without parameters.
    resetprocess();
    sysfolder = (textsrundir / "sys").string();
    Tconcmd::loadcmds();
    std::map<std::string, std::string> params;
    for (const Tconcmd& c : concmdlist) params[c.cmd] = c.params;
    const std::pair<const char*, const char*> cases[] = {
        {"bind", "<key> <commands>"},   {"setpos", "<player> <x> <y>"}, {"screen_format", "<0..1>"},
        {"sv_name", "<text>"},          {"map", "<map>"},               {"reload", ""},
        {"rcon_pw", "<password>"},      {"sv_rcon", "<password>"},
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(params[name], want) << name;
    resetprocess();
}

TEST(ShippedSettings, ServerMapIsInTheCycleAndTypedByItsPrefix) {
    const fs::path sys = sourcedir / "content" / "texts" / "sys";
    std::string servermap;
    for (const std::string& line : lines(slurp(sys / "server.cfg"))) {
        if (line.rfind("sv_map ", 0) == 0) servermap = line.substr(7);
    }
    ASSERT_FALSE(servermap.empty());

    std::vector<std::string> cycle;
    for (const std::string& line : lines(slurp(sys / "mapcycle.cfg"))) {
        if (line.empty() || line.find("//") != std::string::npos) continue;
        cycle.push_back(line.substr(0, line.find('{')));
    }
    EXPECT_NE(std::find(cycle.begin(), cycle.end(), servermap), cycle.end());

    // maptypes.lst: a prefix, blanks or tabs, a name; prefixes are lower case.
    std::vector<std::string> prefixes;
    for (const std::string& line : lines(slurp(sys / "maptypes.lst"))) {
        size_t gap = line.find_first_of(" \t");
        ASSERT_NE(gap, std::string::npos) << line;
        std::string prefix = line.substr(0, gap);
        EXPECT_EQ(prefix, lowered(prefix));
        EXPECT_NE(line.find_first_not_of(" \t", gap), std::string::npos) << line;
        prefixes.push_back(prefix);
    }
    for (const std::string& name : cycle) {
        EXPECT_TRUE(std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) {
            return name.rfind(p, 0) == 0;
        })) << name;
    }
}

// A first start plays with sound, the radar, lights, map shadows and
// particles and under a name, in a window: the shipped config.cfg run by
// the program's own commands.
TEST(ShippedSettings, AFirstStartHasSoundRadarLightsShadowsParticlesAndAName) {
    resetprocess();
    registerappcommands();
    cfg::win = 1; // as the command line leaves it
    for (const std::string& line : lines(slurp(sourcedir / "content" / "texts" / "sys" / "config.cfg")))
        parsecmd(line, Cmdsrc::file);
    EXPECT_EQ(cfg::name, "Player");
    EXPECT_EQ(cfg::win, 1);
    EXPECT_GT(cfg::volume, 0);
    EXPECT_EQ(cfg::mapsounds, 1);
    EXPECT_GT(cfg::drawradar, 0);
    EXPECT_GT(cfg::light, 0);
    EXPECT_GT(cfg::mapshadows, 0);
    EXPECT_GT(cfg::particles, 0);
    resetprocess();
}

TEST(ShippedSettings, BotNamesAreThere) {
    std::set<std::string> names;
    for (const std::string& line : lines(slurp(textsrundir / "bots" / "names.txt"))) {
        EXPECT_FALSE(line.empty());
        names.insert(line);
    }
    EXPECT_GE(names.size(), 50u);
}

} // namespace
} // namespace fw
