// Chat and announcements.
#pragma once

#include "game/gamerules.h"
#include "platform/audio.h"

#include <cstdint>
#include <string>

namespace fw {

// Sends a chat line or an announcement of a `chatkinds` kind: sender 0 is
// the server, target 0 is everybody; `send` 1 also sends it over the network.
void chatmsg(int sender, int kind, const std::string& text, int send, int target);
// 1 when player b may see player a's line of that kind, else 0.
int msgvisible(int a, int b, int kind, const std::string& text);

// A client's clock when it last sent a say or team-say line.
extern int32_t lastchatsend;
// The sound of the server's last sound line, kept until the next one.
extern audio::SoundPtr svsound;
// No line sent and no server sound, as at program start.
void resetchat();

} // namespace fw
