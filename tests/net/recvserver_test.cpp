// The server messages' handlers on both sides: what each accepts and from
// whom, what it refuses with which result, and what it passes on or answers.
#include "support/hookscript.h"
#include "support/netfixture.h"

#include "core/conlog.h"
#include "core/settings.h"
#include "core/settingstable.h"
#include "core/svsettings.h"
#include "game/hudtext.h"
#include "game/tween.h"
#include "net/floodguard.h"
#include "net/sendto.h"
#include "rules/servermenu.h"
#include "script/lua.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace fw::testing {
namespace {

// Keeps every datagram the layer sends at once (the answers that do not
// wait for frame end), for their bytes.
struct capturelink : udplink {
    // Borrowed, not owned: it points at the fixture's datagrams vector, while the link itself
    // belongs to udpstream. The vector must outlive the link, or a late send would write through a
    // dangling pointer.
    std::vector<std::string>* sent;
    explicit capturelink(std::vector<std::string>* s) : sent(s) {}
    // Nothing ever arrives over this link. The tests hand their messages straight to the handlers
    // through deliver(), so 0 simply means there is no datagram waiting.
    int recv(std::string&, uint32_t&, uint16_t&) override { return 0; }
    // Returns the full length, as a socket does when the whole datagram went out, so the caller
    // sees no failed send. The address and port are dropped: tests can check the bytes kept here,
    // but not where they were going.
    int send(uint32_t, uint16_t, std::string_view data) override {
        sent->emplace_back(data);
        return static_cast<int>(data.size());
    }
};

// Who a message comes from: on the host a joined player (2) or an address
// that is nobody's; on a client the server or another address.
enum class from { joined, stranger, server, other };

// Starts each test with a small map, players 2 and 3 joined, and a capturing link in place of a
// socket. Which side the process plays is not fixed here but chosen per message by send(), so one
// test can act as host and as client in turn on the same player list.
struct ServerMessages : ::testing::Test {
    std::vector<std::string> datagrams;

    // Besides the framework's call before each test, table tests call this again for every row,
    // usually paired with TearDown(). It must therefore work on top of an earlier set-up, and
    // nothing may be added here that can run just once per test.
    void SetUp() override {
        datagrams.clear();
        objectmap(8, 8, 100000, 1);
        joinedplayer(2, 1);
        joinedplayer(3, 2);
        // The new link replaces whatever udpstream held and is owned by it from here on. Datagrams
        // sent before this point are not captured.
        udpstream = std::make_unique<capturelink>(&datagrams);
    }
    void TearDown() override { resetprocess(); }

    // Delivers one message from the given kind of sender and returns the handler's result. The
    // call log is emptied first, so noted() and the checks for an empty log speak of this message
    // alone. The console lines, the datagrams and the players are left as earlier messages made
    // them.
    int send(from who, const std::string& message) {
        calllog::lines.clear();
        if (who == from::joined || who == from::stranger) {
            // An earlier send in the same test may have turned the process into a client, so the
            // side is set again for each message to the host.
            hosting = 1;
            return who == from::joined ? deliverfrom(2, message) : deliver(message, strangercon());
        }
        // Called for both client senders, because this call is what makes the process a client.
        // For from::other the server's connection is made but not used, and the message comes from
        // the stranger's connection instead.
        auto server = asclient();
        return deliver(message, who == from::server ? server : strangercon());
    }

    // Compares whole log lines, so a matching entry proves the call's name and all its logged
    // arguments, including the hex bytes of a message.
    static bool noted(const std::string& line) {
        return std::find(calllog::lines.begin(), calllog::lines.end(), line) != calllog::lines.end();
    }
    // A part of a line is enough, as console lines can carry a colour prefix or other text around
    // it. The whole console is searched and send() does not clear it, so a check that something
    // was not printed has to come before the step that prints it.
    static bool printed(const std::string& part) {
        return std::any_of(conlines.begin(), conlines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

// The sides, senders and lengths of every id, and the valid message with
// what it passes on: result 1 (short), 3 (wrong side), 4 (wrong sender),
// and 0 with the event's call noted.
TEST_F(ServerMessages, EveryIdChecksSideSenderAndLengthThenPassesItsValuesOn) {
    // The chat as player 3 should receive it. The client's question holds just a kind and a text;
    // the host puts the sender's id 2 in front before passing it on.
    const std::string p240 = hexbytes(msgs::write(msgs::chat{2, 1, "hello"}));
    struct row {
        const char* what;
        from who;
        std::string message;
        int result;
        std::string note; // empty: nothing may be noted
        std::function<bool()> effect = nullptr; // the real event's effect, checked instead
    };
    // Returns its argument unchanged. It turns a lambda into the std::function that the row holds
    // and makes the rows with a checked effect easy to spot in the table.
    const auto real = [](std::function<bool()> f) { return f; };
    // cutshort() takes the given number of bytes off the end. Rows that test a length come from an
    // accepted sender where the message has a sender check, so that the missing bytes cause the
    // refusal. Message 237 is built from two parts because its channel decides what follows: a
    // number for channel 7, a text for channel 1. Cutting 3 bytes from the number leaves one of
    // its four.
    const std::vector<row> rows = {
        {"234 on the host", from::joined, msgs::write(msgs::hudtxt{1, "x", 1, 2, 0}), recv_side, ""},
        {"234 from another", from::other, msgs::write(msgs::hudtxt{1, "x", 1, 2, 0}), recv_sender, ""},
        {"234 short", from::server, cutshort(msgs::write(msgs::hudtxt{1, "x", 1, 2, 0}), 1), recv_incomplete,
         ""},
        {"235 from a stranger", from::stranger, msgs::write(msgs::luamenuask{2, "Menu", 1}), recv_sender, ""},
        {"235 short on the host", from::joined, cutshort(msgs::write(msgs::luamenuask{2, "Menu", 1}), 1),
         recv_incomplete, ""},
        {"235 another's id", from::joined, msgs::write(msgs::luamenuask{3, "Menu", 1}), recv_incomplete, ""},
        {"235 the open button", from::joined, msgs::write(msgs::luamenuask{2, "Menu", 255}), recv_content,
         ""},
        {"235 from another", from::other, msgs::write(msgs::luamenu{0, "M,a", 255}), recv_sender, ""},
        {"235 short on a client", from::server, cutshort(msgs::write(msgs::luamenu{0, "M,a", 255}), 1),
         recv_incomplete, ""},
        {"235 a button to a client", from::server, msgs::write(msgs::luamenu{0, "M,a", 1}), recv_content, ""},
        {"237 on the host", from::joined,
         msgs::write(msgs::changesettings{7}) + msgs::write(msgs::settingnumber{2}), recv_side, ""},
        {"237 from another", from::other,
         msgs::write(msgs::changesettings{7}) + msgs::write(msgs::settingnumber{2}), recv_sender, ""},
        {"237 short", from::server,
         cutshort(msgs::write(msgs::changesettings{7}) + msgs::write(msgs::settingnumber{2}), 3),
         recv_incomplete, ""},
        {"237 short text", from::server,
         msgs::write(msgs::changesettings{1}) + cutshort(msgs::write(msgs::settingtext{"AAAAAAAAA"}), 8),
         recv_incomplete, ""},
        {"237 mode", from::server, msgs::write(msgs::changesettings{7}) + msgs::write(msgs::settingnumber{2}),
         recv_ok, "", real([] { return cfg::sv_gamemode[1] == 2; })},
        {"237 name", from::server,
         msgs::write(msgs::changesettings{1}) + msgs::write(msgs::settingtext{"Yard"}), recv_ok, "",
         real([] { return cfg::sv_name[1] == "Yard"; })},
        {"238 from a stranger", from::stranger, msgs::write(msgs::changenameask{"Neo"}), recv_sender, ""},
        {"238 short on the host", from::joined, cutshort(msgs::write(msgs::changenameask{}), 1),
         recv_incomplete, ""},
        {"238 from another", from::other, msgs::write(msgs::changename{3, "Neo"}), recv_sender, ""},
        {"238 short on a client", from::server, cutshort(msgs::write(msgs::changename{3, ""}), 1),
         recv_incomplete, ""},
        {"239 from a stranger", from::stranger, msgs::write(msgs::changemapask{2}), recv_sender, ""},
        {"239 short on the host", from::joined, cutshort(msgs::write(msgs::changemapask{}), 1),
         recv_incomplete, ""},
        {"239 ready", from::joined, msgs::write(msgs::changemapask{2}), recv_ok, "",
         real([] { return Tpl::get(2)->net_changemap == 1; })},
        {"239 a client starting one", from::joined, msgs::write(msgs::changemapask{1}), recv_content, ""},
        {"239 from another", from::other, msgs::write(msgs::changemap{1}), recv_sender, ""},
        {"239 short on a client", from::server, cutshort(msgs::write(msgs::changemap{}), 1), recv_incomplete,
         ""},
        {"239 the change", from::server, msgs::write(msgs::changemap{1}), recv_ok, "",
         real([] { return mapchanging == 1; })},
        {"239 a confirmation to a client", from::server, msgs::write(msgs::changemap{2}), recv_content, ""},
        {"240 from a stranger", from::stranger, msgs::write(msgs::chatask{1, "hello"}), recv_sender, ""},
        {"240 short on the host", from::joined, cutshort(msgs::write(msgs::chatask{1, "abcde"}), 6),
         recv_incomplete, ""},
        {"240 short text", from::joined, cutshort(msgs::write(msgs::chatask{1, "AAAAAAAAA"}), 8),
         recv_incomplete, ""},
        {"240 chat", from::joined, msgs::write(msgs::chatask{1, "hello"}), recv_ok,
         "sendtoplayer 3 " + p240 + " 1"},
        {"240 from another", from::other, msgs::write(msgs::chat{0, 1, "hi"}), recv_sender, ""},
        {"240 short on a client", from::server, cutshort(msgs::write(msgs::chat{0, 1, "ab"}), 3),
         recv_incomplete, ""},
        {"240 id 33", from::server, msgs::write(msgs::chat{33, 1, "hi"}), recv_content, ""},
        {"240 id 255", from::server, msgs::write(msgs::chat{255, 1, "hi"}), recv_content, ""},
        {"243 short", from::stranger, cutshort(msgs::write(msgs::netcon{"abcd"}), 5), recv_incomplete, ""},
        {"243 short text", from::other, cutshort(msgs::write(msgs::netcon{"AAAAAAAAA"}), 8), recv_incomplete,
         ""},
        {"247 on the host", from::joined, msgs::write(msgs::pinglist{0}), recv_side, ""},
        {"247 from another", from::other, msgs::write(msgs::pinglist{0}), recv_sender, ""},
        {"247 short", from::server, cutshort(msgs::write(msgs::pinglist{0}), 1), recv_incomplete, ""},
        {"248 on the host", from::joined, msgs::write(msgs::playerjoins{5, "New", ""}), recv_side, ""},
        {"248 from another", from::other, msgs::write(msgs::playerjoins{5, "New", ""}), recv_sender, ""},
        {"248 short", from::server, cutshort(msgs::write(msgs::playerjoins{5, "Ne", ""}), 1), recv_incomplete,
         ""},
        {"248 short logo", from::server, cutshort(msgs::write(msgs::playerjoins{5, "New", "AAAA"}), 3),
         recv_incomplete, ""},
        {"248 join", from::server, msgs::write(msgs::playerjoins{5, "New", "tag.bmp"}), recv_ok, "",
         real([] { return Tpl::get(5) != nullptr && Tpl::get(5)->name == "New"; })},
        {"248 id 0", from::server, msgs::write(msgs::playerjoins{0, "New", ""}), recv_content, ""},
        {"248 id 33", from::server, msgs::write(msgs::playerjoins{33, "New", ""}), recv_content, ""},
        {"248 id 255", from::server, msgs::write(msgs::playerjoins{255, "New", ""}), recv_content, ""},
        {"248 an id in use", from::server, msgs::write(msgs::playerjoins{2, "New", ""}), recv_content, ""},
        {"249 from a stranger", from::stranger, msgs::write(msgs::ping{5}), recv_sender, ""},
        {"249 short on the host", from::joined, cutshort(msgs::write(msgs::ping{0x0201}), 2), recv_incomplete,
         ""},
        {"249 short on a client", from::other, cutshort(msgs::write(msgs::ping{1}), 3), recv_incomplete, ""},
        {"249 from another", from::other, msgs::write(msgs::ping{5}), recv_sender, ""},
        {"250 on a client", from::server, msgs::write(msgs::serverlistping{5}), recv_side, ""},
        {"250 short", from::stranger, cutshort(msgs::write(msgs::serverlistping{5}), 3), recv_incomplete, ""},
        {"251 on a client", from::server, msgs::write(msgs::infoask{msgs::info_browser}), recv_side, ""},
        {"251 short", from::stranger, cutshort(msgs::write(msgs::infoask{msgs::info_browser}), 1),
         recv_incomplete, ""},
        {"251 kind 0", from::stranger, msgs::write(msgs::infoask{0}), recv_unknown, ""},
        {"251 kind 6", from::stranger, msgs::write(msgs::infoask{6}), recv_unknown, ""},
        {"251 kind 255", from::stranger, msgs::write(msgs::infoask{255}), recv_unknown, ""},
        {"253 from a stranger", from::stranger, msgs::write(msgs::leaveask{0}), recv_ok, ""},
        {"253 short on the host", from::joined, cutshort(msgs::write(msgs::leaveask{}), 1), recv_incomplete,
         ""},
        {"253 leave", from::joined, msgs::write(msgs::leaveask{0}), recv_ok, "",
         real([] { return Tpl::get(2) == nullptr; })},
        {"253 server closed", from::joined, msgs::write(msgs::leaveask{5}), recv_ok, "",
         real([] { return Tpl::get(2) == nullptr; })},
        {"253 the host's close", from::joined, msgs::write(msgs::leaveask{4}), recv_content, ""},
        {"253 from another", from::other, msgs::write(msgs::leave{3, 2}), recv_ok, ""},
        {"253 short on a client", from::server, cutshort(msgs::write(msgs::leave{3, 0}), 1), recv_incomplete,
         ""},
        {"253 short text", from::server,
         msgs::write(msgs::leave{3, 16}) + cutshort(msgs::write(msgs::leavetext{"AAAAA"}), 4),
         recv_incomplete, ""},
        {"253 kicked", from::server, msgs::write(msgs::leave{3, 16}) + msgs::write(msgs::leavetext{"spam"}),
         recv_ok, "", real([] { return Tpl::get(3) == nullptr; })},
        {"253 the host left", from::server, msgs::write(msgs::leave{1, 4}), recv_ok, "",
         real([] { return leavegame == 1; })},
        {"253 id 0", from::server, msgs::write(msgs::leave{0, 2}), recv_content, ""},
        {"253 id 33", from::server, msgs::write(msgs::leave{33, 2}), recv_content, ""},
        {"253 reason 20", from::server, msgs::write(msgs::leave{3, 20}), recv_content, ""},
    };
    for (const row& r : rows) {
        // Each row needs its own state: after "253 leave", for example, player 2 is gone, and any
        // later row sent by him would fail for the wrong reason.
        SetUp();
        EXPECT_EQ(send(r.who, r.message), r.result) << r.what;
        // An effect takes precedence: if a row has one, neither its note nor an empty call log is
        // checked. A row without effect and note demands that the handler logged no call at all.
        if (r.effect)
            EXPECT_TRUE(r.effect()) << r.what;
        else if (r.note.empty())
            EXPECT_TRUE(calllog::lines.empty())
                << r.what << ": " << (calllog::lines.empty() ? "" : calllog::lines[0]);
        else
            EXPECT_TRUE(noted(r.note)) << r.what;
        TearDown();
    }
}

// One over each per-player guard's limit is dropped with result 0 and
// nothing done.
TEST_F(ServerMessages, PerPlayerGuardsDropTheMessageOverTheirLimit) {
    // The limits are written out by hand and have to agree with those the handlers use. If a
    // handler's limit is raised, its row must follow, or the message will still be let through and
    // the row fails.
    struct row {
        int msg, max, window;
        std::string message;
    };
    const std::vector<row> rows = {
        {235, 50, 3000, msgs::write(msgs::luamenuask{2, "Menu", 1})},
        {238, 30, 10000, msgs::write(msgs::changenameask{"Neo"})},
        {239, 20, 10000, msgs::write(msgs::changemapask{})},
        {240, 100, 5000, msgs::write(msgs::chatask{1, "hello"})},
        {249, 100, 5000, msgs::write(msgs::ping{100000 - 50})},
        {253, 10, 10000, msgs::write(msgs::leaveask{0})},
    };
    for (const row& r : rows) {
        SetUp();
        // The clock stands still while the guard is filled, so all the calls fall within one
        // window. It also fixes the ping row: an echo stamped 100000 - 50 would set the ping to 50
        // if it got past the guard.
        sys::test_setclock(100000);
        // Each of these calls must itself be admitted, hence the check for 1. That uses up the
        // limit exactly and makes the message delivered below the first one over it, for example
        // the 31st rename within 10 seconds.
        for (int i = 0; i < r.max; ++i)
            ASSERT_EQ(
                Tfloodguard::iguard(2, sock::loopback, uint8_t(r.msg), uint8_t(r.max), uint16_t(r.window)),
                1);
        // A dropped message still gives recv_ok, so flooding is not reported as a malformed
        // packet.
        EXPECT_EQ(send(from::joined, r.message), recv_ok) << r.msg;
        EXPECT_TRUE(calllog::lines.empty()) << r.msg;
        // These checks catch what the single rows would have changed: the player still being there
        // belongs to the leave (253), his old name to the rename (238) and his ping of 0 to the
        // echo (249).
        ASSERT_NE(Tpl::get(2), nullptr) << r.msg;
        EXPECT_EQ(Tpl::get(2)->name, "Player 2") << r.msg;
        EXPECT_EQ(Tpl::get(2)->ping, 0) << r.msg;
        TearDown();
    }
}

// Two independent guards stand before the browser answers: one counts a message id per address,
// the other counts a named kind of question per address. Each row exhausts one of them and expects
// silence, although the result is still recv_ok.
TEST_F(ServerMessages, AddressAndNamedGuardsLeaveBrowsersUnanswered) {
    struct row {
        const char* what;
        // Held as a function so that it runs after its own row's SetUp(). If the guards were
        // filled while the table is built, the counts of all rows would pile up together.
        std::function<void()> fill;
        std::string message;
    };
    constexpr uint32_t ip = sock::loopback;
    // The returned function copies msg, max and window, as these parameters no longer exist when
    // the row runs it. The kinds of message 251 share one id but not one limit: the browser and
    // additional questions allow 60 a minute, the two player lists 20.
    auto byaddress = [](int msg, int max, int window) {
        return [=] {
            for (int i = 0; i < max; ++i)
                Tfloodguard::guard(ip, uint8_t(msg), uint8_t(max), uint16_t(window));
        };
    };
    // The times are separate from the maximum because the question that reaches the maximum is
    // itself refused. With a maximum of 5, four earlier calls make the delivered question the
    // fifth, which gets no answer. With a maximum of 1 the first is still let through, so one
    // earlier call is needed.
    auto named = [](const char* name, int duration, int max, int times) {
        return [=] {
            for (int i = 0; i < times; ++i) Tnamedguard::guard(name, ip, duration, max);
        };
    };
    const std::vector<row> rows = {
        {"250 by address", byaddress(250, 30, 10000), msgs::write(msgs::serverlistping{7})},
        {"251 info by address", byaddress(251, 60, 60000), infoquestion(msgs::info_browser)},
        {"251 info named", named("inforeq", 500, 5, 4), infoquestion(msgs::info_lan)},
        {"251 additional by address", byaddress(251, 60, 60000), infoquestion(msgs::info_additional)},
        {"251 additional named", named("info-additional", 1500, 1, 1), infoquestion(msgs::info_additional)},
        {"251 players by address", byaddress(251, 20, 60000), infoquestion(msgs::info_players)},
        {"251 players named", named("playerlist", 1500, 1, 1), infoquestion(msgs::info_players)},
        {"251 details by address", byaddress(251, 20, 60000), infoquestion(msgs::info_playerdetails)},
        {"251 details named", named("playerlist-detailed", 1500, 1, 1),
         infoquestion(msgs::info_playerdetails)},
    };
    for (const row& r : rows) {
        SetUp();
        r.fill();
        auto con = strangercon();
        EXPECT_EQ(deliver(r.message, con), recv_ok) << r.what;
        // An answer can leave in two ways: at once through udpstream, as for message 250, or
        // queued on the asker's connection, as for 251. Both have to stay empty.
        EXPECT_TRUE(datagrams.empty()) << r.what;
        EXPECT_EQ(takequeued(con), "") << r.what;
        TearDown();
    }
    // Below the limits the same questions are answered.
    SetUp();
    // Three earlier calls make the next question the fourth, the last one that a maximum of 5
    // answers. This shows that the silence above came from the guards and not from the question
    // itself.
    named("inforeq", 500, 5, 3)();
    auto con = strangercon();
    EXPECT_EQ(deliver(infoquestion(msgs::info_lan), con), recv_ok);
    EXPECT_NE(takequeued(con), "");
}

// Each kind of 251 is cut in bursts where its row of the flood table says,
// counted by the row's name apart from the other kinds, and a pause longer
// than the row's window starts a new burst.
TEST_F(ServerMessages, InfoQuestionsAreCutInBurstsWhereTheTableSays) {
    struct row {
        int kind;
        Tfloodlimit limit;
    };
    // The limits are read from the flood table, so the test follows when a row there changes. The
    // browser and LAN questions use the same part, infoserver, and therefore share a burst.
    const row rows[] = {
        {msgs::info_browser, burstlimit(wire::msg::info, floodpart::infoserver)},
        {msgs::info_lan, burstlimit(wire::msg::info, floodpart::infoserver)},
        {msgs::info_additional, burstlimit(wire::msg::info, floodpart::infoadditional)},
        {msgs::info_players, burstlimit(wire::msg::info, floodpart::infoplayers)},
        {msgs::info_playerdetails, burstlimit(wire::msg::info, floodpart::infodetails)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.limit.name);
        SetUp();
        // This test calls deliver() directly and so has to choose the side itself. On a client,
        // message 251 would be refused with recv_side.
        hosting = 1;
        auto con = strangercon();
        // Tells whether this one question was answered. Taking the queued bytes also empties the
        // queue, so an earlier answer is not mistaken for a later one.
        const auto ask = [&] {
            EXPECT_EQ(deliver(infoquestion(r.kind), con), recv_ok);
            return !takequeued(con).empty();
        };
        // The max-th question in a row is the first refused; the first of
        // a burst is always answered.
        const int answered = std::max(1, r.limit.max - 1);
        for (int i = 0; i < answered; ++i) {
            EXPECT_TRUE(ask()) << i;
            // The pause stays just inside the window, counted from the previous question and not
            // from the first. With a window of 500 and a maximum of 5, the four answered questions
            // take up 4 * 499 = 1996 ms, and the fifth still belongs to the same burst.
            clockms += r.limit.window - 1;
        }
        EXPECT_FALSE(ask());
        // The refused question adds one violation to the address; the answered ones before it
        // added none.
        EXPECT_EQ(floodvios[sock::loopback].count, 1);
        // The other kinds have bursts of their own.
        const int other = r.kind == msgs::info_additional ? msgs::info_players : msgs::info_additional;
        // The other kind must come from a different table part. Trying a LAN question after a
        // browser burst would prove nothing, as those two are counted together.
        EXPECT_EQ(deliver(infoquestion(other), con), recv_ok);
        EXPECT_NE(takequeued(con), "");
        // One millisecond more than the window is enough to end the burst, and the count starts
        // again.
        clockms += r.limit.window + 1;
        EXPECT_TRUE(ask());
        TearDown();
    }
}

TEST_F(ServerMessages, AHudTextFillsItsSlotAndEndsTheSlotsTween) {
    // A tween of a HUD text is found by the negated slot number, so these two belong to slots 7
    // and 8. Both must exist beforehand, or the count of one left at the end would not show which
    // message ended what.
    ASSERT_NE(Ttween::addtween(nullptr, 0, -7), nullptr);
    ASSERT_NE(Ttween::addtween(nullptr, 0, -8), nullptr);
    // The negative x shows that positions are read with their sign, and the text has to keep its
    // colour prefix unchanged.
    EXPECT_EQ(send(from::server, msgs::write(msgs::hudtxt{7,
                                                          "\xA9"
                                                          "255000000Go",
                                                          -20, 470, 1})),
              recv_ok);
    const Thudtext& t = hudtexts[7];
    EXPECT_EQ(t.text, "\xA9"
                      "255000000Go");
    EXPECT_EQ(t.x, -20);
    EXPECT_EQ(t.y, 470);
    EXPECT_EQ(t.align, 1);
    EXPECT_EQ(t.alpha, 1.0f);
    EXPECT_EQ(tweenlist.size(), 1u); // slot 8's runs on
    // A slot beyond the fifty stores nothing; an empty text empties a slot.
    EXPECT_EQ(send(from::server, msgs::write(msgs::hudtxt{50, "far", 1, 1, 0})), recv_ok);
    // 50 is the first slot past the end and 255 the largest value the byte can hold. Both are
    // accepted with recv_ok and then ignored, so the search through all slots is what proves that
    // no text was stored.
    EXPECT_EQ(send(from::server, msgs::write(msgs::hudtxt{255, "far", 1, 1, 0})), recv_ok);
    for (const Thudtext& s : hudtexts) EXPECT_NE(s.text, "far");
    EXPECT_EQ(send(from::server, msgs::write(msgs::hudtxt{7, "", 0, 0, 0})), recv_ok);
    EXPECT_EQ(hudtexts[7].text, "");
}

TEST_F(ServerMessages, MenusOpenOnTheClientAndPressesReachTheMenuHook) {
    // One string describes the whole menu. The part before the first comma is the title, whose
    // ending "@b" selects layout 1 and is not shown. Each further part is an item, counted from 1,
    // and a "|" splits off its right-hand text: "Rifle|100" becomes item 1 with "100" beside it.
    // Button 255 means that the menu is to be opened.
    EXPECT_EQ(send(from::server, msgs::write(msgs::luamenu{0, "Shop@b,Rifle|100,Pistol", 255})), recv_ok);
    EXPECT_EQ(servermenutitle, "Shop");
    EXPECT_EQ(servermenulayout, 1);
    EXPECT_EQ(servermenuitems[1], "Rifle");
    EXPECT_EQ(servermenuright[1], "100");

    // The message above left the process as a client, so the map and the players are built afresh
    // before the host's half of the test.
    SetUp();
    startscripts();
    watchhook("menu");
    // The host compares the title in a press with the menu the player was given. Set by hand here,
    // since no script has opened a menu for him.
    Tpl::get(2)->menutitle = "Shop";
    EXPECT_EQ(send(from::joined, msgs::write(msgs::luamenuask{2, "Shop", 3})), recv_ok);
    EXPECT_TRUE(noted("hook menu 2 Shop 3"));
    // A menu he never got is no press.
    EXPECT_EQ(send(from::joined, msgs::write(msgs::luamenuask{2, "Other", 3})), recv_ok);
    EXPECT_FALSE(noted("hook menu 2 Other 3"));
}

// Every numeric channel refuses one below and one above its setting's range,
// and unknown channels are refused: nothing reaches the settings.
TEST_F(ServerMessages, SettingsOutOfTheirRangeAreRefused) {
    // These are the channels whose value is a number. Channel 1 carries a text and is tested on
    // its own at the end.
    for (int channel : {2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14}) {
        const Tsetting* s = nullptr;
        // Picks the table row with this channel, skipping rows that are not pairs. The limits
        // tested below are then the table's own, so a changed range needs no change here.
        for (const Tsetting& row : settingtable())
            if (row.pair && row.channel == channel) s = &row;
        ASSERT_NE(s, nullptr) << channel;
        // Computed in 64 bits because lo - 1 and hi + 1 could overflow an int32_t. The two extreme
        // values are skipped below if a setting's range happens to include them.
        for (int64_t v : {int64_t(s->lo) - 1, int64_t(s->hi) + 1, int64_t(INT32_MIN), int64_t(INT32_MAX)}) {
            if (v >= s->lo && v <= s->hi) continue;
            EXPECT_EQ(send(from::server, msgs::write(msgs::changesettings{channel}) +
                                             msgs::write(msgs::settingnumber{int32_t(v)})),
                      recv_content)
                << channel << " " << v;
            EXPECT_TRUE(calllog::lines.empty()) << channel << " " << v;
        }
        // The upper limit itself is still accepted, so the range includes its ends. The value is
        // read back through the setting's in-force side, which is where the message must have
        // stored it.
        EXPECT_EQ(send(from::server,
                       msgs::write(msgs::changesettings{channel}) + msgs::write(msgs::settingnumber{s->hi})),
                  recv_ok)
            << channel;
        EXPECT_EQ(getsval(s->inforce).i, s->hi) << channel;
    }
    EXPECT_EQ(
        send(from::server, msgs::write(msgs::changesettings{7}) + msgs::write(msgs::settingnumber{200})),
        recv_content); // the game mode of 200
    // The channels just below and just above the known ones, and the largest value a byte can
    // hold.
    for (int channel : {0, 15, 255}) {
        EXPECT_EQ(send(from::server,
                       msgs::write(msgs::changesettings{channel}) + msgs::write(msgs::settingnumber{1})),
                  recv_content)
            << channel;
        EXPECT_TRUE(calllog::lines.empty()) << channel;
    }
    // A text is cut to what its setting stores.
    const std::string longname(200, 'n');
    EXPECT_EQ(
        send(from::server, msgs::write(msgs::changesettings{1}) + msgs::write(msgs::settingtext{longname})),
        recv_ok);
    // An overlong text is shortened rather than refused: of the 200 letters sent, the first 30 are
    // kept.
    EXPECT_EQ(cfg::sv_name[1], std::string(30, 'n'));
}

TEST_F(ServerMessages, NamesChangeOnRequestAndOnTheServersWord) {
    EXPECT_EQ(send(from::joined, msgs::write(msgs::changenameask{"Neo"})), recv_ok);
    EXPECT_EQ(Tpl::get(2)->name, "Neo");
    // The host's announcement puts the id 2 in front of the name, because the client's request
    // says nothing about who is asking.
    EXPECT_TRUE(noted("sendtojoined " + hexbytes(msgs::write(msgs::changename{2, "Neo"})) + " 1"));

    EXPECT_EQ(send(from::server, msgs::write(msgs::changename{3, "Trinity"})), recv_ok);
    EXPECT_EQ(Tpl::get(3)->name, "Trinity");
    // The refusal and the deferral name nobody; an id that nobody has is
    // skipped, one that no player can have refused.
    EXPECT_EQ(send(from::server, msgs::write(msgs::changename{255, ""})), recv_ok);
    EXPECT_EQ(send(from::server, msgs::write(msgs::changename{254, ""})), recv_ok);
    EXPECT_EQ(send(from::server, msgs::write(msgs::changename{20, "Ghost"})), recv_ok);
    // Player ids run from 1 to 32. 0 and 33 lie just outside, and 253 is the last value before the
    // two reserved ones, so a check that spared everything above 32 would be caught.
    for (int id : {0, 33, 253})
        EXPECT_EQ(send(from::server, msgs::write(msgs::changename{id, "Ghost"})), recv_content) << id;
    playerlist.each([](Tpl& p) { EXPECT_NE(p.name, "Ghost"); });
}

TEST_F(ServerMessages, ChatComesFromTheServerOrThePublicRemoteTarget) {
    EXPECT_EQ(send(from::server, msgs::write(msgs::chat{0, 1, "Round over"})), recv_ok);
    EXPECT_TRUE(printed("Round over"));
    // A stranger is refused until he is the server a public command went to.
    EXPECT_EQ(send(from::other, msgs::write(msgs::chat{0, 3, "echoed"})), recv_sender);
    EXPECT_FALSE(printed("echoed"));
    // The same sender and the same message as before; the remembered target is all that changes.
    // Address and port are the stranger's own, 45000 being his port.
    publicrcontargetip = sock::loopback;
    publicrcontargetport = 45000;
    EXPECT_EQ(send(from::other, msgs::write(msgs::chat{0, 3, "echoed"})), recv_ok);
    EXPECT_TRUE(printed("echoed"));
    // A line of a player this client does not know is skipped.
    EXPECT_EQ(send(from::server, msgs::write(msgs::chat{20, 1, "ghostline"})), recv_ok);
    EXPECT_FALSE(printed("ghostline"));
}

TEST_F(ServerMessages, ForwardedConsoleLinesShowOnlyWhileDebugging) {
    // Message 243 is taken on both sides and from unknown senders alike, so cfg::debug alone
    // decides whether its text is shown.
    for (from who : {from::stranger, from::other}) {
        // send() leaves the console as it is, so lines from the set-up or from the previous round
        // would spoil the counts below.
        conlines.clear();
        cfg::debug = 0;
        EXPECT_EQ(send(who, msgs::write(msgs::netcon{"remote line"})), recv_ok);
        EXPECT_TRUE(conlines.empty());
        cfg::debug = 1;
        EXPECT_EQ(send(who, msgs::write(msgs::netcon{"remote line"})), recv_ok);
        ASSERT_EQ(conlines.size(), 1u);
        EXPECT_EQ(conlines[0], "\xA9"
                               "255000255NETCON: remote line");
    }
}

// A ping list of `count` with the entries (player, ping) behind it.
std::string pinglistof(int count, const std::vector<std::pair<int, int>>& entries) {
    // The count is written as given, not taken from the entries, so a test can announce more
    // players than it sends.
    std::string m = msgs::write(msgs::pinglist{count});
    for (const auto& [player, ping] : entries) msgs::write(m, msgs::pingentry{player, ping});
    return m;
}

TEST_F(ServerMessages, PingListsSetTheListedPlayersPingsUntilTheBytesRunOut) {
    // 65534 would turn negative if the ping were read as a signed 16-bit number.
    EXPECT_EQ(send(from::server, pinglistof(2, {{2, 80}, {3, 65534}})), recv_ok);
    EXPECT_EQ(Tpl::get(2)->ping, 80);
    EXPECT_EQ(Tpl::get(3)->ping, 65534);
    // Ids nobody can have are stepped over.
    EXPECT_EQ(send(from::server, pinglistof(3, {{0, 5}, {33, 5}, {255, 5}})), recv_ok);
    // A count beyond the bytes: what was read stays, the rest is short.
    EXPECT_EQ(send(from::server, cutshort(pinglistof(200, {{2, 90}, {3, 0}}), 2)), recv_incomplete);
    // The first entry was complete and is kept. The second lost its last two bytes, so player 3
    // keeps his earlier 65534 instead of getting the 0 that was sent.
    EXPECT_EQ(Tpl::get(2)->ping, 90);
    EXPECT_EQ(Tpl::get(3)->ping, 65534);
}

TEST_F(ServerMessages, TheHostMeasuresPingsAndKicksAPlayerWhosePingStaysTooHigh) {
    // The host's ping message carries its own clock, and the echo brings that value back. With the
    // clock held at 500000, an echo of 499920 gives a ping of 80.
    sys::test_setclock(500000);
    EXPECT_EQ(send(from::joined, msgs::write(msgs::ping{500000 - 80})), recv_ok);
    EXPECT_EQ(Tpl::get(2)->ping, 80);
    // An echo from the future, or one older than any ping, says nothing.
    EXPECT_EQ(send(from::joined, msgs::write(msgs::ping{500000 + 20})), recv_ok);
    EXPECT_EQ(send(from::joined, msgs::write(msgs::ping{500000 - 70000})), recv_ok);
    EXPECT_EQ(Tpl::get(2)->ping, 80);

    cfg::mp_pinglimit = 200;
    // net_highping moves one step with each echo: 150 is under the limit of 200 and takes it from
    // 3 down to 2, while 300 is over it and takes it from 8 up to 9. At 9 nobody is kicked yet;
    // the next high echo does it. A few bad pings can therefore be made good again.
    Tpl::get(2)->net_highping = 3;
    EXPECT_EQ(send(from::joined, msgs::write(msgs::ping{500000 - 150})), recv_ok);
    EXPECT_EQ(Tpl::get(2)->net_highping, 2);
    Tpl::get(2)->net_highping = 8;
    EXPECT_EQ(send(from::joined, msgs::write(msgs::ping{500000 - 300})), recv_ok);
    EXPECT_EQ(Tpl::get(2)->net_highping, 9);
    EXPECT_TRUE(calllog::lines.empty());
    EXPECT_EQ(send(from::joined, msgs::write(msgs::ping{500000 - 300})), recv_ok);
    const std::string kick =
        hexbytes(msgs::write(msgs::chat{0, 1, "Player 2 has been kicked. Ping too high (300)."}));
    EXPECT_TRUE(noted("sendtojoined " + kick + " 1"));
    // The kick consists of two messages to the joined players: the chat line with the measured
    // ping, and a leave for player 2 with reason 10. After both, he is gone from the host's list.
    EXPECT_TRUE(noted("sendtojoined " + hexbytes(msgs::write(msgs::leave{2, 10})) + " 1"));
    EXPECT_EQ(Tpl::get(2), nullptr);
}

// The answers that leave at once, byte for byte: an unreliable packet (id
// 1) holding the message.
TEST_F(ServerMessages, PingsAreEchoedAtOnce) {
    EXPECT_EQ(send(from::server, msgs::write(msgs::ping{0x01020304})), recv_ok);
    ASSERT_EQ(datagrams.size(), 1u);
    // The first two bytes are the packet's head, F9 is message 249, and the number follows with
    // its lowest byte first, so 0x01020304 becomes 04 03 02 01.
    EXPECT_EQ(hexbytes(datagrams[0]), "01 00 F9 04 03 02 01");
    datagrams.clear();
    // The number comes back unchanged whatever its sign: -2 is FE FF FF FF behind the id FA (250).
    EXPECT_EQ(send(from::stranger, msgs::write(msgs::serverlistping{-2})), recv_ok);
    ASSERT_EQ(datagrams.size(), 1u);
    EXPECT_EQ(hexbytes(datagrams[0]), "01 00 FA FE FF FF FF");
}

TEST_F(ServerMessages, InfoAnswersCarryTheSettingsInForce) {
    cfg::sv_name[1] = "Yard";
    cfg::sv_map[1] = "de_yard";
    cfg::sv_maxplayers[1] = 12;
    cfg::sv_password[1] = "pw";
    cfg::sv_fow[1] = 1;
    cfg::sv_gamemode[1] = 0;
    Tpl::get(3)->bot = 1;
    // The bot has no connection, and the answers must still count and list him without using one.
    Tpl::get(3)->con = nullptr;
    auto ask = [&](const std::string& message) {
        // Gives the answer as hex. It is read from the connection's queue, as answers to 251 are
        // not sent at once the way the echoes are.
        auto con = strangercon();
        EXPECT_EQ(deliver(message, con), recv_ok);
        return hexbytes(takequeued(con));
    };
    // Two players, one a bot; mode
    // 0 sends no mode byte and leaves flag 32 clear; build 119 leaves 16 clear.
    const std::string head = "FB 01 ";
    // After the flags come the name and the map, each with its length in front, then 02 players,
    // 0C for the maximum of 12, and 01 bot.
    const std::string tail = " 04 59 61 72 64 07 64 65 5F 79 61 72 64 02 0C 01";
    EXPECT_EQ(ask(infoquestion(msgs::info_browser, 119)), head + "05" + tail);
    // The flags before this tail are 05 for the password and sv_fow together. Asking with build
    // 120 adds 16, which makes 15 in hex. A question without a build is answered like one from
    // 119.
    EXPECT_EQ(ask(infoquestion(msgs::info_browser, 120)), head + "15" + tail);
    EXPECT_EQ(ask(infoquestion(msgs::info_browser)), head + "05" + tail);
    cfg::sv_gamemode[1] = 3;
    cfg::sv_password[1].clear();
    cfg::sv_fow[1] = 0;
    cfg::sv_vorxonly[1] = 1;
    cfg::sv_friendlyfire[1] = 1;
    startscripts();
    watchhook("say");
    // The flags 7A are 64 + 32 + 16 + 8 + 2: 32 for a mode other than 0, 16 for build 120, and the
    // other three for sv_vorxonly, sv_friendlyfire and the running script. The mode byte 03 goes
    // between the maximum and the bot count, so the last three characters of the tail are cut off
    // and written again behind it. With the three browser questions above, this is the fourth in
    // one burst; a fifth could go unanswered.
    EXPECT_EQ(ask(infoquestion(msgs::info_lan, 120)),
              "FB 02 7A" + tail.substr(0, tail.size() - 3) + " 03 01");
    EXPECT_EQ(ask(infoquestion(msgs::info_additional)), "FB 03");
    Tpl::get(2)->score = 7;
    Tpl::get(2)->deaths = -1;
    Tpl::get(2)->name = "Ann";
    Tpl::get(3)->name = "Bo";
    EXPECT_EQ(ask(infoquestion(msgs::info_players)), "FB 04 02 03 41 6E 6E 02 42 6F");
    // Two entries follow the count of 02. Each holds the id, the name with its length, the number
    // joinedplayer() got as second argument, then score and deaths as four bytes each, lowest
    // first. The deaths of -1 therefore show as FF FF FF FF, which proves that the sign survives.
    EXPECT_EQ(ask(infoquestion(msgs::info_playerdetails)),
              "FB 05 02 02 03 41 6E 6E 01 07 00 00 00 FF FF FF FF 03 02 42 6F 02 00 00 00 00 00 00 00 00");
}

// A client's leave is its own or the server's closing: any other reason
// becomes a plain leave without its text; the host's own close is refused.
TEST_F(ServerMessages, AClientsLeaveNeverAnnouncesAKickBanOrReroute) {
    // 0, 4 and 5 are missing on purpose: 0 already is the plain leave, 5 is accepted as the
    // server's closing, and 4 is refused and tested after the loop.
    std::vector<int> reasons = {1, 2, 3};
    for (int r = 6; r <= 255; ++r) reasons.push_back(r);
    for (int reason : reasons) {
        SetUp();
        // The text is attached to every reason, whether or not that reason normally carries one,
        // so the check below also shows that none of them brings it to the other players.
        EXPECT_EQ(send(from::joined,
                       msgs::write(msgs::leaveask{reason}) + msgs::write(msgs::leavetext{"to 10.0.0.1"})),
                  recv_ok)
            << reason;
        EXPECT_EQ(Tpl::get(2), nullptr) << reason;
        // The others hear of a plain leave, without the text.
        EXPECT_TRUE(noted("sendtojoined " + hexbytes(msgs::write(msgs::leave{2, 0})) + " 1")) << reason;
        TearDown();
    }
    // The last round removed player 2 and reset the process, so he has to join again before his
    // refused leave can show that he stays.
    SetUp();
    EXPECT_EQ(send(from::joined, msgs::write(msgs::leaveask{4})), recv_content);
    EXPECT_NE(Tpl::get(2), nullptr);
}

// A leave that is ignored (from a stranger on the host, from another than
// the server on a client) is still read to its end, so that its reason and
// text are never taken for the next message.
TEST_F(ServerMessages, AnIgnoredLeaveIsSteppedOver) {
    struct row {
        const char* what;
        from who;
        std::string message;
    };
    const std::vector<row> rows = {
        {"a stranger's leave", from::stranger, msgs::write(msgs::leaveask{0})},
        {"a stranger's leave with a text", from::stranger,
         msgs::write(msgs::leaveask{16}) + msgs::write(msgs::leavetext{"bye"})},
        {"another's leave", from::other, msgs::write(msgs::leave{3, 2})},
        {"another's kick with its text", from::other,
         msgs::write(msgs::leave{3, 16}) + msgs::write(msgs::leavetext{"spam"})},
    };
    for (const row& r : rows) {
        SetUp();
        // A second message is put behind the leave. The handler deals with one message per call,
        // so what remains unread shows exactly where it stopped.
        EXPECT_EQ(send(r.who, r.message + std::string(msgs::write(msgs::serverlistping{7}))), recv_ok)
            << r.what;
        // The ping behind it is 5 bytes long, its id and a four-byte number. More than 5 left
        // would mean that part of the leave was not read, fewer that the handler ran into the next
        // message. Reading 250 then confirms that the position is right.
        EXPECT_EQ(udppacket->avail(), 5) << r.what;
        EXPECT_EQ(udppacket->rbyte(), 250) << r.what;
        TearDown();
    }
}

} // namespace
} // namespace fw::testing
