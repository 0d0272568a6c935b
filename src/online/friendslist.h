// The friends list of the online network's friends window: while the
// window is open and the account is logged in it asks the master for the
// friends (message 17: byte kind 1 full list or 2 changes, int user id),
// shows each with its state and offers to join the server a friend plays on
// or to open the friend's profile page. The master's answer is read by
// online/vorx.cpp's `vorxrecvstate`, which fills the list through
// `addfriend`.
#pragma once

#include "gui/gui.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {

struct Tgui_vscr;

constexpr int gui_frlist = 29;

struct Tfriend {
    std::string name; // "" until a name arrives
    int id = 0;       // user id on the online network
    int online = 0;   // 0 offline, 1 online
    int playing = 0;  // online: 0 not in a game, 1 in this game, above 1 in another one
    uint32_t ip = 0;  // the server played on, while playing 1
    int port = 0;
};

// The most friends the list keeps; what the master sends beyond is dropped.
constexpr size_t friendsmax = 1024;

struct Tgui_frlist : Tgui {
    std::shared_ptr<Tgui_vscr> vscr;
    std::vector<std::shared_ptr<Tfriend>> list; // in arrival order
    std::shared_ptr<Tfriend> sel;
    int mode = 0;      // 0 until the first answer and after a full one, 3 while refreshing
    std::string mode_user;
    int loaded = 0;    // 1 once a full answer arrived
    int update = 0;    // seconds since the last refresh request
    int fullpartial = 0; // 0: the next refresh asks for the full list, 1 for changes
    int loading_rot = 0;

    void draw() override;
    // Places the list (and its scroll bar) in a window at (x, y), w x h.
    void place(Tgui* parent, float x, float y, int w, int h);
    // Scrolls so that the selected friend is in the middle.
    void centersel();
    // The friend of this id, created (with `name`) when missing; a name of
    // more than one character replaces the stored one. Null when the list is
    // full and the friend is new.
    std::shared_ptr<Tfriend> addfriend(const std::string& name, int id);
    // Joins the server the selected friend plays on, when it is this game.
    void joinfriend();
    // Opens the selected friend's profile page.
    void openprofilewebsite();
    // Sends the friends request.
    void netupdate();
    // The requests of a drawn list, in a frame with the second's tick while
    // logged in: one full-list request a second until the first answer,
    // then a refresh every 5 seconds, full list and changes by turns.
    void tick();
    // Empty, as before the first answer.
    void clear();
};

// The program's one friends list, placed into the friends window by the
// menu's build (gui/menuwindows.h's `friendswidget`).
extern Tgui_frlist friendslist;

// The main menu's context-menu choice on a friend (join, profile): true
// when it was one.
bool friendschoice(const std::string& choice);

// The profile page's address for a user id.
std::string profileurl(int id);

} // namespace fw
