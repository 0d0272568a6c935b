// The clipboard and message boxes over SDL. Both must work before a window
// exists and on machines without a desktop: the clipboard then falls back to
// SDL's own store (or reports failure without video), and a message box that
// has no display to appear on is written to stderr so that it is never lost.
#include "platform/latin1.h"
#include "platform/sys.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace fw::sys {

namespace {

bool headlessdriver(const char* name) {
    return name != nullptr && (strcasecmp(name, "offscreen") == 0 || strcasecmp(name, "dummy") == 0);
}

// Whether a box can appear at all. Asked before SDL is up, SDL would go to
// the X server on its own, so the choice of a headless driver must be
// respected here rather than left to SDL.
bool displayusable() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && headlessdriver(SDL_GetCurrentVideoDriver())) return false;
    if (headlessdriver(std::getenv("SDL_VIDEODRIVER"))) return false;
    return desktopnamed();
}

} // namespace

bool desktopnamed() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::string getclipboard() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return "";
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return "";
    std::string out = latin1::fromutf8(text, '?');
    SDL_free(text);
    return out;
}

bool setclipboard(const std::string& text) {
    if (text.empty() || SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    return SDL_SetClipboardText(latin1::toutf8(text).c_str()) == 0;
}

void messagebox(const std::string& title, const std::string& text, bool error) {
    std::string t = latin1::toutf8(title);
    std::string m = latin1::toutf8(text);
    if (displayusable()) {
        SDL_Window* parent = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetKeyboardFocus() : nullptr;
        Uint32 flags = error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
        if (SDL_ShowSimpleMessageBox(flags, t.c_str(), m.c_str(), parent) == 0) return;
    }
    std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str());
    std::fflush(stderr);
}

bool askyesno(const std::string& title, const std::string& text) {
    std::string t = latin1::toutf8(title);
    std::string m = latin1::toutf8(text);
    if (displayusable()) {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        };
        SDL_MessageBoxData data{};
        data.flags = SDL_MESSAGEBOX_WARNING;
        data.window = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetKeyboardFocus() : nullptr;
        data.title = t.c_str();
        data.message = m.c_str();
        data.numbuttons = 2;
        data.buttons = buttons;
        int choice = -1;
        if (SDL_ShowMessageBox(&data, &choice) == 0) return choice == 1;
    }
    std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str());
    std::fflush(stderr);
    return false;
}

} // namespace fw::sys
