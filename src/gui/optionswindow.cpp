// The options window: its layout, filling it from the settings, its pages'
// rules, its buttons, and the per-frame refresh of the menu windows.
#include "gui/optionswindow.h"

#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/cmdline.h"
#include "core/console.h"
#include "core/controlslist.h"
#include "core/lang.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/settingsfiles.h"
#include "core/settingstable.h"
#include "gui/menu.h"
#include "gui/menuhelpers.h"
#include "gui/menuwindows.h"
#include "gui/serveroptionswindow.h"
#include "gui/textbox.h"
#include "net/netstate.h"
#include "net/udpcon.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/sys.h"
#include "wire/packet.h"

#include <algorithm>

namespace fw {

std::shared_ptr<Tgui_win> optionswin;
std::shared_ptr<Tgui_tab> optionstabs;
std::shared_ptr<Tgui_btn> optionsokbutton;
std::shared_ptr<Tgui_btn> optionscancelbutton;
std::shared_ptr<Tgui_btn> optionshelpbutton;
std::shared_ptr<Tgui_in> optionsname;
std::shared_ptr<Tgui_spray> optionsspray;
std::shared_ptr<Tgui_keys> optionskeys;
std::shared_ptr<Tgui_combo> optionslanguage;
std::shared_ptr<Tgui_lbl> optionswinlabel;
std::shared_ptr<Tgui_chk> optionswincheck;
std::shared_ptr<Tgui_chk> optionstileanimations;
std::shared_ptr<Tgui_combo> optionssounddriver;
std::shared_ptr<Tgui_in> optionsvorxuser;
std::shared_ptr<Tgui_in> optionsvorxpw;
std::shared_ptr<Tgui_btn> optionslostpwbutton;
std::shared_ptr<Tgui_btn> optionsregisterbutton;
std::shared_ptr<Tgui_btn> optionsdownloadsbutton;
std::shared_ptr<Tgui_lbl> optionsgorevalue;
std::shared_ptr<Tgui_lbl> optionsshadowsvalue;
std::shared_ptr<Tgui_lbl> optionsparticlesvalue;
std::shared_ptr<Tgui_lbl> optionsfowalphavalue;
std::shared_ptr<Tgui_lbl> optionsvolumevalue;
std::shared_ptr<Tgui_alist> moreoptions;
std::shared_ptr<Tgui_lbl> moreinfo;
std::shared_ptr<Tgui_in> moreinput;
std::shared_ptr<Tgui_combo> morecombo;
std::shared_ptr<Tgui_btn> moresetbutton;
std::shared_ptr<Tgui_btn> moredefaultbutton;
std::vector<Optfield> optionsfields;
std::array<std::vector<std::shared_ptr<Tgui>>, 7> optionspages;
int optionspage;

namespace {

// Whether the controls hold what the window was last filled with; until the
// window was first opened they hold nothing a file should get.
bool optionsfilled;

// The online network's account pages behind the net page's two buttons.
const char* const lostpasswordurl = "https://vorx.ferrowind.invalid/lostpassword";
const char* const registerurl = "https://vorx.ferrowind.invalid/register";

void showpage(int page);
void resetkeylist();

// The help topic's heading of each page.
const std::array<const char*, 7> pageheadings = {"- Player -", "- Controls -", "- Game -", "- Graphics -",
                                                 "- Sounds -", "- Net -",      "- More -"};

// The caption beside each slider: a level text (entries 189 to 193) or a
// percentage.
struct Slidercaption {
    std::shared_ptr<Tgui_lbl> label;
    std::shared_ptr<Tgui_hscr> bar;
    bool percent = false;
};
std::vector<Slidercaption> slidercaptions;

std::string colon(int entry) {
    std::string text = langline(entry);
    text.push_back(':');
    return text;
}

Tgui* parentwin() {
    return optionswin.get();
}

void field(const char* cmd, Optkind kind, std::shared_ptr<Tgui> control) {
    optionsfields.push_back({cmd, kind, std::move(control)});
}

std::shared_ptr<Tgui_chk> check(const char* cmd, int entry, float x, float y) {
    auto c = Tgui_chk::Create(parentwin(), langline(entry), x, y);
    field(cmd, Optkind::check, c);
    return c;
}
void group(const char* cmd, std::vector<std::string> items, float x, float y) {
    field(cmd, Optkind::group, Tgui_opt::Create(parentwin(), items, x, y));
}
void combo(const char* cmd, int itemsentry, float x, float y) {
    field(cmd, Optkind::combo, Tgui_combo::Create(parentwin(), langtext(itemsentry), x, y, 230));
}
std::shared_ptr<Tgui_lbl> slider(const char* cmd, int maxscr, float y) {
    auto value = Tgui_lbl::Create(parentwin(), "", 166, y);
    auto bar = Tgui_hscr::Create(parentwin(), 266, y, 130);
    bar->maxscr = maxscr;
    field(cmd, Optkind::slider, bar);
    slidercaptions.push_back({value, bar, maxscr == 100});
    return value;
}
void label(int entry, float x, float y) {
    Tgui_lbl::Create(parentwin(), colon(entry), x, y);
}

// The language files of the settings folder, by name without extension; one
// empty entry when there are none.
std::vector<std::string> languagenames() {
    std::vector<std::string> names;
    const std::string folder = sysfolder + "\\language";
    for (const std::string& file : files::listfolder(folder)) {
        if (files::filetype(folder + "\\" + file) != files::isfile) continue;
        const size_t dot = file.rfind('.');
        names.push_back(dot == std::string::npos || dot == 0 ? file : file.substr(0, dot));
    }
    if (names.empty()) names.emplace_back();
    return names;
}

// Entry 183 (the default driver), then the audio layer's drivers but "Null".
std::vector<std::string> drivernames() {
    std::vector<std::string> names = {langline(lang_default)};
    for (const std::string& d : audio::drivers())
        if (d != "Null") names.push_back(d);
    return names;
}

const Optfield* findfield(const std::string& cmd) {
    for (const Optfield& f : optionsfields)
        if (f.cmd == cmd) return &f;
    return nullptr;
}

std::string ownvalue(const std::string& cmd) {
    return dialogvalue(Dialogreader(), cmd);
}

// Copies each setting's value, as `value` gives it, into its control.
template <class F> void fillcontrols(F&& value) {
    for (const Optfield& f : optionsfields) {
        const std::string v = value(f.cmd);
        Tgui* c = f.control.get();
        switch (f.kind) {
        case Optkind::check:
            static_cast<Tgui_chk*>(c)->state = toint(v) != 0 ? 1 : 0;
            break;
        case Optkind::group:
            static_cast<Tgui_opt*>(c)->sel = toint(v);
            break;
        case Optkind::combo: {
            auto* box = static_cast<Tgui_combo*>(c);
            // A value without an entry shows no choice rather than the last one.
            box->title.clear();
            box->setid(toint(v));
            break;
        }
        case Optkind::slider:
            static_cast<Tgui_hscr*>(c)->scr = toint(v);
            break;
        case Optkind::input:
            static_cast<Tgui_in*>(c)->txt = v;
            break;
        case Optkind::text:
            c->title = v;
            break;
        case Optkind::spray:
            static_cast<Tgui_spray*>(c)->selectspray(v);
            break;
        case Optkind::spraycol:
            static_cast<Tgui_spray*>(c)->color = toint(v);
            break;
        }
    }
}

// The "More" page's widgets show `moreview`; what the user did to them goes
// back into it before the list functions read it.
void moretoview() {
    if (!moreoptions) return;
    moreview.sel = moreoptions->sel;
    moreview.input = moreinput->txt;
    moreview.combotitle = morecombo->title;
}
void morefromview() {
    if (!moreoptions) return;
    const bool page = optionspage == 6;
    moreoptions->list = moreview.lines;
    moreoptions->sel = moreview.sel;
    if (moreoptions->vscr) moreoptions->vscr->maxscr = moreview.maxscr;
    moreinfo->title = moreview.info;
    moreinfo->visible = page && moreview.infovisible ? 1 : 0;
    moreinput->txt = moreview.input;
    moreinput->visible = page && moreview.inputvisible ? 1 : 0;
    morecombo->combo = moreview.combo;
    morecombo->title = moreview.combotitle;
    morecombo->visible = page && moreview.combovisible ? 1 : 0;
    moresetbutton->visible = page && moreview.setvisible ? 1 : 0;
    moredefaultbutton->visible = page && moreview.defaultvisible ? 1 : 0;
}

void clearmorelist() {
    moreview.lines.clear();
    moreview.sel.clear();
    moreview.maxscr = 0;
    moreview.infovisible = moreview.inputvisible = moreview.combovisible = false;
    moreview.setvisible = moreview.defaultvisible = false;
    morefromview();
}

// OK: the files are written from the controls, the window closes, and the
// files run again. Running them may change the language, which builds every
// window anew: the handler keeps the window it closed alive and touches
// nothing of the old build after that.
void optionsok() {
    const std::shared_ptr<Tgui_win> window = optionswin;
    saveconfig();
    window->close(1);
    loadconfig();
}

void optionscancel() {
    optionswin->close(1);
    if (stateclass() != 1) clearmorelist();
}

void optionshelp() {
    openhelpwindow(200, 10);
    const int page = std::clamp(optionspage, 0, 6);
    showhelp("options");
    if (helptext) helptext->scrollto(pageheadings[static_cast<size_t>(page)]);
}

void opendownloads() {
    if (!downloadswin) return;
    if (downloadswin->visible != 1) {
        downloadswin->open(0, 0);
        listdownloads();
    } else {
        downloadswin->tofront();
    }
}

void setvisible(const std::shared_ptr<Tgui>& w, bool on) {
    if (w) w->visible = on ? 1 : 0;
}
void setactive(const std::shared_ptr<Tgui>& w, bool on) {
    if (w) w->active = on ? 1 : 0;
}

} // namespace

std::string optionsvalue(const std::string& cmd) {
    const Optfield* f = findfield(cmd);
    if (f == nullptr || !optionsfilled) return ownvalue(cmd);
    const Tgui* c = f->control.get();
    switch (f->kind) {
    case Optkind::check:
        return itos(static_cast<const Tgui_chk*>(c)->state != 0 ? 1 : 0);
    case Optkind::group: {
        // A group whose texts have fewer items than the setting has values
        // shows no choice: the setting keeps its value.
        const auto* g = static_cast<const Tgui_opt*>(c);
        if (g->sel < 0 || g->sel >= static_cast<int>(g->opt.size())) return ownvalue(cmd);
        return itos(g->sel);
    }
    case Optkind::combo: {
        const int id = static_cast<const Tgui_combo*>(c)->selid();
        return id < 0 ? ownvalue(cmd) : itos(id);
    }
    case Optkind::slider: {
        const auto* bar = static_cast<const Tgui_hscr*>(c);
        return itos(std::clamp(bar->scr, 0, std::max(bar->maxscr, 0)));
    }
    case Optkind::input:
        return static_cast<const Tgui_in*>(c)->txt;
    case Optkind::text:
        return c->title.empty() ? ownvalue(cmd) : c->title;
    case Optkind::spray:
        return static_cast<const Tgui_spray*>(c)->path;
    case Optkind::spraycol:
        return itos(static_cast<const Tgui_spray*>(c)->color);
    }
    return ownvalue(cmd);
}

void buildoptionswindow() {
    // A build for another language takes over what the earlier build's
    // controls hold, so that a window the menus open again shows the edits
    // on the same page.
    std::vector<std::pair<std::string, std::string>> carried;
    const int carriedpage = optionspage;
    if (optionsfilled)
        for (const Optfield& f : optionsfields) carried.emplace_back(f.cmd, optionsvalue(f.cmd));

    optionsfields.clear();
    slidercaptions.clear();
    for (auto& page : optionspages) page.clear();
    optionsfilled = false;
    optionspage = 0;

    optionswin = Tgui_win::Create(langline(14), 200, 10, 430, 460); // 14 "Options"
    std::vector<std::string> tabs;
    for (int e = 36; e <= 42; ++e) tabs.push_back(langline(e));
    optionstabs = Tgui_tab::Create(parentwin(), tabs, 16, 25);
    optionsokbutton = Tgui_btn::Create(parentwin(), langline(lang_ok), 209, 424, 100, 20);
    optionscancelbutton = Tgui_btn::Create(parentwin(), langline(lang_cancel), 314, 424, 100, 20);
    optionshelpbutton = Tgui_btn::Create(parentwin(), langline(lang_help), 16, 424, 50, 20);

    // Each page's widgets are the window's children made while it is built,
    // so the scroll bars that lists make beside themselves belong to it too.
    size_t first = optionswin->childs.size();
    auto endpage = [&first](int page) {
        auto& childs = optionswin->childs;
        optionspages[static_cast<size_t>(page)].assign(childs.begin() + static_cast<std::ptrdiff_t>(first),
                                                       childs.end());
        first = childs.size();
    };

    // Player.
    label(43, 16, 65);
    optionsname = Tgui_in::Create(parentwin(), 166, 65, 150, 20);
    field("name", Optkind::input, optionsname);
    label(44, 16, 105);
    optionsspray = Tgui_spray::Create(parentwin(), 166, 105);
    field("spraylogo", Optkind::spray, optionsspray);
    field("spraycolor", Optkind::spraycol, optionsspray);
    check("markplayer", 45, 166, 165);
    check("lefthand", 46, 166, 185);
    check("recoil", 47, 166, 205);
    check("wiggle", 48, 166, 225);
    endpage(0);

    // Controls.
    label(49, 16, 65);
    group("relativemovement", {langline(50), langline(51)}, 16, 85); // 50 "Absolute", 51 "Relative to aim"
    check("hud_fastswitch", 52, 16, 145);
    optionskeys = Tgui_keys::Create(parentwin(), 166, 65);
    label(53, 16, 185);
    group("grenademode", {langline(54), langline(55)}, 16, 205); // 54 "To the pointer", 55 "Fixed distance"
    endpage(1);

    // Game.
    label(56, 16, 65);
    check("ah", 57, 166, 65);
    check("autoswitch", 58, 166, 85);
    check("autoscreen", 59, 166, 105);
    check("dmgindicator", 60, 166, 125);
    check("deathnoticeimg", 61, 166, 145);
    label(62, 16, 185);
    optionsgorevalue = slider("gore", 4, 185);
    label(63, 16, 225);
    group("drawradar", langtext(64), 166, 225); // 64 "Off|Transparent|Solid"
    {
        std::string text = langline(65); // 65 "Language"
        text.append(": ");
        Tgui_lbl::Create(parentwin(), text, 16, 300);
    }
    optionslanguage = Tgui_combo::Create(parentwin(), {""}, 166, 300, 230);
    field("language", Optkind::text, optionslanguage);
    endpage(2);

    // Graphics.
    optionswinlabel = Tgui_lbl::Create(parentwin(), colon(66), 16, 65);
    optionswincheck = check("win", 67, 166, 65);
    label(68, 16, 90);
    optionsshadowsvalue = slider("shadows", 100, 90);
    label(69, 16, 115);
    combo("mapshadows", 70, 166, 115);
    label(71, 16, 140);
    combo("light", 72, 166, 140);
    check("playershadows", 73, 166, 165);
    check("itemshadows", 74, 166, 185);
    label(75, 16, 220);
    optionsparticlesvalue = slider("particles", 4, 220);
    check("bullets", 76, 166, 245);
    check("visibleshots", 77, 166, 265);
    optionstileanimations = check("tileanimations", 78, 166, 285);
    label(79, 16, 320);
    combo("fowdetails", 80, 166, 320);
    label(81, 16, 345);
    optionsfowalphavalue = slider("fowalpha", 100, 345);
    endpage(3);

    // Sounds.
    label(82, 16, 65);
    optionsvolumevalue = slider("volume", 100, 65);
    check("mapsounds", 83, 166, 100);
    label(84, 16, 170);
    group("soundmode", langtext(85), 166, 170); // 85 "Mono|Stereo|Stereo (wide)"
    {
        std::string text = langline(86); // 86 "Sound driver"
        text.append(": ");
        Tgui_lbl::Create(parentwin(), text, 16, 250);
    }
    optionssounddriver = Tgui_combo::Create(parentwin(), drivernames(), 166, 250, 230);
    field("sounddriver", Optkind::text, optionssounddriver);
    endpage(4);

    // Net.
    label(87, 16, 65);
    group("connection", langtext(88), 166, 65); // 88 "Low send rate|Medium send rate|High send rate"
    label(89, 16, 145);
    field("localport", Optkind::input, Tgui_in::Create(parentwin(), 166, 145, 100, 20));
    label(90, 16, 185);
    optionsvorxuser = Tgui_in::Create(parentwin(), 166, 185, 175, 20);
    field("vorx_user", Optkind::input, optionsvorxuser);
    label(91, 16, 210);
    optionsvorxpw = Tgui_in::Create(parentwin(), 166, 210, 175, 20);
    optionsvorxpw->pw = 1;
    field("vorx_pw", Optkind::input, optionsvorxpw);
    // 92 "Forgot password?"
    optionslostpwbutton = Tgui_btn::Create(parentwin(), langline(92), 166, 235, 175, 20);
    // 93 "Create an account"
    optionsregisterbutton = Tgui_btn::Create(parentwin(), langline(93), 166, 260, 175, 20);
    label(94, 16, 310);
    combo("download", 95, 166, 310);
    // 96 "Downloaded files"
    optionsdownloadsbutton = Tgui_btn::Create(parentwin(), langline(96), 166, 335, 230, 20);
    endpage(5);

    // More.
    moreoptions = Tgui_alist::Create(parentwin(), 16, 65, 398, 250, {5, 250});
    moreinfo = Tgui_lbl::Create(parentwin(), "", 16, 320);
    moreinfo->w = 398; // the longer setting descriptions squeeze into the window
    moreinput = Tgui_in::Create(parentwin(), 16, 370, 200, 20);
    morecombo = Tgui_combo::Create(parentwin(), {""}, 16, 370, 230);
    moresetbutton = Tgui_btn::Create(parentwin(), langline(97), 249, 370, 80, 20); // 97 "Set"
    moredefaultbutton = Tgui_btn::Create(parentwin(), langline(98), 334, 370, 80, 20); // 98 "Default"
    endpage(6);

    optionscontrols = optionsvalue;
    if (!carried.empty()) {
        fillcontrols([&carried](const std::string& cmd) {
            for (const auto& [c, v] : carried)
                if (c == cmd) return v;
            return ownvalue(cmd);
        });
        optionsfilled = true;
        resetkeylist();
        showpage(std::clamp(carriedpage, 0, 6));
        return;
    }
    // The window shows its first page until it is opened.
    for (size_t p = 1; p < optionspages.size(); ++p)
        for (const auto& w : optionspages[p]) w->visible = 0;
    morefromview();
}

namespace {

// Shows the widgets of one page and applies the rules of where the window
// opened.
void showpage(int page) {
    optionspage = page;
    optionstabs->sel = page;

    for (size_t p = 0; p < optionspages.size(); ++p)
        for (const auto& w : optionspages[p]) w->visible = static_cast<int>(p) == page ? 1 : 0;
    if (page == 2) optionslanguage->combo = languagenames();
    if (page == 4) optionssounddriver->combo = drivernames();

    const bool game = stateclass() == 1;
    setactive(optionsspray, !game);
    setactive(optionstileanimations, !game);
    setactive(optionsvorxuser, !game);
    setactive(optionsvorxpw, !game);
    setactive(optionslostpwbutton, !game);
    setactive(optionsregisterbutton, !game);
    setvisible(optionsdownloadsbutton, page == 5 && !game);
    setactive(optionswinlabel, cmdwinmode == -1);
    setactive(optionswincheck, cmdwinmode == -1);
    setvisible(optionshelpbutton, !game);
    morefromview();
}

void resetkeylist() {
    if (!optionskeys) return;
    optionskeys->keylisten = -1;
    if (optionskeys->vscr) optionskeys->vscr->maxscr = static_cast<int>(controlactions.size());
}

} // namespace

void showoptions(int page) {
    if (!optionswin) return;
    page = std::clamp(page, 0, 6);
    if (optionswin->visible != 1) {
        // Settings changed since the last save go back to the saved values.
        // Running the files may build the windows anew (a language change):
        // everything below reads the globals of the build that is current.
        loadconfig();
        if (!optionswin) return;
        if (!audio::hasdriver(cfg::sounddriver)) cfg::sounddriver = langline(lang_default);
        loadcontrolslist();
        resetkeylist();
        fillcontrols(ownvalue);
        optionsfilled = true;
        moretoview();
        Tmo::updatelist_options();
    }
    showpage(page);
}

void optionsclosed() {
    clearmorelist();
}

int optionsevent() {
    if (!optionswin) return 0;
    moretoview();
    if (guievent != guiev_click || !guifocus) return 0;
    const Tgui* focus = guifocus.get();
    if (focus == optionstabs.get()) {
        showoptions(optionstabs->sel);
    } else if (focus == optionsokbutton.get()) {
        optionsok();
        return 1;
    } else if (focus == optionscancelbutton.get()) {
        optionscancel();
    } else if (focus == optionshelpbutton.get()) {
        optionshelp();
    } else if (focus == moreoptions.get()) {
        Tmo::updatelist_options();
    } else if (focus == moresetbutton.get()) {
        Tmo::setvalue_options(Tmo::set_edited);
    } else if (focus == moredefaultbutton.get()) {
        Tmo::setvalue_options(Tmo::set_default);
    } else if (focus == optionslostpwbutton.get()) {
        sys::openurl(lostpasswordurl);
    } else if (focus == optionsregisterbutton.get()) {
        sys::openurl(registerurl);
    } else if (focus == optionsdownloadsbutton.get()) {
        opendownloads();
    } else {
        return 0;
    }
    morefromview();
    return 1;
}

void refreshoptions(int ingame) {
    // 1. The value captions beside the sliders, and the "More" page's editors.
    if (optionswin && optionswin->visible == 1) {
        for (const Slidercaption& c : slidercaptions) {
            const int v = std::clamp(c.bar->scr, 0, std::max(c.bar->maxscr, 0));
            if (c.percent) {
                std::string text = itos(v);
                text.push_back('%');
                c.label->title = text;
            } else {
                c.label->title = langline(189 + std::min(v, 4));
            }
        }
        moretoview();
        morefromview();
    }

    // 2. A LAN game is never one for the online network's players only.
    refreshserveroptions();

    // 3. The chat's frame: it runs while its window is open and forgets its
    // channel once the window is closed.
    if (chatupdate) chatupdate();

    // 4. The console's completion pop-up follows what is typed.
    if (coninput && coninput->parent && coninput->parent->visible == 1 && guifocus == coninput) {
        std::vector<std::string> entries;
        if (Tconcmd::showalike(coninput->txt, entries)) {
            clearpopups();
            if (!entries.empty()) Tgui_cm::Create(coninput->parent, float(mousex), float(mousey), entries);
        }
    }

    if (ingame != 0) return;
    // 5. The main menu's windows.
    if (menuonline.refresh) menuonline.refresh();
    if (downloadswin && downloadswin->visible == 1 && downloadslist) {
        setactive(downloadsdeletebutton, downloadslist->selid() >= 0);
        setactive(downloadsdeleteallbutton, !downloadslist->list.empty());
    }
}

std::function<void()> chatupdate;

int optiondialogopen() {
    return (optionswin && optionswin->visible == 1) || (serveroptionswin && serveroptionswin->visible == 1) ? 1 : 0;
}

void resetoptionswindow() {
    clearvalues(optionswin, optionstabs, optionsokbutton, optionscancelbutton, optionshelpbutton, optionsname,
                optionsspray, optionskeys, optionslanguage, optionswinlabel, optionswincheck, optionstileanimations,
                optionssounddriver, optionsvorxuser, optionsvorxpw, optionslostpwbutton, optionsregisterbutton,
                optionsdownloadsbutton, optionsgorevalue, optionsshadowsvalue, optionsparticlesvalue,
                optionsfowalphavalue, optionsvolumevalue, moreoptions, moreinfo, moreinput, morecombo,
                moresetbutton, moredefaultbutton, optionsfields, optionspages, optionspage, optionsfilled,
                slidercaptions, chatupdate);
}
const resetat registeredoptionswindow(resetstage::console, resetoptionswindow);

} // namespace fw
