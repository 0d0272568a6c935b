#include "gui/spraypicker.h"

namespace fw {

const std::array<std::array<int, 3>, 8> spraycolors = {{{255, 182, 24},
                                                         {0, 60, 255},
                                                         {0, 166, 255},
                                                         {0, 166, 0},
                                                         {255, 73, 0},
                                                         {123, 73, 0},
                                                         {99, 101, 99},
                                                         {33, 36, 33}}};

// Stand-in: the spray logo picker (src/gui). This one shows nothing and
// keeps the name it is given.
std::shared_ptr<Tgui_spray> Tgui_spray::Create(Tgui* parent, float x, float y) {
    auto widget = makechild<Tgui_spray>(parent, gui_spray, x, y);
    widget->active = 1;
    return widget;
}
void Tgui_spray::draw() {}
void Tgui_spray::draw_col(int, int, int) {}
void Tgui_spray::selectspray(const std::string& name) {
    if (name != "prev" && name != "next") path = name;
}

} // namespace fw
