// GUI windows: the frames that hold the menus' and the game's widgets.
//
// Every window registers itself for the life of the program, so that
// closing all windows reaches the windows of every subsystem.
#pragma once

#include <string>

namespace fw {

struct Tgui_win {
    std::string title;
    float x = 0, y = 0;
    int w = 0, h = 0;
    int visible = 0; // 1 while open

    Tgui_win(std::string wintitle, float winx, float winy, int winw, int winh);
    ~Tgui_win();
    Tgui_win(const Tgui_win&) = delete;
    Tgui_win& operator=(const Tgui_win&) = delete;

    // Opens the window; at (0, 0) where it is, else at (x, y).
    void open(int openx, int openy);
    // Closes the window; with effect 1 through its closing effect.
    void close(int effect);
    // Brings the window in front of the others.
    void tofront();
    // Hides this window and shows `other` in its place.
    void swap(Tgui_win& other);
    // Closes every window.
    static void closeall();
};

// The option dialogs and the game information window.
extern Tgui_win optionswin;
extern Tgui_win serveroptionswin;
extern Tgui_win gameinfowin;

// The gui's windows closed and at their start places, as at program start.
void resetwindows();

} // namespace fw
