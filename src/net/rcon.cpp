// Remote control: the checks and echo of a remote command on the host, its
// answers on a client, and the public sender.
#include "net/rcon.h"

#include "net/recv.h"

namespace fw {

// Stand-in: checks the password, the sender and the hook and runs the
// command with its output echoed (host), or shows the answer (client)
// (src/net/rcon.cpp).
void parsercon(const std::string&, const std::string&, int) {}
// Stand-in: sends message 242 to the address (src/net/rcon.cpp).
void sendpublicrcon(const std::string&, const std::string&, const std::string&) {}

// Stand-in: the remote-control handlers read and check their messages
// (src/net/rcon.cpp).
int recvrconcheck() {
    return recv_ok;
}
int recvrcon() {
    return recv_ok;
}
int recvpublicrcon() {
    return recv_ok;
}

} // namespace fw
