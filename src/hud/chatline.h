// The chat input line: the one-line input at the lower left of the game view
// that say and sayteam without text open. Enter sends the line as chat, or
// runs it as a console command when it begins with "/"; Escape drops it.
#pragma once

#include <string>

namespace fw {

// `chatmode` (base/state.h) tells whether the line is open: 0 closed, 1 say,
// 2 say to the team.

// The typed text: at most `chatmaxwidth` pixels wide in the big font (a
// width, not a count of characters).
extern std::string chattext;
// Characters before the caret, 0 to the length of `chattext`.
extern int chatcaret;
inline constexpr int chatmaxwidth = 400;

// Handles the keys of one frame while the line is open (chatmode above 0).
// A text input of a window with the keyboard takes the keys instead.
void chatinput();
// Draws the open line with its prompt and caret; a click in it moves the caret.
void drawchatinput();
// Opens the line in mode 1 or 2 (pending input is dropped first).
void openchatline(int mode);
// The clipboard's text as the line takes it: characters below 32 become
// blanks and the text is cut to its longest beginning at most `chatmaxwidth`
// pixels wide in the big font, in one pass however long the text is.
std::string chatpaste(const std::string& clip);

// The line closed and empty, as at program start.
void resetchatline();

} // namespace fw
