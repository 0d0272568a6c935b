// The options window: the player's settings in seven pages (player,
// controls, game, graphics, sounds, net, more), filled from the settings
// when it opens and written to the settings files by its OK button.
//
// Every control that stands for a setting is listed in `optionsfields`; the
// settings files read the controls through that list (`optionscontrols`), so
// the window and the file layout never disagree about which control holds
// which setting.
#pragma once

#include "gui/keylist.h"
#include "gui/lists.h"
#include "gui/popups.h"
#include "gui/spraypicker.h"
#include "gui/textinput.h"
#include "gui/widgets.h"
#include "gui/window.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

extern std::shared_ptr<Tgui_win> optionswin;
extern std::shared_ptr<Tgui_tab> optionstabs;

// The frame's buttons.
extern std::shared_ptr<Tgui_btn> optionsokbutton;
extern std::shared_ptr<Tgui_btn> optionscancelbutton;
extern std::shared_ptr<Tgui_btn> optionshelpbutton;

// Controls that the window's rules and handlers address.
extern std::shared_ptr<Tgui_in> optionsname;
extern std::shared_ptr<Tgui_spray> optionsspray;
extern std::shared_ptr<Tgui_keys> optionskeys;
extern std::shared_ptr<Tgui_combo> optionslanguage;
extern std::shared_ptr<Tgui_lbl> optionswinlabel;
extern std::shared_ptr<Tgui_chk> optionswincheck;
extern std::shared_ptr<Tgui_chk> optionstileanimations;
extern std::shared_ptr<Tgui_combo> optionssounddriver;
extern std::shared_ptr<Tgui_in> optionsvorxuser;
extern std::shared_ptr<Tgui_in> optionsvorxpw;
extern std::shared_ptr<Tgui_btn> optionslostpwbutton;
extern std::shared_ptr<Tgui_btn> optionsregisterbutton;
extern std::shared_ptr<Tgui_btn> optionsdownloadsbutton;
// The value captions beside the sliders.
extern std::shared_ptr<Tgui_lbl> optionsgorevalue;
extern std::shared_ptr<Tgui_lbl> optionsshadowsvalue;
extern std::shared_ptr<Tgui_lbl> optionsparticlesvalue;
extern std::shared_ptr<Tgui_lbl> optionsfowalphavalue;
extern std::shared_ptr<Tgui_lbl> optionsvolumevalue;

// The "More" page: the list of client options and its editors, which show
// the landed `moreview` (core/options.h).
extern std::shared_ptr<Tgui_alist> moreoptions;
extern std::shared_ptr<Tgui_lbl> moreinfo;
extern std::shared_ptr<Tgui_in> moreinput;
extern std::shared_ptr<Tgui_combo> morecombo;
extern std::shared_ptr<Tgui_btn> moresetbutton;
extern std::shared_ptr<Tgui_btn> moredefaultbutton;

// How a control shows its setting.
enum class Optkind {
    check,    // a check box: state 0/1
    group,    // an option group: the value as the chosen index
    combo,    // a combo box: the value as the chosen entry's index
    slider,   // a horizontal bar: the value as its position
    input,    // a text input: the value's text
    text,     // a combo box whose shown text is the value (language, sound driver)
    spray,    // the spray picker's logo
    spraycol, // the spray picker's colour
};
struct Optfield {
    std::string cmd; // the setting's command
    Optkind kind = Optkind::check;
    std::shared_ptr<Tgui> control;
};
extern std::vector<Optfield> optionsfields;
// The widgets of each page, scroll bars included, in creation order.
extern std::array<std::vector<std::shared_ptr<Tgui>>, 7> optionspages;
// The page shown.
extern int optionspage;

// Makes the window's frame and every page's widgets, closed, as a new window
// at the end of the window list, and installs `optionscontrols`.
void buildoptionswindow();
// Fills the window from the settings unless it is open, then shows page
// `page` (0 to 6).
void showoptions(int page);
// The captions and enabled states of the menu windows that follow the
// settings and the program's state, once a frame: 0 from the main menu, 1
// from a game.
void refreshoptions(int ingame);
// The chat's frame, which refreshoptions runs every frame: the online
// services' `ircframe` (it works while the chat window is open, and empties
// the window and quits once it is closed), filled when the program is
// wired. Empty: nothing.
extern std::function<void()> chatupdate;  // filled by ircframe (online/irc.h)
// Carries out this frame's GUI event when it concerns the options window
// (in the menu and in a game): 1 when it did, else 0.
int optionsevent();
// What the window's close button adds to closing it in the menu: the "More"
// list is emptied, so that the next opening reads the settings again.
void optionsclosed();

// What a control of the window holds for a setting, as the settings files
// write it: the setting's own value for a command no control shows, and for
// a control that shows no valid choice.
std::string optionsvalue(const std::string& cmd);

// 1 while the options or the server options window is open.
int optiondialogopen();

// No options window, as before start-up.
void resetoptionswindow();

} // namespace fw
