// The spray-logo relay: which logos are queued for whom, what one pump call
// sends, and what a client sends when asked; a bank that makes no logo is
// never passed on.
#include "support/netfixture.h"

#include "base/codec.h"
#include "core/svsettings.h"
#include "net/sendto.h"
#include "net/transfer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace fw::testing {
namespace {

using jobs = std::vector<std::pair<int, int>>;

// A logo's bank: the compressed 1024 grey bytes.
std::string logobank(char grey) {
    return compressbytes(std::string(1024, grey));
}

jobs queued() {
    jobs out;
    spraylist.each([&](Ttrans_spray& j) { out.emplace_back(j.dest, j.source); });
    return out;
}

struct SprayRelay : ::testing::Test {
    void SetUp() override {
        objectmap(8, 8, 100000, 1);
        hosting = 1;
        Tpl& host = playerat(1, 1, 48, 48);
        localplayer = &host;
        host.spraybank = logobank('h');
        for (int id = 2; id <= 5; ++id) joinedplayer(id).spraybank = logobank(char('0' + id));
    }
    void TearDown() override { resetprocess(); }
};

// A logo from a client goes to every other joined client, not to the host's
// own player, nor to one still joining; the same job twice is one.
TEST_F(SprayRelay, AReceivedLogoIsQueuedForTheOtherClients) {
    joinedplayer(6).net_mode = 0; // still joining
    joinedplayer(7);
    const std::string bank = logobank('x');
    EXPECT_EQ(deliverfrom(2, msgs::write(msgs::sprayask{2}) + msgs::write(msgs::spraylogo{bank})), recv_ok);
    EXPECT_EQ(Tpl::get(2)->spraybank, bank);
    EXPECT_EQ(queued(), (jobs{{3, 2}, {4, 2}, {5, 2}, {7, 2}}));
    Ttrans_spray::add(3, 2);
    EXPECT_EQ(queued().size(), 4u);
}

// Banks that make no logo are kept but queue nothing: one too short, one
// that claims another length, one that inflates to less, plain junk; a logo
// cut short is ignored and its bytes are no messages.
TEST_F(SprayRelay, ABankThatMakesNoLogoIsNotRelayed) {
    std::string claims = logobank('x');
    claims[1] = 0x08; // claims 2048 bytes
    const std::vector<std::string> banks = {"", "ab", claims, compressbytes(std::string(1000, 'x')), "junkjunkjunk"};
    for (const std::string& bank : banks) {
        SCOPED_TRACE(hexbytes(bank));
        spraylist.freeall();
        clockms += 6000; // past the flood guard's window of logos
        EXPECT_EQ(deliverfrom(2, msgs::write(msgs::sprayask{2}) + msgs::write(msgs::spraylogo{bank})),
                  recv_ok);
        EXPECT_EQ(Tpl::get(2)->spraybank, bank);
        EXPECT_TRUE(queued().empty());
    }
    Tpl::get(3)->spraybank = "kept";
    clockms += 6000;
    const std::string cut =
        msgs::write(msgs::sprayask{2}) + msgs::write(msgs::spraylogo{std::string(50, '\x01')});
    EXPECT_EQ(deliverfrom(3, cutshort(cut, 48)), recv_ok);
    EXPECT_EQ(udppacket->avail(), 0);
    EXPECT_EQ(Tpl::get(3)->spraybank, "kept");
    EXPECT_TRUE(queued().empty());
}

// One call sends the first job's logo to its destination and drops it; a
// job whose players left, whose destination has no connection or whose
// logo is no logo is dropped unsent.
TEST_F(SprayRelay, OneLogoLeavesPerCall) {
    Tpl::get(4)->spraybank = "junk";
    for (auto [dest, source] : jobs{{2, 9}, {3, 1}, {1, 2}, {2, 4}, {3, 5}}) Ttrans_spray::add(dest, source);
    takequeued(Tpl::get(2)->con);
    takequeued(Tpl::get(3)->con);
    const std::vector<std::pair<int, std::string>> sends = {{2, ""}, {3, "host"}, {0, ""}, {2, ""}, {3, "5"}};
    for (const auto& [to, what] : sends) {
        SCOPED_TRACE(what);
        Ttrans_spray::send();
        const std::string two = takequeued(Tpl::get(2)->con), three = takequeued(Tpl::get(3)->con);
        if (what.empty()) {
            EXPECT_EQ(two + three, "");
            continue;
        }
        const int source = what == "host" ? 1 : 5;
        const std::string bank = Tpl::get(source)->spraybank;
        EXPECT_EQ(hexbytes(to == 3 ? three : two),
                  hexbytes(msgs::write(msgs::spray{source, 2}) + msgs::write(msgs::spraylogo{bank})));
    }
    EXPECT_TRUE(queued().empty());
    Ttrans_spray::send(); // nothing queued
}

// A client asked for its logo sends its own bank to the server; without a
// bank it sends nothing.
TEST_F(SprayRelay, AClientSendsItsOwnLogo) {
    resetprocess();
    auto server = asclient();
    Tpl& me = playerat(2, 1, 48, 48);
    localplayer = &me;
    Ttrans_spray::clientsend();
    EXPECT_EQ(takequeued(server), "");
    me.spraybank = "abc";
    Ttrans_spray::clientsend();
    EXPECT_EQ(hexbytes(takequeued(server)), "1C 02 03 00 61 62 63");
}

// At the end of a join the new client is asked for its logo and gets a job
// for each other human: three humans and a bot give three jobs. With spray
// transfer off neither happens.
TEST_F(SprayRelay, AJoiningClientGetsEveryHumansLogo) {
    for (int on : {1, 0}) {
        SCOPED_TRACE(on);
        SetUp();
        Tpl::get(5)->bot = 1;
        Tpl::get(5)->con = nullptr;
        Tpl& joiner = *Tpl::get(4);
        joiner.net_mode = 0;
        cfg::sv_map[1] = "de_test";
        cfg::sv_spraytransfer[1] = static_cast<uint8_t>(on);
        EXPECT_EQ(deliverfrom(4, joinstep(msgs::joinstep_loaded, msgs::joinloaded{"de_test"})), recv_ok);
        const std::string sent = hexbytes(takequeued(joiner.con));
        EXPECT_EQ(sent.find("41 43 4B 1C 00 01") != std::string::npos, on == 1);
        EXPECT_EQ(queued(), on == 1 ? (jobs{{4, 1}, {4, 2}, {4, 3}}) : jobs{});
    }
}

} // namespace
} // namespace fw::testing
