// The kind check: no file under src/ compares, switches on or makes a
// particle with a kind's bare number, except where src/kinds.txt allows it,
// and the check itself finds each form on small sources.
#include "support/kindscan.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using names = std::vector<std::string>;

std::string readfile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(KindCheck, EveryKindNumberInTheSourcesIsNamedOrAllowed) {
    const std::filesystem::path src = std::filesystem::path(FW_SOURCE_DIR) / "src";
    const std::string list = readfile(src / "kinds.txt");
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(kindscan::check(src, kindscan::parseallowed(list)), names{});
}

TEST(KindCheck, FindsEachFormOfABareKind) {
    struct Case {
        const char* source;
        names found; // "<line>: <text>"
    };
    const Case cases[] = {
        // Comparisons on either side, through members and pointers.
        {"if (o.typ == 14) run();\nif (2 != p->weapon->kind) stop();", {"1: typ == 14", "2: 2 != kind"}},
        {"bool b = type != 55 && list[i].typ == -3;", {"1: type != 55", "1: typ == -3"}},
        // Case labels of a switch on a kind, not of other switches, nor of
        // an inner switch on something else.
        {"switch (e.typ) {\ncase 0: break;\ncase 13:\n  switch (step) { case 4: break; }\ncase 9: break;\n}",
         {"3: case 13 in a switch on typ", "5: case 9 in a switch on typ"}},
        {"switch (step) {\ncase 3: break;\n}", {}},
        // A weapon (an item type or a death code), a mode and a reason are
        // kinds too.
        {"if (weapon != 252 && 4 == o.mode) f();\nswitch (p->weapon) {\ncase 240: break;\n}",
         {"1: weapon != 252", "1: 4 == mode", "3: case 240 in a switch on weapon"}},
        {"switch (reason) {\ncase 19: break;\n}\nbool b = mode != 2 || reason == 16;",
         {"2: case 19 in a switch on reason", "4: mode != 2", "4: reason == 16"}},
        // Particles made and freed, also by the particle's own functions.
        {"Tp::Create(13, x, y, -1);\nTp* d = getOrCreate(10, x, y, 2);\nTp::freetype(pt_decal);",
         {"1: Tp::Create(13", "2: Tp::getOrCreate(10"}},
        {"light->Create(3, 1);\nTfoo::Create(4);", {}},
        // An armour's codes and a victim's code, in comparisons of every
        // kind, settings, offsets, case labels and the kills' first
        // argument; their points and player ids are data.
        {"if (p.armor == 204 || 206 != v->armour) f();\nbool s = p.armor > 200 && p.armor <= 206;",
         {"1: armor == 204", "1: 206 != armour", "2: armor <= 206"}},
        {"p->armor = 201 + (typ - 79);\nspawn(79 + (p->armor - 201));\n"
         "switch (armour) {\ncase 205: break;\n}",
         {"1: armor = 201", "2: armor - 201", "4: case 205 in a switch on armour"}},
        {"if (victim == 255) {}\nif (255 == m.victim) hostkill(255, 0, 0);\nclientkill(255, 0, 0, 0, 0);",
         {"1: victim == 255", "2: 255 == victim", "2: hostkill(255", "3: clientkill(255"}},
        {"p.armor = 200;\nif (p.armor < 65 || armour >= 1 || 100 > p.armor) f();\n"
         "if (victim == 3) hostkill(id, 0, 0);\nint armor = 0;\nhostkill(victim_local, 0, 0);\n"
         "if (p.armor == armour_medic) f();",
         {}},
        // Named kinds, none and unknown, other names, floats, calls,
        // comments and literals are fine.
        {"if (typ == do_mine || typ == 0 || kind != -1) f();", {}},
        {"if (step == 14 || count == 3 || typ(2) == 4 || mode(1) == 2 || sx == 1.5f) f();\nbool b = kind == 1.5;",
         {}},
        {"// typ == 55\nconst char* s = \"kind == 3\";\nchar c = '5'; /* case 4: */", {}},
    };
    for (const Case& c : cases) {
        names found;
        for (const kindscan::barekind& b : kindscan::barekinds(c.source))
            found.push_back(std::to_string(b.line).append(": ").append(b.text));
        EXPECT_EQ(found, c.found) << c.source;
    }
}

class KindCheckTree : public fw::testing::TempFolder {};

// A whole file still to convert, and one number that is data, are allowed;
// everything else is named, and an entry that allows nothing is a fault of
// its own, so the list only shrinks.
TEST_F(KindCheckTree, NamesEachBareKindTheListDoesNotAllow) {
    put("game/items.cpp", "void f(Titem& it) {\n  if (it.typ == 55) drop();\n}\n");
    put("rules/chat.cpp", "void g(int kind) {\n  switch (kind) {\n  case 2: break;\n  }\n}\n");
    put("net/ban.cpp", "bool h(int typ) { return typ == 1; }\n");
    put("net/ban.h", "// typ == 1 in a comment\n");
    put("world/old.cpp", "bool k(int typ) { return typ == do_mine; }\n");
    const auto list = kindscan::parseallowed("# files still to convert\nrules/chat.cpp\nworld/old.cpp\n"
                                             "net/ban.cpp: typ == 1  # the ban's kind byte\n"
                                             "net/ban.cpp: typ == 2\n");
    EXPECT_EQ(kindscan::check(dir, list),
              (names{"game/items.cpp:2: typ == 55", "world/old.cpp: allowed but no bare kind there",
                     "net/ban.cpp: typ == 2: allowed but no bare kind there"}));
}

} // namespace
