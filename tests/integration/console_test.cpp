// The real program runs its settings files at start-up: an autoexec.cfg whose
// commands leave traces in the log file and on a log address.
#include "support/program.h"

#include "base/text.h"
#include "platform/sock.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

TEST(ConsoleStartup, AutoexecRunsAndLogs) {
    sock::Udp listener;
    ASSERT_TRUE(listener.open(0, false, sock::loopback));
    Program p;
    p.autoexec({"debuglog 1", "logstamp 0", "echo autoexec ran", "alias greet \"echo hello from an alias\"",
                "greet; echo after the alias", "nosuchcommand",
                "logaddress_add 127.0.0.1:" + itos(listener.localport()), "echo to the log address",
                "logaddress_removeall"});
    p.setenv("FW_TEST_FRAMES", "5");
    EXPECT_EQ(p.run({"-nointro"}).code, 0) << p.output();

    const std::string log = p.log();
    EXPECT_EQ(left(log, 30), "Ferrowind b 0.1.2.0 Logfile - ");
    for (const char* line : {"\r\nautoexec ran\r\n", "\r\nhello from an alias\r\nafter the alias\r\n",
                             "\r\nERROR: Unknown command 'nosuchcommand' (nosuchcommand)\r\n",
                             "\r\nlogaddress_add: added 127.0.0.1:"})
        EXPECT_NE(instr(log, line), 0) << line << "\n" << log;

    // The log address got its lines as message 243, sent before the program
    // ended and so waiting on the socket now.
    std::string data, all;
    uint32_t ip = 0;
    uint16_t port = 0;
    while (listener.recv(data, ip, port) > 0) all += data;
    EXPECT_NE(instr(all, "to the log address"), 0);
}

} // namespace
} // namespace fw::testing
