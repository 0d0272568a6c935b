// Starting a server and joining one.
#pragma once

#include <string>

namespace fw {

// Sets the address (host or host:port) that the next connect joins.
void setserveraddress(const std::string& address);
// Joins the server set by setserveraddress.
void connect(int mode);
// Leaves the game as a player: the server (or, when hosting, every client)
// is told before the connection closes, and the program returns to the menu.
void disconnect();
// Starts hosting on the configured map.
void startserver();
// While hosting: changes to the named map (mode 0, announce 1).
void changemap(int mode, int announce, const std::string& name);
// Every frame of a map change: its fade, and once it is due the host's
// restart on the new map or the client's reconnect.
void clientmapchange();
// Sends the value in force of the server setting of a notice channel (1 to
// 14) to every client and prints its change notice; channel 0 copies every
// configured value into force at a server start. On a client, `value` (or
// `text` for the text settings) is the received value to put in force. `real`
// is 0 in every call.
void serversettings(int channel, int value, int real, const std::string& text);

} // namespace fw
