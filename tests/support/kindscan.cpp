#include "support/kindscan.h"

#include "support/sourcetokens.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string_view>

namespace kindscan {
namespace {

struct token {
    std::string text;
    int line;
};

// The parts one after the other, built by appending.
std::string cat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) out.append(part);
    return out;
}

// The shared tokens (support/sourcetokens.h) with "==", "!=", "<=" and ">="
// made one token each and every literal the token "\"\"", so that it only
// separates.
std::vector<token> tokens(const std::string& s) {
    std::vector<token> out;
    const std::vector<sourcetokens::token> t = sourcetokens::tokens(s);
    for (size_t k = 0; k < t.size(); ++k) {
        const std::string& x = t[k].text;
        const bool joins = k + 1 < t.size() && (x == "=" || x == "!" || x == "<" || x == ">") &&
                           t[k + 1].text == "=" && t[k + 1].pos == t[k].pos + 1;
        if (joins) {
            out.push_back({cat({t[k].text, "="}), t[k].line});
            ++k;
        } else if (t[k].text == "''") {
            out.push_back({"\"\"", t[k].line});
        } else {
            out.push_back({t[k].text, t[k].line});
        }
    }
    return out;
}

bool iskindname(const std::string& t) {
    return t == "typ" || t == "type" || t == "kind" || t == "weapon" || t == "mode" || t == "reason";
}

// A value that is an amount or an id below its first code and a code from
// there on: a player's armour (points 0 to 200, the special armours from
// 201) and a kill's victim (a player id 1 to 32, the local player 255).
struct codedvalue {
    const char* name;
    long first;
};
constexpr codedvalue codedvalues[] = {{"armor", 201}, {"armour", 201}, {"victim", 33}};
// The calls whose first argument is a victim.
constexpr const char* victimcalls[] = {"hostkill", "clientkill"};

// The first code of a coded value's name, or 0 when the name is none.
long firstcode(const std::string& t) {
    for (const codedvalue& c : codedvalues)
        if (t == c.name) return c.first;
    return 0;
}

// What a coded value is compared with, set to or offset by.
bool codedop(const std::string& x) {
    return x == "==" || x == "!=" || x == "<" || x == "<=" || x == ">" || x == ">=" || x == "=" || x == "+" ||
           x == "-";
}
bool comparison(const std::string& x) {
    return x == "==" || x == "!=" || x == "<" || x == "<=" || x == ">" || x == ">=";
}

bool isinteger(const std::string& t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '\'';
    });
}

// The number at tokens[k] (with a minus before it), or "" when none is there.
std::string numberat(const std::vector<token>& t, size_t k) {
    // A float such as 1.5f is one token, and not an integer.
    const auto integer = [&](size_t j) { return j < t.size() && isinteger(t[j].text); };
    if (integer(k)) return t[k].text;
    if (k < t.size() && t[k].text == "-" && integer(k + 1)) return cat({"-", t[k + 1].text});
    return "";
}

bool bare(const std::string& number) {
    return !number.empty() && number != "0" && number != "-1";
}

// The number (as numberat gives it) is one of the codes from `first` on.
bool barecode(const std::string& number, long first) {
    if (first == 0 || number.empty() || number[0] == '-') return false;
    std::string digits;
    for (char c : number)
        if (c != '\'') digits += c;
    // More digits than a long holds is a code all the same.
    return digits.size() > 9 || std::stol(digits) >= first;
}

// A name of the kind ends the operand before tokens[k]: "typ", "o.typ",
// "p->weapon->typ", "list[i].kind".
bool kindbefore(const std::vector<token>& t, size_t k) {
    return k > 0 && iskindname(t[k - 1].text) && (k < 2 || t[k - 2].text != "::");
}

// The same for a coded value's name: its first code, or 0.
long codedbefore(const std::vector<token>& t, size_t k) {
    return k > 0 && (k < 2 || t[k - 2].text != "::") ? firstcode(t[k - 1].text) : 0;
}

// A name that `named` accepts follows tokens[k] as a whole operand: "kind",
// "o.typ", "p->weapon->typ" (and not "typ(" or "typ[").
template <class Named> bool nameafter(const std::vector<token>& t, size_t k, std::string& name, Named named) {
    size_t j = k;
    std::string last;
    while (j < t.size()) {
        if (std::isalpha(static_cast<unsigned char>(t[j].text[0])) == 0 && t[j].text[0] != '_') return false;
        last = t[j].text;
        ++j;
        if (j < t.size() && (t[j].text == "." || t[j].text == "->")) {
            ++j;
            continue;
        }
        break;
    }
    if (!named(last)) return false;
    if (j < t.size() && (t[j].text == "(" || t[j].text == "[")) return false;
    name = last;
    return true;
}

bool kindafter(const std::vector<token>& t, size_t k, std::string& name) {
    return nameafter(t, k, name, iskindname);
}

} // namespace

std::vector<barekind> barekinds(const std::string& source) {
    const std::vector<token> t = tokens(source);
    std::vector<barekind> out;
    // The open switches: the brace depth of each body and the kind name it
    // switches on ("" when it is not a kind).
    struct openswitch {
        int depth;
        std::string kind;
        long first = 0; // a coded value's first code, with its name as `kind`
    };
    std::vector<openswitch> switches;
    std::string pendingswitch; // a switch whose body has not opened yet
    long pendingfirst = 0;
    bool switchpending = false;
    int depth = 0;
    for (size_t k = 0; k < t.size(); ++k) {
        const std::string& x = t[k].text;
        if (x == "{") {
            ++depth;
            if (switchpending) {
                switches.push_back({depth, pendingswitch, pendingfirst});
                switchpending = false;
            }
        } else if (x == "}") {
            if (!switches.empty() && switches.back().depth == depth) switches.pop_back();
            --depth;
        } else if (x == "switch" && k + 1 < t.size() && t[k + 1].text == "(") {
            // The switch's value is what stands before its closing parenthesis.
            int parens = 0;
            size_t j = k + 1;
            for (; j < t.size(); ++j) {
                if (t[j].text == "(") ++parens;
                if (t[j].text == ")" && --parens == 0) break;
            }
            pendingfirst = j < t.size() ? codedbefore(t, j) : 0;
            pendingswitch = j < t.size() && (kindbefore(t, j) || pendingfirst != 0) ? t[j - 1].text : "";
            switchpending = true;
        } else if (x == "case" && !switches.empty() && !switches.back().kind.empty()) {
            const std::string number = numberat(t, k + 1);
            const openswitch& s = switches.back();
            if (s.first == 0 ? bare(number) : barecode(number, s.first))
                out.push_back({t[k].line, cat({"case ", number, " in a switch on ", s.kind})});
        } else if (x == "==" || x == "!=") {
            const std::string right = numberat(t, k + 1);
            std::string name;
            if (kindbefore(t, k) && bare(right)) {
                out.push_back({t[k].line, cat({t[k - 1].text, " ", x, " ", right})});
            } else if (k > 0 && bare(numberat(t, k - 1)) && kindafter(t, k + 1, name)) {
                const std::string left =
                    k > 1 && t[k - 2].text == "-" ? cat({"-", t[k - 1].text}) : t[k - 1].text;
                out.push_back({t[k].line, cat({left, " ", x, " ", name})});
            }
        } else if ((x == "Create" || x == "getOrCreate" || x == "freetype") && k + 1 < t.size() &&
                   t[k + 1].text == "(") {
            // The particle's own functions, also called without "Tp::" by
            // its other functions.
            const bool particle =
                k < 2 || (t[k - 1].text == "::" ? t[k - 2].text == "Tp"
                                                : t[k - 1].text != "." && t[k - 1].text != "->");
            const std::string number = numberat(t, k + 2);
            if (particle && bare(number)) out.push_back({t[k].line, cat({"Tp::", x, "(", number})});
        } else if (std::find(std::begin(victimcalls), std::end(victimcalls), x) != std::end(victimcalls) &&
                   k + 1 < t.size() && t[k + 1].text == "(") {
            const std::string number = numberat(t, k + 2);
            if (barecode(number, firstcode("victim"))) out.push_back({t[k].line, cat({x, "(", number})});
        }
        // A coded value compared with, set to or offset by a code on its
        // right, or compared with one on its left.
        if (codedop(x) && k > 0) {
            const std::string right = numberat(t, k + 1);
            std::string name;
            if (barecode(right, codedbefore(t, k))) {
                out.push_back({t[k].line, cat({t[k - 1].text, " ", x, " ", right})});
            } else if (comparison(x) &&
                       nameafter(t, k + 1, name, [](const std::string& n) { return firstcode(n) != 0; }) &&
                       barecode(numberat(t, k - 1), firstcode(name))) {
                out.push_back({t[k].line, cat({t[k - 1].text, " ", x, " ", name})});
            }
        }
    }
    return out;
}

allowedlist parseallowed(const std::string& text) {
    allowedlist list;
    std::istringstream in(text);
    std::string line;
    const auto trim = [](std::string s) {
        const auto notspace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) == 0; };
        s.erase(s.begin(), std::find_if(s.begin(), s.end(), notspace));
        s.erase(std::find_if(s.rbegin(), s.rend(), notspace).base(), s.end());
        return s;
    };
    while (std::getline(in, line)) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        line = trim(line);
        if (line.empty()) continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            list.files.push_back(line);
        else
            list.texts.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return list;
}

std::vector<std::string> check(const std::filesystem::path& srcroot, const allowedlist& allowed) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(srcroot)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
            files.push_back(entry.path().lexically_relative(srcroot).generic_string());
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> faults;
    std::set<std::string> usedfiles;
    std::set<std::pair<std::string, std::string>> usedtexts;
    const std::set<std::string> wholefiles(allowed.files.begin(), allowed.files.end());
    const std::set<std::pair<std::string, std::string>> texts(allowed.texts.begin(), allowed.texts.end());
    for (const std::string& file : files) {
        std::ifstream in(srcroot / file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        for (const barekind& b : barekinds(text.str())) {
            if (wholefiles.count(file) != 0) {
                usedfiles.insert(file);
                continue;
            }
            if (texts.count({file, b.text}) != 0) {
                usedtexts.insert({file, b.text});
                continue;
            }
            faults.push_back(cat({file, ":", std::to_string(b.line), ": ", b.text}));
        }
    }
    for (const std::string& f : allowed.files)
        if (usedfiles.count(f) == 0) faults.push_back(cat({f, ": allowed but no bare kind there"}));
    for (const auto& [f, t] : allowed.texts)
        if (usedtexts.count({f, t}) == 0)
            faults.push_back(cat({f, ": ", t, ": allowed but no bare kind there"}));
    return faults;
}

} // namespace kindscan
