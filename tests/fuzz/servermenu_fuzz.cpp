// A fuzz target for script menus: a menu text as a client shows it, and a
// pressed button as the host reads the report of it.
//
// Input: [button byte][menu text][0x01][reported title]. Without a 0x01
// byte the report names the menu's own title. The client shows the text:
// nothing may be read past its end, the layout and the window must be one of
// the three, each button's texts are made of the entry's characters, and a
// text without a comma leaves the page as it was. Then the host sends the
// same text to its own player and reads his report: the hook "menu" runs
// exactly when the text as the message carries it (its first 65535
// characters) opened a menu, the reported title is that menu's and the
// button is 0 to 9.
//
// The same entry point serves two drivers: libFuzzer (the servermenu_fuzz
// program of the clang build, which defines FW_FUZZ_ENTRY) and the seeded
// mutation test in servermenu_fuzz_test.cpp that every build runs.
#include "app/reset.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "game/player.h"
#include "hud/gamemenu.h"
#include "rules/servermenu.h"
#include "script/lua.h"
#include "script/luastate.h"
#include "support/calllog.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("servermenu_fuzz: %s\n", what.c_str());
    std::fflush(stdout);
    std::abort();
}

// The host's Lua state with a function on "menu" that counts its calls.
void prepare() {
    using namespace fw;
    resetprocess();
    cfg::debuglog = 0;
    hosting = 1;
    inithooknames();
    luareset();
    if (luastate == nullptr) fail("no Lua state");
    if (luastring("pressed = 0 function counted() pressed = pressed + 1 end addhook('menu', 'counted')", 0,
                  0) != 0)
        fail("the hook did not attach");
    auto p = std::make_shared<Tpl>();
    p->id = 1;
    p->team = 1;
    localplayer = &playerlist.add(p);
}

int pressed() {
    lua_getglobal(fw::luastate, "pressed");
    const int n = static_cast<int>(lua_tointeger(fw::luastate, -1));
    lua_pop(fw::luastate, 1);
    return n;
}

// Every character of a button's texts comes from its entry: the texts are
// never longer than the whole menu text.
void checkshown(const std::string& text, const fw::scriptmenu& m) {
    using namespace fw;
    size_t total = servermenutitle.size();
    for (size_t i = 0; i < 10; ++i) total += servermenuitems[i].size() + servermenuright[i].size();
    if (m.opens == 1 && total > text.size()) fail("the menu holds more than its text");
    if (!servermenuitems[0].empty() || !servermenuright[0].empty()) fail("button 0 has a text");
    if (m.opens == 0) {
        if (text.find(',') != std::string::npos) fail("a text with a comma opened nothing");
        for (size_t i = 0; i < 10; ++i)
            if (!servermenuitems[i].empty() || !servermenuright[i].empty()) fail("buttons kept their texts");
        if (hudmenu.menu == 120) fail("a text without a comma opened the page");
        return;
    }
    if (servermenulayout < 0 || servermenulayout > 2) fail("layout " + std::to_string(servermenulayout));
    if (servermenutitle != m.title || servermenuitems != m.items || servermenuright != m.right)
        fail("the page shows another menu than the text reads");
    const int x = static_cast<int>(hudmenuwin.x);
    if ((servermenulayout == 2 ? x != 10000 : x != 20) || hudmenuwin.w != (servermenulayout == 1 ? 600 : 272))
        fail("window for layout " + std::to_string(servermenulayout));
    if (hudmenu.menu != 120 || hudmenuwin.visible != 1) fail("the page did not open");
    if (text.compare(0, m.title.size(), m.title) != 0) fail("the title is not the text's start");
}

} // namespace

int servermenufuzzinput(const uint8_t* data, size_t size) {
    using namespace fw;
    // Tests of the same process may have reset it since the last input.
    if (luastate == nullptr || localplayer == nullptr || localplayer->id != 1 || hookinuse("menu") != 1)
        prepare();
    if (size == 0) return 0;
    const int button = data[0] % 12 == 11 ? 255 : data[0] % 12;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t cut = rest.find('\x01');
    const std::string text = rest.substr(0, cut);
    const scriptmenu m = readscriptmenu(text);
    const std::string title = cut == std::string::npos ? m.title : rest.substr(cut + 1);

    hosting = 0;
    hudmenu.menu = 2;
    hudmenuwin.visible = 0;
    menuopen = 0;
    servermenu(0, text, 255, 0);
    checkshown(text, m);

    hosting = 1;
    localplayer->menutitle.reset();
    const int before = pressed();
    servermenu(1, text, 255, 1);
    servermenu(1, title, button, 1);
    // The host sends what message 235 carries, and remembers that menu.
    const scriptmenu sent = readscriptmenu(text.substr(0, 65535));
    const bool runs = sent.opens == 1 && title == sent.title && button >= 0 && button <= 9;
    if (pressed() - before != (runs ? 1 : 0)) fail(runs ? "the hook did not run" : "the hook ran");
    calllog::lines.clear();
    conlines.clear();
    return 0;
}

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return servermenufuzzinput(data, size);
}
#endif
