// The main menu screen: the background with its fade, the title, the
// column of menu buttons, and what the menu windows' widgets do when the
// GUI reports an event for them.
//
// Only one GUI event happens in a frame, so the dispatch below acts on at
// most one widget. Handlers that run commands (the console's Enter) may see
// the windows rebuilt under them (`language`): they take what they need
// before and look the globals up again after.
#include "gui/menu.h"

#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/console.h"
#include "core/draw.h"
#include "core/lang.h"
#include "core/media.h"
#include "gui/menuwindows.h"
#include "gui/optionswindow.h"
#include "gui/serveroptionswindow.h"
#include "gui/tooltip.h"
#include "net/connect.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/rcon.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/sys.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fw {

float menufade;
int menufadephase;
int menusquint;
std::function<void(int status)> test_quitexit;

namespace {

const char* const menuversion = "b 0.1.2.0";

// The online network's and the product's web pages.
const char* const messagesurl = "https://vorx.ferrowind.invalid/messages";
const char* const friendsurl = "https://vorx.ferrowind.invalid/friends";
const char* const siteurl = "https://www.ferrowind.invalid/";
const char* const downloadurl = "https://www.ferrowind.invalid/download";

// The message box titles the first button answers by.
constexpr int quittitle = 22, unreadtitle = 9, redirecttitle = 228, clearrecenttitle = 179;

bool is(const std::shared_ptr<Tgui>& focus, const std::shared_ptr<Tgui>& widget) {
    return widget && focus == widget;
}

// The console's window, which holds its input line.
Tgui_win* consolewin() {
    if (!coninput || !coninput->parent || coninput->parent->typ != gui_win) return nullptr;
    return static_cast<Tgui_win*>(coninput->parent);
}

// Opens a closed window (at x, y when `place`), or brings an open one to
// the front. True when it opened.
bool openorraise(Tgui_win* win, int x, int y, bool place = true) {
    if (!win) return false;
    if (win->visible == 0) {
        if (place) {
            win->x = float(x);
            win->y = float(y);
        }
        win->open(0, 0);
        return true;
    }
    win->tofront();
    return false;
}

void closewin(const std::shared_ptr<Tgui_win>& win) {
    if (win) win->close(1);
}

// ---- The column of buttons ---------------------------------------------------

void consolebutton() {
    openorraise(consolewin(), 5, 5);
    if (coninput) setguievent(coninput);
}

void serveroptionsbutton() {
    if (serveroptionswin) {
        if (serveroptionswin->visible == 0) {
            serveroptionswin->x = 200;
            serveroptionswin->y = 10;
            showserveroptions(serveroptionstabs ? serveroptionstabs->sel : 0);
            serveroptionswin->open(0, 0);
        } else {
            serveroptionswin->tofront();
        }
    }
    if (menuonline.versioncheck) menuonline.versioncheck();
}

// 1 while the account has unread private messages.
int unread() {
    return menuonline.unread ? menuonline.unread() : 0;
}

void friendsbutton() {
    const bool opened = openorraise(friendswin.get(), 0, 0, false);
    // 10 "You have unread messages on V.O.R.X.|Do you w...", 26 "Read", 27 "Cancel"
    if (opened && unread() == 1) msgbox(langline(unreadtitle), langtext(10), langline(26), langline(27));
}

void ircbutton() {
    openorraise(ircwin.get(), 5, 5);
    if (ircline) setguievent(ircline);
}

void optionsbutton() {
    if (!optionswin) return;
    if (optionswin->visible == 0) {
        optionswin->x = 200;
        optionswin->y = 10;
        showoptions(optionstabs ? optionstabs->sel : 0);
        optionswin->open(0, 0);
    } else {
        optionswin->tofront();
    }
}

void helpbutton() {
    openorraise(helpwin.get(), 200, 10);
    showhelp(langline(35)); // 35 "Index"
}

// The friends button's caption pulses from red to yellow while messages
// wait: 255, |sin a| x 255, 0 with a = clockms / 3 degrees.
void drawfriendspulse() {
    const double a = double(clockms / 3) * M_PI / 180.0;
    const int c = int(std::fabs(std::sin(a)) * 255.0);
    gfx::setfont(fontbig);
    gfx::setcolor(255, c, 0);
    gfx::drawtext(langline(lang_friends), 15, 290);
}

void drawbuttons() {
    // 1 "Console", 2 "Open the console to type commands"
    if (menubutton(langline(1), 15, 190, langline(2))) consolebutton();
    // 3 "New Game", 4 "Host a game on this computer"
    if (menubutton(langline(3), 15, 230, langline(4))) serveroptionsbutton();
    // 5 "Server List", 6 "Find a server on the internet or in your LAN"
    if (menubutton(langline(5), 15, 250, langline(6)) && menuonline.serverlist) menuonline.serverlist();
    if (unread() == 1) {
        // 8 "You have unread messages!"
        if (menubutton(langline(lang_friends), 15, 290, langline(8))) friendsbutton();
        drawfriendspulse();
    // 11 "See which of your friends are playing"
    } else if (menubutton(langline(lang_friends), 15, 290, langline(11))) {
        friendsbutton();
    }
    // 12 "Chat"
    if (menubutton(langline(12), 15, 310, menuonline.irctooltip ? menuonline.irctooltip() : std::string()))
        ircbutton();
    // 14 "Options", 15 "Change your name, controls, graphics and sound"
    if (menubutton(langline(14), 15, 350, langline(15))) optionsbutton();
    // 16 "Map Editor", 17 "Build your own maps"
    if (menubutton(langline(16), 15, 370, langline(17)) && menunewmap) menunewmap();
    if (menubutton(langline(lang_help), 15, 390, langline(19))) helpbutton(); // 19 "Read how the game works"
    // The window's close request asks as the button does; it is read every
    // frame, so a request is never left for later.
    const bool closerequest = input::closerequested();
    // 20 "Quit", 21 "Close Ferrowind"
    if (menubutton(langline(20), 15, 445, langline(21)) || closerequest) askquit();
}

// ---- Event 1: clicks -----------------------------------------------------------

// The server sent the player to another server: its address is the last
// line of the message, as given (the box shows it wrapped).
void redirect() {
    std::string address;
    if (!msgboxlines.empty()) {
        const std::vector<std::string_view> rows = textlines(msgboxlines.back());
        if (!rows.empty()) address = trim(rows.back());
    }
    // The join dialog takes over; the question must not stay modal over it.
    msgboxwin->close(1);
    setserveraddress(address);
    joinpassword.clear();
    joinmode = 0;
    connect(0);
}

void msgboxanswer() {
    if (!msgboxwin) return;
    const std::string& title = msgboxwin->title;
    if (title == langline(quittitle)) {
        quitprogram();
    } else if (title == langline(unreadtitle)) {
        sys::openurl(messagesurl);
        msgboxwin->close(1);
    } else if (title == langline(redirecttitle)) {
        redirect();
    } else if (title == langline(clearrecenttitle)) {
        if (menuonline.clearrecent) menuonline.clearrecent();
        msgboxwin->close(1);
    } else {
        msgboxwin->close(1);
    }
}

void clickevent() {
    const std::shared_ptr<Tgui> f = guifocus;
    if (!f) return;
    if (is(f, msgboxbtn1)) {
        msgboxanswer();
    } else if (is(f, msgboxbtn2)) {
        if (msgboxwin) msgboxwin->close(1);
    } else if (is(f, helpindexbutton)) {
        showhelp(langline(35)); // 35 "Index"
    } else if (is(f, helpclosebutton)) {
        closewin(helpwin);
    } else if (optionsevent() == 1) {
    } else if (is(f, downloadsdeletebutton)) {
        deletedownloads(0);
    } else if (is(f, downloadsdeleteallbutton)) {
        deletedownloads(1);
    } else if (is(f, downloadsclosebutton)) {
        closewin(downloadswin);
    } else if (menuonline.click && menuonline.click(f)) {
    } else if (serveroptionsevent() == 1) {
    } else if (is(f, updatedownloadbutton)) {
        sys::openurl(downloadurl);
    } else if (is(f, updatestartbutton)) {
        startupdate();
    } else if (is(f, newswebbutton)) {
        sys::openurl(siteurl);
    } else if (is(f, newsclosebutton)) {
        closewin(newswin);
    } else if (is(f, friendswebbutton)) {
        sys::openurl(friendsurl);
    }
}

// ---- Event 2: Enter in an input ----------------------------------------------

void enterevent() {
    const std::shared_ptr<Tgui> f = guifocus;
    if (!f) return;
    if (is(f, coninput)) {
        coninput->visible = 1;
        runconsoleline();
    } else if (is(f, ircline)) {
        const std::string text = ircline->txt;
        if (menuonline.chatinput) menuonline.chatinput(text);
        if (ircline) ircline->txt.clear();
        caretpos = 0;
        flushinput(1);
    } else if (is(f, rconcommand)) {
        sendpublicrcon(rconaddress ? rconaddress->txt : std::string(),
                       rconpassword ? rconpassword->txt : std::string(), rconcommand->txt);
        rconcommand->txt.clear();
        caretpos = 0;
        if (rconoutput && rconoutput->vscr) rconoutput->vscr->scr = rconoutput->vscr->maxscr;
    }
}

// ---- Event 4: a window's close button ------------------------------------------

void closeevent() {
    const std::shared_ptr<Tgui> f = guifocus;
    if (!f || f->typ != gui_win) return;
    Tgui_win* win = static_cast<Tgui_win*>(f.get());
    if (win->visible == 1) {
        win->close(1);
    } else if (guimodal.get() == win) {
        guimodal.reset();
    }
    if (win == serverlistwin.get()) {
        closewin(connectwin);
        closewin(filterwin);
    }
    if (win == optionswin.get()) optionsclosed();
}

void dispatch() {
    switch (guievent) {
    case guiev_click: clickevent(); break;
    case guiev_enter: enterevent(); break;
    case guiev_close: closeevent(); break;
    case guiev_link:
        if (guifocus && is(guifocus, helptext))
            showhelp(guilinktext);
        else if (guifocus)
            sys::openurl(guilinktext);
        break;
    case guiev_menu: serverlistbuttons(guieventtext); break;
    default: break;
    }
}

// The console's arrow keys browse its history while its input has the keyboard.
void consolehistory() {
    if (!coninput || guifocus != coninput) return;
    std::string text;
    if (browsehistory(keyup, keydown, text)) {
        coninput->txt = text;
        caretpos = int(text.size());
    }
}

} // namespace

void restartmenufade() {
    menufade = 0;
    menufadephase = 0;
}

void openjoinwindow() {
    if (!joinwin) return;
    // Modal: the menus behind it wait for the join. Its sound only as it opens.
    joinwin->open(1, joinwin->visible == 1 ? 1 : 0);
}

std::function<void()> menunewmap;
Tmenuonline menuonline;

void resetmenu() {
    clearvalues(menufade, menufadephase, menusquint, test_quitexit, menunewmap, menuonline);
}
const resetat registeredmenu(resetstage::console, resetmenu);

void askquit() {
    // 23 "Do you really want to quit Ferrowind?", 24 "Yes"
    msgbox(langline(quittitle), langtext(23), langline(24), langline(lang_no));
}

void quitprogram() {
    if (menuonline.quit) menuonline.quit();
    if (test_quitexit) {
        test_quitexit(0);
        return;
    }
    std::exit(0);
}

void mainmenu() {
    // The background lights up from black over the first half of the fade.
    gfx::setrotation(0);
    gfx::setalpha(1.0f);
    gfx::setblend(gfx::Blend::Solid);
    const int grey = std::min(255, int(255.0f * menufade));
    gfx::setcolor(grey, grey, grey);
    if (splashimg) gfx::drawimage(splashimg, 0, 0);

    if (mousedown[1] != 0 && mousex >= 380 && mousex <= 460 && mousey >= 250 && mousey <= 300 &&
        Tgui_win::covers(mousex, mousey) == 0)
        menusquint = 1 - menusquint;
    if (menusquint == 1 && squintimg) gfx::drawimage(squintimg, 390, 270);

    // Everything after the background fades in over the second half.
    const float textalpha = menufade - 1.0f;
    gfx::setalpha(textalpha);
    if (menufade >= 2.0f)
        menufade = 2.0f;
    else
        menufade += 0.03f * frametime;

    gfx::setblend(gfx::Blend::Alpha);
    gfx::setfont(fontbig);
    gfx::setcolor(220, 220, 0);
    gfx::drawtext("Tallowmere's", 15, 120);
    gfx::setfont(fontlarge);
    gfx::setcolor(255, 255, 0);
    gfx::drawtext("Ferrowind", 15, 138);

    if (menuonline.loginbox) menuonline.loginbox();
    // The login box draws as it needs; the menu's texts keep the fade.
    gfx::setalpha(textalpha);

    gfx::setfont(fontbig);
    gfx::setcolor(100, 100, 100);
    textright(menuversion, 637, 465);
    if (mousex >= 580 && mousey >= 465 && Tgui_win::covers(mousex, mousey) == 0) {
        tooltipshow = 1;
        tooltip = langline(25, {replace(menuversion, "b", "Beta")}); // 25 "Ferrowind $1"
        tooltipx = mousex;
        tooltipy = 450;
    }

    drawbuttons();

    drawgui();
    dispatch();
    consolehistory();
    refreshoptions(0);
    if (keyesc != 0) askquit();
}

int menubutton(const std::string& text, int x, int y, const std::string& tooltiptext) {
    gfx::setrotation(0);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setfont(fontbig);
    const bool hovered = menufade == 2.0f && mousex >= x - 5 && mousex <= x + 110 && mousey >= y - 1 &&
                         mousey <= y + 18 && !guimodal && Tgui_win::covers(mousex, mousey) == 0;
    if (hovered && mousehit[1] != 0)
        gfx::setcolor(255, 255, 255);
    else if (hovered)
        gfx::setcolor(200, 200, 200);
    else
        gfx::setcolor(150, 150, 150);
    gfx::drawtext(text, float(x), float(y));
    if (hovered && !tooltiptext.empty()) requesttooltip(tooltiptext);
    return hovered && mousedown[1] != 0 ? 1 : 0;
}

void saveserverlist() {
    if (menuonline.savelist) menuonline.savelist();
}

} // namespace fw
