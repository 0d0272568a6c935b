// A fuzz target for maptypes.lst: any bytes as the file go through
// `loadmaptypes` into the server options window's map type box; then the
// window is drawn with the box's drop-down list open, an entry the input
// picks is chosen (which filters the map list by that type) and a frame is
// drawn again. Every type must have a prefix and a name without blanks or
// tabs at their ends (a prefix has none inside), the box must list "all",
// the names in order and "other", and nothing may read out of bounds.
//
// No window of the platform is needed: without one the drawing calls do
// nothing, while the widths, the drop-down's placement and the hit tests run
// as always. The fonts come from the run folder of the build; the settings
// folder is a temporary folder of the target's own, removed when the process
// ends.
//
// The same entry point serves the libFuzzer program of the clang build
// (maptypes_fuzz; its build defines FW_FUZZ_ENTRY) and the seeded mutation
// test in maptypes_fuzz_test.cpp that every build runs.
#include "base/framestate.h"
#include "base/state.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "gui/gui.h"
#include "gui/maplist.h"
#include "gui/popups.h"
#include "gui/serveroptionswindow.h"
#include "gui/window.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

namespace fw {

namespace {

std::string fuzzfolder;

void removefolder() {
    std::error_code ec;
    if (!fuzzfolder.empty()) std::filesystem::remove_all(fuzzfolder, ec);
}

[[noreturn]] void fail(const char* what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("maptypes_fuzz: %s\n", what);
    std::fflush(stdout);
    std::abort();
}

void setuponce() {
    if (!fuzzfolder.empty()) return;
    std::string tmpl = (std::filesystem::temp_directory_path() / "fwmaptypesXXXXXX").string();
    if (!::mkdtemp(tmpl.data())) fail("cannot make a temporary folder");
    fuzzfolder = tmpl;
    std::atexit(removefolder);
    const std::string font = std::string(FW_RUN_DIR) + "/gfx/fonts/arial.ttf";
    if (!fontsmall) fontsmall = Font::load(font, 11, Font::SMOOTH);
    if (!fontbig) fontbig = Font::load(font, 15, Font::BOLD | Font::SMOOTH);
    if (!fontmid) fontmid = Font::load(font, 13, Font::BOLD | Font::SMOOTH);
    if (!fontsmall || !fontbig || !fontmid) fail("no fonts");
}

bool clean(const std::string& s, bool inside) {
    if (s.empty()) return false;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (blank(s.front()) || blank(s.back())) return false;
    if (inside)
        for (char c : s)
            if (blank(c)) return false;
    return true;
}

// One frame of the window as the menu runs it, the mouse at (x, y), pressed
// when `down`.
void drawframe(int x, int y, bool down) {
    mousex = x;
    mousey = y;
    mousedown[1] = down ? 1 : 0;
    guievent = 0;
    drawgui();
    serveroptionsevent();
    mousedown[1] = 0;
}

} // namespace

int maptypesfuzzone(const uint8_t* data, size_t size) {
    setuponce();
    const std::string keepsys = sysfolder;
    sysfolder = fuzzfolder;
    FILE* f = std::fopen((fuzzfolder + "/maptypes.lst").c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) fail("cannot write the input");
    if (langtexts[181].empty()) {
        langtexts[181] = "All maps";
        langtexts[182] = "Other maps";
        langtexts[133] = "Server|Map|Settings|Bots|More";
    }
    // One window for every input: a build per input would pile windows up.
    if (!serveroptionswin) buildserveroptionswindow();
    loadmaptypes();

    if (maptypeprefixes.size() != maptypenames.size()) fail("prefixes and names apart");
    for (size_t i = 0; i < maptypenames.size(); ++i)
        if (!clean(maptypeprefixes[i], true) || !clean(maptypenames[i], false)) fail("a type not trimmed");
    const auto& combo = maptypecombo->combo;
    if (combo.size() != maptypenames.size() + 2 || combo.front() != langtexts[181] ||
        combo.back() != langtexts[182] || maptypecombo->title != langtexts[181])
        fail("the box's entries");
    for (size_t i = 0; i < maptypenames.size(); ++i)
        if (combo[i + 1] != maptypenames[i]) fail("the box's names");

    // The map page open, the box pressed, an entry of the list chosen.
    cfg::menu_gfx = 2;
    showserveroptions(1);
    serveroptionswin->open(0, 1);
    const int bx = maptypecombo->screenx() + maptypecombo->w - 8, by = maptypecombo->screeny() + 10;
    drawframe(bx, by, true);
    drawframe(bx, by, false);
    std::shared_ptr<Tgui_clist> list;
    guipopups.each([&](Tgui& p) {
        if (p.typ == gui_clist) list = std::static_pointer_cast<Tgui_clist>(p.ref());
    });
    if (!list) fail("no drop-down list");
    const int row = size == 0 ? 0 : data[size - 1] % 12;
    drawframe(list->screenx() + 10, list->screeny() + row * 20 + 10, true);
    drawframe(0, 0, false);

    clearpopups();
    Tgui_fx::clear();
    serveroptionswin->close(0);
    setguievent(nullptr);
    setguievent(nullptr);
    guievent = 0;
    sysfolder = keepsys;
    return 0;
}

} // namespace fw

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fw::maptypesfuzzone(data, size);
}
#endif
