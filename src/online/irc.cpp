#include "online/irc.h"

#include "base/standins.h"

namespace fw {

const char* const ircserverhost = "irc.ferrowind.invalid";
const char* const ircchannel = "#fwnd";

// Stand-in: says the line in the channel or runs the chat command it holds,
// and shows it in the chat window (src/online). This one notes the call.
void ircinput(const std::string& text) {
    notestandin("ircinput", text);
}

// Stand-in: reads what the network sent, shows the channel's lines and
// names, and keeps the connection alive (src/online). This one notes the
// call.
void ircupdate() {
    notestandin("ircupdate");
}

} // namespace fw
