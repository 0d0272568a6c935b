// GUI windows: the frames that hold the menus' and the game's widgets, the
// widget base they share, and the open pop-ups.
//
// Every window registers itself for the life of the program, so that
// closing all windows reaches the windows of every subsystem.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace fw {

// What every control has: its caption, its place and whether it shows.
struct Tgui {
    std::string title;
    float x = 0, y = 0;
    int w = 0, h = 0;
    int active = 0;
    int visible = 0; // 1 while shown; a window is open exactly while 1
    int typ = 0;     // the kind of control, 1 for a window

    Tgui() = default;
    virtual ~Tgui() = default;
    Tgui(const Tgui&) = delete;
    Tgui& operator=(const Tgui&) = delete;
};

// A square button showing one frame of guiicons, with its title as tooltip.
struct Tgui_ibtn : Tgui {
    int frame = 0; // the icon frame, negative for none
    int sel = 0;   // 1 while shown as selected (a chosen tab)
};

struct Tgui_win : Tgui {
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
    // 1 when some open window contains the screen point (edges count as
    // inside), else 0.
    static int covers(int px, int py);
};

// The open pop-ups (context menus, a combo box's list). While one is open,
// what lies under it on the map takes no hover.
extern std::vector<std::shared_ptr<Tgui>> guipopups;

// The option dialogs and the game information window.
extern Tgui_win optionswin;
extern Tgui_win serveroptionswin;
extern Tgui_win gameinfowin;

// The gui's windows closed and at their start places, and no pop-up open, as
// at program start.
void resetwindows();

} // namespace fw
