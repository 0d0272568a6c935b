#include "gui/friendslist.h"

#include "base/standins.h"
#include "gui/widgets.h"

namespace fw {

// Stand-in: the friends list (src/gui). This one draws nothing.
std::shared_ptr<Tgui_frlist> Tgui_frlist::Create(Tgui* parent, float x, float y, int w, int h) {
    auto widget = makechild<Tgui_frlist>(parent, gui_frlist, x, y);
    widget->w = w;
    widget->h = h;
    return widget;
}
// Stand-in: joins the selected friend's server (src/gui). This one notes the call.
void Tgui_frlist::joinfriend() {
    notestandin("friendslist.joinfriend");
}
// Stand-in: opens the selected friend's profile page (src/gui). This one
// notes the call.
void Tgui_frlist::openprofilewebsite() {
    notestandin("friendslist.openprofilewebsite");
}

} // namespace fw
