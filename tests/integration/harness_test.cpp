// The test harness itself: real programs started side by side in copies of
// the run folder, lines awaited, programs stopped, and copies that never
// reach back into the run folder.
#include "support/program.h"

#include "base/text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fw::testing {
namespace {

std::string readwhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Harness, RunsProgramsSideBySideAwaitsTheirLinesAndStopsThem) {
    // One runs until it is stopped, one ends by itself after its frames.
    Program endless, counted;
    endless.autoexec({"debuglog 1", "echo endless is up"});
    counted.autoexec({"debuglog 1", "logstamp 0", "echo counted is up"});
    counted.setenv("FW_TEST_FRAMES", "20");
    ASSERT_TRUE(endless.start({"-nointro"})) << endless.output();
    ASSERT_TRUE(counted.start({"-nointro"})) << counted.output();
    EXPECT_NE(endless.pid(), counted.pid());

    ASSERT_TRUE(endless.waitfor("endless is up")) << endless.output();
    ASSERT_TRUE(counted.waitfor("counted is up")) << counted.output();
    // Each logs into its own folder only.
    EXPECT_EQ(instr(endless.log(), "counted is up"), 0);
    EXPECT_NE(instr(counted.log(), "\r\ncounted is up\r\n"), 0) << counted.log();

    const Exit done = counted.wait();
    EXPECT_EQ(done.code, 0) << counted.output();
    EXPECT_FALSE(done.killed);

    EXPECT_TRUE(endless.running());
    const pid_t pid = endless.pid();
    const Exit stopped = endless.stop();
    EXPECT_FALSE(endless.running());
    // The program ends on the request as its quit command ends it.
    EXPECT_EQ(stopped.code, 0) << endless.output();
    EXPECT_FALSE(stopped.killed);
    errno = 0;
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(Harness, AWaitEndsWithTheProgramWhenTheLineNeverCame) {
    Program p;
    p.setenv("FW_TEST_FRAMES", "3");
    ASSERT_TRUE(p.start({"-nointro"}));
    EXPECT_FALSE(p.waitfor("a line no program prints", 120000));
    EXPECT_FALSE(p.running());
    EXPECT_EQ(p.wait().code, 0) << p.output();
}

TEST(Harness, ChangesToACopyLeaveTheRunFolderAsItWas) {
    const std::string run = FW_RUN_DIR;
    const std::string before = readwhole(run + "/help/index.txt");
    ASSERT_FALSE(before.empty());
    {
        Program p;
        EXPECT_EQ(readwhole(p.at("help/index.txt")), before);
        p.put("help/index.txt", "a page of the copy");
        p.remove("gfx/hud_nums.bmp");
        p.autoexec({"debuglog 1", "echo logged in the copy"});
        p.setenv("FW_TEST_FRAMES", "2");
        EXPECT_EQ(p.run({"-nointro"}).code, 1) << p.output(); // the missing picture ends it
        EXPECT_NE(instr(p.output(), "gfx/hud_nums.bmp"), 0) << p.output();
        EXPECT_FALSE(std::filesystem::exists(p.at("gfx/hud_nums.bmp")));
    }
    EXPECT_EQ(readwhole(run + "/help/index.txt"), before);
    EXPECT_TRUE(std::filesystem::exists(run + "/gfx/hud_nums.bmp"));
    EXPECT_FALSE(std::filesystem::exists(run + "/sys/autoexec.cfg"));
}

TEST(Harness, FreePortsCanBeBoundOnLoopback) {
    const int a = freeport(), b = freeport();
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    for (int port : {a, b}) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << port;
        ::close(fd);
    }
}

} // namespace
} // namespace fw::testing
