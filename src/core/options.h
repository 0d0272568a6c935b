// The settings registry: the option records of the two "more" lists (the
// client options and the server settings of the option dialogs), their
// editing, and the lines they write to more.cfg and server.cfg.
//
// A record names the console command that sets its setting, the value spec
// that says how the value is edited, the default and an info text. The
// record's `cv` is read from the setting (settingvalue) only when its list is
// shown while empty; afterwards it carries the edits, which reach the
// setting only when the file written from them is run again, or at once
// through parsecmd for a value that is at its default.
//
// Value specs: "b" on/off (0 or 1); "i:MIN-MAX" a whole number (MIN may be
// negative: "i:-100-100"); "f:MIN-MAX" a decimal number; "s" free text,
// written in double quotes; "c:0 - A,1 - B" a choice whose value is the
// entry's index. A command beginning with ":" is a section heading.
#pragma once

#include <string>
#include <vector>

namespace fw {

namespace files {
class LineWriter;
}

struct Tmo {
    int cat = 0;        // below 100: a client option; 100 or more: a server setting
    std::string cmd;    // the console command; ":" + name for a section heading
    std::string def;    // the default, as typed after the command
    std::string values; // the value spec
    std::string info;   // the info text shown for the selected record
    std::string cv;     // the value while the list is shown and edited

    // Appends a record to optionslist (cat < 100) or serveroptionslist.
    // Note the argument order: the value spec before the default.
    static void add(int cat, const std::string& cmd, const std::string& values, const std::string& def,
                    const std::string& info);
    // Fill the list widgets of the client options or the server settings.
    static void updatelist_options();
    static void updatelist_server();
    // What setvalue does with the selected record: takes the edited value
    // into it, or puts it back to its default; then the list is filled again.
    enum setmodes : int {
        set_edited = 0,
        set_default = 1,
    };
    static void setvalue_options(int mode);
    static void setvalue_server(int mode);
    // Writes more.cfg (the options that differ from their default) and runs
    // the command lines of those at their default.
    static void save_options();
    // Writes the lines of the server settings that differ from their default
    // to `stream` (a null stream does nothing). The lines of those at their
    // default are run through parsecmd, or, with `defaults`, collected there
    // for the caller to run once the file is safely written.
    static void save_server(files::LineWriter* stream, std::vector<std::string>* defaults = nullptr);
    // cv = settingvalue(cmd).
    void getcvalue();
};

extern std::vector<Tmo> optionslist;
extern std::vector<Tmo> serveroptionslist;

// What the widgets of a "more" list show: the list's lines (split into two
// columns at "\xA6"), its selected line and scroll range, the info label, the
// text input, the choice box and the set and default buttons. The menu's
// widgets draw it and report clicks into `sel`, typed text into `input` and a
// chosen entry into `combotitle`.
struct Tmoview {
    std::vector<std::string> lines;
    std::string sel;
    int maxscr = 0;
    std::string info;
    bool infovisible = false;
    std::string input;
    bool inputvisible = false;
    std::vector<std::string> combo; // the choice box's entries
    std::string combotitle;         // its shown text
    bool combovisible = false;
    bool setvisible = false;
    bool defaultvisible = false;

    // The index of the entry equal to the shown text; -1 when none or when
    // the shown text is empty.
    int selid() const;
    // Shows entry i when it exists, else leaves the shown text as it is.
    void setid(int i);
};
extern Tmoview moreview;   // client options ("More" tab of the options dialog)
extern Tmoview svmoreview; // server settings ("More Settings" tab)

// The column separator of the list lines.
constexpr char morecolumn = '\xA6';

// Creates the 99 option records (start-up).
void initoptions();
// No option records and empty views, as before start-up.
void resetoptions();

} // namespace fw
