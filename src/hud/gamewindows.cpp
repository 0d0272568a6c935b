#include "hud/gamewindows.h"

#include "base/framestate.h"
#include "base/reset.h"
#include "base/text.h"
#include "core/draw.h"
#include "core/lang.h"
#include "game/player.h"
#include "gui/menuwindows.h"
#include "gui/popups.h"
#include "gui/textinput.h"
#include "hud/banpanel.h"
#include "hud/gamemenu.h"
#include "net/udpcon.h"
#include "platform/gfx.h"
#include "platform/sock.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

namespace fw {

Tgui_win briefingwin("", 20, 20, 600, 440);
Tgui_win playerswin("", 20, 20, 600, 440);
std::shared_ptr<Tgui_tb> briefingtext;
std::shared_ptr<Tgui_btn> briefingok;
std::shared_ptr<Tgui_tb> gameinfotext;
std::shared_ptr<Tgui_btn> gameinfook;
std::shared_ptr<Tgui_tab> playerstabs;
std::shared_ptr<Tgui_plist> playerlistbox;
std::shared_ptr<Tgui_list> banlistbox;
std::shared_ptr<Tgui_btn> kickbtn;
std::shared_ptr<Tgui_btn> banipbtn;
std::shared_ptr<Tgui_btn> bannamebtn;
std::shared_ptr<Tgui_btn> banvorxbtn;
std::shared_ptr<Tgui_btn> unbanbtn;
std::shared_ptr<Tgui_btn> unbanallbtn;
std::shared_ptr<Tgui_btn> playersclose;

namespace {

// The record the table's selection was made on, so that a newcomer who
// takes a departed player's id is never taken for him.
std::weak_ptr<Tpl> selrecord;
int selrecordid = 0;
// The context menu opened on a player of the table.
std::weak_ptr<Tgui> playermenu;

// A global window emptied for its new widgets: its title in the current
// language, and no focus left on a widget of the earlier build.
void emptywindow(Tgui_win& win, const std::string& title) {
    for (const auto& child : win.childs)
        if (child == guifocus) setguievent(nullptr);
    win.childs.clear();
    win.title = title;
}

// A text box in the window's usual place, with the lines of the box it
// replaces (already wrapped to the same width).
std::shared_ptr<Tgui_tb> windowbox(Tgui_win& win, const std::shared_ptr<Tgui_tb>& earlier) {
    auto box = Tgui_tb::Create(&win, 16, 25, 568, 374);
    box->border = 1;
    box->links = 1;
    if (earlier) {
        box->lines = earlier->lines;
        if (earlier->vscr && box->vscr) box->vscr->scr = earlier->vscr->scr;
    }
    box->update();
    return box;
}

// "#" and the number, built by appending (GCC 12 warns falsely about
// literal + string when inlined).
std::string numbered(int n) {
    std::string text(1, '#');
    text.append(itos(n));
    return text;
}

int narrow(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

} // namespace

int plistrows(int h) {
    return std::max(0, (h - 20) / 20);
}

std::string plistaddress(const Tpl& p) {
    uint32_t ip = p.ip;
    int port = p.port;
    if (p.con) {
        ip = p.con->ip;
        port = p.con->port;
    } else if (ip == 0 || port == 0) {
        return std::string(1, '-');
    }
    std::string text = sock::iptext(ip);
    text.push_back(':');
    text.append(itos(port));
    return text;
}

std::shared_ptr<Tgui_plist> Tgui_plist::Create(Tgui* parent, float x, float y, int w, int h) {
    auto table = newwidget<Tgui_plist>(gui_plist, parent, x, y, w, h);
    if (parent) parent->childs.push_back(table);
    table->vscr = Tgui_vscr::Create(parent, x + float(w - 16), y + 20, h - 20);
    // The rows under the header, not the table's whole height: a bar that
    // counted the header's row too could never show the last player.
    table->vscr->scrv = plistrows(h);
    return table;
}

void Tgui_plist::dropgone() {
    if (sel <= 0) {
        sel = 0;
        selrecord.reset();
        selrecordid = 0;
        return;
    }
    if (sel != selrecordid) {
        // Chosen from outside the table: the player listed with that id now.
        Tpl* p = Tpl::get(sel);
        selrecord = p ? playerlist.share(p) : nullptr;
        selrecordid = sel;
    }
    const std::shared_ptr<Tpl> p = selrecord.lock();
    if (p && playerlist.share(p.get()) && p->id == sel) return;
    // He left: neither the selection nor a menu opened on him may act on
    // whoever takes his id.
    sel = 0;
    selrecord.reset();
    selrecordid = 0;
    const std::shared_ptr<Tgui> menu = playermenu.lock();
    if (menu && menu == std::static_pointer_cast<Tgui>(Tgui_cm::getcm())) clearpopups();
    playermenu.reset();
}

void noteplayermenu(const std::shared_ptr<Tgui>& menu) {
    playermenu = menu;
}

void Tgui_plist::draw() {
    dropgone();
    const int x0 = screenx(), y0 = screeny(), blend = parentblend();
    const int count = static_cast<int>(playerlist.size());
    int first = 0;
    if (vscr) {
        vscr->maxscr = count;
        first = firstrow(vscr->scr, vscr->maxscr, vscr->scrv, count);
        vscr->scr = std::max(0, std::min(vscr->scr, std::max(0, count - vscr->scrv)));
    }

    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(0.5f);
    guicolor(0, blend);
    gfx::drawrect(float(x0 + 1), float(y0 + 21), float(w - 17), float(h - 22));
    gfx::setalpha(1);
    guicolor(150, blend);
    gfx::drawrect(float(x0), float(y0 + 20), float(w - 16), 1);
    gfx::drawrect(float(x0), float(y0 + 20), 1, float(h - 21));
    gfx::drawrect(float(x0), float(y0 + h - 1), float(w - 16), 1);
    gfx::drawtext("ID", float(x0 + 5), float(y0));
    gfx::drawtext("Name", float(x0 + 50), float(y0));
    gfx::drawtext("IP", float(x0 + 295), float(y0));
    gfx::drawtext("VORX ID", float(x0 + 475), float(y0));

    rect(x0 + 1, y0 + 21, w - 18, h - 22);
    const int64_t bottom = int64_t(y0) + h - 20;
    int64_t t = int64_t(y0) + 20;
    int index = 0;
    int clicked = 0, clickbutton = 0;
    playerlist.each([&](Tpl& p) {
        if (index++ < first) return true;
        if (t > bottom) return false;
        const int ty = narrow(t);
        const bool hover = guitop == 1 && mousein(x0, ty, w - 18, 19);
        const bool chosen = p.id == sel;
        if (hover || chosen) {
            guicolor(255, blend);
            gfx::setblend(gfx::Blend::Light);
            gfx::setalpha(chosen ? 0.2f : 0.1f);
            gfx::drawrect(float(x0 + 1), float(ty + 1), float(w - 17), 20);
            gfx::setblend(gfx::Blend::Alpha);
            gfx::setalpha(1);
        } else {
            guicolor(150, blend);
        }
        gfx::drawtext(numbered(p.id), float(x0 + 5), float(ty + 1));
        gfx::drawtext(p.name, float(x0 + 50), float(ty + 1));
        gfx::drawtext(plistaddress(p), float(x0 + 295), float(ty + 1));
        gfx::drawtext(p.vorxid > 0 ? numbered(p.vorxid) : std::string(1, '-'), float(x0 + 475), float(ty + 1));
        if (hover && clicked == 0) {
            if (mousedown[1]) {
                clicked = p.id;
                clickbutton = 1;
            } else if (mousedown[2]) {
                clicked = p.id;
                clickbutton = 2;
            }
        }
        t += 20;
        return true;
    });
    rect(0, 0, 640, 480);
    gfx::setscale(1, 1);

    if (clicked > 0) {
        sel = clicked;
        dropgone(); // takes the record of the row clicked
        guievent = clickbutton == 1 ? guiev_click : guiev_rightclick;
        setguievent(this);
    }
}

int initgamemenu() {
    // A popup of an earlier build would stay open over widgets that are gone.
    clearpopups();
    const std::shared_ptr<Tgui_tb> oldbriefing = briefingtext, oldinfo = gameinfotext;
    const int tab = playerstabs ? playerstabs->sel : 0;
    const int selected = playerlistbox ? playerlistbox->sel : 0;
    const std::string bansel = banlistbox ? banlistbox->sel : std::string();

    emptywindow(hudmenuwin, langtexts[231]); // 231 "Menu"
    hudmenu.typ = gui_hudmen;
    hudmenu.parent = &hudmenuwin;
    hudmenu.visible = 1;
    if (hudmenuwin.visible == 0) hudmenu.menu = 10;
    hudmenuwin.childs.push_back(hudmenu.ref());
    hudmenucombo = Tgui_combo::Create(&hudmenuwin, {""}, 172, 152, 165);
    hudmenucombo->visible = 0;
    hudmenuinput = Tgui_in::Create(&hudmenuwin, 172, 202, 165, 20);
    hudmenuinput->visible = 0;

    emptywindow(briefingwin, langtexts[727]); // 727 "Briefing"
    briefingtext = windowbox(briefingwin, oldbriefing);
    briefingok = Tgui_btn::Create(&briefingwin, langtexts[lang_close], 16, 404, 568, 20);

    // An open information window keeps the server's title.
    // 728 "Server Info"
    emptywindow(gameinfowin, gameinfowin.visible == 1 ? gameinfowin.title : langtexts[728]);
    gameinfotext = windowbox(gameinfowin, oldinfo);
    gameinfook = Tgui_btn::Create(&gameinfowin, langtexts[lang_close], 16, 404, 568, 20);

    emptywindow(playerswin, langtexts[279]); // 279 "Manage players"
    // 729 "Bans"
    playerstabs = Tgui_tab::Create(&playerswin, {langtexts[lang_players], langtexts[729]}, 16, 25);
    playerstabs->sel = tab;
    playerlistbox = Tgui_plist::Create(&playerswin, 16, 65, 568, 334);
    playerlistbox->sel = selected;
    banlistbox = Tgui_list::Create(&playerswin, 16, 65, 568, 334);
    banlistbox->sel = bansel;
    kickbtn = Tgui_btn::Create(&playerswin, langtexts[730], 16, 404, 100, 20); // 730 "Kick"
    banipbtn = Tgui_btn::Create(&playerswin, langtexts[731], 121, 404, 100, 20); // 731 "Ban IP"
    bannamebtn = Tgui_btn::Create(&playerswin, langtexts[732], 226, 404, 100, 20); // 732 "Ban name"
    banvorxbtn = Tgui_btn::Create(&playerswin, langtexts[733], 331, 404, 100, 20); // 733 "Ban ID"
    unbanbtn = Tgui_btn::Create(&playerswin, langtexts[734], 16, 404, 100, 20); // 734 "Remove"
    unbanallbtn = Tgui_btn::Create(&playerswin, langtexts[348], 121, 404, 100, 20); // 348 "Remove all"
    playersclose = Tgui_btn::Create(&playerswin, langtexts[lang_close], 484, 404, 100, 20);
    // The tab decides which of the two lists and button rows show.
    refreshbanlist(tab);
    return 0;
}

void showplayerswindow() {
    hudmenuwin.swap(playerswin);
    refreshbanlist(playerstabs ? playerstabs->sel : 0);
}

void loadbriefing(const std::string& path) {
    if (!briefingtext) initgamemenu();
    briefingtext->clear();
    if (!path.empty()) briefingtext->loadfile(path, 1);
    if (briefingtext->vscr) briefingtext->vscr->scr = 0;
}

void serverinfoclose() {
    gameinfowin.close(0);
    if (gameinfotext) gameinfotext->clear();
}

void serverinfoopen(const std::string& title) {
    if (gameinfotext && gameinfotext->vscr) gameinfotext->vscr->scr = 0;
    gameinfowin.title = title;
    gameinfowin.open(0, 0);
}

void serverinfoline(const std::string& line) {
    if (!gameinfotext) initgamemenu();
    gameinfotext->addline(line);
}

void rconwindowline(const std::string& line) {
    if (!rconwin || rconwin->visible != 1 || !rconoutput) return;
    rconoutput->addline(line);
    if (rconoutput->vscr) rconoutput->vscr->scr = rconoutput->vscr->maxscr;
}

void resetgamewindows() {
    clearvalues(briefingtext, briefingok, gameinfotext, gameinfook, playerstabs, playerlistbox, banlistbox,
                kickbtn, banipbtn, bannamebtn, banvorxbtn, unbanbtn, unbanallbtn, playersclose, selrecord,
                selrecordid, playermenu);
    briefingwin.visible = 0;
    playerswin.visible = 0;
}
const resetat registeredgamewindows(resetstage::console, resetgamewindows);

} // namespace fw
