// Real programs joining a hosted game on 127.0.0.1: a listen server started
// from the command line and clients started with -join, each headless and
// driven by the scripted-input test seam; what each holds is compared
// through their state dumps (tests/support/joinsession.h).
#include "support/joinsession.h"

#include "base/text.h"
#include "platform/files.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

// A program in the menu searches the local network; the search asks the
// server on 127.0.0.1 through the test seam, never the broadcast address,
// and the server's answer fills the browser's LAN tab.
TEST(JoinProcess, TheLanSearchFindsTheServerOnLoopback) {
    const int port = freeport();
    Program host, searcher;
    ASSERT_TRUE(starthost(host, "de_foundry", port, {"sv_name Lan Test Server"})) << host.log();
    searcher.autoexec(sessionsettings("Searcher"));
    scriptfor(searcher, "lansearch 127.0.0.1:" + itos(port) + "\nlanfound\ndump lan.txt\nquit\n");
    ASSERT_TRUE(searcher.start({"-nointro", "-offline"}));
    EXPECT_EQ(searcher.wait(120000).code, 0) << searcher.log() << host.log();
    std::string text;
    ASSERT_TRUE(files::readfile(searcher.at("lan.txt"), text)) << searcher.log();
    const Dump d = Dump::parse(text);
    const std::string key = "lan 127.0.0.1:" + itos(port);
    ASSERT_EQ(d.keyswith("lan ").size(), 1u) << d.text;
    EXPECT_EQ(d.field(key, "name"), "Lan Test Server") << d.text;
    EXPECT_EQ(d.field(key, "map"), "de_foundry") << d.text;
    EXPECT_EQ(d.field(key, "players"), "1") << d.text;
    host.stop();
    EXPECT_FALSE(sanitizerreport(searcher.output())) << searcher.output();
    EXPECT_FALSE(sanitizerreport(host.output())) << host.output();
}

} // namespace
} // namespace fw::testing
