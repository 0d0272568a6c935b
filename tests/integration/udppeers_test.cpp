// Two peer-tool processes on 127.0.0.1 talk through the fault-injecting
// proxy: every reliable message arrives once and in order, no unreliable one
// after a later reliable one, and the sender sees every one acknowledged.
#include "base/text.h"
#include "support/program.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fw::testing {
namespace {

TEST(UdpPeers, AStreamThroughLossDuplicationAndReorderingArrivesWholeAndInOrder) {
    TempDir dir;
    // What the proxy forwards is kept in the build folder: the connection
    // layer's fuzzer starts from such recordings.
    std::filesystem::create_directories("recordings");
    const std::string recording = (std::filesystem::current_path() / "recordings/udppeers.bin").string();

    Process receiver, proxy, sender;
    ASSERT_TRUE(receiver.start(FW_UDPPEER, {"--receive", "600"}, dir.path()));
    const int rport = listeningport(receiver);
    ASSERT_GT(rport, 0) << receiver.output();
    const std::string faults = "30,10,20,5,20"; // loss, duplicates, reordered, delay, jitter
    ASSERT_TRUE(proxy.start(
        FW_UDPPROXY,
        {"--target", itos(rport), "--seed", "5", "--up", faults, "--down", faults, "--record", recording},
        dir.path()));
    const int pport = listeningport(proxy);
    ASSERT_GT(pport, 0) << proxy.output();
    ASSERT_TRUE(sender.start(FW_UDPPEER, {"--send", "600", "--to", itos(pport), "--seed", "9"}, dir.path()));

    const Exit sent = sender.wait(250000);
    EXPECT_EQ(sent.code, 0) << sender.output();
    EXPECT_NE(instr(sender.output(), "sent 600 acknowledged"), 0) << sender.output();
    ASSERT_TRUE(receiver.waitfor("received 600", 10000)) << receiver.output();
    EXPECT_NE(instr(receiver.output(), "received 600 faults 0 unreliable "), 0) << receiver.output();
    EXPECT_EQ(instr(receiver.output(), "unreliable 0\n"), 0) << receiver.output();
    receiver.stop();
    proxy.stop();
    EXPECT_GT(std::filesystem::file_size(recording), 1000u);
}

} // namespace
} // namespace fw::testing
