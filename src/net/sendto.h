// Messages for one peer: a player's connection on the server, the server's
// connection on a client. Each message is its id byte and its fields,
// already encoded; it is appended to the connection's current packet, which
// frame end sends.
#pragma once

#include <functional>
#include <string>

namespace fw {

// Appends the message to the current packet of the connection of the player
// with that id; nothing when the player has none.
void sendtoplayer(int id, const std::string& message, int reliable);
// On a client, appends the message to the current packet of the connection
// to the server (serverip, serverport), made when missing; nothing while no
// server is set.
void sendtoserver(const std::string& message, int reliable);
// Test seam: sees each message sendtoplayer is given, in the order of the
// caller's other effects. Not a feature.
void test_watchsendtoplayer(std::function<void(int id, const std::string& message, int reliable)> watch);
// Test seam: sees each message sendtoserver is given. Not a feature.
void test_watchsendtoserver(std::function<void(const std::string& message, int reliable)> watch);
// No watch, as at program start.
void resetsendto();
// The bytes of a message in upper-case hexadecimal, separated by blanks:
// how the tests' watches on the senders note what they were given.
std::string hexbytes(const std::string& message);

} // namespace fw
