// Remote control: the host's checks of a remote command and its echoed
// output, the client's view of the answers, the password check, the public
// sender and the console's rcon command.
#include "app/reset.h"
#include "base/codec.h"
#include "base/color.h"
#include "base/state.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/links.h"
#include "core/rcon.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "gui/menuwindows.h"
#include "net/netstate.h"
#include "net/rcon.h"
#include "net/udpcon.h"
#include "platform/files.h"
#include "platform/sock.h"
#include "support/calllog.h"
#include "support/hookscript.h"
#include "support/memlink.h"
#include "support/netfixture.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

const std::string password = "secret";

// Message 241 as a client writes it, and as the host answers.
std::string msg241(const std::string& first, const std::string& second) {
    return msgs::write(msgs::rcon{scramble(first, scramblekey_rconpassword, 0),
                                  scramble(second, scramblekey_rconcommand, 0)});
}
std::string msg242(const std::string& first, const std::string& second) {
    return msgs::write(msgs::publicrcon{first, second});
}
std::string msg236(const std::string& pw) {
    return msgs::write(msgs::rconcheckask{scramble(pw, scramblekey_rconpassword, 0)});
}

// One line sent through the console's link to a peer: the remote-control echo.
struct sentline {
    uint32_t ip;
    uint16_t port;
    std::string message;
    int reliable;
    bool operator==(const sentline&) const = default;
};

bool hasline(const std::string& line) {
    return std::find(conlines.begin(), conlines.end(), line) != conlines.end();
}
bool noted(const std::string& line) {
    return std::find(calllog::lines.begin(), calllog::lines.end(), line) != calllog::lines.end();
}
// The menu's remote-control window, open, with an empty output box.
void openrconwindow() {
    rconwin = Tgui_win::Create("", 215, 20, 380, 380);
    rconoutput = Tgui_tb::Create(rconwin.get(), 16, 107, 348, 228);
    rconwin->visible = 1;
}
// The lines the remote-control window's box shows, emptied after.
std::vector<std::string> rconshown() {
    std::vector<std::string> out(rconoutput->lines.begin(), rconoutput->lines.end());
    rconoutput->clear();
    return out;
}

class ServerRcon : public TempFolder {
  public:
    std::vector<sentline> echoes;

    void SetUp() override { fresh(); }
    void TearDown() override { resetprocess(); }

    // A host on a floor map whose remote-control password is `password`,
    // with the echo's messages noted.
    void fresh() {
        echoes.clear();
        objectmap(19, 19, 50000, 3);
        sysfolder = dir;
        cfg::debuglog = 0;
        cfg::sv_rcon = {password, password};
        cfg::mp_localrconoutput = 1;
        cfg::mp_maxrconfails = 3;
        links.sendmessage = [this](uint32_t ip, uint16_t port, const std::string& m, int reliable) {
            echoes.push_back({ip, port, m, reliable});
        };
    }
    // The echo of one output line to the peer at that port.
    static sentline echo(uint16_t port, const std::string& line, int reliable) {
        return {sock::loopback, port, msgs::write(msgs::chat{0, 3, line}), reliable};
    }
    // Sends the message as a joined player (241, 236) or as a stranger (242).
    static int fromsender(const std::string& m) {
        if (static_cast<uint8_t>(m[0]) == 242) return deliver(m, strangercon());
        return deliverfrom(2, m);
    }
    static std::shared_ptr<Tudp_con> sendercon(int ispublic) {
        return ispublic ? strangercon() : Tudp_con::Get(sock::loopback, peerport(2), 1);
    }
};

// ---- The host --------------------------------------------------------------

// Each refusal in both forms: its status digit back to the sender, the
// warning (except for a blocked address, which the failure count reports
// itself) and nothing run.
TEST_F(ServerRcon, RefusalsAnswerTheirStatusInBothForms) {
    struct Case {
        const char* what;
        int ispublic;
        const char* status;
        bool warned;
    };
    const Case cases[] = {
        {"no server password", 0, "2", true}, {"no server password", 1, "2", true},
        {"blocked address", 0, "3", false},   {"blocked address", 1, "3", false},
        {"wrong password", 0, "1", true},     {"wrong password", 1, "4", true},
        {"not a listed user", 0, "5", true},  {"not a listed user", 1, "5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.ispublic ? " (public)" : ""));
        fresh();
        Tpl& sender = joinedplayer(2);
        sender.vorxid = 4;
        sender.vorxconfirmed = 1;
        std::string pw = password;
        const std::string what = c.what;
        if (what == "no server password") cfg::sv_rcon[1] = "  ";
        if (what == "blocked address") {
            for (int i = 0; i < 3; ++i) Trconfail::addfail(sock::loopback);
        }
        if (what == "wrong password") pw = "guess";
        if (what == "not a listed user") cfg::sv_rconusers = "5, 9";

        auto con = sendercon(c.ispublic);
        const int sent = fromsender(c.ispublic ? msg242(pw, "echo ran") : msg241(pw, "echo ran"));
        EXPECT_EQ(sent, recv_ok);
        EXPECT_EQ(takequeued(con), c.ispublic ? msg242(c.status, "") : msg241(c.status, ""));
        EXPECT_FALSE(hasline("ran"));
        EXPECT_TRUE(echoes.empty());
        const std::string warning =
            color_red + "WARNING: Failed RCon attempt from 127.0.0.1:" + std::to_string(con->port) +
            " (cmd: echo ran)";
        EXPECT_EQ(hasline(warning), c.warned);
        EXPECT_EQ(sender.validrconpw, 0);
    }
}

// The answers byte for byte: the scrambled status of 241, the plain one of 242.
TEST_F(ServerRcon, StatusAnswersGoldenBytes) {
    joinedplayer(2);
    deliverfrom(2, msg241("guess", "x"));
    // '1' moved up by the password key's first character 'R'; an empty text.
    EXPECT_EQ(takequeued(Tudp_con::Get(sock::loopback, peerport(2), 1)),
              std::string({char(241), 1, char(0x31 + 0x52), 0, 0}));
    EXPECT_EQ(deliver(msg242("guess", "x"), strangercon()), recv_ok);
    EXPECT_EQ(takequeued(strangercon()), std::string({char(242), 1, '4', 0, 0}));
    // The status of 241 is reliable, that of 242 not.
    deliverfrom(2, msg241("guess", "x"));
    ASSERT_TRUE(Tudp_con::Get(sock::loopback, peerport(2), 1)->lp);
    EXPECT_EQ(Tudp_con::Get(sock::loopback, peerport(2), 1)->lp->id % 2, 0);
    deliver(msg242("guess", "x"), strangercon());
    ASSERT_TRUE(strangercon()->lp);
    EXPECT_EQ(strangercon()->lp->id % 2, 1);
}

// With the right password the command runs, its lines go back to the sender
// (reliably for 241, unreliably for 242), the local console shows it, the
// player is marked and the address's failures are forgotten.
TEST_F(ServerRcon, AnAdmittedCommandRunsWithItsOutputEchoed) {
    for (int ispublic : {0, 1}) {
        SCOPED_TRACE(ispublic);
        fresh();
        Tpl& sender = joinedplayer(2);
        Trconfail::addfail(sock::loopback);
        Trconfail::addfail(sock::loopback);
        auto con = sendercon(ispublic);
        const int sent = fromsender(ispublic ? msg242(" secret ", "echo ran") : msg241("secret", "echo ran"));
        EXPECT_EQ(sent, recv_ok);
        const std::string from = "127.0.0.1:" + std::to_string(con->port);
        EXPECT_TRUE(hasline(ispublic ? "Parse RCon ext. (" + from + "): echo ran"
                                     : "Parse RCon (" + from + "): echo ran"));
        EXPECT_TRUE(hasline("ran"));
        // The head line is not echoed; the output is.
        EXPECT_EQ(echoes, std::vector<sentline>{echo(con->port, "ran", ispublic ? 0 : 1)});
        EXPECT_EQ(takequeued(con), "");
        EXPECT_EQ(sender.validrconpw, ispublic ? 0 : 1);
        EXPECT_TRUE(rconfaillist.empty());
        EXPECT_EQ(rconechomode, 0);
        EXPECT_EQ(conmute, 0);
    }
}

// sv_rconusers admits the players whose confirmed online id it lists, and
// nobody else; a public sender that is no player is never one, and an id
// the online network has not confirmed is only claimed.
TEST_F(ServerRcon, ListedUsersAlone) {
    struct Case {
        int vorxid;
        bool ispublic;
        bool joined;
        bool runs;
        int confirmed = 1;
    };
    const Case cases[] = {
        {9, false, true, true}, {4, false, true, false},       {0, false, true, false},
        {9, true, true, true},  {0, true, false, false},       {9, false, true, false, 0},
        {9, true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vorxid);
        SCOPED_TRACE(c.confirmed);
        fresh();
        cfg::sv_rconusers = " 5, 9 ,";
        if (c.joined) {
            Tpl& p = joinedplayer(2);
            p.vorxid = c.vorxid;
            p.vorxconfirmed = c.confirmed;
        }
        std::shared_ptr<Tudp_con> con =
            c.ispublic && c.joined ? Tudp_con::Get(sock::loopback, peerport(2), 1) : sendercon(c.ispublic);
        deliver(c.ispublic ? msg242(password, "echo ran") : msg241(password, "echo ran"), con);
        EXPECT_EQ(hasline("ran"), c.runs);
        EXPECT_EQ(takequeued(con), c.runs ? "" : (c.ispublic ? msg242("5", "") : msg241("5", "")));
    }
}

// With sv_rcon empty nothing runs, however right the password looks.
TEST_F(ServerRcon, NoServerPasswordRefusesEverything) {
    cfg::sv_rcon = {"", ""};
    joinedplayer(2);
    for (const std::string& pw : {std::string(""), std::string(" "), password}) {
        deliverfrom(2, msg241(pw, "echo ran"));
        deliver(msg242(pw, "echo ran"), strangercon());
        EXPECT_EQ(takequeued(Tudp_con::Get(sock::loopback, peerport(2), 1)), msg241("2", ""));
        EXPECT_EQ(takequeued(strangercon()), msg242("2", ""));
    }
    EXPECT_FALSE(hasline("ran"));
    EXPECT_TRUE(echoes.empty());
}

// After mp_maxrconfails wrong passwords the address is blocked: even the
// right password gets "3", and each attempt counts on.
TEST_F(ServerRcon, TooManyFailuresBlockTheAddress) {
    joinedplayer(2);
    for (int i = 0; i < 3; ++i) {
        deliverfrom(2, msg241("guess", "echo ran"));
        EXPECT_EQ(takequeued(Tudp_con::Get(sock::loopback, peerport(2), 1)), msg241("1", ""));
    }
    // Another port of the same address shares the count.
    deliver(msg242(password, "echo ran"), strangercon());
    EXPECT_EQ(takequeued(strangercon()), msg242("3", ""));
    EXPECT_TRUE(hasline(color_red + "WARNING: Too many failed RCon attempts (3) from 127.0.0.1!"));
    deliverfrom(2, msg241(password, "echo ran"));
    EXPECT_EQ(takequeued(Tudp_con::Get(sock::loopback, peerport(2), 1)), msg241("3", ""));
    EXPECT_FALSE(hasline("ran"));
    ASSERT_EQ(rconfaillist.size(), 1u);
    EXPECT_EQ(rconfaillist[0].attempts, 5);
}

// A function on the hook rcon gets the command, the sender's id (0 for no
// player), address and port; 1 from the last one takes the command over:
// no status, no output, nothing echoed.
TEST_F(ServerRcon, TheRconHookMayTakeTheCommandOver) {
    struct Case {
        const char* then;
        bool ispublic;
        const char* args;
        bool runs;
    };
    const Case cases[] = {
        {"return 1", true, "hook rcon echo ran 0 127.0.0.1 45000", false},
        {"return 1", false, "hook rcon echo ran 2 127.0.0.1 40002", false},
        {"return 0", false, "hook rcon echo ran 2 127.0.0.1 40002", true},
        {"", true, "hook rcon echo ran 0 127.0.0.1 45000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.then) + (c.ispublic ? " public" : ""));
        fresh();
        startscripts();
        watchhook("rcon", c.then);
        joinedplayer(2);
        auto con = sendercon(c.ispublic);
        calllog::lines.clear();
        fromsender(c.ispublic ? msg242(password, "echo ran") : msg241(password, "echo ran"));
        EXPECT_TRUE(noted(c.args));
        EXPECT_EQ(hasline("ran"), c.runs);
        EXPECT_EQ(takequeued(con), "");
        EXPECT_EQ(echoes.size(), c.runs ? 1u : 0u);
    }
}

// With mp_localrconoutput 0 the command and its output stay off the server's
// console and log, and still reach the sender.
TEST_F(ServerRcon, QuietServerStillEchoes) {
    cfg::mp_localrconoutput = 0;
    cfg::debuglog = 1;
    conmsg("before");
    const size_t shown = conlines.size();
    joinedplayer(2);
    deliverfrom(2, msg241(password, "echo ran"));
    deliver(msg242(password, "echo also"), strangercon());
    EXPECT_EQ(conlines.size(), shown);
    EXPECT_EQ(echoes, (std::vector<sentline>{echo(peerport(2), "ran", 1), echo(45000, "also", 0)}));
    conmsg("after");
    closelog();
    std::string log;
    ASSERT_TRUE(files::readfile(sysfolder + "/logs/" + logname + ".txt", log));
    EXPECT_NE(log.find("before"), std::string::npos);
    EXPECT_NE(log.find("after"), std::string::npos);
    EXPECT_EQ(log.find("ran"), std::string::npos);
    EXPECT_EQ(log.find("also"), std::string::npos);
    EXPECT_EQ(log.find("Parse RCon"), std::string::npos);
}

// ---- The password check (236) -------------------------------------------------

TEST_F(ServerRcon, PasswordCheckOnTheHost) {
    struct Case {
        const char* server;
        const char* sent;
        int right;
    };
    const Case cases[] = {
        {"secret", "secret", 1}, {"secret", " secret ", 1}, {"secret", "guess", 0}, {" ", " ", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.server) + "/" + c.sent);
        fresh();
        cfg::sv_rcon = {c.server, c.server};
        Tpl& p = joinedplayer(2);
        EXPECT_EQ(deliverfrom(2, msg236(c.sent)), recv_ok);
        EXPECT_EQ(takequeued(p.con), std::string(msgs::write(msgs::rconcheck{
                                         scramble(c.sent, scramblekey_rconpassword, 0), c.right})));
        EXPECT_EQ(p.validrconpw, c.right);
        EXPECT_EQ(rconfaillist.size(), c.right ? 0u : 1u);
    }
}

// A blocked address only adds to its count; nothing is answered.
TEST_F(ServerRcon, PasswordCheckFromABlockedAddress) {
    Tpl& p = joinedplayer(2);
    for (int i = 0; i < 3; ++i) Trconfail::addfail(sock::loopback);
    EXPECT_EQ(deliverfrom(2, msg236(password)), recv_ok);
    EXPECT_EQ(takequeued(p.con), "");
    EXPECT_EQ(p.validrconpw, 0);
    EXPECT_EQ(rconfaillist[0].attempts, 4);
}

// The client takes the answer only for the password it holds now.
TEST_F(ServerRcon, PasswordCheckOnTheClient) {
    struct Case {
        const char* held;
        const char* answered;
        int result;
        int ok; // rconpwok after, from 7
        const char* line;
    };
    const Case cases[] = {
        {"pw", "pw", 1, 1,
         "\xA9"
         "000255000rcon pw is correct"},
        {"pw", "pw", 0, 0,
         "\xA9"
         "255000000rcon pw is wrong"},
        {"pw", "old", 1, 7, nullptr},
        {"pw", "pw", 2, 0,
         "\xA9"
         "255000000rcon pw is wrong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answered);
        fresh();
        auto server = asclient();
        cfg::debug = 1;
        rcon_password = c.held;
        rconpwok = 7;
        const size_t before = conlines.size();
        EXPECT_EQ(
            deliver(msgs::write(msgs::rconcheck{scramble(c.answered, scramblekey_rconpassword, 0), c.result}),
                    server),
            recv_ok);
        EXPECT_EQ(rconpwok, c.ok);
        if (c.line != nullptr) {
            EXPECT_EQ(conlines.back(), c.line);
        } else {
            EXPECT_EQ(conlines.size(), before);
        }
    }
}

// ---- The client's view of the answers ----------------------------------------

// Each status digit in both forms shows its text on the console and in the
// remote-control window; any other status shows the answer's text.
TEST_F(ServerRcon, StatusTextsOnTheClient) {
    struct Case {
        const char* status;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"1", "", "RCon: Wrong RCon password. Use rcon_password to change it."},
        {"2", "", "RCon: Server does not allow remote control (no RCon password set)."},
        {"3", "", "RCon: Too many remote control attempts with wrong password!"},
        {"4", "", "RCon: Wrong rcon password."},
        {"5", "", "RCon: Only certain V.O.R.X. users are allowed to use RCon on this server."},
        {"6", "plain text", nullptr},
        {"", "plain text", nullptr},
        {"15", "plain text", nullptr},
    };
    for (const Case& c : cases) {
        for (int ispublic : {0, 1}) {
            SCOPED_TRACE(std::string(c.status) + (ispublic ? " public" : ""));
            fresh();
            openrconwindow();
            auto server = asclient();
            const std::string m = ispublic ? msg242(c.status, c.text) : msg241(c.status, c.text);
            EXPECT_EQ(deliver(m, server), recv_ok);
            const std::string shown = c.shown != nullptr ? color_red + c.shown : std::string(c.text);
            ASSERT_FALSE(conlines.empty());
            EXPECT_EQ(conlines.back(), shown);
            EXPECT_EQ(rconshown(), std::vector<std::string>{shown});
        }
    }
    // An empty answer shows nothing.
    auto server = asclient();
    const size_t before = conlines.size();
    deliver(msg242("", ""), server);
    EXPECT_EQ(conlines.size(), before);
}

// ---- The checks of 236, 241 and 242 -----------------------------------------------

// Truncated messages, unknown senders and the guards, on either side: the
// result, and nothing answered or shown.
TEST_F(ServerRcon, ChecksOfTheMessages) {
    enum Sender { joined, stranger, server, publictarget };
    struct Case {
        const char* what;
        int hosting;
        Sender from;
        std::string message;
        int result;
    };
    const std::string pw241 = msg241(password, "echo ran");
    const std::string pw242 = msg242(password, "echo ran");
    const std::string pw236 = msg236(password);
    const Case cases[] = {
        // The host.
        {"236 empty", 1, joined, cutshort(msgs::write(msgs::rconcheckask{}), 1), recv_incomplete},
        {"236 one byte", 1, joined, cutshort(msgs::write(msgs::rconcheckask{"abcde"}), 5), recv_incomplete},
        {"236 password cut", 1, joined, cutshort(msgs::write(msgs::rconcheckask{"abcde"}), 4),
         recv_incomplete},
        {"236 from a stranger", 1, stranger, pw236, recv_sender},
        {"241 two bytes", 1, joined, cutshort(msgs::write(msgs::rcon{}), 1), recv_incomplete},
        {"241 from a stranger", 1, stranger, pw241, recv_sender},
        {"241 short command count", 1, joined, cutshort(msgs::write(msgs::rcon{"ab", "x"}), 2),
         recv_incomplete},
        {"241 command cut", 1, joined, cutshort(msgs::write(msgs::rcon{"ab", "xxxxxxxxxx"}), 9),
         recv_incomplete},
        {"242 two bytes", 1, stranger, cutshort(msgs::write(msgs::publicrcon{}), 1), recv_incomplete},
        {"242 password count past the end", 1, stranger,
         cutshort(msgs::write(msgs::publicrcon{std::string(200, '\0'), ""}), 200), recv_incomplete},
        {"242 command cut", 1, stranger, cutshort(msgs::write(msgs::publicrcon{"ab", "xxxxxxxxxx"}), 9),
         recv_incomplete},
        // A client.
        {"236 from a stranger", 0, stranger, msgs::write(msgs::rconcheck{"x", 1}), recv_sender},
        {"236 two bytes", 0, server, cutshort(msgs::write(msgs::rconcheck{std::string(1, '\0'), 0}), 1),
         recv_incomplete},
        {"236 without its result", 0, server, cutshort(msgs::write(msgs::rconcheck{"ab", 0}), 1),
         recv_incomplete},
        {"241 from a stranger", 0, stranger, msg241("1", ""), recv_sender},
        {"241 from the public target", 0, publictarget, msg241("1", ""), recv_sender},
        {"241 two bytes", 0, server, cutshort(msgs::write(msgs::rcon{}), 1), recv_incomplete},
        {"241 text cut", 0, server, cutshort(msgs::write(msgs::rcon{"1", "xxxx"}), 3), recv_incomplete},
        {"242 from a stranger", 0, stranger, msg242("1", ""), recv_sender},
        {"242 from the public target", 0, publictarget, msg242("1", ""), recv_ok},
        {"242 two bytes", 0, server, cutshort(msgs::write(msgs::publicrcon{}), 1), recv_incomplete},
        {"242 status cut", 0, server,
         cutshort(msgs::write(msgs::publicrcon{std::string("1\0xxxxxxx", 9), ""}), 9), recv_incomplete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.hosting ? " (host)" : " (client)"));
        fresh();
        std::shared_ptr<Tudp_con> con;
        if (c.hosting == 1) {
            joinedplayer(2);
            con = c.from == joined ? Tudp_con::Get(sock::loopback, peerport(2), 1) : strangercon();
        } else {
            auto toserver = asclient();
            rcon_password = "pw";
            publicrcontargetip = sock::loopback;
            publicrcontargetport = 46000;
            con = c.from == server ? toserver : c.from == publictarget ? strangercon(46000) : strangercon();
        }
        const size_t before = conlines.size();
        EXPECT_EQ(deliver(c.message, con), c.result);
        EXPECT_EQ(takequeued(con), "");
        EXPECT_TRUE(echoes.empty());
        EXPECT_EQ(conlines.size(), before + (c.result == recv_ok ? 1 : 0));
        EXPECT_EQ(rconpwok, 0);
    }
}

// One over each address guard is dropped without an answer, and the handler
// goes on with the packet.
TEST_F(ServerRcon, TheAddressGuards) {
    struct Case {
        std::string message;
        int limit;
    };
    const Case cases[] = {{msg236("guess"), 50}, {msg241("guess", "x"), 20}, {msg242("guess", "x"), 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(static_cast<uint8_t>(c.message[0])));
        fresh();
        cfg::mp_maxrconfails = 0;
        joinedplayer(2);
        auto con = sendercon(static_cast<uint8_t>(c.message[0]) == 242);
        for (int i = 0; i < c.limit; ++i) {
            EXPECT_EQ(fromsender(c.message), recv_ok);
            EXPECT_NE(takequeued(con), "");
        }
        EXPECT_EQ(fromsender(c.message), recv_ok);
        EXPECT_EQ(takequeued(con), "");
        EXPECT_EQ(udppacket->avail(), 0);
        // The window passes.
        clockms += 10001;
        EXPECT_EQ(fromsender(c.message), recv_ok);
        EXPECT_NE(takequeued(con), "");
    }
}

// ---- Senders -----------------------------------------------------------------

// The public sender's refusals go to the remote-control window only; a good
// command leaves at once as message 242 and makes the server its answers'
// source.
TEST_F(ServerRcon, SendPublicRcon) {
    hosting = 0;
    memnet net{3};
    udpstream = net.link(sock::loopback, 47000);
    auto server = net.link(sock::loopback, 27015);
    struct Case {
        const char* address;
        const char* pw;
        const char* command;
        const char* error;
    };
    const Case cases[] = {
        {"", "pw", "status", "ERROR: Invalid server address!"},
        {"127.0.0.1:0", "pw", "status", "ERROR: Invalid server address!"},
        {"127.0.0.1:70000", "pw", "status", "ERROR: Invalid server address!"},
        {"127.0.0.1:27015", "", "status", "ERROR: You have to enter a password!"},
        {"127.0.0.1:27015", "pw", "", "ERROR: You have to enter a command!"},
    };
    const size_t shown = conlines.size();
    openrconwindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        sendpublicrcon(c.address, c.pw, c.command);
        EXPECT_EQ(rconshown(), std::vector<std::string>{color_red + c.error});
    }
    EXPECT_EQ(conlines.size(), shown);
    EXPECT_EQ(publicrcontargetip, 0u);

    serverip = 0x01020304;
    sendpublicrcon("127.0.0.1:27015", "pw", "kick 3");
    std::string datagram;
    uint32_t ip = 0;
    uint16_t port = 0;
    ASSERT_GT(server->recv(datagram, ip, port), 0);
    EXPECT_EQ(port, 47000);
    // An unreliable packet of its own: an odd packet id, then the message.
    EXPECT_EQ(datagram[0] % 2, 1);
    EXPECT_EQ(datagram.substr(2), std::string({char(242), 2, 'p', 'w', 6, 0, 'k', 'i', 'c', 'k', ' ', '3'}));
    EXPECT_EQ(publicrcontargetip, sock::loopback);
    EXPECT_EQ(publicrcontargetport, 27015);
    EXPECT_EQ(rconshown(), std::vector<std::string>{colorprefix(75, 75, 75) + "> kick 3"});
    // A closed window takes no lines.
    rconwin->visible = 0;
    sendpublicrcon("", "pw", "status");
    EXPECT_TRUE(rconshown().empty());
    // The server played on stays.
    EXPECT_EQ(serverip, 0x01020304u);
    EXPECT_EQ(serverport, defaultserverport);
}

// The console's rcon: its refusals, then message 241 on the server's connection.
TEST_F(ServerRcon, TheRconCommand) {
    struct Case {
        int hosting;
        const char* pw;
        int state;
        const char* error;
    };
    const Case cases[] = {
        {1, "pw", gs_game, "ERROR: You are the server. You don't have to use rcon."},
        {0, "", gs_game, "ERROR: No rcon password set! Use 'rcon_password' to set it before you use 'rcon'!"},
        {0, "pw", gs_menu, "ERROR: You are not connected to a server. Can't use rcon."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        fresh();
        auto server = asclient();
        hosting = c.hosting;
        rcon_password = c.pw;
        gamestate = c.state;
        parsecmd("rcon status");
        EXPECT_EQ(conlines.back(), color_red + c.error);
        EXPECT_EQ(takequeued(server), "");
    }
    auto server = asclient();
    gamestate = gs_game;
    rcon_password = "pw";
    parsecmd("rcon kick \"a b\"; echo x");
    // The whole rest of the line is the command, the password scrambled with
    // its key ('p' + 'R', 'w' + 'c'), the command with its own.
    std::string command = "kick \"a b\"; echo x";
    std::string expected = {char(241), 2, char('p' + 'R'), char('w' + 'c'), char(command.size()), 0};
    expected += scramble(command, scramblekey_rconcommand, 0);
    EXPECT_EQ(char(expected[6]), char('k' + 'c'));
    ASSERT_TRUE(server->lp);
    EXPECT_EQ(server->lp->id % 2, 0);
    EXPECT_EQ(takequeued(server), expected);
    EXPECT_FALSE(hasline("x"));
}

} // namespace
} // namespace fw::testing
