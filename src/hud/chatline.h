// The chat input line.
#pragma once

namespace fw {

// Handles the chat input line while it is open (chatmode above 0).
void chatinput();
// Draws the chat input line while it is open.
void drawchatinput();

} // namespace fw
