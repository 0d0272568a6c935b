// Remote control: a server run by console commands from elsewhere.
#pragma once

#include <string>

namespace fw {

// On the host runs a remote command after its checks (public 0 from a
// joined client's message, 1 from any program); on a client shows the
// server's answer (the status digit or the output text).
void parsercon(const std::string& password, const std::string& command, int ispublic);
// Sends one public remote command to a server's address.
void sendpublicrcon(const std::string& address, const std::string& password, const std::string& command);
// The console's `rcon`: sends the rest of the line to the server played on
// as one remote command with the client's password.
void cmd_rcon(const std::string& text);

} // namespace fw
