// A fuzz target for what servers and scripts put on the HUD: server texts
// into the message queues, and the buy list and supply list settings drawn on
// the buy pages 21 to 26 and the supply pages 61 and 62, with the mouse and a
// number key on a row the input chooses.
//
// Input: [kind][a][b] then the text. kind % 3: 0 the text's lines (split at
// line feeds) go to the centre, action and chat queues as the server's, and
// every queue is drawn and aged; 1 the text is `mp_buymenu` and page
// 21 + a % 6 is drawn; 2 the text is `mp_supply_items` and page 61 + a % 2 is
// drawn. For the pages, b chooses the local player's team (b % 4), the row
// under the mouse (b / 4 % 12) and whether the left button went down (b &
// 128), and a / 6 % 11 - 1 the number key (-1 none).
//
// The queues keep their limits; a server's buy list gives at most nine
// rows, each an item of the table with a price; a page moves only to the
// buy menu; nothing is read outside its text or table.
//
// No window is needed: without one the drawing calls do nothing, while the
// widths, layouts and hit tests run as always. The fonts come from the run
// folder of the build.
//
// The same entry point serves the libFuzzer program of the clang build
// (hudpages_fuzz; its build defines FW_FUZZ_ENTRY) and the seeded mutation
// test in hudpages_fuzz_test.cpp that every build runs.
#include "app/reset.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/media.h"
#include "core/svsettings.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "gui/gui.h"
#include "hud/buymenu.h"
#include "hud/hudmsg.h"
#include "hud/hudpages.h"
#include "platform/font.h"
#include "platform/gfx.h"
#include "support/calllog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("hudpages_fuzz: %s\n", what.c_str());
    std::fflush(stdout);
    std::abort();
}

// The fonts, the item table and a local player on a client, once per process
// reset.
void prepare() {
    using namespace fw;
    resetprocess();
    const std::string font = std::string(FW_RUN_DIR) + "/gfx/fonts/arial.ttf";
    fontsmall = Font::load(font, 11, Font::SMOOTH);
    fontbig = Font::load(font, 15, Font::BOLD | Font::SMOOTH);
    fontmid = Font::load(font, 13, Font::BOLD | Font::SMOOTH);
    if (!fontsmall || !fontbig || !fontmid) fail("no fonts in " FW_RUN_DIR);
    defineitems();
    gamestate = gs_game;
    hosting = 0;
    auto p = std::make_shared<Tpl>();
    p->id = 1;
    p->money = 800;
    localplayer = &playerlist.add(p);
}

void queues(const std::string& text, int mode) {
    using namespace fw;
    for (const std::string& line : split(text, "\n")) {
        Thud_msg::add_chat(0, line, 255, 220, 0, -1);
        Thud_msg::add_center(line, 255, 255, 255, -1, mode);
        Thud_msg::add_action(line, 0, 255, 0, -1);
    }
    clockms += 20;
    Thud_msg::draw_money();
    Thud_msg::draw_csm();
    Thud_msg::draw_chat();
    Thud_msg::draw_action();
    Thud_msg::draw_kill();
    Thud_msg::draw_center();
    if (hudcenterlist.size() > hudqueuecap || hudchatlist.size() > hudqueuecap ||
        hudmoneylist.size() > hudqueuecap)
        fail("a queue passed its limit");
    if (hudactionlist.size() > 6 || hudkilllist.size() > 5) fail("the action or kill list passed its limit");
}

void page(int menu, int b, int key) {
    using namespace fw;
    localplayer->team = b % 4;
    hudmenu.menu = menu;
    hudmenu.overn = 0;
    hudmenuwin.visible = 1;
    hudmenuwin.x = 20;
    hudmenuwin.y = 20;
    hudmenuwin.w = 600;
    hudmenuwin.h = 440;
    guitop = 1;
    const int row = b / 4 % 12;
    mousex = 20 + 16 + 100;
    mousey = 20 + 30 + row * 30 + 12;
    mousehit[1] = (b & 128) != 0 ? 1 : 0;
    debugkey = key;
    if (menu < 60)
        drawbuypages(hudmenu, 20, 20, 440);
    else
        drawbuildpages(hudmenu, 20, 20, 440);
    if (hudmenu.menu != menu && hudmenu.menu != 20) fail("page " + std::to_string(menu) + " moved elsewhere");
    if (menu < 60) {
        const std::vector<int> ids = buymenuids(cfg::mp_buymenu[1], menu - 20);
        if (ids.size() > size_t(maxbuyrows)) fail("more than nine rows");
        for (int id : ids)
            if (id < 1 || id >= itemtypecount || itemprice[size_t(id)] <= 0) fail("row of item " + std::to_string(id));
    }
    debugkey = -1;
    mousehit[1] = 0;
}

} // namespace

int hudpagesfuzzinput(const uint8_t* data, size_t size) {
    using namespace fw;
    // Tests of the same process may have reset it since the last input.
    if (!fontbig || localplayer == nullptr || localplayer->id != 1 || itemprice[1] <= 0) prepare();
    if (size < 3) return 0;
    const int kind = data[0] % 3, a = data[1], b = data[2];
    const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);
    switch (kind) {
    case 0:
        queues(text, a % 3 - 1);
        break;
    case 1:
        cfg::mp_buymenu[1] = text;
        page(21 + a % 6, b, a / 6 % 11 - 1);
        break;
    default:
        cfg::mp_supply_items[1] = text;
        page(61 + a % 2, b, a / 6 % 11 - 1);
        break;
    }
    calllog::lines.clear();
    conlines.clear();
    return 0;
}

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return hudpagesfuzzinput(data, size);
}
#endif
