// The main menu's parts that are the online services': the server browser's
// window with its connect, filter and information windows, the join
// dialog's buttons, the login box of the online network and the browser's
// context-menu entries. The main menu (gui/menu.h) reaches them through
// `menuonline`, which the program fills with these when it is wired.
#pragma once

#include "gui/gui.h"

#include <memory>
#include <string>

namespace fw {

// The Servers button: opens the server browser (or raises it) with the
// filters read again, and asks for its lists anew.
void serverlistbutton();
// Opens the window offering a newer version when the online network told of
// one.
void offerversion();
// The IRC button's tooltip: where the chat meets.
std::string irctooltip();
// Carries out a click on a widget of the browser's, the connect, the filter,
// the information or the join window; false when the widget is none of
// theirs.
bool browserclick(const std::shared_ptr<Tgui>& focus);
// Carries out the browser's context-menu entry `choice` (join, remote
// control, information, favourites, the address, clearing the recently
// joined list) on the selected server; false when the choice is none of
// them.
bool browserchoice(const std::string& choice);
// The answer to the question whether to clear the recently joined servers.
void clearrecent();
// Draws the online login box of the main menu and handles the mouse over it.
void loginstatusbox();
// The per-frame work of the open browser, join and information windows:
// the browser's buttons follow its selection and refresh, the join
// connection waits for the user, and the information window asks its server
// for the player list every second until it has one.
void refreshbrowser();
// Before the program ends: logs out of the online network and keeps the
// cached online server list.
void leaveonline();
// The filter window's control of a filter setting, as filters.cfg is
// written from it (installed as `filtercontrols`, core/settingsfiles.h).
std::string filtervalue(const std::string& command);
// Cancels the join under way: the server is told when a connection to it
// exists, and the menu shows the server browser again.
void canceljoin();

} // namespace fw
