// The friends list of the online network's friends window.
#pragma once

#include "gui/gui.h"

#include <memory>

namespace fw {

constexpr int gui_frlist = 29;

// Stand-in: the friends list widget, which draws the online network's
// friends with their state and offers to join or look them up (src/gui).
// Until it is built it draws nothing and has no friends.
struct Tgui_frlist : Tgui {
    static std::shared_ptr<Tgui_frlist> Create(Tgui* parent, float x, float y, int w, int h);
    // Joins the server the selected friend plays on.
    void joinfriend();
    // Opens the selected friend's profile page.
    void openprofilewebsite();
};

} // namespace fw
