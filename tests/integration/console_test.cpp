// The real program runs its settings files at start-up: an autoexec.cfg whose
// commands leave traces in the log file and on a log address.
#include "support/runprogram.h"

#include "base/text.h"
#include "platform/files.h"
#include "platform/sock.h"
#include "platform/sys.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fw {
namespace {

TEST(ConsoleStartup, AutoexecRunsAndLogs) {
    char templ[] = "/tmp/fwconsoleintXXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    const std::string folder = templ;
    const std::string sys = folder + "/sys";
    // The program's own settings folder, with our autoexec.cfg in it.
    ASSERT_EQ(std::system(("cp -r '" FW_RUN_DIR "/sys' '" + sys + "'").c_str()), 0);
    files::deletefolder(sys + "/logs", true);

    sock::Udp listener;
    ASSERT_TRUE(listener.open(0, false, sock::loopback));
    ASSERT_TRUE(files::writefile(sys + "/autoexec.cfg", "debuglog 1\r\n"
                                                        "logstamp 0\r\n"
                                                        "echo autoexec ran\r\n"
                                                        "alias greet \"echo hello from an alias\"\r\n"
                                                        "greet; echo after the alias\r\n"
                                                        "nosuchcommand\r\n"
                                                        "logaddress_add 127.0.0.1:" +
                                                            itos(listener.localport()) +
                                                            "\r\n"
                                                            "echo to the log address\r\n"
                                                            "logaddress_removeall\r\n"));

    RunResult r = runprogram({"-sys", sys, "-nointro"}, {{"FW_TEST_FRAMES", "5"}});
    EXPECT_EQ(r.exitcode, 0) << r.output;

    std::vector<std::string> logs = files::listfolder(sys + "/logs");
    ASSERT_EQ(logs.size(), 1u) << r.output;
    std::string log;
    ASSERT_TRUE(files::readfile(sys + "/logs/" + logs[0], log));
    EXPECT_EQ(left(log, 30), "Ferrowind b 0.1.2.0 Logfile - ");
    for (const char* line : {"\r\nautoexec ran\r\n", "\r\nhello from an alias\r\nafter the alias\r\n",
                             "\r\nERROR: Unknown command 'nosuchcommand' (nosuchcommand)\r\n",
                             "\r\nlogaddress_add: added 127.0.0.1:"})
        EXPECT_NE(instr(log, line), 0) << line << "\n" << log;

    // The log address got its lines as message 243.
    std::string data, all;
    uint32_t ip = 0;
    uint16_t port = 0;
    while (listener.recv(data, ip, port) > 0) all += data;
    EXPECT_NE(instr(all, "to the log address"), 0);
    files::deletefolder(folder, true);
}

} // namespace
} // namespace fw
