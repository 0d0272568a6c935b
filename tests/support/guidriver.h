// Drives the GUI as a user would: SDL mouse, wheel, key and text events go
// through the real event queue, and each frame runs as the program runs it
// (the clock moved on 20 ms through the platform's seam, the real frame
// begin with its input names and `updategui`, the screen cleared, `drawgui`).
// Tests then read widget state, the event record (`guievent`, `guifocus`,
// ...) and pixels of the 640 x 480 window.
//
// The fixture opens the window, loads the fonts and the GUI images of the
// run folder, and resets the whole process before and after each test.
#pragma once

#include "app/frame.h"
#include "app/reset.h"
#include "base/framestate.h"
#include "core/imagetable.h"
#include "core/media.h"
#include "gui/gui.h"
#include "gui/window.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/pixmap.h"
#include "platform/sys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace fw::testing {

class GuiDriver : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        ASSERT_TRUE(gfx::opengraphics(640, 480, false, "gui")) << gfx::graphicserror();
        input::poll(); // what the driver queued when the window opened
        input::test_reset();
        ASSERT_NO_FATAL_FAILURE(loadguimedia());
        sys::test_setclock(clock);
        createframetimers();
    }
    void TearDown() override { resetprocess(); }

    // ---- Frames ------------------------------------------------------------

    // One frame: clock + 20 ms, frame begin, a cleared screen, drawgui.
    void frame() {
        clock += 20;
        sys::test_setclock(clock);
        framebegin();
        gfx::setorigin(0, 0);
        gfx::setviewport(0, 0, 640, 480);
        gfx::setclscolor(0, 0, 0);
        gfx::cls();
        drawgui();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // ---- Input -------------------------------------------------------------

    // Buttons as the program numbers them: 1 left, 2 right, 3 middle.
    void moveto(int x, int y) {
        mx = x;
        my = y;
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    void press(int button = 1) { mousebutton(button, true); }
    void release(int button = 1) { mousebutton(button, false); }
    // Press in one frame and release in the next, at (x, y).
    void click(int x, int y, int button = 1) {
        moveto(x, y);
        press(button);
        frame();
        release(button);
        frame();
    }
    // Notches away from the user are positive.
    void wheel(int notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notches;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        push(e);
    }
    void key(SDL_Scancode sc, bool down, SDL_Keycode sym = SDLK_UNKNOWN, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        push(e);
    }
    // Down and up again, before the next frame.
    void tap(SDL_Scancode sc, SDL_Keycode sym = SDLK_UNKNOWN, Uint16 mod = KMOD_NONE) {
        key(sc, true, sym, mod);
        key(sc, false, sym, mod);
    }
    // Typed text as the desktop delivers it, in UTF-8.
    void type(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        push(e);
    }

    // ---- Pixels ------------------------------------------------------------

    static Pixmap shot(int x = 0, int y = 0, int w = 640, int h = 480) { return gfx::grabpixmap(x, y, w, h); }
    // 0xRRGGBB of one pixel of the frame drawn last.
    static uint32_t pixel(int x, int y) { return gfx::grabpixmap(x, y, 1, 1).get(0, 0) & 0xFFFFFF; }

    int32_t clock = 100000;
    int mx = 0, my = 0;

  private:
    static void push(SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void mousebutton(int button, bool down) {
        static constexpr Uint8 sdlbutton[] = {0, SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = sdlbutton[button >= 1 && button <= 3 ? button : 1];
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = mx;
        e.button.y = my;
        push(e);
    }
    // The fonts and the GUI's images, read from the run folder.
    static void loadguimedia() {
        char old[4096] = {};
        ASSERT_EQ(::getcwd(old, sizeof old), old);
        ASSERT_EQ(::chdir(FW_RUN_DIR), 0);
        loadfonts();
        for (const Imagefile& f : startupimages())
            if (f.global == &guiimg_c || f.global == &guiicons || f.global == &guiload ||
                f.global == &guishade || f.global == &guiserverimg)
                loadstartupimage(f);
        gfx::setautomidhandle(false);
        setmask(maskblack);
        snd_wpnmoveselect = loadsound("sfx/wpn_moveselect.wav");
        snd_wpnselect = loadsound("sfx/wpn_select.wav");
        ASSERT_EQ(::chdir(old), 0);
        ASSERT_TRUE(fontbig && fontsmall && fontmid && guiimg_c && guiicons && guiload);
    }
};

} // namespace fw::testing
