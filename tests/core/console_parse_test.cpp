// The command interpreter: splitting, the parameter readers and converters,
// unknown words, the "parse" hook, exec, the nesting bound and names from
// outside.
#include "console_fixture.h"

#include "base/color.h"
#include "base/text.h"
#include "core/settingstable.h"

namespace fw::testing {
namespace {

// Runs the readers named by `ops` ('w' nextparam, 'r' restparam, 'l'
// restline) over a line and returns what each gave.
std::vector<std::string> readall(const std::string& line, const std::string& ops) {
    // The readers take no argument: they work on one shared line and cursor. Text, length and
    // position must be set together, or a case would start where the last one stopped.
    parseline = line;
    parselength = static_cast<int>(line.size());
    parsepos = 0;
    std::vector<std::string> out;
    // The operations share one cursor, so their order matters. On "say hi ;x", "wrw" gives "say",
    // then "hi " up to the separator, then "x" from behind it.
    for (char op : ops) out.push_back(op == 'w' ? nextparam() : op == 'r' ? restparam() : restline());
    return out;
}

TEST(ConsoleReaders, SplitWordsQuotesAndRests) {
    struct Case {
        std::string line, ops;
        std::vector<std::string> want;
    };
    // Reading past the end gives an empty string. A semicolon ends restparam but not restline,
    // which keeps separators and inner quotes. Control characters such as \x01 split words like
    // blanks. That literal is written in two pieces because a hex escape would otherwise swallow
    // the following "b" as another digit.
    const Case cases[] = {
        {"a b", "www", {"a", "b", ""}},
        {"  a\t\x01"
         "b  ",
         "ww",
         {"a", "b"}},
        {"a;b;;c", "www", {"a", "b", "c"}},
        {"say \"hello world\";x", "www", {"say", "hello world", "x"}},
        {"\"unclosed word", "ww", {"unclosed word", ""}},
        {"\"\"\"", "ww", {"\"", ""}},          // three quotes: the quote character
        {"\"\"abc\" d", "ww", {"\"abc", "d"}}, // an empty pair runs on to the next quote
        {"\"x", "w", {"x"}},
        {"\"", "w", {""}},
        {"\xE9t\xE9 x", "w", {"\xE9t\xE9"}}, // Latin-1 letters are word characters
        {"say hi ;x", "wrw", {"say", "hi ", "x"}},
        {"say ;x", "wrw", {"say", "", "x"}},
        {"say \"a b\" c", "wr", {"say", "a b"}},
        {"say a\"b", "wrw", {"say", "a", "b"}},
        {"k 3 \"r\"", "wrr", {"k", "3 ", "r"}},
        {"rcon kick \"a b\"; echo x", "wl", {"rcon", "kick \"a b\"; echo x"}},
        {"rcon \"a; b", "wl", {"rcon", "a; b"}},
        {"rcon ;x", "wlw", {"rcon", "", "x"}},
        {"", "wrl", {"", "", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(readall(c.line, c.ops), c.want) << c.line;
}

TEST(ConsoleReaders, Converters) {
    struct IntCase {
        std::string text;
        int min, max, want;
    };
    // "$" marks hexadecimal and "%" binary, with the sign in front: "-$10" is -16 and "%101" is 4
    // + 1 = 5. Text without a leading number counts as 0 and is then clamped, so "abc" in 1..99
    // gives 1 and "" in 3..9 gives 3. Ten nines come out as 999999999 even though the range would
    // allow more.
    const IntCase ints[] = {
        {"500", 1, 99, 99},
        {"abc", 1, 99, 1},
        {"1234567890123", 1, 99, 99},
        {"$ff", 0, 1000, 255},
        {"$FF", 0, 1000, 255},
        {"%101", 0, 100, 5},
        {"-5", 0, 100, 0},
        {" 42", 0, 100, 42},
        {"-$10", -100, 100, -16},
        {"12abc", 0, 100, 12},
        {"", 3, 9, 3},
        {"+7", 0, 9, 7},
        {"9999999999", 0, 2000000000, 999999999},
    };
    for (const IntCase& c : ints) EXPECT_EQ(paramint(c.text, c.min, c.max), c.want) << c.text;

    struct BoolCase {
        std::string text;
        int current, want;
    };
    // An empty word flips the current value, and a nonzero value such as -1 counts as on, so it
    // flips to 0. Words are matched without regard to case; an unknown one gives 0.
    const BoolCase bools[] = {{"1", 0, 1},     {"TRUE", 0, 1}, {"On", 0, 1}, {"0", 1, 0},
                              {"false", 1, 0}, {"OFF", 1, 0},  {"", 0, 1},   {"", 1, 0},
                              {"", -1, 0},     {"2", 0, 0},    {"yes", 0, 0}};
    for (const BoolCase& c : bools) EXPECT_EQ(parambool(c.text, c.current), c.want) << c.text << c.current;

    // No number reads as 0, which the lower bound then lifts to 1.
    EXPECT_FLOAT_EQ(paramfloat("abc", 1.0f, 5.0f), 1.0f);
    EXPECT_FLOAT_EQ(paramfloat("0.5", 0.0f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(paramfloat("2", 0.0f, 1.0f), 1.0f);
    // 1e40 is beyond what a float can hold, yet the result must still be the nearer end of the
    // range, here and for the negative value below.
    EXPECT_FLOAT_EQ(paramfloat("1e40", 0.0f, 1000.0f), 1000.0f);
    EXPECT_FLOAT_EQ(paramfloat("-1e40", -3.0f, 1000.0f), -3.0f);
    EXPECT_EQ(cutstr("abcdef", 3), "abc");
    EXPECT_EQ(cutstr("ab", 3), "ab");
    // A negative length is treated as zero, so the result is empty.
    EXPECT_EQ(cutstr("ab", -1), "");
}

using ConsoleInterpreter = ConsoleTest;

TEST_F(ConsoleInterpreter, LinesCommentsAndSeparators) {
    struct Case {
        std::string line;
        std::vector<std::string> want;
    };
    const std::string unknown2 = color_orange +
                                 "Use quotation marks for parameters with blanks. e.g.: mp_unbuyable "
                                 "\"Tactical Shield\"";
    const std::string unknown3 =
        color_orange + "Visit www.ferrowind.invalid/commands for a command reference";
    // A comment is recognised at the very start of the line or directly after a separator. With a
    // blank in front, "//" is looked up as a command and fails. An unknown command prints three
    // lines, showing the word in lower case and the whole line as typed, and drops the rest: "echo
    // never" does not run.
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"// bind x reload", {}},
        {"echo hi;// word", {"hi"}},
        {"echo a; echo b", {"a", "b"}},
        {"ECHO Mixed Case", {"Mixed Case"}},
        {"echo \"a b\"", {"a b"}},
        {"  // word", {color_orange + "ERROR: Unknown command '//' (  // word)", unknown2, unknown3}},
        {"bind \"x\" \"echo\" // word",
         {color_orange + "ERROR: Unknown command '//' (bind \"x\" \"echo\" // word)", unknown2, unknown3}},
        {"echo a;Foo bar; echo never",
         {"a", color_orange + "ERROR: Unknown command 'foo' (echo a;Foo bar; echo never)", unknown2,
          unknown3}},
    };
    for (const Case& c : cases) {
        parsecmd(c.line);
        // Reading the output also empties it, so the next case sees just its own lines.
        EXPECT_EQ(lines(), c.want) << c.line;
    }
}

TEST_F(ConsoleInterpreter, SettingsReadTheirValuesFromTheLine) {
    // A setting that reads one word leaves a second word to be run as a command.
    parsecmd("stats_update 500");
    // 500 is clamped to the upper bound of 300; "abc" below reads as 0 and is lifted to the lower
    // bound of 1.
    EXPECT_EQ(cfg::stats_update, 300);
    parsecmd("stats_update abc");
    EXPECT_EQ(cfg::stats_update, 1);
    // Discards what has been printed so far, so that the count below covers the next command
    // alone.
    lines();
    parsecmd("mp_unbuyable Laser Sword");
    std::vector<std::string> l = lines();
    // Stops the test here on a wrong count, since l[0] must exist. The three lines are the error
    // and its two hints.
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], color_orange + "ERROR: Unknown command 'sword' (mp_unbuyable Laser Sword)");
    parsecmd("mp_unbuyable \"Laser Sword\"");
    EXPECT_TRUE(lines().empty());
    // A toggle with an empty word switches over; "debug 2" sets 0.
    cfg::debug = 0;
    parsecmd("debug");
    EXPECT_EQ(cfg::debug, 1);
    parsecmd("DEBUG");
    EXPECT_EQ(cfg::debug, 0);
    // Starting from 1, the unknown word "2" has to bring the value down to 0, not leave it or flip
    // it by chance.
    parsecmd("debug on; debug 2");
    EXPECT_EQ(cfg::debug, 0);
}

TEST_F(ConsoleInterpreter, ParseHookDecides) {
    hosting = 1;
    gamestate = gs_game;
    int decision = 0;
    std::vector<std::string> seen;
    // The hook captures locals by reference: changing "decision" between calls changes its next
    // answer, and it may run just as long as this test body is active.
    links.texthook = [&](const std::string& hook, const std::string& text, int& d) {
        if (hook != "parse") return false;
        seen.push_back(text);
        d = decision;
        return true;
    };
    // Decision 2 drops the line before any command in it runs.
    decision = 2;
    parsecmd("echo dropped");
    EXPECT_TRUE(lines().empty());
    // Decision 1 lets the line run but silences the unknown word, and the commands after it still
    // execute.
    decision = 1;
    parsecmd("nosuchword; echo hi");
    EXPECT_EQ(lines(), std::vector<std::string>{"hi"});
    // The hook is asked once per line with the full text, not once for each command in it.
    EXPECT_EQ(seen, (std::vector<std::string>{"echo dropped", "nosuchword; echo hi"}));
    // Only a hosting program in a game asks the hook.
    gamestate = gs_menu;
    // This answer would drop the line if the hook were asked, so the printed "menu" proves that it
    // was not.
    decision = 2;
    parsecmd("echo menu");
    EXPECT_EQ(lines(), std::vector<std::string>{"menu"});
}

TEST_F(ConsoleInterpreter, ExecRunsFilesAndLeavesItsStateBehind) {
    // Windows line ends and the empty line between the commands must produce neither output nor an
    // unknown command.
    write("sys/two.cfg", "echo one\r\n\r\necho two\r\n");
    write("sys/blank.cfg", "\n\n");
    EXPECT_EQ(execfile("two.cfg"), 1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(execfile("missing.cfg"), 0);
    EXPECT_TRUE(lines().empty());
    // The outer line goes on from the state of the file's last line, which ran to its end.
    parsecmd("exec two.cfg;echo hi");
    EXPECT_EQ(lines(), (std::vector<std::string>{"one", "two"}));
    // A missing file runs no line, so the shared parse state still points behind the separator and
    // "echo hi" follows. A file of blank lines, below, behaves the same.
    parsecmd("exec missing.cfg;echo hi");
    EXPECT_EQ(lines(), std::vector<std::string>{"hi"});
    parsecmd("exec blank.cfg;echo hi");
    EXPECT_EQ(lines(), std::vector<std::string>{"hi"});
    // A path to an existing file is used as it is.
    std::string path = write("direct.cfg", "echo direct");
    // Quotes keep the path one parameter even if the folder name contains blanks.
    parsecmd("exec \"" + path + "\"");
    EXPECT_EQ(lines(), std::vector<std::string>{"direct"});
}

TEST_F(ConsoleInterpreter, AliasesAreAFallbackThatKeepsTheLine) {
    parsecmd("alias go \"echo hi\"");
    // Unlike exec, an alias gives the outer line its position back, so "echo b" still runs.
    parsecmd("echo a; go; echo b");
    EXPECT_EQ(lines(), (std::vector<std::string>{"a", "hi", "b"}));
    // The alias takes no parameters: the words after it are run as the next command, without a
    // separator.
    parsecmd("go echo c");
    EXPECT_EQ(lines(), (std::vector<std::string>{"hi", "c"}));
    // A capital letter is stored but never offered; a command's name wins.
    parsecmd("alias Up \"echo up\"; alias echo \"alias never\"");
    parsecmd("echo x");
    EXPECT_EQ(lines(), std::vector<std::string>{"x"});
    // The typed word is lowered before the lookup, so it does not match the stored "Up" and gives
    // the three lines of an unknown command.
    parsecmd("up");
    EXPECT_EQ(lines().size(), 3u);
    EXPECT_EQ(aliaslist.size(), 3u);
    // An alias without a text is removed, which leaves "Up" and "echo".
    parsecmd("alias go");
    EXPECT_EQ(aliaslist.size(), 2u);
    parsecmd("aliases");
    EXPECT_EQ(lines(), (std::vector<std::string>{"----- List of Aliases -----", "alias 'Up' 'echo up'",
                                                 "alias 'echo' 'alias never'"}));
}

TEST_F(ConsoleInterpreter, NestingIsBounded) {
    const std::string bound =
        color_red + "ERROR: Commands nested too deeply (more than 32 levels)! Stopped at: ";
    struct Case {
        std::string setup, line, stoppedat;
    };
    write("sys/self.cfg", "exec self.cfg");
    // The last column is the text of the call that would have gone one level too deep: the alias
    // body for the first two rows, the file's line for the third.
    const Case cases[] = {
        {"alias loop loop", "loop; echo after", "loop"},
        {"alias twice \"twice;twice\"", "twice", "twice;twice"}, // would be 2^32 calls without the stop
        {"", "exec self.cfg; echo after", "exec self.cfg"},
    };
    for (const Case& c : cases) {
        parsecmd(c.setup);
        parsecmd(c.line);
        // One message is expected in total. The stop has to unwind through the outer levels too,
        // so neither "echo after" nor the second "twice" of a level may run.
        EXPECT_EQ(lines(), std::vector<std::string>{bound + c.stoppedat}) << c.line;
        // The next line runs as usual.
        parsecmd("echo later");
        // Fails if the depth or the stopped state were carried over from the previous line.
        EXPECT_EQ(lines(), std::vector<std::string>{"later"});
    }
}

TEST_F(ConsoleInterpreter, ParseHookThatParsesAgainIsBounded) {
    hosting = 1;
    gamestate = gs_game;
    int calls = 0;
    links.texthook = [&](const std::string& hook, const std::string& text, int& d) {
        if (hook != "parse") return false;
        ++calls;
        // Parsing the same text from inside the hook calls the hook again, one level deeper,
        // before it has set a decision. Just the nesting bound ends this.
        parsecmd(text, Cmdsrc::script);
        d = 0;
        return true;
    };
    parsecmd("echo x");
    std::vector<std::string> l = lines();
    ASSERT_FALSE(l.empty());
    // Compares the first 30 characters, colour code included, so the rest of the message is not
    // tied down here.
    EXPECT_EQ(left(l[0], 30), left(color_red + "ERROR: Commands nested too deeply", 30));
    EXPECT_EQ(calls, maxcmddepth);
    // No "x" is printed: although the hook answers 0 on the way back, the levels above the stop do
    // not run their line.
    EXPECT_EQ(l.size(), 1u);
}

TEST_F(ConsoleInterpreter, NamesFromOutsideAreChecked) {
    std::string abs = write("abs.cfg", "echo ran");
    write("sys/inner.cfg", "exec \"" + abs + "\"");
    write("sys/plain.cfg", "echo plain");
    const std::string refused =
        color_red + "ERROR: '" + abs +
        "' refused: remote control and scripts may only name relative paths without '..'";

    // Without a second argument the line counts as typed at the console, which may name absolute
    // paths.
    parsecmd("exec \"" + abs + "\"");
    EXPECT_EQ(lines(), std::vector<std::string>{"ran"});
    parsecmd("exec \"" + abs + "\"", Cmdsrc::rcon);
    EXPECT_EQ(lines(), std::vector<std::string>{refused});
    parsecmd("exec ../sys/plain.cfg", Cmdsrc::script);
    EXPECT_EQ(lines().size(), 1u);
    // Remote control stays in force inside the file it runs, and in aliases.
    parsecmd("exec inner.cfg", Cmdsrc::rcon);
    EXPECT_EQ(lines(), std::vector<std::string>{refused});
    // The alias is defined at the console but run by remote control. What counts is who runs it,
    // so its absolute path is refused.
    parsecmd("alias x \"exec " + abs + "\"");
    parsecmd("x", Cmdsrc::rcon);
    EXPECT_EQ(lines(), std::vector<std::string>{refused});
    parsecmd("exec plain.cfg", Cmdsrc::rcon);
    EXPECT_EQ(lines(), std::vector<std::string>{"plain"});
    // The source is put back after a remote line, or later console input would keep the remote
    // limits.
    EXPECT_EQ(cmdsource(), Cmdsrc::console);

    std::string out;
    EXPECT_TRUE(cmdpath("/abs", out));
    EXPECT_EQ(out, "/abs");
    EXPECT_TRUE(cmdrunsfileallowed("mp_luaserver"));
}

// Settings that name what the program writes stay in their own folder and
// kind of file when a script or remote control sets them: never the
// program, a settings file or a map. The console may name any.
TEST_F(ConsoleInterpreter, WrittenFileSettingsFromOutsideStayInTheirFolder) {
    struct Case {
        std::string line;
        std::string *setting;
        bool taken;
    };
    // Folder and extension must both fit: "sys/page.html" fails despite its extension. Case and
    // backslashes make no difference. "sys/statsx" merely begins like "sys/stats", so the
    // comparison has to end at a path separator.
    const std::vector<Case> cases = {
        {"stats_output ferrowind", &cfg::stats_output, false},
        {"stats_output sys/server.cfg", &cfg::stats_output, false},
        {"stats_output sys/page.html", &cfg::stats_output, false},
        {"stats_output maps/dm_yard.map", &cfg::stats_output, false},
        {"stats_output maps/page.html", &cfg::stats_output, false},
        {"stats_output page.htm", &cfg::stats_output, true},
        {"stats_output www\\Stats.HTML", &cfg::stats_output, true},
        {"stats_folder maps", &cfg::stats_folder, false},
        {"stats_folder sys", &cfg::stats_folder, false},
        {"stats_folder sys/statsx", &cfg::stats_folder, false},
        {"stats_folder SYS\\Stats\\new", &cfg::stats_folder, true},
        {"stats_folder sys/stats/old", &cfg::stats_folder, true},
        {"screen_folder maps", &cfg::screen_folder, false},
        {"screen_folder screens/mine", &cfg::screen_folder, true},
    };
    for (Cmdsrc src : {Cmdsrc::script, Cmdsrc::rcon}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line);
            // Starts each case from the same values. Otherwise "screens/mine", taken in the script
            // round, would still be set in the remote round and the "changed" check would fail.
            resetsettings();
            const std::string before = *c.setting;
            parsecmd(c.line, src);
            const std::vector<std::string> l = lines();
            if (c.taken) {
                EXPECT_NE(*c.setting, before);
                EXPECT_TRUE(l.empty());
            } else {
                // A refusal must leave the old value untouched, not cut or emptied, and say so in
                // a single line.
                EXPECT_EQ(*c.setting, before);
                ASSERT_EQ(l.size(), 1u);
                EXPECT_NE(l[0].find("refused: remote control and scripts may set"), std::string::npos) << l[0];
            }
        }
    }
    parsecmd("stats_output ferrowind.exe");
    EXPECT_EQ(cfg::stats_output, "ferrowind.exe");
}

TEST_F(ConsoleInterpreter, LuaAndScriptFilesAreRefusedOverRemoteControl) {
    const std::string viarcon = color_red + "LUA ERROR: cannot run Lua script via rcon";
    parsecmd("lua x=1");
    EXPECT_EQ(lines(), std::vector<std::string>{color_red + "LUA ERROR: cannot run Lua script as client"});
    hosting = 1;
    parsecmd("lua x=1", Cmdsrc::rcon);
    EXPECT_EQ(lines(), std::vector<std::string>{viarcon});
    // With this mode on, even a line from the console is treated as remote control, so it gets the
    // same refusal. It is set back to 0 before the next part.
    rconechomode = 1;
    parsecmd("lua x=1");
    EXPECT_EQ(lines(), std::vector<std::string>{viarcon});
    rconechomode = 0;

    int refusals = 0;
    regcmd("test_runsfile", [&](const std::string& word) {
        // Takes the file name off the line; left there, "a.lua" would be run as the next command.
        restparam();
        if (!cmdrunsfileallowed(word)) ++refusals;
    });
    parsecmd("test_runsfile a.lua", Cmdsrc::rcon);
    EXPECT_EQ(lines(), std::vector<std::string>{color_red + "ERROR: test_runsfile cannot be set via rcon"});
    parsecmd("test_runsfile a.lua", Cmdsrc::script);
    rconlua = 1;
    parsecmd("test_runsfile a.lua", Cmdsrc::rcon);
    // Three runs, one refusal: remote control is refused at first, a script is allowed, and remote
    // control passes once rconlua is 1.
    EXPECT_EQ(refusals, 1);
}

TEST_F(ConsoleInterpreter, RegistrationReplacesAndKeepsOrder) {
    int ran = 0;
    const size_t before = cmdnames().size();
    // A slash registers several names for one handler, which is told the name used in lower case.
    // "test_a; TEST_B" therefore adds 1 + 10 = 11.
    regcmd("test_a/test_b", [&](const std::string& word) { ran += word == "test_b" ? 10 : 1; });
    parsecmd("test_a; TEST_B");
    EXPECT_EQ(ran, 11);
    regcmd(
        "test_a", [&](const std::string&) { ran = -1; }, cmdf_setting);
    parsecmd("test_a");
    EXPECT_EQ(ran, -1);
    EXPECT_EQ(findcmd("test_a")->flags, cmdf_setting);
    // Registering "test_a" again replaces its handler and flags in place, so the list grows by two
    // names, not three.
    EXPECT_EQ(cmdnames().size(), before + 2);
    EXPECT_EQ(findcmd("TEST_A"), nullptr); // names are looked up in lower case
}

} // namespace
} // namespace fw::testing
