// Input state fed from SDL's event queue. One table holds held states and
// press counts for all 300 key codes; the mouse buttons and wheel notches
// live in it under their own codes, so key and mouse readers share one truth.
//
// Physical keys (scancodes) map to the codes by their place on a US board,
// with two exceptions forced by the program's conventions: the key below
// Escape is the console key 220, and the key that a US board labels with the
// backslash (the ISO board's "#~" key) takes the tilde code 192 that the
// console key freed. The extra ISO key beside the left Shift is "\" (226).
#include "platform/input.h"

#include "platform/latin1.h"
#include "platform/resets.h"

#include <SDL.h>

#include <array>
#include <climits>
#include <cstring>
#include <deque>

namespace fw::input {

namespace {

// A generous bound: the frame loop takes one character a frame, and nothing
// a user types by hand comes near this between two flushes.
constexpr size_t maxqueued = 4096;

struct State {
    std::array<bool, keycount> held{};
    std::array<int, keycount> hits{};
    std::deque<unsigned char> typed;
    int mx = 0, my = 0;
    uint32_t wheel = 0; // unsigned so that it wraps without undefined behaviour
    bool active = true;
    bool close = false;
};
State st;

bool ismousecode(int code) {
    return (code >= 1 && code <= 3) || code == key_wheelup || code == key_wheeldown;
}

std::array<int, SDL_NUM_SCANCODES> makescantable() {
    std::array<int, SDL_NUM_SCANCODES> t{};
    for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = 65 + i;
    for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_1 + i] = 49 + i;
    t[SDL_SCANCODE_0] = 48;
    for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F1 + i] = 112 + i;
    for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F13 + i] = 124 + i;
    t[SDL_SCANCODE_BACKSPACE] = 8;
    t[SDL_SCANCODE_TAB] = 9;
    t[SDL_SCANCODE_CLEAR] = 12;
    t[SDL_SCANCODE_RETURN] = 13;
    t[SDL_SCANCODE_KP_ENTER] = 13; // the keypad's Enter is the same key to the program
    t[SDL_SCANCODE_PAUSE] = 19;
    t[SDL_SCANCODE_CAPSLOCK] = 20;
    t[SDL_SCANCODE_ESCAPE] = 27;
    t[SDL_SCANCODE_SPACE] = 32;
    t[SDL_SCANCODE_PAGEUP] = 33;
    t[SDL_SCANCODE_PAGEDOWN] = 34;
    t[SDL_SCANCODE_END] = 35;
    t[SDL_SCANCODE_HOME] = 36;
    t[SDL_SCANCODE_LEFT] = 37;
    t[SDL_SCANCODE_UP] = 38;
    t[SDL_SCANCODE_RIGHT] = 39;
    t[SDL_SCANCODE_DOWN] = 40;
    t[SDL_SCANCODE_SELECT] = 41;
    t[SDL_SCANCODE_EXECUTE] = 43;
    t[SDL_SCANCODE_PRINTSCREEN] = 44;
    t[SDL_SCANCODE_INSERT] = 45;
    t[SDL_SCANCODE_DELETE] = 46;
    t[SDL_SCANCODE_LGUI] = 91;
    t[SDL_SCANCODE_RGUI] = 92;
    t[SDL_SCANCODE_APPLICATION] = 93;
    // The keypad keeps its codes whether Num Lock is on or off.
    t[SDL_SCANCODE_KP_0] = 96;
    for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_KP_1 + i] = 97 + i;
    t[SDL_SCANCODE_KP_MULTIPLY] = 106;
    t[SDL_SCANCODE_KP_PLUS] = 107;
    t[SDL_SCANCODE_KP_COMMA] = 108;
    t[SDL_SCANCODE_KP_MINUS] = 109;
    t[SDL_SCANCODE_KP_PERIOD] = 110;
    t[SDL_SCANCODE_KP_DIVIDE] = 111;
    t[SDL_SCANCODE_NUMLOCKCLEAR] = 144;
    t[SDL_SCANCODE_SCROLLLOCK] = 145;
    t[SDL_SCANCODE_LSHIFT] = 160;
    t[SDL_SCANCODE_RSHIFT] = 161;
    t[SDL_SCANCODE_LCTRL] = 162;
    t[SDL_SCANCODE_RCTRL] = 163;
    t[SDL_SCANCODE_LALT] = 164;
    t[SDL_SCANCODE_RALT] = 165;
    t[SDL_SCANCODE_SEMICOLON] = 186;
    t[SDL_SCANCODE_EQUALS] = 187;
    t[SDL_SCANCODE_COMMA] = 188;
    t[SDL_SCANCODE_MINUS] = 189;
    t[SDL_SCANCODE_PERIOD] = 190;
    t[SDL_SCANCODE_SLASH] = 191;
    t[SDL_SCANCODE_BACKSLASH] = 192;
    t[SDL_SCANCODE_NONUSHASH] = 192;
    t[SDL_SCANCODE_LEFTBRACKET] = 219;
    t[SDL_SCANCODE_GRAVE] = key_console;
    t[SDL_SCANCODE_RIGHTBRACKET] = 221;
    t[SDL_SCANCODE_APOSTROPHE] = 222;
    t[SDL_SCANCODE_NONUSBACKSLASH] = 226;
    return t;
}
const std::array<int, SDL_NUM_SCANCODES> scantable = makescantable();

int codeforscancode(int scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return scantable[static_cast<size_t>(scancode)];
}

int codeforbutton(int sdlbutton) {
    switch (sdlbutton) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 3;
    default:
        return 0;
    }
}

void addhits(int code, int n) {
    int& h = st.hits[static_cast<size_t>(code)];
    h = (n > INT_MAX - h) ? INT_MAX : h + n;
}

void press(int code) {
    st.held[static_cast<size_t>(code)] = true;
    addhits(code, 1);
}

void queuechar(unsigned char c) {
    if (st.typed.size() < maxqueued) st.typed.push_back(c);
}

// The control characters a key stands for in the typed queue: the editing
// keys, and Ctrl with a letter (1-26) as a desktop keyboard delivers them.
void queuecontrol(const SDL_Keysym& k) {
    switch (k.scancode) {
    case SDL_SCANCODE_BACKSPACE:
        queuechar(8);
        return;
    case SDL_SCANCODE_TAB:
        queuechar(9);
        return;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        queuechar(13);
        return;
    case SDL_SCANCODE_ESCAPE:
        queuechar(27);
        return;
    default:
        break;
    }
    if (!(k.mod & KMOD_CTRL) || (k.mod & (KMOD_ALT | KMOD_MODE))) return;
    // The letter as the layout names it (Ctrl+V pastes on the key labelled V),
    // or by its place when the layout's letter is not a Latin one.
    if (k.sym >= SDLK_a && k.sym <= SDLK_z) {
        queuechar(static_cast<unsigned char>(k.sym - SDLK_a + 1));
    } else if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z) {
        queuechar(static_cast<unsigned char>(k.scancode - SDL_SCANCODE_A + 1));
    }
}

void queuetext(const char* utf8) {
    size_t len = strnlen(utf8, sizeof(SDL_TextInputEvent::text));
    for (char ch : latin1::fromutf8(std::string_view(utf8, len), -1)) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c != 127) queuechar(c); // controls come from the keys above
    }
}

void handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN: {
        int code = codeforscancode(e.key.keysym.scancode);
        if (code != 0) {
            if (e.key.repeat)
                st.held[static_cast<size_t>(code)] = true; // a held key is one press
            else
                press(code);
        }
        queuecontrol(e.key.keysym); // repeats do type again, like held Backspace
        break;
    }
    case SDL_KEYUP: {
        int code = codeforscancode(e.key.keysym.scancode);
        if (code != 0) st.held[static_cast<size_t>(code)] = false;
        break;
    }
    case SDL_TEXTINPUT:
        queuetext(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        st.mx = e.motion.x;
        st.my = e.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        st.mx = e.button.x;
        st.my = e.button.y;
        int code = codeforbutton(e.button.button);
        if (code == 0) break;
        if (e.type == SDL_MOUSEBUTTONDOWN)
            press(code);
        else
            st.held[static_cast<size_t>(code)] = false;
        break;
    }
    case SDL_MOUSEWHEEL: {
        int64_t y = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        st.wheel += static_cast<uint32_t>(y);
        if (y > 0) addhits(key_wheelup, y > INT_MAX ? INT_MAX : static_cast<int>(y));
        if (y < 0) addhits(key_wheeldown, -y > INT_MAX ? INT_MAX : static_cast<int>(-y));
        break;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            st.active = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            st.active = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            st.close = true;
            break;
        default:
            break;
        }
        break;
    case SDL_QUIT:
        // With SDL's signal handlers off (sys::catchstopsignals) this comes
        // from the desktop alone: the last window closing, a session ending.
        st.close = true;
        break;
    default:
        break;
    }
}

bool validcode(int code) {
    return code > 0 && code < keycount;
}

} // namespace

void poll() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) handle(e);
}

bool keydown(int code) {
    return validcode(code) && st.held[static_cast<size_t>(code)];
}

int keyhits(int code) {
    if (!validcode(code)) return 0;
    int n = st.hits[static_cast<size_t>(code)];
    st.hits[static_cast<size_t>(code)] = 0;
    return n;
}

int getchar() {
    if (st.typed.empty()) return 0;
    int c = st.typed.front();
    st.typed.pop_front();
    return c;
}

int mousex() {
    return st.mx;
}
int mousey() {
    return st.my;
}
void movemouse(int x, int y) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        st.mx = x;
        st.my = y;
        return;
    }
    if (SDL_Window* w = SDL_GetMouseFocus()) SDL_WarpMouseInWindow(w, x, y);
    // A warp reports no motion on every driver (nor where the window has no
    // pointer), so the move is queued as a motion of its own.
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    if (SDL_PushEvent(&e) != 1) {
        st.mx = x;
        st.my = y;
    }
}

bool mousedown(int button) {
    return button >= 1 && button <= 3 && keydown(button);
}
int mousehits(int button) {
    return (button >= 1 && button <= 3) ? keyhits(button) : 0;
}
int mousez() {
    return static_cast<int32_t>(st.wheel);
}

void flushkeys() {
    for (int code = 0; code < keycount; ++code) {
        if (ismousecode(code)) continue;
        st.held[static_cast<size_t>(code)] = false;
        st.hits[static_cast<size_t>(code)] = 0;
    }
    st.typed.clear();
}

void flushmouse() {
    for (int code = 0; code < keycount; ++code) {
        if (!ismousecode(code)) continue;
        st.held[static_cast<size_t>(code)] = false;
        st.hits[static_cast<size_t>(code)] = 0;
    }
    st.wheel = 0;
}

bool active() {
    return st.active;
}

bool closerequested() {
    bool c = st.close;
    st.close = false;
    return c;
}

void test_reset() {
    st = State{};
}
const resetat registeredinput(resetstage::platform, test_reset);

bool test_pushkey(int code, bool down) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0 || !validcode(code)) return false;
    if (code >= key_mouse1 && code <= key_mouse3) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = static_cast<Uint8>(code == key_mouse1 ? SDL_BUTTON_LEFT
                                             : code == key_mouse2 ? SDL_BUTTON_RIGHT
                                                                  : SDL_BUTTON_MIDDLE);
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = st.mx;
        e.button.y = st.my;
        return SDL_PushEvent(&e) == 1;
    }
    if (ismousecode(code)) return false;
    int scancode = 0;
    for (size_t i = 0; i < scantable.size() && scancode == 0; ++i)
        if (scantable[i] == code) scancode = static_cast<int>(i);
    if (scancode == 0) return false;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    return SDL_PushEvent(&e) == 1;
}

bool test_pushtext(const std::string& latin1) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
    // One character an event: a Latin-1 character is at most two UTF-8
    // bytes, well within an event's text.
    for (const char c : latin1) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        const std::string utf8 = latin1::toutf8(std::string_view(&c, 1));
        std::strncpy(e.text.text, utf8.c_str(), sizeof e.text.text - 1);
        if (SDL_PushEvent(&e) != 1) return false;
    }
    return true;
}

} // namespace fw::input
