#include "gui/maplist.h"

#include "base/reset.h"

namespace fw {

std::vector<std::string> mapnames;
std::vector<std::string> maptypeprefixes;
std::vector<std::string> maptypenames;

// Stand-in: the map list widget (src/gui). This one makes a list that shows
// nothing and holds no maps.
std::shared_ptr<Tgui_ml> Tgui_ml::Create(Tgui* parent, float x, float y, int w, int h) {
    auto widget = makechild<Tgui_ml>(parent, gui_ml, x, y);
    widget->w = w;
    widget->h = h;
    return widget;
}
void Tgui_ml::draw() {}
void Tgui_ml::Loadall() {}
void Tgui_ml::Load(const std::string&) {}
void Tgui_ml::centersel() {}

void resetmaplist() {
    clearvalues(mapnames, maptypeprefixes, maptypenames);
}

} // namespace fw
