// The chat of the menus: a small client of a public IRC network that joins
// the game's channel while the chat window is open.
#pragma once

#include <string>

namespace fw {

// The network's host and the game's channel.
extern const char* const ircserverhost;
extern const char* const ircchannel;

// Sends a line the user typed into the chat window's input: a message to
// the channel, or one of the chat's commands.
void ircinput(const std::string& text);

// The chat's work of a frame while its window is open (the menus' refresh
// runs it through `chatupdate`, gui/optionswindow.h).
void ircupdate();

} // namespace fw
