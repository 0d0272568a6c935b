// Starting a server and changing its map.
#pragma once

#include <string>

namespace fw {

// Starts or restarts the server on the configured map.
void startserver();
// Kind 1 starts a map change (on the host to `mapname`; on a client the
// server's announcement, which the client confirms); kind 2 is a client's
// confirmation on the host.
void changemap(int player, int kind, const std::string& mapname);
// Every frame of a map change: its fade, and once it is due the host's
// restart on the new map or the client's reconnect.
void clientmapchange();
// On the host: sends the value in force of the server setting of a notice
// channel (1 to 14) to every client and prints its change notice; channel 0
// copies every configured value into force at a server start.
void hostserversettings(int channel);
// On a client: puts the value the server sent on a notice channel (1 to 14)
// in force, `value` or, for the text settings, `text` (refused out of its
// setting's range), and prints its change notice.
void clientserversettings(int channel, int value, const std::string& text);
// 1 when a client may put the received value of a channel (1 to 14) in
// force: an integer within its setting's range (any text for the text
// channels 1, 11 and 12, which are cut where they are stored); 0 for any
// other channel or value.
int serversettingvalid(int channel, int value, const std::string& text);
// Whether the channel's value travels as a text (1, 11 and 12).
bool textchannel(int channel);

} // namespace fw
