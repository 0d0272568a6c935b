// What the network asks of the menus above it (src/gui): every window closed
// when a game begins or ends, the join dialog's window opened, the main
// menu's fade-in started again, a message box, and a file received from a
// server recorded in the downloads list. The program fills the slots with
// the GUI's functions when it is wired (app/wiring.cpp); an empty slot does
// nothing, so the network runs and is tested without menus.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fw {

struct Tmenulinks {
    // Tgui_win::closeall (gui/window.h).
    std::function<void()> closewindows;  // filled by Tgui_win::closeall (gui/window.h)
    // openjoinwindow and restartmenufade (gui/menu.h).
    std::function<void()> joinwindow;  // filled by openjoinwindow (gui/menu.h)
    std::function<void()> menufade;  // filled by restartmenufade (gui/menu.h)
    // msgbox (gui/msgbox.h): the title, the lines and the two buttons'
    // captions.
    std::function<void(const std::string& title, const std::vector<std::string>& lines,
                       const std::string& button1, const std::string& button2)>
        msgbox;
    // adddownload (gui/menuhelpers.h): the path of a file received.
    std::function<void(const std::string& path)> download;  // filled by adddownload (gui/menuhelpers.h)
};

extern Tmenulinks menulinks;

// Empties every slot.
void resetmenulinks();

} // namespace fw
