#include "support/statescan.h"

#include "support/sourcetokens.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace statescan {
namespace {

// ---- Tokens ------------------------------------------------------------------

// The shared tokens' texts (support/sourcetokens.h), with an operator's name
// made one token.
std::vector<std::string> tokens(const std::string& s) {
    std::vector<std::string> out;
    for (sourcetokens::token& t : sourcetokens::tokens(s)) out.push_back(std::move(t.text));
    // An operator's name is one token ("operator==", "operator()"), so that
    // its characters read as neither an initialiser nor parentheses.
    std::vector<std::string> joined;
    for (size_t k = 0; k < out.size(); ++k) {
        joined.push_back(out[k]);
        if (out[k] != "operator") continue;
        if (k + 2 < out.size() && out[k + 1] == "(" && out[k + 2] == ")") {
            joined.back() += "()";
            k += 2;
            continue;
        }
        while (k + 1 < out.size() && out[k + 1] != "(" && !sourcetokens::identchar(out[k + 1][0]))
            joined.back() += out[++k];
    }
    return joined;
}

bool isliteral(const std::string& t) {
    return t == "\"\"" || t == "''" || std::isdigit(static_cast<unsigned char>(t[0])) != 0 || t[0] == '.';
}

bool isidentifier(const std::string& t) {
    return std::isalpha(static_cast<unsigned char>(t[0])) != 0 || t[0] == '_';
}

// ---- Statements ----------------------------------------------------------------

// A statement is the tokens of one declaration; a skipped brace block in it
// is the token "{}" (a class body "{class}").
using Stmt = std::vector<std::string>;

// The index of the token that closes the bracket opened at `open`, or the
// end of the statement.
size_t closing(const Stmt& s, size_t open) {
    const std::string o = s[open];
    const std::string c = o == "(" ? ")" : o == "[" ? "]" : ">";
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == o) ++depth;
        if (s[i] == c && --depth == 0) return i;
        // An angle bracket never spans a statement's parentheses or ends.
        if (o == "<" && (s[i] == ";" || s[i] == "{}" || s[i] == "=")) return s.size();
    }
    return s.size();
}

// Whether the "<" at `i` opens template arguments: it follows a name.
bool opensangle(const Stmt& s, size_t i) {
    return s[i] == "<" && i > 0 && (isidentifier(s[i - 1]) || s[i - 1] == ">");
}

// The index of the first token `t` at the statement's top level (outside
// parentheses, brackets and template arguments) from `from` on, before
// `upto`, or npos.
size_t toplevel(const Stmt& s, const std::string& t, size_t from = 0, size_t upto = std::string::npos) {
    upto = std::min(upto, s.size());
    for (size_t i = from; i < upto; ++i) {
        if (s[i] == t) return i;
        if (s[i] == "(" || s[i] == "[" || opensangle(s, i)) {
            const size_t c = closing(s, i);
            if (c >= s.size()) return std::string::npos;
            i = c;
        }
    }
    return std::string::npos;
}

bool hasany(const Stmt& s, size_t from, size_t upto, std::initializer_list<const char*> words) {
    for (size_t i = from; i < std::min(upto, s.size()); ++i)
        for (const char* w : words)
            if (s[i] == w) return true;
    return false;
}

bool builtintype(const std::string& t) {
    for (const char* b : {"int", "char", "bool", "float", "double", "void", "long", "short", "unsigned", "signed"})
        if (t == b) return true;
    return false;
}

// Whether the parenthesised tokens s[open+1 .. close-1] read as arguments
// (an object made with them) rather than parameters (a function declared).
bool arguments(const Stmt& s, size_t open, size_t close) {
    if (close == open + 1) return false; // "f()" declares a function
    size_t piece = 0;
    for (size_t i = open + 1; i <= close; ++i) {
        const std::string& t = s[i];
        if (i == close || (t == "," && toplevel(s, ",", i, i + 1) == i)) {
            // A single name or value, unless it is a type of the language.
            if (piece == 1 && !builtintype(s[i - 1])) return true;
            piece = 0;
            continue;
        }
        if (t == "(" || t == "[" || opensangle(s, i)) i = std::min(closing(s, i), close - 1);
        if (t == "=") return false; // a parameter's default value
        if (isliteral(t) || t == "{}" || t == "." || t == "->" || t == "+" || t == "-" || t == "/" || t == "!" ||
            t == "?" || t == "this" || t == "nullptr" || t == "true" || t == "false")
            return true;
        ++piece;
    }
    return false;
}

// The first "(" of a declaration that opens a function's parameters, or
// npos: the first top-level "(" before any "=", after a name, that does not
// hold a declarator ("(*p)") and is not a type operator's (decltype).
size_t parameters(const Stmt& s) {
    const size_t eq = toplevel(s, "=");
    for (size_t i = 0; i < std::min(eq, s.size()); ++i) {
        if (opensangle(s, i)) {
            i = closing(s, i);
            continue;
        }
        if (s[i] == "[") {
            i = closing(s, i);
            continue;
        }
        if (s[i] != "(") continue;
        if (i == 0) return std::string::npos;
        const std::string& before = s[i - 1];
        if (before == "decltype" || before == "alignas" || before == "noexcept" || before == "__attribute__") {
            i = closing(s, i);
            continue;
        }
        if (i + 1 < s.size() && (s[i + 1] == "*" || s[i + 1] == "&")) return std::string::npos;
        if (before.rfind("operator", 0) == 0) return i;
        if (!isidentifier(before) && before != ">" && before != ")" && before != "]" && before != "=" &&
            before != "+" && before != "-" && before != "*" && before != "<" && before != "!" && before != "[")
            return std::string::npos;
        return i;
    }
    return std::string::npos;
}

// Whether a statement ended by ";" declares a function.
bool declaresfunction(const Stmt& s) {
    const size_t open = parameters(s);
    if (open == std::string::npos) return false;
    if (s[open - 1].rfind("operator", 0) == 0) return true;
    const size_t close = closing(s, open);
    if (close >= s.size()) return false;
    // Qualifiers, a trailing return type, "= 0/default/delete" or a second
    // parameter list (a function returning a function pointer) after it.
    if (close + 1 < s.size() && s[close + 1] != "," && s[close + 1] != ";") return true;
    return !arguments(s, open, close);
}

struct Declarator {
    std::string name;
    bool mutablestate = false;
};

// Judges the type written before a declarator's name: constexpr, a const
// object, a const pointer and a reference are not state.
bool mutabletype(const Stmt& type) {
    if (hasany(type, 0, type.size(), {"constexpr", "typedef", "using", "friend"})) return false;
    size_t laststar = std::string::npos;
    bool reference = false;
    for (size_t i = 0; i < type.size(); ++i) {
        if (opensangle(type, i) || type[i] == "(" || type[i] == "[") {
            i = closing(type, i);
            continue;
        }
        if (type[i] == "*") laststar = i;
        if (type[i] == "&" || type[i] == "&&") reference = true;
    }
    if (reference && laststar == std::string::npos) return false;
    const size_t from = laststar == std::string::npos ? 0 : laststar + 1;
    for (size_t i = from; i < type.size(); ++i) {
        if (opensangle(type, i)) {
            i = closing(type, i);
            continue;
        }
        if (type[i] == "const") return false;
    }
    return true;
}

// The variables a statement at namespace scope (or a static inline member
// in a class) defines, or none when it defines none.
std::vector<Declarator> variables(Stmt s) {
    // Attributes, then a template's head: templates are not judged.
    while (s.size() >= 2 && s[0] == "[" && s[1] == "[")
        s.erase(s.begin(), s.begin() + long(std::min(closing(s, 0) + 1, s.size())));
    if (s.empty() || s[0] == "template" || s[0] == "using" || s[0] == "typedef" || s[0] == "static_assert" ||
        s[0] == "namespace" || s[0] == "friend")
        return {};
    if (s[0] == "extern" && toplevel(s, "=") == std::string::npos) return {};
    // A class, enum or union: its declarators follow the body.
    size_t start = 0;
    Stmt prefix;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == "{class}") {
            for (size_t k = 0; k < i; ++k)
                if (s[k] == "const" || s[k] == "constexpr" || s[k] == "static" || s[k] == "inline")
                    prefix.push_back(s[k]);
            prefix.push_back("class");
            start = i + 1;
        }
    if (start == 0 && !s.empty() && (s[0] == "struct" || s[0] == "class" || s[0] == "union" || s[0] == "enum") &&
        s.size() <= 3)
        return {}; // a declaration of the type
    Stmt rest(s.begin() + long(start), s.end());
    if (rest.empty()) return {};
    if (start == 0 && declaresfunction(rest)) return {};
    std::vector<Declarator> out;
    Stmt specifiers;
    bool first = true;
    size_t from = 0;
    while (from < rest.size()) {
        size_t end = toplevel(rest, ",", from);
        if (end == std::string::npos) end = rest.size();
        // The declarator ends where its initialiser starts.
        size_t declend = end;
        for (size_t i = from; i < end; ++i) {
            if (rest[i] == "=" || rest[i] == "{}") {
                declend = i;
                break;
            }
            if (opensangle(rest, i) || rest[i] == "[") {
                i = closing(rest, i);
                continue;
            }
            if (rest[i] == "(") {
                // "(*p)" is part of the declarator; "x(1)" starts the initialiser.
                if (i + 1 < end && (rest[i + 1] == "*" || rest[i + 1] == "&")) {
                    i = closing(rest, i);
                    continue;
                }
                if (i > from && isidentifier(rest[i - 1]) && i - 1 > from) {
                    declend = i;
                    break;
                }
                i = closing(rest, i);
            }
        }
        // The name: the last identifier of the declarator, with the
        // qualifiers written before it.
        size_t name = std::string::npos;
        for (size_t i = from; i < declend; ++i) {
            if (opensangle(rest, i)) {
                i = closing(rest, i);
                continue;
            }
            if (rest[i] == "[") break;
            if (rest[i] == "(") {
                const size_t c = closing(rest, i);
                for (size_t k = i + 1; k < c; ++k)
                    if (isidentifier(rest[k]) && rest[k] != "const") name = k;
                break;
            }
            if (isidentifier(rest[i]) && rest[i] != "const" && rest[i] != "volatile") name = i;
        }
        if (name == std::string::npos) return out;
        size_t qual = name;
        while (qual >= from + 2 && rest[qual - 1] == "::" && isidentifier(rest[qual - 2])) qual -= 2;
        Stmt type = first ? Stmt() : specifiers;
        for (size_t i = from; i < qual; ++i) type.push_back(rest[i]);
        for (size_t i = name + 1; i < declend; ++i) type.push_back(rest[i]); // "(*p)(int)", arrays
        if (first) {
            for (size_t i = from; i < qual; ++i) {
                if (rest[i] == "*" || rest[i] == "&" || rest[i] == "&&") break;
                specifiers.push_back(rest[i]);
            }
            specifiers.insert(specifiers.begin(), prefix.begin(), prefix.end());
            type.insert(type.begin(), prefix.begin(), prefix.end());
        }
        std::string qualified;
        for (size_t i = qual; i <= name; ++i) qualified += rest[i];
        out.push_back({qualified, mutabletype(type)});
        first = false;
        from = end + 1;
    }
    return out;
}

// ---- Scopes --------------------------------------------------------------------

struct Scanner {
    std::vector<std::string> t;
    size_t pos = 0;
    std::vector<std::string> found;

    // Skips the block whose "{" is at pos; pos ends past its "}".
    void skipblock() {
        int depth = 0;
        for (; pos < t.size(); ++pos) {
            if (t[pos] == "{") ++depth;
            if (t[pos] == "}" && --depth == 0) {
                ++pos;
                return;
            }
        }
    }

    void note(const Stmt& s, bool classscope) {
        if (classscope) {
            // Only a static inline data member lives as long as the process.
            const bool isstatic = std::find(s.begin(), s.end(), "static") != s.end();
            const bool isinline = std::find(s.begin(), s.end(), "inline") != s.end();
            if (!isstatic || !isinline || parameters(s) != std::string::npos) return;
        }
        for (const Declarator& d : variables(s))
            if (d.mutablestate) found.push_back(d.name);
    }

    static bool classhead(const Stmt& s) {
        size_t i = 0;
        while (i < s.size() && (s[i] == "const" || s[i] == "static" || s[i] == "inline" || s[i] == "typedef" ||
                                s[i] == "constexpr"))
            ++i;
        if (i < s.size() && s[i] == "template") return false;
        return i < s.size() && (s[i] == "struct" || s[i] == "class" || s[i] == "union" || s[i] == "enum") &&
               toplevel(s, "=") == std::string::npos && toplevel(s, "(") == std::string::npos;
    }

    // Whether a "{" after the statement so far opens a function's body.
    static bool functionbody(const Stmt& s) {
        const size_t open = parameters(s);
        if (open == std::string::npos) return false;
        const size_t close = closing(s, open);
        if (close >= s.size()) return false;
        // A constructor's member list: "a{1}" initialises a member, the body
        // follows a ")" or a "{}".
        if (close + 1 < s.size() && s[close + 1] == ":") return s.back() == ")" || s.back() == "{}";
        return true;
    }

    // Reads one scope up to its "}" (or the end of the text).
    void scope(bool classscope) {
        Stmt s;
        int parens = 0;
        while (pos < t.size()) {
            const std::string& tok = t[pos];
            if (tok == "}" ) {
                ++pos;
                return;
            }
            if (tok == "{") {
                if (parens > 0) {
                    skipblock();
                    s.push_back("{}");
                } else if (!s.empty() && (s[0] == "namespace" || (s[0] == "inline" && s.size() > 1 &&
                                                                  s[1] == "namespace") ||
                                          (s.size() == 2 && s[0] == "extern" && s[1] == "\"\""))) {
                    ++pos;
                    scope(false);
                    s.clear();
                } else if (classhead(s)) {
                    ++pos;
                    scope(true);
                    s.push_back("{class}");
                } else if (functionbody(s)) {
                    skipblock();
                    s.clear();
                } else {
                    skipblock();
                    s.push_back("{}");
                }
                continue;
            }
            ++pos;
            if (tok == "(") ++parens;
            if (tok == ")") --parens;
            if (tok == ";" && parens <= 0) {
                note(s, classscope);
                s.clear();
                parens = 0;
                continue;
            }
            if (classscope && tok == ":" && s.size() == 1 &&
                (s[0] == "public" || s[0] == "private" || s[0] == "protected")) {
                s.clear();
                continue;
            }
            s.push_back(tok);
        }
    }
};

std::string readfile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::vector<std::string> mutablestate(const std::string& source) {
    Scanner sc;
    sc.t = tokens(source);
    while (sc.pos < sc.t.size()) sc.scope(false);
    return sc.found;
}

bool registersreset(const std::string& source) {
    const std::vector<std::string> t = tokens(source);
    for (size_t i = 0; i + 2 < t.size(); ++i)
        if (t[i] == "resetat" && isidentifier(t[i + 1]) && (t[i + 2] == "(" || t[i + 2] == "{")) return true;
    return false;
}

std::vector<std::string> check(const std::filesystem::path& srcroot, const std::set<std::string>& allowed) {
    std::map<std::string, std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(srcroot)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".cpp" || ext == ".h"))
            files[e.path().lexically_relative(srcroot).generic_string()] = e.path();
    }
    std::vector<std::string> faults;
    std::set<std::string> used;
    for (const auto& [rel, path] : files) {
        const std::string text = readfile(path);
        std::vector<std::string> unreset;
        for (const std::string& name : mutablestate(text)) {
            const std::string entry = rel + ":" + name;
            if (allowed.count(entry) != 0) {
                used.insert(entry);
                continue;
            }
            unreset.push_back(name);
        }
        if (unreset.empty() || registersreset(text)) continue;
        std::string line = rel + ": ";
        for (size_t i = 0; i < unreset.size(); ++i) line += (i == 0 ? "" : ", ") + unreset[i];
        faults.push_back(line + " (no reset registered)");
    }
    for (const std::string& entry : allowed)
        if (used.count(entry) == 0) faults.push_back(entry + ": allowed but not mutable state");
    return faults;
}

} // namespace statescan
