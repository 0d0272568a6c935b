/*
 * Holds the user's friends, draws them as a scrolling list and asks the online network for them.
 * Drawing drives it: draw paints the rows, handles the mouse on them and ends with tick, which
 * counts seconds and has netupdate send the next request. A click sets sel, and the later actions
 * work on that: the context menu's choice comes back to friendschoice as text and is carried out
 * on the friend selected then.
 */
#include "online/friendslist.h"

#include "base/color.h"
#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/draw.h"
#include "core/lang.h"
#include "core/media.h"
#include "gui/lists.h"
#include "gui/popups.h"
#include "net/connect.h"
#include "net/netstate.h"
#include "net/network.h"
#include "net/udpcon.h"
#include "online/masterreply.h"
#include "online/masterwire.h"
#include "online/vorx.h"
#include "platform/gfx.h"
#include "platform/sys.h"

#include <cmath>

namespace fw {

Tgui_frlist friendslist;

namespace {

const char* const profilepage = "https://www.example.org/profile?userid=";

// A playing value of 1 is this game and a higher one another game. The friend's address and port
// are used for joining and shown in the tooltip only when this holds.
bool playshere(const Tfriend& f) {
    return f.online == 1 && f.playing == 1;
}

// The rows in their order: playing this game, playing another one, online,
// offline; other states are not shown.
std::vector<std::shared_ptr<Tfriend>> displayorder(const std::vector<std::shared_ptr<Tfriend>>& list) {
    // One pass for each group keeps the list's own order within it: A offline, B online, C playing
    // here and D online come out as C, B, D, A. The conditions exclude each other, so no friend
    // appears twice, but the result can be shorter than the list.
    std::vector<std::shared_ptr<Tfriend>> rows;
    for (int pass = 0; pass < 4; ++pass)
        for (const auto& f : list) {
            const bool take = pass == 0   ? f->online == 1 && f->playing == 1
                              : pass == 1 ? f->online == 1 && f->playing > 1
                              : pass == 2 ? f->online == 1 && f->playing == 0
                                          : f->online == 0;
            if (take) rows.push_back(f);
        }
    return rows;
}

} // namespace

std::string profileurl(int id) {
    return profilepage + itos(id);
}

void Tgui_frlist::place(Tgui* win, float px, float py, int pw, int ph) {
    typ = gui_frlist;
    parent = win;
    x = px;
    y = py;
    w = pw;
    h = ph;
    visible = 1;
    if (win) win->childs.push_back(ref());
    vscr = Tgui_vscr::Create(win, px + float(pw - 16), py, ph);
    // A row is 30 pixels high, so a list 310 pixels high scrolls by pages of 10 rows.
    vscr->scrv = ph / 30;
    vscr->maxscr = static_cast<int>(list.size());
}

// Setting loaded to 0 makes draw show the loading sign and tick ask again each second; mode 0
// makes those requests ask for the full list. The scroll bar stays, with its range set to nothing.
void Tgui_frlist::clear() {
    list.clear();
    sel.reset();
    mode = 0;
    mode_user.clear();
    loaded = 0;
    update = 0;
    fullpartial = 0;
    loading_rot = 0;
    if (vscr) vscr->maxscr = 0;
}

// The id decides who a friend is. A known id gives back its entry, even when the list is full, and
// takes the new name only if that is longer than one character, so an empty name does not wipe a
// good one. A new id beyond friendsmax gives null, which the caller must expect.
std::shared_ptr<Tfriend> Tgui_frlist::addfriend(const std::string& name, int id) {
    for (const auto& f : list)
        if (f->id == id) {
            if (name.size() > 1) f->name = name;
            return f;
        }
    if (list.size() >= friendsmax) return nullptr;
    auto f = std::make_shared<Tfriend>();
    f->name = name;
    f->id = id;
    list.push_back(f);
    if (vscr) vscr->maxscr = static_cast<int>(list.size());
    return f;
}

// Tested again here because the friend may have stopped playing between the opening of the menu
// and the choice.
void Tgui_frlist::joinfriend() {
    if (!sel || !playshere(*sel)) return;
    serverip = sel->ip;
    serverport = sel->port;
    connect(0);
}

void Tgui_frlist::openprofilewebsite() {
    if (sel) sys::openurl(profileurl(sel->id));
}

void Tgui_frlist::centersel() {
    if (!vscr) return;
    if (!sel) {
        vscr->scr = 0;
        return;
    }
    int count = 0;
    for (const auto& f : list) {
        ++count;
        if (f == sel) break;
    }
    vscr->scr = count - vscr->scrv / 2;
}

void Tgui_frlist::netupdate() {
    // Cleared before the tests, so the five-second count starts over even when no request can be
    // sent.
    update = 0;
    const auto con = vorxconnection();
    if (!con) return;
    if (vorxstate != 1 || vorxuserid == 0) return;
    const udppacketptr p = con->Createpacket(0, 0);
    // Called before the mode is looked at, so it covers the request without a kind as well.
    masterasked(online::id(online::mastermsg::friends));
    if (mode < 0 || mode > 3) {
        conmsg(color_red + "ERROR: internal friends list mode error (" + itos(mode) + ")");
        p->append(wire::write(online::master::friendsnokind{vorxuserid}));
        return;
    }
    online::master::friends m;
    m.user = vorxuserid;
    m.kind = online::master::friends_full;
    // Mode 0 asks for the full list each time. The other modes take turns: with fullpartial at 0
    // the request is full, the next one asks for changes, and so on. At tick's pace of five
    // seconds, a full list is asked for every ten.
    if (mode != 0) {
        if (fullpartial == 1) m.kind = online::master::friends_changes;
        fullpartial = 1 - fullpartial;
    }
    p->append(wire::write(m));
}

void Tgui_frlist::draw() {
    const int sx = screenx(), sy = screeny(), blend = parentblend();
    drawlistframe(sx, sy, w, h, blend, 0.3f, 0);
    // Keeps the rows inside the frame and off the scroll bar; the area is set back to the whole
    // 640 by 480 screen at the end.
    rect(sx + 1, sy + 1, w - 18, h - 2);
    const int cx = sx + w / 2 - 6;
    const int cy = sy + h / 2;
    if (vorxstate != 1 || !loaded) {
        guicolor(caretblink == 1 ? 255 : 150, blend);
        gfx::setfont(fontbig);
        const std::string text = vorxstate != 1 ? "Not Logged In" : "Loading";
        gfx::drawtext(text, float(cx - gfx::textwidth(text) / 2), float(cy - 40));
        if (vorxstate == 1) {
            loading_rot = (loading_rot + 5) % 360;
            guicolor(255, blend);
            gfx::setrotation(float(loading_rot));
            if (guiload) gfx::drawimage(guiload, float(cx), float(cy - 10));
            gfx::setrotation(0);
        }
    } else {
        const std::vector<std::shared_ptr<Tfriend>> rows = displayorder(list);
        // The count passed is that of the rows shown, as displayorder may leave out friends that
        // maxscr includes.
        const int first = vscr ? firstrow(vscr->scr, vscr->maxscr, vscr->scrv, int64_t(rows.size())) : 0;
        // The last place where a whole row still fits. With sy 100 and h 310 this is 380, so rows
        // start at 100, 130 and so on up to 370: ten of them, matching the scroll bar's page.
        const int64_t bottom = int64_t(sy) + h - 30;
        int64_t t = sy;
        for (size_t i = size_t(first); i < rows.size() && t <= bottom; ++i, t += 30) {
            const Tfriend& f = *rows[i];
            const int ty = static_cast<int>(t);
            const bool hover = guitop == 1 && mousein(sx, ty, w - 18, 29);
            // Read before a press below changes sel: the first click on a row selects it, and only
            // a click on a row already selected joins.
            const bool chosen = sel == rows[i];
            if (hover || chosen) {
                guicolor(255, blend);
                gfx::setblend(gfx::Blend::Light);
                gfx::setalpha(chosen ? 0.2f : 0.1f);
                gfx::drawrect(float(sx + 1), float(ty + 1), float(w - 17), 30);
                gfx::setblend(gfx::Blend::Alpha);
                gfx::setalpha(1);
            }
            const int lift = hover || chosen ? 100 : 0;
            if (f.online == 1 && f.playing == 0)
                guicolorofs(128, 255, lift, blend);
            else if (f.online == 1)
                guicolorofs(255, 255, lift, blend);
            else
                guicolor(hover || chosen ? 255 : 150, blend);
            gfx::setfont(fontbig);
            gfx::drawtext(f.name, float(sx + 5), float(ty + 1));
            gfx::setfont(fontsmall);
            std::string status = "offline";
            float alpha = 0.8f;
            if (f.online == 1) {
                status = f.playing == 0 ? "online" : f.playing == 1 ? "playing FWND" : "playing another game";
                if (f.playing > 0) {
                    constexpr double degree = 3.14159265358979323846 / 180.0;
                    // The angle grows by one degree every 5 ms, and the absolute value keeps the
                    // opacity from going negative, so the text fades in and out once in 180
                    // degrees, or 900 ms.
                    alpha = float(std::fabs(std::sin(double(clockms / 5) * degree)));
                }
            }
            gfx::setalpha(alpha);
            gfx::drawtext(status, float(sx + 5), float(ty + 17));
            gfx::setalpha(1);
            if (!hover) continue;
            std::string tip = f.name + ", #" + itos(f.id);
            if (playshere(f)) tip += " @ " + TNetwork::StringIP(f.ip) + ":" + itos(f.port);
            requesttooltip(tip);
            // Presses of this frame: a held button neither joins on the
            // frame after it selected nor opens the menu again and again.
            if (mousedown[1]) {
                if (chosen && playshere(f)) joinfriend();
                sel = rows[i];
                guievent = guiev_click;
                setguievent(this);
            } else if (mousedown[2]) {
                sel = rows[i];
                guievent = guiev_rightclick;
                setguievent(this);
                std::vector<std::string> entries;
                if (playshere(f)) {
                    entries.push_back(langtexts[218]); // 218 "Join friend"
                    // An empty entry sets the join apart from the profile; friendschoice turns an
                    // empty choice down.
                    entries.emplace_back();
                }
                entries.push_back(langtexts[219]); // 219 "Show profile"
                Tgui_cm::Create(parent, float(mousex), float(mousey), entries);
            }
        }
    }
    rect(0, 0, 640, 480);
    gfx::setscale(1, 1);
    gfx::setfont(fontbig);
    tick();
}

// Until the list is loaded a request goes out every second, after that every fifth. Mode 3 is set
// only for the later ones, which lets netupdate alternate between full lists and changes.
void Tgui_frlist::tick() {
    if (!secondtick || vorxstate != 1) return;
    if (loaded == 0) {
        update = 0;
        netupdate();
        return;
    }
    update += 1;
    if (update >= 5) {
        update = 0;
        mode = 3;
        netupdate();
    }
}

bool friendschoice(const std::string& choice) {
    if (choice.empty()) return false;
    if (!langtexts[218].empty() && choice == langtexts[218]) { // 218 "Join friend"
        friendslist.joinfriend();
        return true;
    }
    if (!langtexts[219].empty() && choice == langtexts[219]) { // 219 "Show profile"
        friendslist.openprofilewebsite();
        return true;
    }
    return false;
}

namespace {
// clear drops just the contents and keeps the scroll bar, so the ties that place made to its
// window are undone here; place sets them anew.
void resetfriendslist() {
    friendslist.clear();
    friendslist.childs.clear();
    friendslist.parent = nullptr;
    friendslist.vscr.reset();
    friendslist.visible = 0;
}
} // namespace
const resetat registeredfriendslist(resetstage::console, resetfriendslist);

} // namespace fw
