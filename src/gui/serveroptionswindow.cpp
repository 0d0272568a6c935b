#include "gui/serveroptionswindow.h"

#include "base/gamemodes.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/options.h"
#include "core/settingsfiles.h"
#include "gui/menuhelpers.h"
#include "gui/menuwindows.h"
#include "net/server.h"
#include "platform/files.h"
#include "platform/gfx.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

namespace fw {

std::shared_ptr<Tgui_win> serveroptionswin;
std::shared_ptr<Tgui_tab> serveroptionstabs;
std::shared_ptr<Tgui_combo> maptypecombo;
std::shared_ptr<Tgui_ml> maplistwidget;
std::shared_ptr<Tgui_btn> serveroptionsstart;
std::shared_ptr<Tgui_btn> serveroptionscancel;
std::shared_ptr<Tgui_btn> serveroptionshelp;
std::shared_ptr<Tgui_in> svhostportinput;
std::shared_ptr<Tgui_chk> svlancheck;
std::shared_ptr<Tgui_chk> svvorxonlycheck;
std::shared_ptr<Tgui_alist> moresettings;
std::shared_ptr<Tgui_lbl> svmoreinfo;
std::shared_ptr<Tgui_in> svmoreinput;
std::shared_ptr<Tgui_combo> svmorecombo;
std::shared_ptr<Tgui_btn> svmoreset;
std::shared_ptr<Tgui_btn> svmoredefault;

namespace {

constexpr int pagecount = 5;

// A page control and the server setting it shows.
struct Control {
    std::string cmd;
    std::shared_ptr<Tgui> widget;
};

// The widgets of each page (labels included), shown only on their page.
std::array<std::vector<std::shared_ptr<Tgui>>, pagecount> pages;
// Every control with a setting, in the order the pages make them.
std::vector<Control> controls;

// The help topic's heading of each page.
constexpr std::array<const char*, pagecount> helpheadings = {"- Server -", "- Map -", "- Settings -",
                                                             "- Bots -", "- More Settings -"};

// The page being built.
int building = 0;

template <class T> std::shared_ptr<T> onpage(std::shared_ptr<T> widget) {
    pages[size_t(building)].push_back(widget);
    return widget;
}
template <class T> std::shared_ptr<T> bind(const char* cmd, std::shared_ptr<T> widget) {
    controls.push_back({cmd, widget});
    return onpage(widget);
}

std::string servercolon(int entry) {
    std::string s = langline(entry);
    s.push_back(':');
    return s;
}
void label(const std::string& text, float x, float y) {
    onpage(Tgui_lbl::Create(serveroptionswin.get(), text, x, y));
}
// A text input with its label at x 16 on its row.
std::shared_ptr<Tgui_in> input(const char* cmd, int entry, float x, float y, int w) {
    label(servercolon(entry), 16, y);
    return bind(cmd, Tgui_in::Create(serveroptionswin.get(), x, y, w, 20));
}
std::shared_ptr<Tgui_chk> servercheck(const char* cmd, int entry, float x, float y) {
    return bind(cmd, Tgui_chk::Create(serveroptionswin.get(), langline(entry), x, y));
}
std::shared_ptr<Tgui_combo> combo(const char* cmd, const std::string& caption, std::vector<std::string> items,
                                  float x, float y, int w) {
    label(caption, 16, y);
    return bind(cmd, Tgui_combo::Create(serveroptionswin.get(), std::move(items), x, y, w));
}

// A list's scroll bar is a sibling widget: it follows the list.
void setshown(Tgui& widget, int shown) {
    widget.visible = shown;
    if (auto* list = dynamic_cast<Tgui_list*>(&widget); list && list->vscr) list->vscr->visible = shown;
    if (auto* maps = dynamic_cast<Tgui_ml*>(&widget); maps && maps->vscr) maps->vscr->visible = shown;
}

void buildframe() {
    Tgui_win* win = serveroptionswin.get();
    serveroptionstabs = Tgui_tab::Create(win, langtext(133), 16, 25); // 133 "Server|Map|Settings|Bots|More"
    serveroptionsstart = Tgui_btn::Create(win, langline(134), 209, 424, 100, 20); // 134 "Start"
    serveroptionscancel = Tgui_btn::Create(win, langline(lang_cancel), 314, 424, 100, 20);
    serveroptionshelp = Tgui_btn::Create(win, langline(lang_help), 16, 424, 50, 20);
}

void buildserverpage() {
    building = 0;
    input("sv_name", 135, 166, 65, 150);
    input("sv_password", 136, 166, 90, 150)->pw = 1;
    input("sv_rcon", 130, 166, 115, 150)->pw = 1;
    svhostportinput = input("sv_hostport", 137, 166, 140, 100);
    input("sv_maxplayers", 138, 166, 165, 50);
    servercheck("sv_fow", 139, 166, 210);
    servercheck("sv_friendlyfire", 140, 166, 230);
    svlancheck = servercheck("sv_lan", 141, 166, 250);
    svvorxonlycheck = servercheck("sv_vorxonly", 142, 166, 270);
    servercheck("sv_maptransfer", 143, 166, 290);
    servercheck("sv_spraytransfer", 144, 166, 310);
    combo("sv_gamemode", servercolon(145), {gmname.begin(), gmname.end()}, 166, 345, 248);
    // 147 "No following|Follow anyone|Follow own team"
    combo("sv_specmode", servercolon(146), langtext(147), 166, 370, 248);
}

void buildmappage() {
    building = 1;
    const std::string caption = servercolon(148);
    label(caption, 16, 50);
    // The box keeps its right edge and gives way to a caption too long for
    // the room left of it.
    gfx::setfont(fontbig);
    const int x = std::max(86, 16 + gfx::textwidth(caption) + 8);
    maptypecombo = onpage(Tgui_combo::Create(serveroptionswin.get(), {}, float(x), 50, 398 - x));
    maplistwidget = bind("sv_map", Tgui_ml::Create(serveroptionswin.get(), 16, 75, 398, 344));
    loadmaptypes();
    maplistwidget->Load("");
}

void buildsettingspage() {
    building = 2;
    static constexpr struct {
        const char* cmd;
        int entry;
        int y;
        int w;
    } rows[] = {{"mp_timelimit", 149, 65, 100},     {"mp_winlimit", 150, 90, 100},
                {"mp_roundlimit", 151, 115, 100},   {"mp_roundtime", 152, 140, 100},
                {"mp_freezetime", 153, 165, 100},   {"mp_buytime", 154, 190, 100},
                {"mp_startmoney", 155, 215, 100},   {"mp_teamkillpenalty", 156, 255, 50},
                {"mp_hostagepenalty", 157, 280, 50}};
    for (const auto& r : rows) input(r.cmd, r.entry, 196, float(r.y), r.w);
    servercheck("mp_tkpunish", 158, 196, 315);
    servercheck("mp_idlekick", 159, 196, 335);
    servercheck("mp_vulnerablehostages", 160, 196, 355);
    servercheck("mp_autoteambalance", 161, 196, 375);
}

void buildbotspage() {
    building = 3;
    input("bot_prefix", 162, 166, 65, 150);
    input("bot_count", 163, 166, 90, 50);
    label(servercolon(164), 16, 125);
    // 165 "Automatic|Terrorists|Counter-Terrorists"
    bind("bot_jointeam", Tgui_opt::Create(serveroptionswin.get(), langtext(165), 166, 125));
    // 167 "Very easy|Easy|Normal|Hard|Very hard"
    combo("bot_skill", servercolon(166) + " ", langtext(167), 166, 205, 248);
    // 169 "All weapons|Melee only|Pistols only|Shotguns ..."
    combo("bot_weapons", servercolon(168) + " ", langtext(169), 166, 230, 248);
}

void buildmorepage() {
    building = 4;
    Tgui_win* win = serveroptionswin.get();
    moresettings = onpage(Tgui_alist::Create(win, 16, 65, 398, 250, {5, 250}));
    svmoreinfo = onpage(Tgui_lbl::Create(win, "", 16, 320));
    svmoreinfo->w = 398; // the longer setting descriptions squeeze into the window
    svmoreinput = onpage(Tgui_in::Create(win, 16, 370, 200, 20));
    svmorecombo = onpage(Tgui_combo::Create(win, {""}, 16, 370, 230));
    svmoreset = onpage(Tgui_btn::Create(win, langline(97), 249, 370, 80, 20)); // 97 "Set"
    svmoredefault = onpage(Tgui_btn::Create(win, langline(98), 334, 370, 80, 20)); // 98 "Default"
}

int shownpage() {
    return serveroptionstabs ? serveroptionstabs->sel : 0;
}

// The "More Settings" widgets show the list's view; its editors only while
// their page is shown.
void showmoreview() {
    if (!moresettings) return;
    const Tmoview& v = svmoreview;
    moresettings->list = v.lines;
    moresettings->sel = v.sel;
    if (moresettings->vscr) moresettings->vscr->maxscr = v.maxscr;
    svmoreinfo->title = v.info;
    svmoreinput->txt = v.input;
    svmorecombo->combo = v.combo;
    svmorecombo->title = v.combotitle;
    const int page = shownpage() == 4 ? 1 : 0;
    svmoreinfo->visible = page & int(v.infovisible);
    svmoreinput->visible = page & int(v.inputvisible);
    svmorecombo->visible = page & int(v.combovisible);
    svmoreset->visible = page & int(v.setvisible);
    svmoredefault->visible = page & int(v.defaultvisible);
}
// What the user did in the widgets goes into the view before the list acts.
void takemoreview() {
    svmoreview.sel = moresettings->sel;
    svmoreview.input = svmoreinput->txt;
    svmoreview.combotitle = svmorecombo->title;
}

// The setting's value as the window shows it (decimals without trailing
// zeros).
std::string settingshown(const std::string& cmd) {
    return dialogvalue(Dialogreader(), cmd);
}

// Every control from a value of its setting: the configured one when the
// window opens, the one an earlier build showed when it is built again.
void copyin(const std::function<std::string(const std::string&)>& value) {
    for (const Control& c : controls) {
        const std::string v = value(c.cmd);
        Tgui& w = *c.widget;
        switch (w.typ) {
        case gui_in:
            static_cast<Tgui_in&>(w).txt = v;
            break;
        case gui_chk:
            static_cast<Tgui_chk&>(w).state = toint(v) == 1 ? 1 : 0;
            break;
        case gui_opt:
            static_cast<Tgui_opt&>(w).sel = toint(v);
            break;
        case gui_combo: {
            // Nothing shown unless the value names an entry: an entry left
            // from an earlier opening would be saved as if chosen.
            auto& box = static_cast<Tgui_combo&>(w);
            box.title.clear();
            box.setid(toint(v));
            break;
        }
        case gui_ml: {
            auto& maps = static_cast<Tgui_ml&>(w);
            maps.Load(maptypecombo ? maptypecombo->title : std::string());
            maps.sel = v;
            break;
        }
        default:
            break;
        }
    }
}

// Only the page's widgets shown, with the captions and rules of the menu or
// of a game.
void showserverpage(int page) {
    if (page < 0 || page >= pagecount) page = 0;
    const bool game = stateclass() == 1;
    serveroptionstabs->sel = page;
    for (size_t p = 0; p < pages.size(); ++p)
        for (const auto& w : pages[p]) setshown(*w, int(p) == page ? 1 : 0);
    showmoreview();
    if (page == 1) maplistwidget->centersel();
    serveroptionswin->title = langline(game ? 184 : 132);
    serveroptionsstart->title = langline(game ? 30 : 134);
    serveroptionshelp->visible = game ? 0 : 1;
    svhostportinput->active = game ? 0 : 1;
}

// The help window on the topic of this window, scrolled to the page.
void showpagehelp() {
    openhelpwindow(200, 10);
    showhelp("serveroptions");
    const int page = shownpage();
    if (helptext && page >= 0 && page < pagecount) helptext->scrollto(helpheadings[size_t(page)]);
}

} // namespace

std::shared_ptr<Tgui> serveroptionscontrol(const std::string& command) {
    for (const Control& c : controls)
        if (c.cmd == command) return c.widget;
    return nullptr;
}

std::string serveroptionsvalue(const std::string& command) {
    for (const Control& c : controls) {
        if (c.cmd != command) continue;
        const Tgui& w = *c.widget;
        switch (w.typ) {
        case gui_in:
            return static_cast<const Tgui_in&>(w).txt;
        case gui_chk:
            return static_cast<const Tgui_chk&>(w).state == 1 ? "1" : "0";
        case gui_opt: {
            const auto& group = static_cast<const Tgui_opt&>(w);
            if (group.sel >= 0 && size_t(group.sel) < group.opt.size()) return itos(group.sel);
            break;
        }
        case gui_combo:
            if (const int i = static_cast<const Tgui_combo&>(w).selid(); i >= 0) return itos(i);
            break;
        case gui_ml:
            if (const auto& maps = static_cast<const Tgui_ml&>(w); !maps.sel.empty()) return maps.sel;
            break;
        default:
            break;
        }
        break;
    }
    return settingshown(command);
}

void buildserveroptionswindow() {
    // Built again (another language): the new window shows what the earlier
    // one showed, edits included, on the same page, since the menus open it
    // again in its place when that one was open.
    const bool again = !controls.empty();
    const int page = shownpage();
    std::map<std::string, std::string> shown;
    for (const Control& c : controls) shown[c.cmd] = serveroptionsvalue(c.cmd);
    for (auto& p : pages) p.clear();
    controls.clear();
    serveroptionswin = Tgui_win::Create(langline(132), 200, 10, 430, 460); // 132 "New Game"
    buildframe();
    buildserverpage();
    buildmappage();
    buildsettingspage();
    buildbotspage();
    buildmorepage();
    if (again) copyin([&](const std::string& cmd) { return shown[cmd]; });
    showserverpage(again ? page : 0);
    serveroptionscontrols = serveroptionsvalue;
}

void showserveroptions(int page) {
    if (!serveroptionswin) return;
    if (page < 0 || page >= pagecount) page = 0;
    if (serveroptionswin->visible == 0) {
        if (stateclass() == 0) loadserverconfig();
        copyin(settingshown);
        Tmo::updatelist_server();
    }
    showserverpage(page);
}

void loadmaptypes() {
    maptypeprefixes.clear();
    maptypenames.clear();
    files::LineReader reader;
    if (reader.open(sysfolder + "\\maptypes.lst")) {
        auto strip = [](std::string_view s) {
            const size_t first = s.find_first_not_of(" \t");
            if (first == std::string_view::npos) return std::string();
            return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
        };
        while (!reader.eof()) {
            const std::string line = reader.readline();
            const size_t cut = line.find_first_of(" \t");
            if (cut == std::string::npos) continue;
            std::string prefix = strip(std::string_view(line).substr(0, cut));
            std::string name = strip(std::string_view(line).substr(cut + 1));
            if (prefix.empty() || name.empty()) continue;
            maptypeprefixes.push_back(std::move(prefix));
            maptypenames.push_back(std::move(name));
        }
        reader.close();
    }
    if (!maptypecombo) return;
    std::vector<std::string> entries;
    entries.reserve(maptypenames.size() + 2);
    entries.push_back(langline(181)); // 181 "All maps"
    entries.insert(entries.end(), maptypenames.begin(), maptypenames.end());
    entries.push_back(langline(lang_othermaps));
    maptypecombo->combo = std::move(entries);
    maptypecombo->title = langline(181); // 181 "All maps"
}

int serveroptionsevent() {
    if (!serveroptionswin || guievent != guiev_click || !guifocus) return 0;
    // The handlers below may run server.cfg, whose commands can rebuild the
    // menus: they work on the widgets of the window that was clicked.
    const std::shared_ptr<Tgui> focus = guifocus;
    const Tgui* f = focus.get();
    const std::shared_ptr<Tgui_win> win = serveroptionswin;
    if (f == serveroptionstabs.get()) {
        showserveroptions(serveroptionstabs->sel);
    } else if (f == maptypecombo.get()) {
        maplistwidget->Load(maptypecombo->title);
        if (maplistwidget->vscr) maplistwidget->vscr->scr = 0;
    } else if (f == serveroptionsstart.get()) {
        if (stateclass() == 1) {
            saveserverconfig();
            win->close(1);
            loadserverconfig();
        } else {
            saveserverconfig();
            loadserverconfig();
            startserver();
        }
    } else if (f == serveroptionscancel.get()) {
        win->close(1);
    } else if (f == serveroptionshelp.get()) {
        showpagehelp();
    } else if (f == moresettings.get()) {
        takemoreview();
        Tmo::updatelist_server();
        showmoreview();
    } else if (f == svmoreset.get() || f == svmoredefault.get()) {
        takemoreview();
        Tmo::setvalue_server(f == svmoreset.get() ? Tmo::set_edited : Tmo::set_default);
        showmoreview();
    } else {
        return 0;
    }
    return 1;
}

void refreshserveroptions() {
    if (!serveroptionswin || serveroptionswin->visible == 0 || shownpage() != 0 || !svlancheck || !svvorxonlycheck)
        return;
    if (svlancheck->state == 1) {
        svvorxonlycheck->state = 0;
        svvorxonlycheck->active = 0;
    } else {
        svvorxonlycheck->active = 1;
    }
}

void resetserveroptionswindow() {
    for (auto& p : pages) p.clear();
    clearvalues(serveroptionswin, serveroptionstabs, maptypecombo, maplistwidget, serveroptionsstart,
                serveroptionscancel, serveroptionshelp, svhostportinput, svlancheck, svvorxonlycheck,
                moresettings, svmoreinfo, svmoreinput, svmorecombo, svmoreset, svmoredefault, controls,
                building);
}
const resetat registeredserveroptionswindow(resetstage::console, resetserveroptionswindow);

} // namespace fw
