// A test peer of the online network's master server: it reads the client's
// requests (messages 10 to 20, 27 to 34, 100 and 101) as the master does and
// answers them exactly as the client reads them, from records a test sets:
// accounts, the version and news, the server registry's result codes, the
// online list, friends, the users logged in at addresses, and the hole-punch
// relay. It logs each request in a plain form ("11 name pw", "13 a.b.c.d
// 5", ...), and can go silent, cut its answers short, send them twice or
// send them from a wrong port.
//
// `masterlogic` is the protocol alone (bytes in, bytes out); `masterpeer`
// runs it as the other end of the connection layer over the tests'
// in-memory network, swapping the layer's state in for each call, as
// support/joinserver.h's stand-in server does.
#pragma once

#include "net/udpcon.h"
#include "support/memlink.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fw::testing {

struct masterfriend {
    int id = 0;
    std::string name;
    int online = 0;
    int playing = 0;
    uint32_t ip = 0;
    int port = 0;
};

class masterlogic {
  public:
    // Accounts by name: password and the login's answer (a user id above 0,
    // 0 wrong data, -1 banned, any other negative failure).
    struct account {
        std::string password;
        int result = 0;
    };
    std::map<std::string, account> accounts;
    std::string version = "b 0.1.2.0";
    std::string stamp = "1";
    std::vector<std::string> news;
    // Answers to adding or updating the server's entry, and to removing it.
    int entryresult = 1;
    int removeresult = 1;
    std::vector<std::pair<uint32_t, int>> list;  // the online server list
    std::map<int, std::string> names;            // user names by id (15)
    std::map<uint32_t, int> usersat;             // the user logged in at an address (13); none: 0
    std::vector<masterfriend> friends;           // (17)
    int unread = 0;                              // the unread flag (17 kind 100)
    int playingflag = 1;                         // the answer of 16
    // 12 answers only when set: the byte it answers with.
    int logoutanswer = 0;
    // A hole punch's target (18) answers with this address and port.
    uint32_t punchip = 0;
    int punchport = 0;

    // Every request read, in a plain form.
    std::vector<std::string> log;

    // The answers to one packet of requests; a request it cannot read ends
    // the packet.
    std::vector<std::string> answer(const std::string& packet);
};

// The masking the client applies to the login's name and password, undone.
std::string unmaskname(const std::string& masked);
std::string unmaskpassword(const std::string& masked);

// Makes the program send, through its own sender, a request that the
// master's answer `id` answers (10, 11, 13 to 17, 20, 27 to 34), so that a
// test may hand it that answer as the master would; the states, countdowns
// and console lines the senders touch are left as they were. The request
// stays in the master connection's packet, sent at its next send pass.
void askmaster(int id);
// askmaster for every kind the client asks, `times` times each.
void askmasterall(int times = 1);

class masterpeer {
  public:
    // What it sends meets `faults` (a delay, loss, ...) on the way.
    masterpeer(memnet& net, uint32_t ip, uint16_t port, memfaults faults = {});
    ~masterpeer();

    masterlogic logic;
    // Faults: nothing answered; each answer cut to this many bytes (-1
    // whole); every answer sent twice; answers sent from port + 1.
    bool silent = false;
    int cut = -1;
    bool duplicate = false;
    bool wrongport = false;

    // Reads what arrived, logs it and answers; returns the requests logged
    // in this call.
    std::vector<std::string> pump();
    // Sends a message to the client heard last (unreliable), as if the
    // master had something to say unasked.
    void push(const std::string& message);

  private:
    udpside side;
    udpside stray;
    uint32_t clientip = 0;
    uint16_t clientport = 0;
    void sendout(const std::string& message);
};

} // namespace fw::testing
