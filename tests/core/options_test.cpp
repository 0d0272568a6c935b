// The option records of the two "more" lists: filling, editing, defaults and
// the lines they write.
#include "settings_fixture.h"

#include "core/svsettings.h"
#include "base/text.h"

#include <algorithm>
#include <cstddef>

namespace fw {
namespace {

using testing::SettingsTest;

// Stands between command and value in a line of the list view, and so in a selection too.
const std::string sep(1, morecolumn);

// A heading is a record whose command starts with a colon; it has no setting behind it, so loops
// over settings must skip it.
int headings(const std::vector<Tmo>& list) {
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const Tmo& r) { return r.cmd[0] == ':'; }));
}

// The records the option dialogs' "more" lists show, headings included: a
// row of core/settingslist.h with a record (FW_OPT, FW_OPTRANGE,
// FW_OPTDEFAULT or FW_CHOICE) adds one to the list of the heading above it,
// an FW_HEADING one more. A list that changed is a decision: the counts
// are raised with it.
constexpr size_t optionsrecords = 33, serveroptionsrecords = 66;
constexpr const char* recordschanged =
    "the records of the \"more\" lists changed: a row of core/settingslist.h with a record adds one to the "
    "list of the FW_HEADING above it (options below category 100, server options from 100 on); raise the "
    "count of that list here";

// The totals include the headings: 33 with 5 headings leaves 28 options to edit, and 66 with 6
// leaves 60 server options.
TEST_F(SettingsTest, RecordsOfBothLists) {
    EXPECT_EQ(optionslist.size(), optionsrecords) << recordschanged;
    EXPECT_EQ(headings(optionslist), 5);
    EXPECT_EQ(serveroptionslist.size(), serveroptionsrecords) << recordschanged;
    EXPECT_EQ(headings(serveroptionslist), 6);
    // Every record's command is a setting that settingvalue knows.
    const auto& known = settingvaluenames();
    for (const auto* list : {&optionslist, &serveroptionslist})
        for (const Tmo& r : *list)
            if (r.cmd[0] != ':') {
                // A name settingvalue does not know reads as empty text, so such a record would
                // show and save a wrong value without any error.
                EXPECT_NE(std::find(known.begin(), known.end(), r.cmd), known.end()) << r.cmd;
            }
    EXPECT_EQ(serveroptionslist.back().cmd, "stats_rank");
    // A "c" spec lists its entries after the colon, separated by commas, each starting with the
    // number it stores.
    EXPECT_EQ(serveroptionslist.back().values, "c:0 - Off,1 - Simple Rank,2 - Advanced Rank");
}

TEST_F(SettingsTest, FillingWithNothingSelectedShowsOnlyTheList) {
    Tmo::updatelist_options();
    EXPECT_EQ(moreview.lines.size(), optionsrecords) << recordschanged;
    // The scroll range follows the number of lines, headings included.
    EXPECT_EQ(moreview.maxscr, int(optionsrecords)) << recordschanged;
    EXPECT_EQ(moreview.lines[0], ":Debugging and Logging");
    EXPECT_EQ(moreview.lines[1], "debug" + sep + "1");
    EXPECT_FALSE(moreview.infovisible || moreview.inputvisible || moreview.combovisible ||
                 moreview.setvisible || moreview.defaultvisible);
    // The values are read only while the list is empty.
    parsecmd("menu_red 7");
    Tmo::updatelist_options();
    // The setting is 7 by now, but the line still shows 255, the value its record took at the
    // first fill.
    EXPECT_NE(std::find(moreview.lines.begin(), moreview.lines.end(), "menu_red" + sep + "255"),
              moreview.lines.end());
}

TEST_F(SettingsTest, SelectedRecordShowsItsEditControl) {
    Tmo::updatelist_server();
    // A selection is the text of the chosen line. The second update finds the record through it
    // and shows the control that fits its value spec.
    svmoreview.sel = "mp_kevlar" + sep + "0.3";
    Tmo::updatelist_server();
    EXPECT_TRUE(svmoreview.infovisible && svmoreview.inputvisible && svmoreview.setvisible &&
                svmoreview.defaultvisible);
    EXPECT_FALSE(svmoreview.combovisible);
    EXPECT_EQ(svmoreview.info, "How much does kevlar protect? (0.0-1.0)");
    // Shown in short form, though settingvalue writes this float with all its digits as
    // 0.300000012.
    EXPECT_EQ(svmoreview.input, "0.3");

    svmoreview.sel = "mp_trace" + sep + "0";
    Tmo::updatelist_server();
    EXPECT_TRUE(svmoreview.combovisible);
    EXPECT_FALSE(svmoreview.inputvisible);
    EXPECT_EQ(svmoreview.combo.size(), 7u);
    EXPECT_EQ(svmoreview.combotitle, "0 - No Tracing");

    svmoreview.sel = "mp_killinfo" + sep + "1";
    Tmo::updatelist_server();
    // A "b" spec brings no entries of its own; these two are supplied for it.
    EXPECT_EQ(svmoreview.combo, (std::vector<std::string>{"0 - Off / False", "1 - On / True"}));
    EXPECT_EQ(svmoreview.combotitle, "1 - On / True");
}

TEST_F(SettingsTest, EditedValuesAreCheckedBySpec) {
    struct Edit {
        const char* cmd;
        const char* input; // typed text, or the chosen entry for "b" and "c"
        const char* cv;
        const char* shown; // the input afterwards ("" for choice boxes)
    };
    // Numbers are cut to the spec's range: "600" gives 500 and "abc" ends at the lower bound 1. An
    // integer drops its fraction, so "7.9" gives 7. A decimal such as 0.333 is kept in full and
    // only shown as 0.33. A choice stores its number, and a title that is not among the entries
    // gives -1.
    const Edit edits[] = {
        {"mp_zombiespeedmod", "-150", "-100", "-100"},
        {"mp_zombiespeedmod", "150", "100", "100"},
        {"mp_zombiespeedmod", "-5", "-5", "-5"},
        {"transfer_speed", "abc", "1", "1"},
        {"transfer_speed", "7.9", "7", "7"},
        {"transfer_speed", "12abc", "12", "12"},
        {"transfer_speed", "600", "500", "500"},
        {"mp_damagefactor", "1.50", "1.5", "1.5"},
        {"mp_damagefactor", "2", "2", "2"},
        {"mp_kevlar", "2", "1", "1"},
        {"mp_kevlar", "0.333", "0.333", "0.33"},
        {"mp_unbuyable", "  AWP  ", "AWP", "AWP"},
        {"mp_trace", "3 - Medium Tracing", "3", ""},
        {"mp_trace", "no such entry", "-1", ""},
        {"mp_killinfo", "0 - Off / False", "0", ""},
    };
    // Fills the records with their values first; the updates inside the loop then only react to
    // the selection.
    Tmo::updatelist_server();
    for (const Edit& e : edits) {
        SCOPED_TRACE(std::string(e.cmd) + " " + e.input);
        // The value part is left empty, as the command before the separator is enough to find the
        // record.
        svmoreview.sel = std::string(e.cmd) + sep;
        Tmo::updatelist_server();
        // The update has just decided which control the record uses, so the edit must go into that
        // one; setvalue_server reads it from there.
        if (svmoreview.combovisible)
            svmoreview.combotitle = e.input;
        else
            svmoreview.input = e.input;
        // 0 takes over the edited value; 1, used in later tests, puts in the default.
        Tmo::setvalue_server(0);
        auto r = std::find_if(serveroptionslist.begin(), serveroptionslist.end(),
                              [&](const Tmo& m) { return m.cmd == e.cmd; });
        EXPECT_EQ(r->cv, e.cv);
        if (*e.shown) {
            EXPECT_EQ(svmoreview.input, e.shown);
        }
        // The selection must still name the same record, or the next update would lose it. Only
        // the command and separator are compared, since the value behind them has changed.
        EXPECT_EQ(left(svmoreview.sel, static_cast<int>(std::string(e.cmd).size()) + 1), e.cmd + sep);
    }
}

TEST_F(SettingsTest, SavingOptionsAtTheirDefault) {
    // The fixture switches this off. It has to be back at 1 before the list is filled, or the
    // record would differ from its default and add a line to the file.
    cfg::debuglog = 1;
    Tmo::updatelist_options();
    // Settings changed after the list was filled are put back by the save.
    for (const Tmo& r : optionslist)
        if (r.cmd[0] != ':') parsecmd(r.cmd + " 3");
    Tmo::save_options();
    // Only the header is left, because the save compares the records' values with their defaults,
    // not the changed settings. The date is the fixture's fixed one.
    EXPECT_EQ(sysbytes("more.cfg"), "// Ferrowind More Options\r\n"
                                    "// automatically generated 07 Mar 2026 12:34:56\r\n"
                                    "// (contains only options which use not the default value)\r\n");
    for (const Tmo& r : optionslist)
        if (r.cmd[0] != ':') {
            // Each setting was given 3 above; that it holds its default again shows that the save
            // also applies the records' values.
            EXPECT_EQ(settingvalue(r.cmd), r.def) << r.cmd;
        }
}

TEST_F(SettingsTest, DefaultButtonTakesAValueOutOfMoreCfg) {
    Tmo::updatelist_options();
    moreview.sel = "screen_folder" + sep;
    Tmo::updatelist_options();
    // Empty text is a value of its own here and differs from the default "screens", so it has to
    // be written.
    moreview.input = "";
    Tmo::setvalue_options(0);
    Tmo::save_options();
    // An empty word: the command alone, since "" would read as a double quote.
    EXPECT_NE(sysbytes("more.cfg").find("\r\nscreen_folder\r\n"), std::string::npos);
    // Reads the file back to show that the bare command restores the empty text.
    parsecmd("exec \"" + sysfolder + "/more.cfg\"");
    EXPECT_EQ(cfg::screen_folder, "");
    Tmo::setvalue_options(1);
    Tmo::save_options();
    // Back at its default the option needs no line, yet the save still has to apply it, as the
    // next check shows.
    EXPECT_EQ(sysbytes("more.cfg").find("screen_folder"), std::string::npos);
    EXPECT_EQ(cfg::screen_folder, "screens");
}

// The supply list is written even while untouched, unlike the other server options, which give no
// line at their defaults.
TEST_F(SettingsTest, SupplyItemsAreAlwaysSavedUntilSetToDefault) {
    Tmo::updatelist_server();
    files::LineWriter out;
    ASSERT_TRUE(out.open(sysfolder + "/part.cfg"));
    Tmo::save_server(&out);
    ASSERT_TRUE(out.close());
    EXPECT_EQ(sysbytes("part.cfg"), "mp_supply_items \"51,58,11,22,32,35,80,73\"\r\n");
    // Without a writer the values are applied and no file is needed.
    Tmo::save_server(nullptr);

    svmoreview.sel = "mp_supply_items" + sep;
    Tmo::updatelist_server();
    // The record now stands for "default", so the next save writes no line for it.
    Tmo::setvalue_server(1);
    parsecmd("mp_supply_items 1");
    ASSERT_TRUE(out.open(sysfolder + "/part.cfg"));
    Tmo::save_server(&out);
    ASSERT_TRUE(out.close());
    EXPECT_EQ(sysbytes("part.cfg"), "");
    // Slot 2 holds the default list and slot 0 the configured one, so the save has undone the "1"
    // set after the button.
    EXPECT_EQ(cfg::mp_supply_items[0], cfg::mp_supply_items[2]); // "default" ran at once
}

} // namespace
} // namespace fw
