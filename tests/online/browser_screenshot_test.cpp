// The server browser as a player sees it, in a real X window: the real
// program opens it from the menu's Servers button and the screen is read
// back with xwd, then compared with its reference under
// tests/data/screenshots/ (tests/support/screencompare.h). The Internet tab
// with the 20 servers the master peer tool lists, the LAN tab with the two
// real servers its search found on loopback, and the filter window. The
// LAN search asks loopback ports only (the script's `lansearch`).
#include "support/joinsession.h"
#include "support/program.h"
#include "support/screencompare.h"
#include "support/xserver.h"

#include "base/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::testing {
namespace {

// The master peer tool listing 20 servers on loopback addresses; its port,
// 0 when it did not start.
int startlistingpeer(Process& peer, const std::string& folder) {
    std::vector<std::string> args = {"--port", "0"};
    for (int i = 2; i <= 21; ++i) {
        args.push_back("--listed");
        args.push_back(std::string("127.0.0.").append(itos(i)).append(":36963"));
    }
    if (!peer.start(FW_MASTERPEER, args, folder)) return 0;
    return listeningport(peer);
}

std::string loopbackaddress(int port) {
    return std::string("127.0.0.1:").append(itos(port));
}

// Opens the browser from the menu, then runs `steps`; the pointer rests
// outside the window and the frames of the refresh have passed when the
// program says "ready" and waits for the capture.
std::string browserscript(const std::string& lantargets, const std::string& steps) {
    std::string script = "menu\nclock 4000\nlansearch ";
    script.append(lantargets).append("\nclick 20 255\n").append(steps);
    return script.append("mouse 636 476\nclock 19000\nconsole echo ready\nfile go_quit\nquit\n");
}

// Starts `p` on the X server with the peer named in its vorx.dat (0: the
// shipped one, naming no master).
bool startbrowser(Program& p, Xserver& x, int peerport, const std::string& script) {
    onxserver(p, x);
    if (peerport != 0) p.put("sys/vorx.dat", std::string("127.0.0.1\n").append(itos(peerport)).append("\n1\n"));
    // Every server shown, answered or not.
    p.put("sys/filters.cfg", "filter_online 0\r\n");
    std::vector<std::string> lines = sessionsettings("Browser");
    lines.push_back("debug 0"); // no frame rate in the corner
    p.autoexec(lines);
    scriptfor(p, script);
    return p.start({"-nointro"});
}

TEST(BrowserRealWindow, TheInternetTabListsTheMastersServers) {
    Xserver x;
    std::string why;
    if (!x.start(640, 480, why)) GTEST_SKIP() << why;
    Program p;
    Process peer;
    const int peerport = startlistingpeer(peer, p.folder());
    ASSERT_NE(peerport, 0) << peer.output();
    const std::string quiet = loopbackaddress(freeport());
    ASSERT_TRUE(startbrowser(p, x, peerport, browserscript(quiet, "line Received serverlist (servers: 20)\n")))
        << p.output();
    ASSERT_TRUE(p.waitfor("ready", 120000)) << p.output();
    const Pixmap screen = captureandquit(x, p, "browser", "internet.png");
    ASSERT_FALSE(screen.empty());
    EXPECT_TRUE(matchesreference(screen, "browser_internet"));
    peer.stop();
}

TEST(BrowserRealWindow, TheLanTabFindsTwoServers) {
    Xserver x;
    std::string why;
    if (!x.start(640, 480, why)) GTEST_SKIP() << why;
    Program alpha, beta, p;
    const int alphaport = freeport(), betaport = freeport();
    ASSERT_TRUE(starthost(alpha, "cs_harbor", alphaport, {"sv_name Alpha Server", "sv_maxplayers 12"}))
        << alpha.output();
    ASSERT_TRUE(starthost(beta, "de_foundry", betaport, {"sv_name Beta Server", "sv_password secret", "sv_fow 1"}))
        << beta.output();
    // The LAN tab, then the name header: the two servers in name order.
    const std::string targets = loopbackaddress(alphaport).append(" ").append(loopbackaddress(betaport));
    ASSERT_TRUE(startbrowser(p, x, 0,
                             browserscript(targets, "click 150 45\n"
                                                    "lanfound\n"
                                                    "wait 100\n"
                                                    "click 90 70\n")))
        << p.output();
    ASSERT_TRUE(p.waitfor("ready", 120000)) << p.output();
    const Pixmap screen = captureandquit(x, p, "browser", "lan.png");
    ASSERT_FALSE(screen.empty());
    EXPECT_TRUE(matchesreference(screen, "browser_lan"));
    alpha.stop();
    beta.stop();
}

TEST(BrowserRealWindow, TheFilterWindowShowsTheFilters) {
    Xserver x;
    std::string why;
    if (!x.start(640, 480, why)) GTEST_SKIP() << why;
    Program p;
    Process peer;
    const int peerport = startlistingpeer(peer, p.folder());
    ASSERT_NE(peerport, 0) << peer.output();
    const std::string quiet = loopbackaddress(freeport());
    ASSERT_TRUE(startbrowser(p, x, peerport,
                             browserscript(quiet, "line Received serverlist (servers: 20)\n"
                                                  "click 70 444\n")))
        << p.output();
    ASSERT_TRUE(p.waitfor("ready", 120000)) << p.output();
    const Pixmap screen = captureandquit(x, p, "browser", "filters.png");
    ASSERT_FALSE(screen.empty());
    EXPECT_TRUE(matchesreference(screen, "browser_filters"));
    // Opening the browser read the shipped filters without a word.
    EXPECT_EQ(instr(p.output(), "failed to load"), 0) << p.output();
    peer.stop();
}

} // namespace
} // namespace fw::testing
