#include "gui/keylist.h"

namespace fw {

// Stand-in: the key binding list (src/gui). This one shows no rows.
std::shared_ptr<Tgui_keys> Tgui_keys::Create(Tgui* parent, float x, float y) {
    return makechild<Tgui_keys>(parent, gui_keys, x, y);
}
void Tgui_keys::draw() {}
void Tgui_keys::getkey() {}

} // namespace fw
