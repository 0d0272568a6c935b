#include "gui/menuhelpers.h"

#include "base/color.h"
#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/console.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "gui/menu.h"
#include "gui/menuwindows.h"
#include "gui/msgbox.h"
#include "gui/optionswindow.h"
#include "gui/popups.h"
#include "gui/textbox.h"
#include "gui/textinput.h"
#include "gui/window.h"
#include "net/connect.h"
#include "net/netstate.h"
#include "net/network.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/paths.h"
#include "platform/sys.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

namespace {

// ---- Help -----------------------------------------------------------------

struct Thelptopic {
    const char* topic; // as compared with the topic in lower case
    const char* title;
    const char* file;
};

// The fixed help pages; the index (language text 35, "return") and the two
// topics that open the options window are handled before this table.
const Thelptopic helptopics[] = {
    {"introduction", "Help - Introduction", "help/introduction.txt"},
    {"how to play", "Help - How To Play", "help/howtoplay.txt"},
    {"options", "Help - Options", "help/options.txt"},
    {"serveroptions", "Help - Server Options", "help/serveroptions.txt"},
    {"server options", "Help - Server Options", "help/serveroptions.txt"},
    {"vorx", "Help - V.O.R.X.", "help/vorx.txt"},
    {"vorx info", "Help - V.O.R.X.", "help/vorx.txt"},
    {"vorxdown", "V.O.R.X. - CONNECTION PROBLEMS", "help/vorxdown.txt"},
    {"map editor", "Help - Map Editor", "help/editor.txt"},
    {"entities", "Help - Entities", "help/entities.txt"},
    {"scripting", "Help - Scripting", "help/scripting.txt"},
    {"commands", "Help - Commands", "help/commands.txt"},
    {"vorxloginstatus", "Help - V.O.R.X. Login Status", "help/vorxloginstatus.txt"},
    {"dedicated server", "Help - Dedicated Server", "help/dedicated.txt"},
    {"rcon", "Help - RCon", "help/rcon.txt"},
    {"lua", "Help - Lua", "help/lua.txt"},
};

bool startswith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// A topic naming a web page rather than a help page: the test is
// case-sensitive, so "HTTP://x" is looked up as a help topic.
bool webtopic(const std::string& topic) {
    for (const char* prefix : {"www.", "http:", "https:", "ftp:"})
        if (startswith(topic, prefix)) return true;
    return false;
}

// A web topic in the browser. The opener takes only http and https
// addresses, so a bare "www." host is opened as an http address; any other
// scheme is refused with a console line.
void openwebtopic(const std::string& topic) {
    std::string url = topic;
    if (startswith(topic, "www.")) {
        url = "http://";
        url.append(topic);
    }
    if (!sys::openurl(url)) conmsg(color_red + "ERROR: Failed to open '" + topic + "' in the web browser");
}

// The options window on `page`, in the help window's place, with the inputs
// flashing that the topic asked the user to fill.
void helpoptions(int page, const std::vector<Tgui*>& flash) {
    if (!optionswin) return;
    showoptions(page);
    optionswin->x = 200;
    optionswin->y = 10;
    if (helpwin && helpwin->visible == 1)
        helpwin->swap(*optionswin);
    else
        optionswin->open(0, 0);
    for (Tgui* input : flash)
        if (input) Tgui_fx::Create(input, 5);
}

// The help page of `topic` in the help window: title and lines; an unknown
// or missing topic leaves the text view empty.
void loadhelppage(const std::string& topic, const std::string& low) {
    const std::string& index = langtexts[35]; // 35 "Index"
    if ((!index.empty() && low == lower(index)) || low == "return") {
        helpwin->title = "Help - Index";
        helptext->loadfile("help/index.txt", 1);
        if (helpindexbutton) helpindexbutton->active = 0;
        return;
    }
    for (const Thelptopic& t : helptopics)
        if (low == t.topic) {
            helpwin->title = t.title;
            helptext->loadfile(t.file, 1);
            return;
        }
    // Topics come from link texts of files: only a name inside the help
    // folder is looked up.
    std::string file;
    if (paths::checkedjoin("help", low + ".txt", file) && files::filetype(file) == files::isfile) {
        helpwin->title = "Help - ";
        helpwin->title.append(topic);
        helptext->loadfile(file, 1);
        return;
    }
    helptext->clear();
}

// ---- Downloads --------------------------------------------------------------

std::string dlscachepath() {
    return sysfolder + "/core/dls.cache";
}

// A line of the downloads list: "[" + date + "] " + path, the path from the
// 15th character on.
constexpr int dlpathstart = 15;
constexpr int dldatelength = 11;

// A line of the downloads list. Built by appending: GCC 12 misreads a
// literal joined to a string here.
std::string downloadline(std::string_view date, std::string_view path) {
    std::string line(1, '[');
    line.append(date);
    line.append("] ");
    line.append(path);
    return line;
}

// The list shows its first row, nothing selected, and scrolls over all of
// its lines.
void resetdownloadsview() {
    downloadslist->sel.clear();
    if (downloadslist->vscr) {
        downloadslist->vscr->scr = 0;
        downloadslist->vscr->maxscr = static_cast<int>(downloadslist->list.size());
    }
}

// Deletes a listed download. Lines come from a file anyone can edit, so only
// a relative path inside the program folder, reached without a symbolic
// link, is deleted; its folder goes with it when that is left empty and lies
// below a top folder (a map's resource folder such as gfx/sprites/de_x, never
// gfx itself nor the program folder).
void deletedownload(const std::string& listed) {
    std::string path;
    if (!paths::checkedjoin("", mid(listed, dlpathstart), path)) return;
    if (files::haslink(path) || !files::deletefile(path)) return;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return;
    const std::string folder = left(path, static_cast<int>(slash));
    if (folder.find('/') == std::string::npos) return;
    if (files::filetype(folder) == files::isfolder && dirempty(paths::resolve(folder)) == 1)
        files::deletefolder(folder);
}

// ---- The updater ----------------------------------------------------------------

// The test seam's program file and start; empty for the real ones.
std::string updateprogram;
std::function<void(const std::vector<std::string>&)> updatestart;

// The extension of a program file's name with its dot, "" without one.
std::string programextension(const std::string& file) {
    const size_t slash = file.rfind('/');
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1) return "";
    return file.substr(dot);
}

} // namespace

// ---- Help -----------------------------------------------------------------

void showhelp(const std::string& topic) {
    if (webtopic(topic)) {
        openwebtopic(topic);
        return;
    }
    const std::string low = lower(topic);
    if (low == "enter login data") {
        helpoptions(5, {optionsvorxuser.get(), optionsvorxpw.get()});
        return;
    }
    if (low == "change your name") {
        helpoptions(0, {optionsname.get()});
        return;
    }
    if (!helpwin || !helptext) return;
    if (helpindexbutton) helpindexbutton->active = 1;
    loadhelppage(topic, low);
    if (helptext->size() == 0) {
        helpwin->title = "Help - Error";
        helptext->addline(color_red + "Sorry, the requested help topic is not available!");
        helptext->addline("");
        helptext->addline("\xBBReturn\xAB");
    }
    helptext->update();
    if (helptext->vscr) helptext->vscr->scr = 0;
    if (helpwin->visible == 1)
        helpwin->tofront();
    else
        helpwin->open(0, 0);
}

void openhelpwindow(int x, int y) {
    if (!helpwin) return;
    if (helpwin->visible == 1) {
        helpwin->tofront();
        return;
    }
    helpwin->x = float(x);
    helpwin->y = float(y);
    helpwin->open(0, 0);
}

// ---- Context menus -------------------------------------------------------------

void serverlistbuttons(const std::string& choice) {
    if (choice.empty()) return;
    // The server browser's entries are the online services' own.
    if (menuonline.choice && menuonline.choice(choice)) return;
    const auto is = [&](int entry) { return !langtexts[entry].empty() && choice == langtexts[entry]; };
    if (is(220) || is(221)) {
        auto* box = guilastfocus && guilastfocus->typ == gui_tb ? dynamic_cast<Tgui_tb*>(guilastfocus.get()) : nullptr;
        if (!box) return;
        if (is(220))
            Tgui_tb::copyline(box);
        else
            Tgui_tb::copyall(box);
    } else if (is(222)) {
        // The box shows the console's one store of lines: both empty.
        conlines.clear();
        if (!conbox) return;
        conbox->clear();
        conbox->update();
    } else if (is(223) || is(224) || is(225) || is(226)) {
        auto input = guilastfocus && guilastfocus->typ == gui_in ? std::dynamic_pointer_cast<Tgui_in>(guilastfocus)
                                                                 : nullptr;
        if (!input) return;
        // A password input copies nothing, as its clipboard keys do.
        if ((is(224) || is(225)) && input->pw != 1) sys::setclipboard(input->txt);
        if (is(223) || is(224)) {
            input->txt.clear();
            caretpos = 0;
        } else if (is(226)) {
            input->txt = sys::getclipboard();
            caretpos = static_cast<int>(input->txt.size());
        } else {
            caretpos = static_cast<int>(input->txt.size());
        }
        guievent = guiev_edit;
        setguievent(input);
    } else if (choice.back() == '\xA0' || choice.back() == ' ') {
        if (!coninput) return;
        coninput->txt = Tconcmd::clickalike(coninput->txt, choice);
        clearpopups();
        setguievent(coninput);
        guievent = guiev_none;
        caretpos = static_cast<int>(coninput->txt.size());
        flushinput(1);
    }
}

// ---- Downloads --------------------------------------------------------------

void adddownload(const std::string& path) {
    const std::string date = sys::currentdate();
    const std::string cache = dlscachepath();
    // A cache whose last line lost its end (a crash while it was written)
    // gets one first, so that the new line stays a line of its own.
    std::string old;
    files::readfile(cache, old);
    std::string line = old.empty() || old.back() == '\n' ? std::string() : std::string("\r\n");
    line += date;
    line += path;
    line += "\r\n";
    files::appendfile(cache, line);
    if (!downloadslist) return;
    downloadslist->list.push_back(downloadline(date, path));
    resetdownloadsview();
}

void listdownloads() {
    if (!downloadslist) return;
    const std::string cache = dlscachepath();
    files::LineReader reader;
    if (reader.open(cache)) {
        downloadslist->list.clear();
        int missing = 0;
        while (!reader.eof()) {
            const std::string line = reader.readline();
            const std::string path = mid(line, dldatelength + 1);
            if (!path.empty() && files::filetype(path) == files::isfile)
                downloadslist->list.push_back(downloadline(left(line, dldatelength), path));
            else
                ++missing;
        }
        reader.close();
        if (missing > 0) {
            std::string text;
            for (const std::string& l : downloadslist->list) {
                text += mid(l, 2, dldatelength);
                text += mid(l, dlpathstart);
                text += "\r\n";
            }
            // Written beside the old file and renamed over it: a failed write
            // keeps every line.
            files::writefile(cache, text);
        }
    } else {
        // Without the file the list keeps the lines added while the program
        // runs, but for files that are gone (deleted from the list).
        std::erase_if(downloadslist->list, [](const std::string& l) {
            return files::filetype(mid(l, dlpathstart)) != files::isfile;
        });
    }
    resetdownloadsview();
    // 177 "Downloads"
    if (downloadswin) downloadswin->title = langtexts[177] + " (" + itos(int64_t(downloadslist->list.size())) + ")";
}

void deletedownloads(int all) {
    if (!downloadslist) return;
    if (all == 1) {
        for (const std::string& line : downloadslist->list) deletedownload(line);
    } else if (!downloadslist->sel.empty() && downloadslist->sel.size() > 14) {
        deletedownload(downloadslist->sel);
    }
    listdownloads();
}

// ---- The updater ----------------------------------------------------------------

void startupdate() {
    const std::string program = updateprogram.empty() ? sys::programfile() : updateprogram;
    const size_t slash = program.rfind('/');
    if (slash != std::string::npos) {
        // The folder "update" beside the program, which the updater's copy
        // takes as its own: it installs into the folder above it.
        const std::string folder = program.substr(0, slash) + "/update";
        files::createfolder(folder);
        const std::string copy = folder + "/aup" + programextension(program);
        if (files::copyfile(program, copy)) {
            const std::vector<std::string> args = {copy, "-update"};
            if (updatestart) {
                updatestart(args);
                return;
            }
            // The copy replaces this program's files, so this one ends at once.
            if (sys::runprocess(args)) std::exit(0);
        }
    }
    // 227 "The updater could not be started."
    msgbox(langtexts[lang_error], {langtexts[227]}, langtexts[lang_ok], "");
}

void test_setupdater(const std::string& program, std::function<void(const std::vector<std::string>&)> start) {
    updateprogram = program;
    updatestart = std::move(start);
}

void resetmenuhelpers() {
    clearvalues(updateprogram, updatestart);
}
const resetat registeredmenuhelpers(resetstage::console, resetmenuhelpers);

} // namespace fw
