/*
 * Runs the page shown while joining a server: its timers, its text and its drawing. joinstate.menu
 * picks the page, and the shared joinstate carries the title, error, timers and download progress
 * between the functions. showjoinpage sets the window's widgets up for a page, while
 * Tgui_joinmen::draw does the work of a frame: it first calls joinpagetick, which may time out,
 * punch, reconnect or advance an HTTP download, and then draws what joinpagelines makes of the
 * resulting state. Timed steps therefore advance only when draw is called.
 */
#include "online/joinmenu.h"

#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "gui/menuwindows.h"
#include "gui/textbox.h"
#include "gui/textinput.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "net/connect.h"
#include "net/joinstate.h"
#include "net/netstate.h"
#include "net/network.h"
#include "net/transfer.h"
#include "net/udpcon.h"
#include "online/http.h"
#include "online/masterwire.h"
#include "online/vorx.h"
#include "platform/gfx.h"
#include "world/map.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fw {

Tgui_joinmen joinmenu;

namespace {

// The connecting page's clock: the countdown from 5 s, the time-out at
// 15 s, and the three hole punches.
constexpr int joincountdownms = 5000;
// joinpagelines counts down from a literal 15, which has to stay equal to this value in seconds.
constexpr int jointimeoutms = 15000;
// Milliseconds since joinstate.jointimer, in ascending order; joinstate.holepunch is the index of
// the next one due.
constexpr int joinpunchms[] = {1500, 3000, 4500};
// Must not exceed the entries of joinpunchms, as it is the bound that keeps joinpagetick's index
// inside the array.
constexpr int joinpunches = 3;

// The explanation of an error code: its language entry and parameters.
// A code without one shows only the red first line.
bool joinerrortext(int code, std::vector<std::string>& lines) {
    // Pairs of error code and language entry: code 12, for instance, gives entry 386 with the map
    // name as its parameter. A code missing here, such as 6, returns false and leaves `lines`
    // untouched.
    static const struct {
        int code, entry;
    } entries[] = {{2, 378},   {3, 379},   {4, 380},   {5, 381},   {7, 382},   {9, 383},   {11, 385},
                   {12, 386},  {20, 387},  {21, 388},  {22, 389},  {23, 390},  {100, 391}, {101, 392},
                   {102, 393}, {103, 394}, {200, 395}, {201, 396}};
    for (const auto& e : entries) {
        if (e.code != code) continue;
        std::vector<std::string> params;
        if (code == 12) params = {joinstate.mapname};
        if (code == 20) params = {joinstate.mapname, maperror};
        lines = langtext(e.entry, params);
        return true;
    }
    return false;
}

std::string joinaddress() {
    return langline(374, {TNetwork::StringIP(serverip), itos(serverport)}); // 374 "Connecting to $1:$2"
}

// Asks the master to have the server send towards us, so that a router in
// between lets the server's answer in. Counted whether or not it can go.
void joinholepunch() {
    if (udpstream) {
        if (const auto con = vorxconnection()) {
            const udppacketptr p = con->Createpacket(0, 0);
            p->append(wire::write(online::master::holepunch{serverip, serverport}));
            // The count goes up only at the end of the function, so the first punch is logged as
            // 1.
            if (cfg::debug != 0) conmsg("sending NAT hole punch (" + itos(joinstate.holepunch + 1) + ") ...");
        }
    }
    // Without this step on every path, joinpagetick would find the same punch due again in each
    // frame and never reach the next one.
    ++joinstate.holepunch;
}

// A null widget is skipped, so showjoinpage can pass its widgets on unchecked.
void joinshowwidget(const std::shared_ptr<Tgui>& widget, bool shown) {
    if (widget) widget->visible = shown ? 1 : 0;
}

// The progress bar of the download page at the window's (ax, ay).
void joinprogressbar(int ax, int ay, int ww, int blend) {
    guicolor(150, blend);
    gfx::drawrect(float(ax + 16), float(ay + 62), float(ww - 32), 16);
    gfx::setcolor(0, 0, 0);
    gfx::drawrect(float(ax + 17), float(ay + 63), float(ww - 34), 14);
    // Clamped because both the fill's brightness and its width follow from it: a share above 1
    // would draw past the frame.
    const float share = std::clamp(joinstate.dlperc, 0.0f, 1.0f);
    guicolor(25 + int(125 * share), blend);
    // The image is stretched sideways by a tenth of the fill's width: a window 438 wide at half
    // progress gives 400 * 0.5 / 10 = 20, which fills 200 pixels if the image is 10 wide.
    gfx::setscale(float(ww - 38) * share / 10.0f, 1);
    if (guishade) gfx::drawimage(guishade, float(ax + 19), float(ay + 65));
    gfx::setscale(1, 1);
}

// The user validation page's server icon, pulsing between 105 and 255.
void joinpulsingicon(int ax, int ay, int ww) {
    // The integer division makes one degree of every 5 ms, so a whole pulse takes 360 * 5 = 1800
    // ms.
    const double angle = double(clockms / 5) * std::numbers::pi / 180.0;
    const int c = int(std::trunc(std::sin(angle) * 75 + 180));
    gfx::setcolor(c, c, c);
    gfx::setscale(3, 3);
    if (guiserverimg) gfx::drawimage(guiserverimg, float(ax + ww / 2 - 15), float(ay + 75), 0);
    gfx::setscale(1, 1);
}

} // namespace

// Meant for a change of page, not for every frame: calling it again on page 1 wipes the password
// typed so far, and on page 2 with error 11 it puts the choice back to the first option.
void showjoinpage() {
    if (!joinwin) return;
    const int page = joinstate.menu;
    joinwin->title = joinstate.title;
    // Pages 1 and 2 wait for the user and so show the OK button; on the others only Cancel is
    // left.
    joinwin->loading = page == 1 || page == 2 ? 0 : 1;
    joinshowwidget(jointext, false);
    joinshowwidget(joincancel, true);
    joinshowwidget(joinok, page == 1 || page == 2);
    joinshowwidget(joinpwinput, page == 1);
    joinshowwidget(joinchoice, page == 2 && joinstate.error == 11);
    if (page == 1) {
        if (joinok) joinok->title = langline(106); // 106 "Join"
        if (joinpwinput) {
            joinpwinput->txt.clear();
            guievent = 0;
            setguievent(joinpwinput);
        }
    } else if (page == 2) {
        if (joinok) joinok->title = langline(lang_ok);
        if (joinchoice && joinstate.error == 11) {
            joinchoice->opt = langtext(860); // 860 "Download a temporary copy|Download and replac..."
            joinchoice->sel = 0;
        }
    }
}

void joinpagetick() {
    switch (joinstate.menu) {
    case 0: {
        // A difference of clocks rather than a stored deadline; the time-out is tested first, so
        // no punch goes out once the attempt is given up.
        const int t = clocksub(clockms, joinstate.jointimer.time);
        if (t >= jointimeoutms) {
            joinstate.errorprompt(joinerror_noanswer);
            return;
        }
        // The count is tested before it is used as an index. At most one punch goes out per call,
        // so after a long frame, say at t = 3200 with none sent, the first two follow in
        // successive frames.
        if (joinstate.holepunch < joinpunches && t >= joinpunchms[joinstate.holepunch]) joinholepunch();
        return;
    }
    case 5:
    case 6: {
        // A time of 0 means that no retry is set, and has to be ruled out before it is compared as
        // a clock value.
        if (joinstate.retrytimer.time == 0 || clocksub(clockms, joinstate.retrytimer.time) < 0) return;
        // Taken before connect(0), so that the choice rests on the page that was waiting, whatever
        // the call does to joinstate.
        const bool again = joinstate.menu == 6;
        connect(0);
        if (again) joinstate.autoretry();
        return;
    }
    case 10:
        if (joinhttpview()) joinhttpstep();
        return;
    default: return;
    }
}

// Only reads the state; each entry holds the height below the window's top, the text and, for the
// error headline, the red mark.
std::vector<Tjoinline> joinpagelines() {
    std::vector<Tjoinline> lines;
    switch (joinstate.menu) {
    case 0: {
        lines.push_back({32, joinaddress()});
        // Integer division shows whole seconds: 10 at t = 5000, and 1 from t = 14000 until the
        // time-out.
        const int t = clocksub(clockms, joinstate.jointimer.time);
        // 375 "No answer yet, giving up in $1 s"
        if (t >= joincountdownms) lines.push_back({52, langline(375, {itos(15 - t / 1000)})});
        break;
    }
    case 1: lines.push_back({32, langline(376)}); break; // 376 "This server needs a password:"
    case 2: {
        // 377 "Could not join $1:$2"
        lines.push_back({32, langline(377, {TNetwork::StringIP(serverip), itos(serverport)}), true});
        std::vector<std::string> text;
        // Lines go 20 apart from 52, so a fifth one lands at 132, just above the ban reason at
        // 142; a sixth would pass it.
        if (joinerrortext(joinstate.error, text))
            for (size_t i = 0; i < text.size(); ++i) lines.push_back({52 + 20 * int(i), text[i]});
        if (joinstate.error == 4) lines.push_back({142, joinstate.banreason});
        break;
    }
    case 3: {
        static const char* const stages[] = {"Loading players...",         "Loading hostages...",
                                             "Loading items...",           "Loading map state...",
                                             "Loading dynamic objects...", "Loading projectiles..."};
        lines.push_back({32, langline(779)}); // 779 "Loading the game..."
        // The range check guards the index into the six stage texts; any other step shows the
        // heading alone.
        if (joinstate.joinstep >= 1 && joinstate.joinstep <= 6)
            lines.push_back({72, stages[joinstate.joinstep - 1]});
        break;
    }
    case 4: lines.push_back({32, langline(780)}); break; // 780 "Checking your V.O.R.X. account..."
    case 5:
    case 6: lines.push_back({32, joinaddress()}); break;
    case 10:
        if (joinhttpview()) {
            const int n = httpprogress.jobstotal;
            // The file in progress counts as still queued: with 5 jobs in total and 3 left, this
            // is file 5 - 3 + 1 = 3.
            const int k = std::min(n, n - int(httpjobs.size()) + 1);
            lines.push_back({32, "Downloading data (HTTP)..."});
            lines.push_back({87, joinstate.dlfile});
            lines.push_back({107, joinstate.dlprog});
            lines.push_back({132, "File " + itos(k) + " of " + itos(n)});
        } else {
            lines.push_back({32, "Downloading data..."});
            lines.push_back({87, joinstate.dlfile});
            lines.push_back({107, joinstate.dlprog});
            lines.push_back({132, "File " + itos(joinstate.dlfnum) + " of " + itos(joinstate.dlftotal)});
        }
        break;
    default: break;
    }
    return lines;
}

void Tgui_joinmen::draw() {
    // Runs even without a parent, and before anything is read for drawing, so a page changed by
    // the tick is drawn in the same frame.
    joinpagetick();
    if (!parent) return;
    // The page may have changed the caption in this frame, or the window
    // may be a new build that starts with its own.
    if (!joinstate.title.empty()) parent->title = joinstate.title;
    const int ax = parent->screenx(), ay = parent->screeny(), ww = parent->w;
    const int blend = parentblend();
    // Blend, alpha, rotation and scale are set afresh, so nothing drawn earlier affects this page.
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setfont(fontbig);
    if (joinstate.menu == 10) joinprogressbar(ax, ay, ww, blend);
    if (joinstate.menu == 4) joinpulsingicon(ax, ay, ww);
    for (const Tjoinline& line : joinpagelines()) {
        if (line.red)
            gfx::setcolor(255, 0, 0);
        else
            guicolor(150, blend);
        gfx::drawtext(line.text, float(ax + 16), float(ay + line.y));
    }
}

// Decides both whether joinpagetick advances the HTTP download and which wording joinpagelines
// uses, so the two agree on when HTTP jobs take over the download page.
bool joinhttpview() {
    return joinstate.menu == 10 && !httpjobs.empty() && joinstate.transferover();
}

void joinhttpstep() {
    // Called before the progress is read, so the figures below include what this step received.
    Thttp::get(sizelimit(cfg::download));
    const int64_t got = httpprogress.received, expected = httpprogress.length;
    // An expected length of 0 or less gives a share of 0 instead of a division by zero.
    const float share =
        expected > 0 ? std::clamp(static_cast<float>(got) / static_cast<float>(expected), 0.0f, 1.0f) : 0.0f;
    joinstate.dlperc = share;
    joinstate.dlfile = httpprogress.dest;
    // With 512000 of 1024000 bytes received this reads "500/1000 kb - 50 %"; the percentage is
    // cut, not rounded.
    joinstate.dlprog = itos(got / 1024) + "/" + itos(expected / 1024) + " kb - " +
                       itos(static_cast<int64_t>(share * 100)) + " %";
}

void resetjoinmenu() {
    resetjoinstate();
    joinmenu.title.clear();
    // A program global: it leaves the window it was in.
    joinmenu.typ = gui_joinmen;
    // With no parent, draw stops right after its tick.
    joinmenu.parent = nullptr;
    joinmenu.visible = joinmenu.active = 0;
    clearvalues(joinmenu.x, joinmenu.y, joinmenu.w, joinmenu.h, joinmenu.overblend);
}
const resetat registeredjoinmenu(resetstage::console, resetjoinmenu);

} // namespace fw
