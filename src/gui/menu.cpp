#include "gui/menu.h"

namespace fw {

// Until the widget toolkit exists the menu frame draws nothing, so the loop runs on a black screen.
void buildmenus() {}
void mainmenu() {}
void updategui() {}
void msgbox(const std::string&, const std::vector<std::string>&, const std::string&, const std::string&) {}
int guifocusistextinput() {
    return 0;
}
void setfilterbuttoncaption(const std::string&) {}
void showhelp(const std::string&) {}
void openhelpwindow(int, int) {}

} // namespace fw
