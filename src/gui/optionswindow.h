// The options window: the player's settings in seven pages (player,
// controls, game, graphics, sounds, net, more), filled from the settings
// when it opens and written to the settings files by its OK button.
#pragma once

#include "gui/widgets.h"
#include "gui/window.h"

#include <memory>

namespace fw {

extern std::shared_ptr<Tgui_win> optionswin;
extern std::shared_ptr<Tgui_tab> optionstabs;

// Makes the window's frame and every page's widgets, closed.
void buildoptionswindow();
// Fills the window from the settings unless it is open, then shows page
// `page` (0 to 6).
void showoptions(int page);
// The captions and enabled states of the menu windows that follow the
// settings and the program's state, once a frame: 0 from the main menu, 1
// from a game.
void refreshoptions(int ingame);
// Carries out this frame's GUI event when it concerns the options window
// (in the menu and in a game): 1 when it did, else 0.
int optionsevent();
// What the window's close button adds to closing it.
void optionsclosed();

// 1 while the options or the server options window is open.
int optiondialogopen();

// No options window, as before start-up.
void resetoptionswindow();

} // namespace fw
