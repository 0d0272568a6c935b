// The statistics page as a browser reads it: headless Chromium opens the
// written page and dumps its DOM. Hostile player and server names must come
// out as text, never as elements or running script, and the ranking must hold
// its 30 rows. Chromium is kept off the network: no proxy, no background
// traffic, every host name unresolvable, a profile of its own in a temporary
// folder.
#include "app/reset.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "net/stats.h"
#include "platform/sys.h"
#include "support/program.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

namespace fw::testing {
namespace {

std::string chromiumpath() {
    for (const char* p : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (access(p, X_OK) == 0) return p;
    return {};
}

class StatsPageBrowser : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        cfg::debuglog = 0;
        sys::test_setdatetime("15 Dec 2026", "14:03:59");
    }
    void TearDown() override { resetprocess(); }

    // The DOM of the page at `path` after Chromium loaded it (and ran any
    // script it holds), with Chromium's own chatter around it.
    std::string dom(const std::string& path) {
        const std::string exe = chromiumpath();
        if (exe.empty()) {
            ADD_FAILURE() << "chromium is not installed (scripts/setup.sh installs it)";
            return {};
        }
        std::vector<std::string> args = {"--headless",
                                         "--disable-gpu",
                                         "--no-first-run",
                                         "--no-default-browser-check",
                                         "--disable-background-networking",
                                         "--disable-component-update",
                                         "--disable-sync",
                                         "--disable-extensions",
                                         "--disable-default-apps",
                                         "--disable-breakpad",
                                         "--disable-crash-reporter",
                                         "--no-proxy-server",
                                         "--host-resolver-rules=MAP * ~NOTFOUND",
                                         "--user-data-dir=" + profile.at("profile"),
                                         "--dump-dom",
                                         "file://" + path};
        // Its sandbox refuses to run as root, as CI runs.
        if (geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
        Process browser;
        browser.setenv("HOME", profile.path());
        if (!browser.start(exe, args, profile.path())) return {};
        const Exit e = browser.wait(120000);
        EXPECT_EQ(e.code, 0) << browser.output();
        return browser.output();
    }

    TempDir folder;
    TempDir profile;
};

TEST_F(StatsPageBrowser, HostileNamesShowAsTextAndTheRankingHoldsThirtyRows) {
    cfg::sv_name[1] = "Evil \"Server\" <b>bold</b> & co";
    cfg::stats_output = folder.at("serverstats.html");
    Tstats_user::getstats(1, "<script>document.title='owned'</script>")->score = 100;
    Tstats_user::getstats(2, "<img src=x onerror=\"document.title='owned'\">")->score = 99;
    Tstats_user::getstats(3, "\"><b id=injected>x</b>")->score = 98;
    for (int i = 4; i <= 40; ++i) Tstats_user::getstats(i, "player" + std::to_string(i))->score = i;
    writestatshtml();
    ASSERT_TRUE(std::filesystem::exists(cfg::stats_output));

    const std::string d = dom(cfg::stats_output);
    ASSERT_NE(d.find("</html>"), std::string::npos) << d;
    EXPECT_NE(
        d.find("<title>Evil \"Server\" &lt;b&gt;bold&lt;/b&gt; &amp; co - FWND Server Statistics</title>"),
        std::string::npos)
        << d;
    EXPECT_NE(d.find("Evil \"Server\" &lt;b&gt;bold&lt;/b&gt; &amp; co - FWND Server Statistics<br>"),
              std::string::npos)
        << d;
    EXPECT_NE(d.find("<td>&lt;script&gt;document.title='owned'&lt;/script&gt; <span"), std::string::npos)
        << d;
    EXPECT_NE(d.find("<td>&lt;img src=x onerror=\"document.title='owned'\"&gt; <span"), std::string::npos)
        << d;
    EXPECT_NE(d.find("<td>\"&gt;&lt;b id=injected&gt;x&lt;/b&gt; <span"), std::string::npos) << d;
    EXPECT_EQ(d.find("<script"), std::string::npos) << d;
    EXPECT_EQ(d.find("<img"), std::string::npos) << d;
    EXPECT_EQ(d.find("id=\"injected\""), std::string::npos) << d;
    EXPECT_EQ(d.find("<b>bold"), std::string::npos) << d;

    const std::regex row("<tr align=\"center\" bgcolor=\"#(333333|000000)\">\\s*<td>(\\d+)</td>");
    std::vector<int> ranks;
    for (auto it = std::sregex_iterator(d.begin(), d.end(), row); it != std::sregex_iterator(); ++it)
        ranks.push_back(std::stoi((*it)[2]));
    ASSERT_EQ(ranks.size(), 30u) << d;
    for (int i = 0; i < 30; ++i) EXPECT_EQ(ranks[size_t(i)], i + 1);
}

} // namespace
} // namespace fw::testing
