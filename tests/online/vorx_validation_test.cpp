// The host's validation of a joining player's claimed user id: the join
// waits (code 6), the master's answer 13 is read as the game loop reads it,
// and the waiting client is admitted, refused or admitted without the id;
// a check that gets no answer ends at its 15th pass.
#include "support/hudqueues.h"
#include "support/memlink.h"
#include "support/netfixture.h"

#include "base/codec.h"
#include "base/color.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "net/netstate.h"
#include "net/recvcheck.h"
#include "net/sendto.h"
#include "net/stats.h"
#include "net/usercheck.h"
#include "online/masterreply.h"
#include "online/masterwire.h"
#include "online/vorx.h"
#include "platform/sys.h"
#include "world/map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

constexpr uint16_t joinerport = 45000;

std::string attemptbytes(int userid) {
    return joinstep(
        msgs::joinstep_attempt,
        msgs::joinattempt{"Neo", "", scramble("b 0.1.2.0", scramblekey_version, 0), 120, userid, ""});
}

// The hexadecimal of the server's answers to the attempt: a refusal with
// the code, and the player admitted on de_test.
std::string validationrefusal(int code) {
    return hexbytes(joinstep(msgs::joinstep_answer, msgs::joincode{code}));
}
std::string validationaccepted(int id) {
    return hexbytes(joinstep(msgs::joinstep_answer, msgs::joincode{0}, msgs::joinaccepted{id, "de_test"}));
}

struct Validation : ::testing::Test {
    memnet net{5};
    int links = 0;

    void SetUp() override {
        joinhost();
        cfg::sv_checkvorxlogin = 1;
        cfg::sv_vorxonly[1] = 0;
        cfg::mp_maxclientsip = 0;
        udpstream = net.link(sock::loopback, uint16_t(36963 + links++));
        conlines.clear();
    }
    void TearDown() override { resetprocess(); }

    static std::shared_ptr<Tudp_con> joiner() { return strangercon(joinerport); }

    // The client joins claiming `userid`; what it was answered.
    static std::string join(int userid) {
        auto con = joiner();
        takequeued(con);
        EXPECT_EQ(deliver(attemptbytes(userid), con), recv_ok);
        return hexbytes(takequeued(con));
    }

    // The master says `userid` is logged in at the joiner's address, read
    // as the game loop reads it.
    static void answer(int userid) {
        // Asked as a pass of the check asks it.
        vorxip = sock::loopback;
        vorxport = 47000;
        vorxcheckuser(sock::loopback, 7);
        auto p = Tudp_p::Create();
        p->append(wire::write(online::master::usercheck{sock::loopback, userid}));
        udppacket = p;
        p->rbyte();
        EXPECT_EQ(masterreply(13, 0), 0);
        EXPECT_EQ(p->readpos, p->size());
        udppacket.reset();
    }

    static Tpl* joined() { return Tpl::get(playerbyaddress(sock::loopback, joinerport)); }

    static bool printed(const std::string& text) {
        return std::any_of(conlines.begin(), conlines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

TEST_F(Validation, TheAnswerAdmitsRefusesOrAdmitsWithoutTheId) {
    struct row {
        const char* what;
        int vorxonly;
        std::function<void()> meanwhile;
        int answered; // -1: no answer, the check times out
        std::string sent; // the start of what the waiting client got
        int vorxid;       // of the admitted player; -1 none admitted
        const char* line;
    };
    // The joiner is admitted as player 3 on de_test.
    const std::string accepted = validationaccepted(3);
    const std::vector<row> rows = {
        {"confirmed", 0, [] {}, 7, accepted, 7, "Neo is using IP 127.0.0.1:45000 and V.O.R.X. ID #7"},
        {"confirmed under vorx-only", 1, [] {}, 7, accepted, 7, "and V.O.R.X. ID #7"},
        {"denied under vorx-only: code 2", 1, [] {}, 0, validationrefusal(2), -1, "is NOT LOGGED IN!"},
        {"another user under vorx-only: code 2", 1, [] {}, 9, validationrefusal(2), -1,
         "is using V.O.R.X. ID #9"},
        {"the server filled meanwhile: code 3", 0, [] { cfg::sv_maxplayers[1] = 2; }, 7, validationrefusal(3),
         -1, "can't join (server is full)"},
        {"too many from the address: code 23", 0, [] { cfg::mp_maxclientsip = 1; }, 7, validationrefusal(23),
         -1, "can't join (too many clients with this ip)"},
        {"denied on a server that only checks: admitted without it", 0, [] {}, 0, accepted, 0,
         "V.O.R.X.: Neo is NOT using V.O.R.X. ID #7!"},
        {"timed out under vorx-only: code 7", 1, [] {}, -1, validationrefusal(7), -1,
         "V.O.R.X.: Can't validate player 'Neo' (timeout)"},
        {"timed out on a server that only checks: admitted without it", 0, [] {}, -1, accepted, 0,
         "Neo is using IP 127.0.0.1:45000 and no V.O.R.X. ID"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        cfg::sv_vorxonly[1] = uint8_t(r.vorxonly);
        EXPECT_EQ(join(7), validationrefusal(6));
        ASSERT_EQ(vorxureqlist.size(), 1u);
        EXPECT_EQ(joined(), nullptr);
        r.meanwhile();
        if (r.answered >= 0) {
            answer(r.answered);
        } else {
            for (int pass = 1; pass < vorxureqpasses; ++pass) Tvorx_ureq::update();
            EXPECT_EQ(vorxureqlist.size(), 1u);
            EXPECT_EQ(hexbytes(takequeued(joiner())), "");
            Tvorx_ureq::update();
        }
        EXPECT_TRUE(vorxureqlist.empty());
        const std::string sent = hexbytes(takequeued(joiner()));
        EXPECT_EQ(sent.rfind(r.sent, 0), 0u) << sent;
        const Tpl* p = joined();
        ASSERT_EQ(p != nullptr, r.vorxid >= 0);
        if (p != nullptr) {
            EXPECT_EQ(p->vorxid, r.vorxid);
            EXPECT_EQ(vorxconfirmedid(*p), r.vorxid > 0);
            // The statistics follow a confirmed id only.
            EXPECT_EQ(bool(p->userstats), r.vorxid > 0);
        }
        EXPECT_TRUE(printed(r.line)) << r.line;
        resetprocess();
    }
}

TEST_F(Validation, ACheckWhoseClientLeftEndsWithoutAWord) {
    cfg::sv_vorxonly[1] = 1;
    EXPECT_EQ(join(7), validationrefusal(6));
    Tudp_con::Free(joiner().get());
    answer(0);
    EXPECT_TRUE(vorxureqlist.empty());
    EXPECT_EQ(Tudp_con::Get(sock::loopback, joinerport, 0), nullptr);
    EXPECT_EQ(joined(), nullptr);
}

TEST_F(Validation, APlayerAdmittedAtOnceIsConfirmedOrLosesTheId) {
    cfg::sv_checkvorxlogin = 0;
    EXPECT_EQ(join(7).rfind(validationaccepted(3), 0), 0u);
    Tpl* p = joined();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->vorxid, 7);
    EXPECT_FALSE(vorxconfirmedid(*p));
    answer(9);
    EXPECT_EQ(p->vorxid, 0);
    EXPECT_FALSE(p->userstats);
    EXPECT_TRUE(printed("V.O.R.X.: Neo is NOT using V.O.R.X. ID #7!"));
}

} // namespace
} // namespace fw::testing
