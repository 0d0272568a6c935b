// The join dialog in real frames on the test clock: the connecting page's
// countdown, time-out and hole punches to a test peer of the master over
// the in-memory network, the error page's text of each code and the choice
// of a differing map, the window each page sets up, the waiting pages'
// reconnects and the download page's two views.
#include "support/guidriver.h"
#include "support/masterpeer.h"
#include "support/memlink.h"
#include "support/program.h"
#include "support/tempfolder.h"

#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "gui/menu.h"
#include "gui/menuwindows.h"
#include "gui/textinput.h"
#include "gui/widgets.h"
#include "net/connect.h"
#include "net/joinstate.h"
#include "net/netstate.h"
#include "net/udpcon.h"
#include "online/http.h"
#include "online/joinmenu.h"
#include "platform/sock.h"
#include "world/map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using jlines = std::vector<Tjoinline>;

constexpr uint16_t masterport = 36990;
constexpr uint16_t clientport = 50123;
constexpr uint16_t gameport = 36000;
const uint32_t gameip = 0x0A000009; // 10.0.0.9, on the in-memory network only

class JoinDialog : public GuiDriver {
  protected:
    TempDir temp;
    memnet net{5};
    std::unique_ptr<masterpeer> peer;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiDriver::SetUp());
        sysfolder = temp.path();
        // Every entry names itself; the ones with parameters or lines show
        // them.
        for (size_t i = 0; i < langtexts.size(); ++i) langtexts[i] = std::string("T").append(itos(int64_t(i)));
        langtexts[374] = "to $1:$2";
        langtexts[375] = "left $1";
        langtexts[377] = "failed $1:$2";
        langtexts[378] = "T378a|T378b";
        langtexts[380] = "T380a|T380b";
        langtexts[386] = "no $1|T386b";
        langtexts[387] = "bad $1|$2";
        langtexts[860] = "temp|replace|cancel";
        udpstream = net.link(sock::loopback, clientport);
        vorxip = sock::loopback;
        vorxport = masterport;
        peer = std::make_unique<masterpeer>(net, sock::loopback, masterport);
        serverip = gameip;
        serverport = gameport;
        buildmenus();
        ASSERT_TRUE(joinwin && joinok && joincancel && joinpwinput && joinchoice && jointext);
        frame();
    }
    void TearDown() override {
        peer.reset();
        GuiDriver::TearDown();
    }

    // A join attempt begins now: the dialog opens on its connecting page.
    void begin() {
        joinstate.reset();
        openjoinwindow();
    }
    // The frame at `ms` after the attempt began (the clock's last step
    // to it may be a jump).
    void frameat(int32_t start, int ms) {
        clock = start + ms - 20;
        frame();
    }
    // The hole punches the master heard since the last call.
    int punches() {
        udpupdate();
        const std::vector<std::string> asked = peer->pump();
        return int(std::count_if(asked.begin(), asked.end(), [](const std::string& r) {
            return r == "18 10.0.0.9:" + itos(gameport);
        }));
    }
    static std::string shown() {
        std::string s;
        for (const auto& [w, name] : {std::pair{joinok, "ok"}, {joincancel, "cancel"}}) {
            if (w->visible == 1) s += std::string(name) + " ";
        }
        if (joinpwinput->visible == 1) s += "password ";
        if (joinchoice->visible == 1) s += "choice ";
        if (jointext->visible == 1) s += "text ";
        return s;
    }
};

// ---- The connecting page -------------------------------------------------------

TEST_F(JoinDialog, TheConnectingPageCountsDownAndGivesUpAtFifteenSeconds) {
    const struct {
        int ms;
        jlines lines;
        int menu;
    } rows[] = {
        {20, {{32, "to 10.0.0.9:36000"}}, 0},
        {4980, {{32, "to 10.0.0.9:36000"}}, 0},
        {5000, {{32, "to 10.0.0.9:36000"}, {52, "left 10"}}, 0},
        {5980, {{32, "to 10.0.0.9:36000"}, {52, "left 10"}}, 0},
        {6000, {{32, "to 10.0.0.9:36000"}, {52, "left 9"}}, 0},
        {14900, {{32, "to 10.0.0.9:36000"}, {52, "left 1"}}, 0},
        {14980, {{32, "to 10.0.0.9:36000"}, {52, "left 1"}}, 0},
        {15000, {{32, "failed 10.0.0.9:36000", true}, {52, "T395"}}, 2},
    };
    const int32_t start = clockms;
    begin();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.ms);
        frameat(start, r.ms);
        EXPECT_EQ(joinstate.menu, r.menu);
        EXPECT_EQ(joinpagelines(), r.lines);
    }
    EXPECT_EQ(joinstate.error, 200);
    // The console says it once.
    EXPECT_EQ(std::count(conlines.begin(), conlines.end(),
                         color_red + "Could not join 10.0.0.9:36000 - The server does not answer."),
              1);
    EXPECT_EQ(joinwin->title, "T34");
    EXPECT_EQ(joinwin->loading, 0);
    EXPECT_EQ(shown(), "ok cancel ");
}

// Three requests at 1.5, 3 and 4.5 s, never two in one frame; without a
// master nothing goes out, but they count all the same.
TEST_F(JoinDialog, HolePunchesGoToTheMasterOneAFrame) {
    const struct {
        const char* what;
        bool master;
        std::vector<std::pair<int, int>> frames; // ms, requests heard in that frame
    } rows[] = {
        {"on time", true, {{1480, 0}, {1500, 1}, {1520, 0}, {2980, 0}, {3000, 1}, {4480, 0}, {4500, 1}, {9000, 0}}},
        {"after a gap from 1.0 to 3.2 s", true, {{1000, 0}, {3200, 1}, {3220, 1}, {3240, 0}, {4500, 1}, {6000, 0}}},
        {"a jump past all three", true, {{100, 0}, {6000, 1}, {6020, 1}, {6040, 1}, {6060, 0}}},
        {"no master", false, {{1500, 0}, {3000, 0}, {4500, 0}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        vorxip = r.master ? sock::loopback : 0;
        const int32_t start = clockms;
        begin();
        punches();
        int count = 0;
        for (const auto& [ms, heard] : r.frames) {
            SCOPED_TRACE(ms);
            frameat(start, ms);
            EXPECT_EQ(punches(), heard);
            count += heard;
        }
        EXPECT_EQ(joinstate.holepunch, 3);
        EXPECT_EQ(count, r.master ? 3 : 0);
    }
}

TEST_F(JoinDialog, HolePunchesAreNamedInTheConsoleInDebugMode) {
    cfg::debug = 1;
    const int32_t start = clockms;
    begin();
    const size_t mark = conlines.size();
    frameat(start, 1500);
    frameat(start, 3000);
    const std::vector<std::string> said(conlines.begin() + long(mark), conlines.end());
    EXPECT_EQ(said, (std::vector<std::string>{"sending NAT hole punch (1) ...", "sending NAT hole punch (2) ..."}));
}

// ---- The error page ------------------------------------------------------------

TEST_F(JoinDialog, TheErrorPageExplainsEachCode) {
    const jlines head = {{32, "failed 10.0.0.9:36000", true}};
    const auto with = [&head](jlines more) {
        jlines all = head;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const struct {
        int code;
        jlines lines;
    } rows[] = {
        {2, with({{52, "T378a"}, {72, "T378b"}})},
        {3, with({{52, "T379"}})},
        {4, with({{52, "T380a"}, {72, "T380b"}, {142, "cheating"}})},
        {5, with({{52, "T381"}})},
        {7, with({{52, "T382"}})},
        {9, with({{52, "T383"}})},
        {11, with({{52, "T385"}})},
        {12, with({{52, "no de_dust"}, {72, "T386b"}})},
        {20, with({{52, "bad de_dust"}, {72, "broken header"}})},
        {21, with({{52, "T388"}})},
        {22, with({{52, "T389"}})},
        {23, with({{52, "T390"}})},
        {100, with({{52, "T391"}})},
        {101, with({{52, "T392"}})},
        {102, with({{52, "T393"}})},
        {103, with({{52, "T394"}})},
        {200, with({{52, "T395"}})},
        {201, with({{52, "T396"}})},
        // No text of its own: the red line alone.
        {0, head},
        {1, head},
        {6, head},
        {8, head},
        {13, head},
        {104, head},
        {255, head},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        begin();
        joinstate.mapname = "de_dust";
        maperror = "broken header";
        joinstate.errorprompt(r.code);
        if (r.code == 4) joinstate.banreason = "cheating";
        frame();
        EXPECT_EQ(joinstate.menu, 2);
        EXPECT_EQ(joinpagelines(), r.lines);
        EXPECT_EQ(joinok->title, "T30");
        EXPECT_EQ(shown(), r.code == 11 ? "ok cancel choice " : "ok cancel ");
    }
}

// A differing map offers what to do, the first choice taken; the next
// error hides it again.
TEST_F(JoinDialog, ADifferingMapOffersItsChoiceWithTheFirstChosen) {
    begin();
    joinchoice->sel = 2;
    joinstate.errorprompt(11);
    frame();
    EXPECT_EQ(joinchoice->opt, (std::vector<std::string>{"temp", "replace", "cancel"}));
    EXPECT_EQ(joinchoice->sel, 0);
    EXPECT_EQ(joinchoice->visible, 1);
    joinstate.errorprompt(12);
    frame();
    EXPECT_EQ(joinchoice->visible, 0);
}

// ---- The other pages -----------------------------------------------------------

TEST_F(JoinDialog, EachPageSetsUpTheWindow) {
    const struct {
        const char* what;
        void (*turn)();
        int menu;
        const char* title;
        int loading;
        const char* widgets;
        jlines lines;
    } rows[] = {
        {"connecting", [] { joinstate.reset(); }, 0, "T781", 1, "cancel ", {{32, "to 10.0.0.9:36000"}}},
        {"password", [] { joinstate.pwprompt(); }, 1, "T782", 0, "ok cancel password ", {{32, "T376"}}},
        {"error", [] { joinstate.errorprompt(3); }, 2, "T34", 0, "ok cancel ",
         {{32, "failed 10.0.0.9:36000", true}, {52, "T379"}}},
        {"user validation", [] { joinstate.uservalidation(); }, 4, "User Validation", 1, "cancel ", {{32, "T780"}}},
        {"auto retry", [] { joinstate.autoretry(); }, 6, "Connecting (Auto Retry)", 1, "cancel ",
         {{32, "to 10.0.0.9:36000"}}},
        {"download", [] { joinstate.mapdownload(); }, 10, "Downloading", 1, "cancel ",
         {{32, "Downloading data..."}, {87, "Waiting for transmission..."}, {107, ""}, {132, "File 0 of 0"}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // What the page before left behind.
        joinpwinput->txt = "typed before";
        joinstate.dlfnum = 4;
        joinstate.dlfile = "old";
        joinstate.dlperc = 0.7f;
        r.turn();
        frame();
        EXPECT_EQ(joinstate.menu, r.menu);
        EXPECT_EQ(joinwin->title, r.title);
        EXPECT_EQ(joinwin->loading, r.loading);
        EXPECT_EQ(shown(), r.widgets);
        EXPECT_EQ(joinpagelines(), r.lines);
        if (r.menu == 1) {
            EXPECT_EQ(joinpwinput->txt, "");
            EXPECT_EQ(guifocus, std::shared_ptr<Tgui>(joinpwinput)) << "the password is typed at once";
            EXPECT_EQ(joinok->title, "T106");
        }
        if (r.menu == 10) {
            EXPECT_EQ(joinstate.dlperc, 0.0f);
        }
    }
}

// The map check shows the loading stage of the join data; the join sets
// the page itself, after the connecting page's set-up, and names it.
TEST_F(JoinDialog, TheLoadingPageNamesTheStage) {
    const struct {
        int step;
        const char* stage; // "" for none
    } rows[] = {{0, ""},
                {1, "Loading players..."},
                {2, "Loading hostages..."},
                {3, "Loading items..."},
                {4, "Loading map state..."},
                {5, "Loading dynamic objects..."},
                {6, "Loading projectiles..."},
                {7, ""},
                {200, ""}};
    begin();
    joinstate.menu = 3;
    joinstate.title = langline(170);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.step);
        joinstate.joinstep = r.step;
        frame();
        jlines want = {{32, "T779"}};
        if (r.stage[0] != 0) want.push_back({72, r.stage});
        EXPECT_EQ(joinpagelines(), want);
        EXPECT_EQ(joinwin->title, "T170");
        EXPECT_EQ(joinwin->loading, 1);
    }
}

// The waiting page connects once its timer is reached and then connects;
// the retry page connects and waits again, every 10 seconds.
TEST_F(JoinDialog, TheWaitingPagesConnectWhenTheirTimerPasses) {
    const struct {
        const char* what;
        int page;
        int wait;
        int pageafter;
    } rows[] = {{"delayed connect", 5, 3000, 0}, {"auto retry", 6, 10000, 6}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.page == 5) {
            connect(r.wait);
        } else {
            connect(0);
            joinstate.autoretry();
        }
        const int32_t start = clockms;
        EXPECT_EQ(joinwin->visible, 1);
        const auto connecting = [] {
            return std::count_if(conlines.begin(), conlines.end(), [](const std::string& l) {
                return l.rfind("Connecting to 10.0.0.9:36000", 0) == 0;
            });
        };
        const auto before = connecting();
        frameat(start, r.wait - 20);
        EXPECT_EQ(joinstate.menu, r.page);
        EXPECT_EQ(connecting(), before);
        frameat(start, r.wait);
        EXPECT_EQ(connecting(), before + 1);
        EXPECT_EQ(joinstate.menu, r.pageafter);
        if (r.page == 6) {
            EXPECT_EQ(joinstate.retrytimer.time, clockms + 10000);
            frameat(start, 2 * r.wait);
            EXPECT_EQ(connecting(), before + 2);
            EXPECT_EQ(joinstate.menu, 6);
        } else {
            EXPECT_EQ(joinwin->title, "T781") << "back on the connecting page";
        }
    }
}

// ---- The download page ----------------------------------------------------------

TEST_F(JoinDialog, TheDownloadPageShowsTheTransferOrTheHttpDownloads) {
    begin();
    joinstate.mapdownload();
    // The server's own transfer: its second file of three.
    joinstate.dlfnum = 2;
    joinstate.dlftotal = 3;
    joinstate.dlfile = "maps/de_dust.map";
    joinstate.dlprog = "3/8 kb - 40 %";
    joinstate.dlperc = 0.4f;
    frame();
    EXPECT_EQ(joinpagelines(), (jlines{{32, "Downloading data..."},
                                       {87, "maps/de_dust.map"},
                                       {107, "3/8 kb - 40 %"},
                                       {132, "File 2 of 3"}}));
    // HTTP jobs wait while the transfer still has files to go: the third
    // has started, and the second is over.
    const int webport = freeport();
    Thttp::addjob("http://127.0.0.1:" + itos(webport) + "/a.bmp", "gfx/a.bmp");
    Thttp::addjob("http://127.0.0.1:" + itos(webport) + "/b.wav", "sfx/b.wav");
    joinstate.dlasked = true;
    joinstate.dlfover = 2;
    joinstate.dlfnum = 3;
    EXPECT_FALSE(joinhttpview());
    // Once the third is over (saved, refused or failed) the page shows the
    // web's: nothing has come yet.
    joinstate.dlfover = 3;
    frame();
    ASSERT_TRUE(joinhttpview());
    EXPECT_EQ(joinpagelines(), (jlines{{32, "Downloading data (HTTP)..."},
                                       {87, httpprogress.dest},
                                       {107, "0/0 kb - 0 %"},
                                       {132, "File 1 of 2"}}));
    EXPECT_EQ(joinstate.dlperc, 0.0f);
    Thttp::reset();
    EXPECT_FALSE(joinhttpview());
}

} // namespace
} // namespace fw::testing
