/*
 * Edits, sends and draws a single line of chat text with a caret. In each frame chatinput applies
 * the typed characters and then the special keys; Enter goes through send, which closes the line
 * before handing the text on. Drawing is not passive, as a click handled in drawchatinput moves
 * the caret. Input, drawing and pasting all measure in the big font, so the width limit, the caret
 * and the click position agree. The mode decides whether input and drawing do anything at all.
 */
#include "hud/chatline.h"

#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "game/player.h"
#include "gui/gui.h"
#include "gui/textmeasure.h"
#include "gui/window.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "rules/chat.h"

#include <algorithm>

namespace fw {

std::string chattext;
int chatcaret;

namespace {

// The line's top and the text's place inside it.
constexpr int liney = 385, texty = 391;

// Its width depends on the language and the mode, so the text's left edge is measured each time.
std::string prompt() {
    return langline(chatmode == 2 ? 797 : 796).append(": ");
}

int textlength() {
    return static_cast<int>(chattext.size());
}

void closeline() {
    // Drops the pending input, so the key that closed the line is not left over for something
    // else.
    flushinput(1);
    chatmode = 0;
    chattext.clear();
    chatcaret = 0;
}

// A removed character flies off from where it stood: a black copy and a
// yellow one a pixel up and left, moving alike.
void fly(char c, int x) {
    if (cfg::menu_gfx < 2) return;
    const float xs = static_cast<float>(sys::rnd(-1, 1));
    const float ys = static_cast<float>(sys::rnd(-1, 1));
    const float rots = static_cast<float>(sys::rnd(-1, 1));
    const int rgb[2][3] = {{0, 0, 0}, {255, 220, 0}};
    for (int k = 0; k < 2; ++k) {
        Tgui_fx& fx = Tgui_fx::Create(nullptr, 4);
        // Cast to unsigned first, or a character above 127 could arrive as a negative code.
        fx.w = static_cast<unsigned char>(c);
        fx.x = static_cast<float>(x - k);
        fx.y = static_cast<float>(texty - k);
        fx.xs = xs;
        fx.ys = ys;
        fx.rots = rots;
        fx.r = rgb[k][0];
        fx.g = rgb[k][1];
        fx.b = rgb[k][2];
    }
}

void send() {
    // Text and mode are copied because closeline clears both.
    const std::string text = chattext;
    const int mode = chatmode;
    bool blank = true;
    for (char c : text) blank = blank && c == ' ';
    // The line is closed before it runs: a command may open it again or end the game.
    closeline();
    // An empty text counts as blank too, so the first character read below exists.
    if (blank) return;
    if (text[0] == '/')
        parsecmd(mid(text, 2));
    else
        chatmsg(localid(), mode, text, 1, 0);
}

} // namespace

std::string chatpaste(const std::string& clip) {
    Tcharwidths widths(fontbig);
    std::string out;
    long long width = 0;
    for (char ch : clip) {
        const char c = static_cast<unsigned char>(ch) < 32 ? ' ' : ch;
        width += widths.of(c);
        // Stops at the first character that does not fit; a narrower one after it is not tried.
        if (width > chatmaxwidth) break;
        out += c;
    }
    return out;
}

void openchatline(int mode) {
    flushinput(1);
    chatmode = mode;
}

void chatinput() {
    if (chatmode <= 0) return;
    gfx::setfont(fontbig);
    if (guifocusistextinput() == 1) return;
    Tcharwidths widths(fontbig);
    const int x0 = static_cast<int>(widths.text(prompt())) + 3;
    // Both variables can be set from outside, so the caret is brought back into the text before it
    // serves as an index.
    chatcaret = std::clamp(chatcaret, 0, textlength());
    // Gives the x of the caret as it is when called. After a removal that is the left edge of the
    // character that went, so fly must be called after the erase.
    auto before = [&] {
        return x0 + static_cast<int>(widths.text(std::string_view(chattext).substr(0, size_t(chatcaret))));
    };

    // Every character typed since the last frame, in order, before an
    // Enter acts: a fast typist or a slow frame brings several.
    for (const char typed : typedtext) {
        // Without the unsigned cast a character above 127 could be negative and fail the range
        // test below.
        const int c = static_cast<unsigned char>(typed);
        // Control codes arrive in the same stream as text: 8 is backspace, and 24, 3 and 22 are
        // what Ctrl+X, Ctrl+C and Ctrl+V produce.
        if (c == 8) {
            if (!chattext.empty() && chatcaret > 0) {
                const char gone = chattext[size_t(chatcaret - 1)];
                chattext.erase(size_t(chatcaret - 1), 1);
                chatcaret -= 1;
                fly(gone, before());
            }
        } else if (c == 24) {
            sys::setclipboard(chattext);
            chattext.clear();
            chatcaret = 0;
        } else if (c == 3) {
            sys::setclipboard(chattext);
        } else if (c == 22) {
            // Pasting replaces the whole text, so chatpaste may measure from zero.
            chattext = chatpaste(sys::getclipboard());
            chatcaret = textlength();
        } else if (c >= 32 && c <= 255) {
            // With 395 pixels used, a character 5 wide still goes in and one 6 wide is dropped,
            // while later ones are still tried.
            if (widths.text(chattext) + widths.of(static_cast<unsigned char>(c)) <= chatmaxwidth) {
                chattext.insert(size_t(chatcaret), 1, static_cast<char>(c));
                chatcaret += 1;
            }
        }
    }

    // Both exits skip the editing keys below, which would otherwise act on a line already closed.
    if (keyenter != 0) return send();
    if (keyesc != 0) return closeline();

    if (keydelete != 0 && !chattext.empty() && chatcaret < textlength()) {
        const char gone = chattext[size_t(chatcaret)];
        chattext.erase(size_t(chatcaret), 1);
        fly(gone, before());
    }
    if (keyleft != 0 && chatcaret > 0) chatcaret -= 1;
    if (keyright != 0 && chatcaret < textlength()) chatcaret += 1;
    if (keyhome != 0) chatcaret = 0;
    if (keyend != 0) chatcaret = textlength();
}

void drawchatinput() {
    if (chatmode <= 0) return;
    gfx::setfont(fontbig);
    Tcharwidths widths(fontbig);
    const std::string head = prompt();
    const int pw = static_cast<int>(widths.text(head));
    // Must match the x0 of chatinput, or flying characters would start beside the drawn text.
    const int x0 = pw + 3;
    const std::string line = head + chattext;
    const int tw = static_cast<int>(widths.text(line));

    if (mousey >= liney && mousey <= liney + 32 && mousex >= pw && mousex <= tw + 19 &&
        Tgui_win::covers(mousex, mousey) == 0) {
        cursorkind = 4;
        if (mousedown[1] != 0) {
            const long long textw = widths.text(chattext);
            if (mousex <= x0) {
                chatcaret = 0;
            } else if (mousex >= x0 + textw) {
                chatcaret = textlength();
            } else {
                long long x = x0;
                for (int i = 0; i < textlength(); ++i) {
                    const int cw = widths.of(chattext[size_t(i)]);
                    // The nearer edge wins: for a character 10 wide at x 100, a click up to 105
                    // puts the caret before it, 106 to 110 after it.
                    if (mousex <= x + cw / 2) {
                        chatcaret = i;
                        break;
                    }
                    if (mousex <= x + cw) {
                        chatcaret = i + 1;
                        break;
                    }
                    x += cw;
                }
            }
        }
    }

    // A dark box with rounded right corners behind the line.
    gfx::setrotation(0);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setcolor(0, 0, 0);
    gfx::setalpha(0.4f);
    gfx::setscale(1, 1);
    gfx::drawimage(guiimg_c, static_cast<float>(tw + 3), liney, 1);
    gfx::drawimage(guiimg_c, static_cast<float>(tw + 3), liney + 16, 3);
    gfx::drawrect(0, liney, static_cast<float>(tw + 3), 32);

    chatcaret = std::clamp(chatcaret, 0, textlength());
    gfx::setalpha(1);
    // Still in the black of the box: this is the shadow, a pixel right of and below the yellow
    // text.
    gfx::drawtext(line, 4, texty);
    gfx::setcolor(255, 220, 0);
    gfx::drawtext(line, 3, texty - 1);
    if (caretblink == 1) {
        const long long cx = x0 + widths.text(std::string_view(chattext).substr(0, size_t(chatcaret)));
        gfx::drawrect(static_cast<float>(cx), texty + 1, 1, 16);
    }
}

void resetchatline() {
    clearvalues(chattext, chatcaret);
}
const resetat registeredchatline(resetstage::console, resetchatline);

} // namespace fw
