#include "app/wiring.h"

#include "app/commands.h"
#include "app/scene.h"
#include "app/settingseffects.h"
#include "base/state.h"
#include "core/links.h"
#include "editor/editor.h"
#include "gui/consolewindow.h"
#include "gui/menu.h"
#include "net/join.h"
#include "net/netloop.h"
#include "net/server.h"
#include "net/udpcon.h"
#include "online/vorx.h"
#include "script/lua.h"

namespace fw {

void wirelayers() {
    links.guifocusistextinput = guifocusistextinput;
    links.consolewindow = buildconsolewindow;
    // Scripts run on the host only: a program that hosted before keeps its
    // state when it joins another server.
    links.texthook = [](const std::string& hook, const std::string& text, int& decision) {
        if (hosting != 1 || hookinuse(hook) == 0) return false;
        decision = runtexthook(hook, text);
        return true;
    };
    links.sendmessage = udpsendmessage;
    links.serversettings = serversettings;
    links.onlinecredentials = vorxcredentials;
    vorxconfirm = admitjoin;
    udpspare = sparecon;
    edoldrender = drawworld;
    installsettingeffects();
    registerappcommands();
}

} // namespace fw
