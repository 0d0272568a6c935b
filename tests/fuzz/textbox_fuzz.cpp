// A fuzz target for the text box: any bytes go through `add` into a box of
// a width, height and font the input chooses, with links on or off; then a
// frame presses the mouse over each row in view at a few places, so that
// every link span is hit. The box must keep at most its line limit, every
// line must fit the box's width (or be a single character that cannot), a
// reported link must be text of a line, and nothing may read out of bounds.
//
// Input: two bytes of width, one of flags (bit 0 small font, bit 1 links
// off, bit 2 border, bits 3-7 the first row the owner writes, from -20 on),
// one of height; the rest is the text.
//
// No window is needed: without one the drawing calls do nothing, while the
// widths, wrapping and hit tests run as always. The fonts come from the run
// folder of the build.
//
// The same entry point serves the libFuzzer program of the clang build
// (textbox_fuzz; its build defines FW_FUZZ_ENTRY) and the seeded mutation
// test in textbox_fuzz_test.cpp that every build runs.
#include "base/framestate.h"
#include "core/media.h"
#include "core/settings.h"
#include "gui/gui.h"
#include "gui/popups.h"
#include "gui/textbox.h"
#include "gui/textmeasure.h"
#include "gui/window.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fw {

namespace {

void loadfontsonce() {
    const std::string font = std::string(FW_RUN_DIR) + "/gfx/fonts/arial.ttf";
    if (!fontsmall) fontsmall = Font::load(font, 11, Font::SMOOTH);
    if (!fontbig) fontbig = Font::load(font, 15, Font::BOLD | Font::SMOOTH);
    if (!fontmid) fontmid = Font::load(font, 13, Font::BOLD | Font::SMOOTH);
    if (!fontsmall || !fontbig || !fontmid) std::abort();
}

bool inaline(const Tgui_tb& box, const std::string& text) {
    for (const auto& l : box.lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

} // namespace

int textboxfuzzone(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    loadfontsonce();
    // A window of the program's own kind, made once and reused by every input.
    static Tgui_win window("fuzz", 0, 0, 640, 480);
    window.childs.clear();
    const int w = 1 + (data[0] | data[1] << 8) % 800;
    const int flags = data[2];
    const int h = 1 + data[3] % 240;
    auto box = Tgui_tb::Create(&window, 5, 5, w, h);
    box->small = flags & 1;
    box->links = flags & 2 ? 0 : 1;
    box->border = flags & 4 ? 1 : 0;
    box->update();
    box->add(std::string_view(reinterpret_cast<const char*>(data) + 4, size - 4));

    if (box->size() > tbmaxlines) std::abort();
    Tcharwidths widths(box->small == 1 ? fontsmall : fontbig);
    for (const auto& l : box->lines) {
        const std::string_view text = withoutcolor(l);
        if (widths.text(text) > w - 24 && text.size() > 1) std::abort();
    }

    box->vscr->scr = (flags >> 3) * 300 - 20;
    cfg::menu_gfx = 2;
    guitop = 1;
    const int row = box->small == 1 ? 14 : 20;
    const int sx = box->screenx(), sy = box->screeny();
    for (int r = 0; r <= box->vscr->scrv + 1; ++r)
        for (int x : {sx + 4, sx + 4 + w / 5, sx + w / 2, sx + w - 20}) {
            mousex = x;
            mousey = sy + r * row + row / 2;
            mousedown[1] = 1;
            guievent = 0;
            guilinktext.clear();
            box->draw();
            if (guievent == guiev_link && !inaline(*box, guilinktext)) std::abort();
            cmopeny = mousey;
            Tgui_tb::copyline(box.get());
        }
    mousedown[1] = 0;
    Tgui_fx::clear();
    setguievent(nullptr);
    setguievent(nullptr);
    guievent = 0;
    window.childs.clear();
    return 0;
}

} // namespace fw

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fw::textboxfuzzone(data, size);
}
#endif
