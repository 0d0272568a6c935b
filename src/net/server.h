// Starting a server and changing its map.
#pragma once

#include <string>

namespace fw {

// Starts or restarts the server on the configured map.
void startserver();
// On the host: starts a map change to `mapname` (the hook "mapchange", the
// announcement to the clients). Nothing on a client.
void hostchangemap(const std::string& mapname);
// On the host: player `player`'s client confirmed the map change.
void hostmapconfirmed(int player);
// On a client: the server announced a map change; the client confirms it.
void clientchangemap();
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
