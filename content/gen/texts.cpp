// The default texts and data files of the run folder (see texts.h for the
// source formats). Everything here is plain text processing: read the sources
// under content/texts, check them, and write Latin-1 files with CR LF line ends
// in the layout the program reads.
#include "texts.h"

#include "app/commands.h"
#include "core/console.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fw {

namespace {

std::string lineerror(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

// The lines of a text, without their line ends; a last line without a line
// feed counts, an empty text has no lines.
std::vector<std::string_view> splitlines(std::string_view data) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string_view::npos) end = data.size();
        std::string_view line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool isblank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimview(std::string_view s) {
    while (!s.empty() && isblank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isblank(s.back())) s.remove_suffix(1);
    return s;
}

// A whole number of 1 to 3 digits, nothing else.
bool smallnumber(std::string_view s, int& value) {
    if (s.empty() || s.size() > 3) return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

int hexdigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool printableascii(char c) {
    return c >= 0x20 && c < 0x7F;
}

// "{RRRGGGBBB}" at the start of s: a colour prefix in a help page.
bool colourcode(std::string_view s) {
    if (s.size() < 11 || s[0] != '{' || s[10] != '}') return false;
    for (size_t i = 1; i < 10; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
}

// One escape at s[i] (a backslash); appends its byte and advances i past it.
bool escape(std::string_view s, size_t& i, std::string& out, std::string& error) {
    if (i + 1 < s.size() && s[i + 1] == '\\') {
        out += '\\';
        i += 2;
        return true;
    }
    if (i + 3 < s.size() && s[i + 1] == 'x' && hexdigit(s[i + 2]) >= 0 && hexdigit(s[i + 3]) >= 0) {
        int byte = hexdigit(s[i + 2]) * 16 + hexdigit(s[i + 3]);
        if (byte < 0x20 || byte == 0x7F) {
            error = "escape for a control character";
            return false;
        }
        out += static_cast<char>(byte);
        i += 4;
        return true;
    }
    error = "bad escape (use \\xHH or \\\\)";
    return false;
}

bool readfile(const std::filesystem::path& path, std::string& data, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path.string();
        return false;
    }
    return true;
}

// Writes through a temporary file beside the target, so a failed write leaves
// the old file as it was.
bool writefile(const std::filesystem::path& path, const std::string& data, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        error = "cannot create " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(data.data(), static_cast<std::streamsize>(data.size())) || !out.flush()) {
            error = "cannot write " + tmp.string();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

// A plain text data file (bot names, settings): printable ASCII lines, written
// back with CR LF. Empty lines are kept unless `dropempty`.
bool plainfile(std::string_view data, bool dropempty, std::string& out, std::string& error) {
    out.clear();
    int number = 0;
    for (std::string_view line : splitlines(data)) {
        ++number;
        for (char c : line) {
            if (!printableascii(c) && c != '\t') {
                error = lineerror(number, "not printable ASCII");
                return false;
            }
        }
        if (dropempty && trimview(line).empty()) continue;
        out.append(line);
        out += "\r\n";
    }
    return true;
}

bool botnames(std::string_view data, std::string& out, std::string& error) {
    if (!plainfile(data, true, out, error)) return false;
    std::vector<std::string_view> seen;
    int number = 0;
    for (std::string_view line : splitlines(data)) {
        ++number;
        if (trimview(line).empty()) continue;
        if (trimview(line) != line || line.find('\t') != std::string_view::npos) {
            error = lineerror(number, "a bot name has no blanks at its ends and no tabs");
            return false;
        }
        // The names are shown with a prefix of up to 10 characters in a 25
        // character name field.
        if (line.size() > 15) {
            error = lineerror(number, "a bot name has at most 15 characters");
            return false;
        }
        if (std::find(seen.begin(), seen.end(), line) != seen.end()) {
            error = lineerror(number, "bot name given twice");
            return false;
        }
        seen.push_back(line);
    }
    if (seen.empty()) {
        error = "no bot names";
        return false;
    }
    return true;
}

} // namespace

bool texts_unescape(std::string_view in, std::string& out, std::string& error) {
    out.clear();
    for (size_t i = 0; i < in.size();) {
        char c = in[i];
        if (c == '\\') {
            if (!escape(in, i, out, error)) return false;
            continue;
        }
        if (!printableascii(c)) {
            error = "not printable ASCII (write other bytes as \\xHH)";
            return false;
        }
        out += c;
        ++i;
    }
    return true;
}

bool texts_markers(std::string_view text, std::vector<int>& markers) {
    markers.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '$') continue;
        if (i + 1 >= text.size() || text[i + 1] < '1' || text[i + 1] > '9') return false;
        // Parameter filling replaces "$1" before "$10"; a second digit would
        // be taken apart, so markers are single digits.
        if (i + 2 < text.size() && text[i + 2] >= '0' && text[i + 2] <= '9') return false;
        int n = text[i + 1] - '0';
        if (std::find(markers.begin(), markers.end(), n) == markers.end()) markers.push_back(n);
    }
    std::sort(markers.begin(), markers.end());
    return true;
}

bool texts_parse(std::string_view data, std::vector<Textrow>& rows, std::string& error) {
    rows.clear();
    int number = 0;
    for (std::string_view line : splitlines(data)) {
        ++number;
        if (trimview(line).empty() || line.front() == '#') continue;
        std::vector<std::string_view> cols;
        size_t start = 0;
        while (true) {
            size_t tab = line.find('\t', start);
            cols.push_back(
                line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        if (cols.size() != 5) {
            error = lineerror(number, "expected 5 tab-separated columns (number, text, parameters, items, "
                                      "where used), found " +
                                          std::to_string(cols.size()));
            return false;
        }
        Textrow row;
        row.line = number;
        if (!smallnumber(cols[0], row.number) || row.number < 1) {
            error = lineerror(number, "entry number must be 1 to 999");
            return false;
        }
        if (!rows.empty() && row.number <= rows.back().number) {
            error =
                lineerror(number, "entry " + std::to_string(row.number) + " does not follow entry " +
                                      std::to_string(rows.back().number) + " (numbers ascend, no repeats)");
            return false;
        }
        std::string escapeerror;
        if (!texts_unescape(cols[1], row.text, escapeerror)) {
            error = lineerror(number, "entry " + std::to_string(row.number) + ": " + escapeerror);
            return false;
        }
        if (row.text.empty() || row.text.front() == ' ' || row.text.back() == ' ') {
            error = lineerror(number, "text is empty or starts or ends with a blank");
            return false;
        }
        if (!smallnumber(cols[2], row.params) || row.params > 9) {
            error = lineerror(number, "parameter count must be 0 to 9");
            return false;
        }
        if (cols[3] == "-") {
            row.items = 0;
        } else if (!smallnumber(cols[3], row.items) || row.items < 1 || row.items > 99) {
            error = lineerror(number, "item count must be - or 1 to 99");
            return false;
        }
        row.role = std::string(trimview(cols[4]));
        if (row.role.empty()) {
            error = lineerror(number, "where-used note is empty");
            return false;
        }
        std::vector<int> markers;
        if (!texts_markers(row.text, markers)) {
            error = lineerror(number, "a \"$\" must be a parameter marker $1 to $9");
            return false;
        }
        bool exact = static_cast<int>(markers.size()) == row.params;
        for (size_t i = 0; exact && i < markers.size(); ++i) exact = markers[i] == static_cast<int>(i) + 1;
        if (!exact) {
            std::string used;
            for (int n : markers) used += " $" + std::to_string(n);
            error =
                lineerror(number, "declares " + std::to_string(row.params) + " parameters but the text uses" +
                                      (used.empty() ? std::string(" none") : used) +
                                      " (every declared parameter appears, no others)");
            return false;
        }
        size_t bars = std::count(row.text.begin(), row.text.end(), '|');
        if (row.items == 0 && bars > 0) {
            error = lineerror(number, "text contains \"|\" but declares no items");
            return false;
        }
        if (row.items > 0) {
            if (static_cast<int>(bars) + 1 != row.items) {
                error = lineerror(number, "text has " + std::to_string(bars + 1) + " items but declares " +
                                              std::to_string(row.items));
                return false;
            }
            if (row.text.find("||") != std::string::npos || row.text.front() == '|' ||
                row.text.back() == '|') {
                error = lineerror(number, "empty item");
                return false;
            }
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        error = "the table has no entries";
        return false;
    }
    return true;
}

std::string texts_languagefile(const std::vector<Textrow>& rows) {
    std::string out;
    out += "// Ferrowind language file: English\r\n";
    out += "// Each entry is its four-digit number, a blank and the text; \"$\" and a digit mark a\r\n";
    out += "// parameter, \"|\" separates the items of a list. Made from content/texts/english.tsv.\r\n";
    for (const Textrow& row : rows) {
        char number[8];
        std::snprintf(number, sizeof number, "%04d", row.number);
        out += number;
        out += ' ';
        out += row.text;
        out += "\r\n";
    }
    return out;
}

bool texts_helppage(std::string_view source, std::string& out, std::string& error) {
    out.clear();
    int number = 0;
    for (std::string_view line : splitlines(source)) {
        ++number;
        bool inlink = false;
        for (size_t i = 0; i < line.size();) {
            char c = line[i];
            if (c == '\\') {
                std::string what;
                if (!escape(line, i, out, what)) {
                    error = lineerror(number, what);
                    return false;
                }
            } else if (line.compare(i, 2, "[[") == 0) {
                if (inlink) {
                    error = lineerror(number, "link inside a link");
                    return false;
                }
                inlink = true;
                out += '\xBB';
                i += 2;
            } else if (line.compare(i, 2, "]]") == 0 && inlink) {
                inlink = false;
                out += '\xAB';
                i += 2;
            } else if (c == '{' && colourcode(line.substr(i))) {
                out += '\xA9';
                out.append(line.substr(i + 1, 9));
                i += 11;
            } else if (printableascii(c)) {
                out += c;
                ++i;
            } else {
                error = lineerror(number, "not printable ASCII");
                return false;
            }
        }
        if (inlink) {
            error = lineerror(number, "link without its closing ]]");
            return false;
        }
        out += "\r\n";
    }
    return true;
}

const std::vector<std::string>& texts_helptopics() {
    static const std::vector<std::string> topics = {"index",           "introduction", "howtoplay", "options",
                                                    "serveroptions",   "vorx",         "vorxdown",  "editor",
                                                    "entities",        "scripting",    "commands",  "rcon",
                                                    "vorxloginstatus", "dedicated",    "lua"};
    return topics;
}

bool texts_generate(const std::filesystem::path& contentdir, const std::filesystem::path& rundir,
                    std::string& error) {
    const std::filesystem::path source = contentdir / "texts";
    std::string data, out, what;

    // The language file.
    const std::filesystem::path table = source / "english.tsv";
    if (!readfile(table, data, error)) return false;
    std::vector<Textrow> rows;
    if (!texts_parse(data, rows, what)) {
        error = table.string() + " " + what;
        return false;
    }
    if (!writefile(rundir / "sys" / "language" / "English.txt", texts_languagefile(rows), error))
        return false;

    // The help pages, in name order so that a failure is reported the same way
    // every time.
    std::vector<std::filesystem::path> pages;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(source / "help", ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".txt") pages.push_back(it->path());
    }
    if (ec) {
        error = "cannot list " + (source / "help").string() + ": " + ec.message();
        return false;
    }
    std::sort(pages.begin(), pages.end());
    for (const std::string& topic : texts_helptopics()) {
        if (std::find(pages.begin(), pages.end(), source / "help" / (topic + ".txt")) == pages.end()) {
            error = "help page " + (source / "help" / (topic + ".txt")).string() + " is missing";
            return false;
        }
    }
    for (const std::filesystem::path& page : pages) {
        if (!readfile(page, data, error)) return false;
        if (!texts_helppage(data, out, what)) {
            error = page.string() + " " + what;
            return false;
        }
        if (!writefile(rundir / "help" / page.filename(), out, error)) return false;
    }

    // The bot names.
    const std::filesystem::path names = source / "bots" / "names.txt";
    if (!readfile(names, data, error)) return false;
    if (!botnames(data, out, what)) {
        error = names.string() + " " + what;
        return false;
    }
    if (!writefile(rundir / "bots" / "names.txt", out, error)) return false;

    // The bot script, which every hosted game runs.
    const std::filesystem::path botscript = source / "bots" / "Standard AI.lua";
    if (!readfile(botscript, data, error)) return false;
    if (!plainfile(data, false, out, what)) {
        error = botscript.string() + " " + what;
        return false;
    }
    if (!writefile(rundir / "bots" / "Standard AI.lua", out, error)) return false;

    // The note on making spray logos, which the message about a logo of
    // the wrong size points to.
    const std::filesystem::path sprayinfo = source / "logos" / "spraylogo info.txt";
    if (!readfile(sprayinfo, data, error)) return false;
    if (!plainfile(data, false, out, what)) {
        error = sprayinfo.string() + " " + what;
        return false;
    }
    if (!writefile(rundir / "logos" / "spraylogo info.txt", out, error)) return false;

    // The settings files. The program saves its own controls.cfg, config.cfg,
    // more.cfg, server.cfg and filters.cfg; those are shipped only into a run folder that
    // has none yet, so that the first start finds every file it reads.
    struct Settingsfile {
        const char* name;
        bool keepexisting;
    };
    static const Settingsfile settings[] = {{"controls.lst", false},
                                            {"mapcycle.cfg", false},
                                            {"maptypes.lst", false},
                                            {"controls.cfg", true},
                                            {"config.cfg", true},
                                            {"more.cfg", true},
                                            {"server.cfg", true},
                                            {"filters.cfg", true}};
    for (const Settingsfile& file : settings) {
        const std::filesystem::path from = source / "sys" / file.name;
        const std::filesystem::path to = rundir / "sys" / file.name;
        if (!readfile(from, data, error)) return false;
        if (!plainfile(data, false, out, what)) {
            error = from.string() + " " + what;
            return false;
        }
        if (file.keepexisting && std::filesystem::exists(to, ec)) continue;
        if (!writefile(to, out, error)) return false;
    }

    // The online network's master: an empty host line names none, so the
    // program looks up no name and stays offline (the port is the one a
    // master would use). The program keeps the news stamp on the third
    // line, so a file already there stays.
    if (!std::filesystem::exists(rundir / "sys" / "vorx.dat", ec) &&
        !writefile(rundir / "sys" / "vorx.dat", "\n36963\n\n", error))
        return false;

    // The program records its first start in sys/core; without the folder it
    // would show the introduction at every start.
    std::filesystem::create_directories(rundir / "sys" / "core", ec);
    if (ec) {
        error = "cannot create " + (rundir / "sys" / "core").string() + ": " + ec.message();
        return false;
    }
    // The console's completion list, from the program's own command table:
    // the console's commands and the bodies the program registers over and
    // beside them.
    registerappcommands();
    return writefile(rundir / "sys" / "core" / "cmd.lst", Tconcmd::listtext(), error);
}

} // namespace fw
