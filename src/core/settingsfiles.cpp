// Writing and running the settings files.
//
// The layouts of config.cfg, server.cfg and filters.cfg are tables of rows:
// a fixed line, the generation stamp, or a value line whose value comes from
// the dialog control of its setting. Every writer collects its file and
// replaces the old one in one step (files::LineWriter); only then does
// anything that depends on the file having been written happen.
#include "core/settingsfiles.h"

#include "base/reset.h"
#include "base/color.h"
#include "core/binds.h"
#include "core/cmdline.h"
#include "base/codec.h"
#include "core/command.h"
#include "core/conlog.h"
#include "base/state.h"
#include "core/keys.h"
#include "core/links.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "base/text.h"
#include "core/controlslist.h"
#include "platform/files.h"
#include "platform/sys.h"

namespace fw {

Dialogreader optionscontrols;
Dialogreader serveroptionscontrols;
Dialogreader filtercontrols;

namespace {


// Files that hold passwords are for their owner's eyes only.
constexpr int privatemode = 0600;

std::string sysfile(const std::string& name) {
    return sysfolder + "\\" + name;
}

void failedwrite(const std::string& file) {
    conmsg(color_red + "ERROR: failed to write '" + file + "'");
}

void loadscript(const std::string& name) {
    const std::string file = sysfile(name);
    if (execfile(file) == 0) conmsg(color_red + "ERROR: failed to load '" + file + "'");
}

// A row of a file's layout: a fixed line, the stamp (both null), or the value
// line of a setting (`cmd`), cut to `cut` characters and trimmed when cut > 0.
struct Row {
    const char* text;
    const char* cmd;
    int cut;
};
constexpr Row stamp{nullptr, nullptr, 0};
// An empty text is still a pointer, so line("") gives a blank line; a null text would be taken for
// the stamp.
constexpr Row line(const char* text) {
    return {text, nullptr, 0};
}
constexpr Row value(const char* cmd, int cut = 0) {
    return {nullptr, cmd, cut};
}

// Writes the rows in order into a writer that the caller has opened and must close. When valueline
// refuses a value, only that row is missing and the rest of the file follows. `file` is used for
// the error message alone.
void writerows(files::LineWriter& out, std::initializer_list<Row> rows, const Dialogreader& reader,
               const std::string& file) {
    for (const Row& r : rows) {
        if (r.cmd == nullptr) {
            out.writeline(r.text != nullptr ? std::string(r.text) : generatedline());
            continue;
        }
        std::string v = dialogvalue(reader, r.cmd);
        // The cut comes before the read-back check, so the check sees the text that is really
        // written. config.cfg cuts name to 25 and spraylogo to 50, the limits in their
        // settingslist.h rows.
        if (r.cut > 0) v = trimcut(v, r.cut);
        std::string text;
        if (valueline(r.cmd, v, false, file, text)) out.writeline(text);
    }
}

// Writes one bind line for each controls-list entry that has a usable key. The guard covers only
// an existing controls.cfg; with no such file yet, an empty list still gives a file with just the
// two header lines.
void writecontrols() {
    const std::string file = sysfile("controls.cfg");
    // Without a controls list there are no rows to write: a file written now
    // would hold no bind at all and lose every binding at the next start.
    if (controlactions.empty() && files::filetype(file) == files::isfile) {
        conmsg(color_red + "ERROR: '" + file + "' not saved: the controls list '" + sysfile("controls.lst") +
               "' is missing or empty");
        return;
    }
    files::LineWriter out;
    out.open(file);
    out.writeline("// Ferrowind Controls");
    out.writeline(generatedline());
    for (size_t i = 0; i < controlactions.size() && i < controlkeys.size(); ++i) {
        const std::string& action = controlactions[i];
        const int key = controlkeys[i];
        // The key is used as an index into keynames, so 0 and below, and keynamecount and above,
        // must not get past here.
        if (key <= 0 || key >= keynamecount || action == "blank") continue;
        const std::string& keyname = keynames[key];
        const std::string text = "bind \"" + keyname + "\" \"" + action + "\"";
        // The check stands before freecmd, so a bind that is refused does not reach it and its
        // command is not freed here.
        if (!linereadsback(text, {{Rd::word, keyname}, {Rd::word, action}})) {
            conmsg(color_red + "ERROR: the bind of '" + action + "' not saved in '" + file +
                   "': it would not read back (a double quote, ';' or a line break)");
            continue;
        }
        // Running the file afterwards leaves exactly this key on the command.
        Tbind::freecmd(action);
        out.writeline(text);
    }
    if (!out.close()) failedwrite(file);
}

void writeconfig() {
    const std::string file = sysfile("config.cfg");
    files::LineWriter out;
    out.open(file);
    writerows(out,
              {line("// Ferrowind Configuration"),
               stamp,
               line(""),
               line("// Player"),
               value("name", 25),
               value("markplayer"),
               value("lefthand"),
               value("recoil"),
               value("wiggle"),
               value("spraylogo", 50),
               value("spraycolor"),
               line(""),
               line("// Controls"),
               value("relativemovement"),
               value("hud_fastswitch"),
               value("grenademode"),
               line(""),
               line("// Game"),
               value("ah"),
               value("drawradar"),
               value("autoswitch"),
               value("autoscreen"),
               value("dmgindicator"),
               value("deathnoticeimg"),
               value("gore"),
               value("language"),
               line(""),
               line("// Graphics"),
               value("win"),
               value("shadows"),
               value("mapshadows"),
               value("light"),
               value("playershadows"),
               value("itemshadows"),
               value("particles"),
               value("bullets"),
               value("visibleshots"),
               value("tileanimations"),
               value("fowdetails"),
               value("fowalpha"),
               line(""),
               line("// Sounds"),
               value("volume"),
               value("mapsounds"),
               value("soundmode"),
               value("sounddriver"),
               line(""),
               line("// Net"),
               value("connection"),
               value("localport"),
               value("vorx_user"),
               value("download")},
              optionscontrols, file);
    if (!out.close()) failedwrite(file);
}

// Must mirror loadconfig: the same key, scramble_mask here and scramble_unmask there, and the
// password on the first line with no header above it. Changing one side alone would make stored
// passwords unreadable.
void writepassword() {
    const std::string file = sysfile("vorx_pw.dat");
    const std::string scrambled =
        scramble(dialogvalue(optionscontrols, "vorx_pw"), scramblekey_onlinepassword, scramble_mask);
    // The file is one line: a scrambled character that is a line end or a
    // zero byte would cut the password short when it is read back.
    if (scrambled.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        // Returning before the writer is opened keeps the password file of the last save.
        conmsg(color_red + "ERROR: the password not saved in '" + file +
               "': it holds characters the file cannot keep; please choose another one");
        return;
    }
    files::LineWriter out;
    out.open(file, false, privatemode);
    out.writeline(scrambled);
    if (!out.close()) failedwrite(file);
}

} // namespace

std::string generatedline() {
    return "// automatically generated " + sys::currentdate() + " " + sys::currenttime();
}

// An installed reader has the last word, even when it answers with an empty text. Without one the
// setting supplies the value, and a command that findsetting does not know gives an empty text.
std::string dialogvalue(const Dialogreader& reader, const std::string& command) {
    if (reader) return reader(command);
    const Tsetting* s = findsetting(command);
    if (s == nullptr) return "";
    // The dialogs show decimals without their trailing zeros.
    if (s->read == Rd::decimal) return floattext(settingtext(*s));
    return settingtext(*s);
}

// Runs the console's own readers over the line, so the answer follows the parser's rules. For
// `name Bob` with one Rd::rest parameter, nextparam takes the command, restparam must give Bob,
// and a last nextparam must find nothing.
bool linereadsback(const std::string& text, const std::vector<std::pair<Rd, std::string>>& params) {
    // The explicit length 3 puts the zero byte into the search set; built from the literal alone,
    // the string would end before it.
    if (text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return false;
    // The check runs the readers over the line; the line that is running
    // (a command that saves a file) goes on where it was.
    const std::string savedline = parseline, savedtoken = parsetoken;
    const int savedlength = parselength, savedpos = parsepos;
    parseline = text;
    parselength = static_cast<int>(text.size());
    parsepos = 0;
    bool same = !nextparam().empty();
    for (const auto& [rd, expected] : params) {
        // Leaves the loop and not the function, because the parser globals changed above must
        // still be put back below.
        if (!same) break;
        same = (rd == Rd::rest ? restparam() : nextparam()) == expected;
    }
    // Matching parameters are not enough: leftover text would be read as further input when the
    // file runs.
    if (same) same = nextparam().empty();
    parseline = savedline;
    parsetoken = savedtoken;
    parselength = savedlength;
    parsepos = savedpos;
    return same;
}

// Tries the forms in order and takes the first that reads back. For mp_unbuyable with the value
// Tactical Shield and `quoted` false, the plain form yields only the word Tactical and fails, so
// the value is written in double quotes. On failure `out` is left as it was.
bool valueline(const std::string& command, const std::string& value, bool quoted, const std::string& file,
               std::string& out) {
    const Tsetting* s = findsetting(lower(command));
    // Only Rd::rest takes the remainder of the line; a setting with another reader, or a command
    // with no setting, is checked as a single word.
    const Rd rd = s != nullptr && s->read == Rd::rest ? Rd::rest : Rd::word;
    const std::string plain = command + " " + value;
    const std::string inquotes = command + " \"" + value + "\"";
    // The form the file is meant to have first, then the other one; an empty
    // word is the command alone, since "" would read as a double quote.
    std::vector<std::string> forms = {quoted ? inquotes : plain};
    if (value.empty()) forms.push_back(command);
    forms.push_back(quoted ? plain : inquotes);
    for (const std::string& form : forms) {
        if (linereadsback(form, {{rd, value}})) {
            out = form;
            return true;
        }
    }
    conmsg(color_red + "ERROR: '" + command + "' not saved in '" + file +
           "': its value would not read back (a double quote, ';' or a line break)");
    return false;
}

void saveconfig() {
    writecontrols();
    writeconfig();
    writepassword();
    Tmo::save_options();
}

// The order matters: config.cfg sets vorx_user, the password file then sets vorx_pw, and only
// after both is the pair handed to the online client. more.cfg runs last, so its value stays where
// it names a setting that an earlier script also set.
void loadconfig() {
    loadscript("controls.cfg");
    loadscript("config.cfg");
    files::LineReader reader;
    if (reader.open(sysfile("vorx_pw.dat"))) {
        // An empty file stands for an empty password, while a file that cannot be opened leaves
        // vorx_pw as it is. The text goes straight into the global, so no character in it is read
        // as console syntax.
        const std::string first = reader.eof() ? std::string() : reader.readline();
        cfg::vorx_pw = scramble(first, scramblekey_onlinepassword, scramble_unmask);
        reader.close();
    }
    if (links.onlinecredentials) links.onlinecredentials(cfg::vorx_user, cfg::vorx_pw);
    loadscript("more.cfg");
}

void saveserverconfig() {
    const std::string file = sysfile("server.cfg");
    files::LineWriter out;
    out.open(file, false, privatemode);
    writerows(out,
              {line("// Ferrowind Server Configuration"),
               stamp,
               line(""),
               line("// Server"),
               value("sv_name"),
               value("sv_hostport"),
               value("sv_password"),
               value("sv_rcon"),
               value("sv_maxplayers"),
               value("sv_fow"),
               value("sv_friendlyfire"),
               value("sv_lan"),
               value("sv_vorxonly"),
               value("sv_maptransfer"),
               value("sv_spraytransfer"),
               value("sv_gamemode"),
               value("sv_specmode"),
               line(""),
               line("// Map"),
               value("sv_map"),
               line(""),
               line("// Settings"),
               value("mp_timelimit"),
               value("mp_winlimit"),
               value("mp_roundlimit"),
               value("mp_roundtime"),
               value("mp_freezetime"),
               value("mp_buytime"),
               value("mp_startmoney"),
               value("mp_teamkillpenalty"),
               value("mp_hostagepenalty"),
               value("mp_tkpunish"),
               value("mp_idlekick"),
               value("mp_vulnerablehostages"),
               value("mp_autoteambalance"),
               line(""),
               line("// Bots"),
               value("bot_prefix"),
               value("bot_count"),
               value("bot_jointeam"),
               value("bot_skill"),
               value("bot_weapons"),
               line(""),
               line("// More")},
              serveroptionscontrols, file);
    std::vector<std::string> defaults;
    // Adds its lines through the same open writer, so the call has to come after the fixed rows
    // and before close. The command lines it collects in `defaults` are held back until the file
    // is in place.
    Tmo::save_server(&out, &defaults);
    // A failed save returns here, so the collected commands do not run and do not change settings
    // that the old file still describes.
    if (!out.close()) {
        failedwrite(file);
        return;
    }
    for (const std::string& l : defaults) parsecmd(l);
}

void loadserverconfig() {
    loadscript("server.cfg");
}

// The map commands call this before they change the map or start the server. It edits the existing
// file line by line: a missing server.cfg is not created, and a file without an sv_map line does
// not get one.
void savesvmap() {
    const std::string file = sysfile("server.cfg");
    files::LineReader reader;
    if (!reader.open(file)) return;
    std::vector<std::string> lines;
    while (!reader.eof()) lines.push_back(reader.readline());
    reader.close();
    std::string mapline;
    // The new line is built before the writer is opened, so a map name that cannot read back
    // leaves server.cfg as it was.
    if (!valueline("sv_map", cfg::sv_map[0], false, file, mapline)) return;
    // The blank is part of the comparison: an sv_maptransfer line starts with the seven characters
    // `sv_mapt`, so it is not taken for the map line.
    for (std::string& l : lines)
        if (leftblanks(l, 7) == "sv_map ") l = mapline;
    files::LineWriter out;
    // The copied lines include the passwords, so this rewrite needs the same private mode as
    // saveserverconfig.
    out.open(file, false, privatemode);
    for (const std::string& l : lines) out.writeline(l);
    out.close();
}

// A stored `win 1` becomes `win 0` when cfg::win is 0. Without config.cfg, or without a win line
// in it, nothing is added.
void savewinmode() {
    const std::string file = sysfile("config.cfg");
    files::LineReader reader;
    if (!reader.open(file)) return;
    std::vector<std::string> lines;
    while (!reader.eof()) lines.push_back(reader.readline());
    reader.close();
    std::string winline;
    if (!valueline("win", itos(cfg::win), false, file, winline)) return;
    bool changed = false;
    for (std::string& l : lines) {
        // A line that already holds the current mode does not count as a change, so a file that
        // agrees with cfg::win is not rewritten.
        if (leftblanks(l, 4) != "win " || l == winline) continue;
        l = winline;
        changed = true;
    }
    if (!changed) return;
    files::LineWriter out;
    out.open(file);
    for (const std::string& l : lines) out.writeline(l);
    if (!out.close()) failedwrite(file);
}

void savefilters() {
    const std::string file = sysfile("filters.cfg");
    files::LineWriter out;
    out.open(file);
    // While filtercontrols is empty the values come from the settings themselves. filter_name and
    // filter_map are free text, so valueline may have to put them in quotes or leave them out.
    writerows(out,
              {line("// Ferrowind Serverlist Filter Configuration"), stamp, value("filter_online"),
               value("filter_novorx"), value("filter_nopw"), value("filter_players"), value("filter_bots"),
               value("filter_notfull"), value("filter_fog"), value("filter_scripts"), value("filter_mode"),
               value("filter_name"), value("filter_map")},
              filtercontrols, file);
    if (!out.close()) failedwrite(file);
}

void loadfilters() {
    loadscript("filters.cfg");
}

// With the three readers emptied, dialogvalue answers from the settings until the dialogs install
// theirs again.
void resetsettingsfiles() {
    clearvalues(optionscontrols, serveroptionscontrols, filtercontrols);
}
const resetat registeredsettingsfiles(resetstage::console, resetsettingsfiles);

} // namespace fw
