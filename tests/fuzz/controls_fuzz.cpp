// A fuzz target for controls.lst: any bytes as the settings folder's
// controls.lst go through `loadcontrolslist`, and a key list draws a frame
// over them with a row clicked, then waits through a reread of the same
// file and takes a key. The three row arrays must stay of one length, every
// key code must be one `keynames` has or 0, the waiting row must be a row of
// the list or none, and nothing may read out of bounds.
//
// Input: one byte for the first row shown, one for the row clicked (from
// the top of the view), one for the input that follows (bits 0-2: a key, a
// mouse button, the wheel or the console key); the rest is the file.
//
// No window is needed: without one the drawing calls do nothing, while the
// rows, their hit tests and the key taking run as always.
//
// The same entry point serves the libFuzzer program of the clang build
// (controls_fuzz; its build defines FW_FUZZ_ENTRY) and the seeded mutation
// test in controls_fuzz_test.cpp that every build runs. The file lives in a
// temporary folder of its own, removed when the process ends.
#include "base/framestate.h"
#include "base/state.h"
#include "core/binds.h"
#include "core/conlog.h"
#include "core/controlslist.h"
#include "core/keys.h"
#include "core/lang.h"
#include "gui/gui.h"
#include "gui/keylist.h"
#include "gui/window.h"
#include "platform/input.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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
    std::printf("controls_fuzz: %s\n", what);
    std::fflush(stdout);
    std::abort();
}

// The folder, the key names, a few binds and "$" labels, made once.
void setuponce() {
    if (!fuzzfolder.empty()) return;
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string tmpl = (base / "fwcontrolsfuzzXXXXXX").string();
    if (!::mkdtemp(tmpl.data())) fail("cannot make a temporary folder");
    fuzzfolder = tmpl;
    std::atexit(removefolder);
}

void check() {
    if (controlactions.size() != controllabels.size() || controlactions.size() != controlkeys.size())
        fail("the row arrays differ in length");
    for (int k : controlkeys)
        if (k < 0 || k >= keynamecount) fail("a key code outside the key names");
}

void checkwait(const Tgui_keys& keys) {
    if (keys.keylisten < -1 || (keys.keylisten >= 0 && size_t(keys.keylisten) >= controlactions.size()))
        fail("the waiting row is no row");
}

} // namespace

int controlsfuzzone(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    setuponce();
    const std::string oldsys = sysfolder;
    sysfolder = fuzzfolder;
    if (keynames[65].empty()) initkeynames();
    if (bindlist.empty()) {
        Tbind::Create("w", "+forward");
        Tbind::Create("mouse1", "+attack");
        Tbind::Create("mwheelup", "invnext");
    }
    langtexts[1] = "one";
    langtexts[999] = "last";

    const std::string file(reinterpret_cast<const char*>(data) + 3, size - 3);
    FILE* f = std::fopen((fuzzfolder + "/controls.lst").c_str(), "wb");
    if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0)
        fail("cannot write the input");
    loadcontrolslist();
    check();

    // A window of the program's own kind, made once and reused by every input.
    static Tgui_win window("fuzz", 0, 0, 640, 480);
    window.childs.clear();
    auto keys = Tgui_keys::Create(&window, 10, 30);
    keys->vscr->scr = data[0] - 20;
    guitop = 1;
    mousex = 100;
    mousey = 30 + (data[1] % 20) * 20 + 10;
    mousedown[1] = 1;
    keys->draw();
    checkwait(*keys);

    // A reread while a row may wait: the wait ends, and the key goes nowhere.
    if (data[2] & 8) {
        loadcontrolslist();
        check();
    }
    flushinput(0);
    switch (data[2] & 7) {
    case 0: keyenter = 1; break;
    case 1: mousedown[data[2] % 3 + 1] = 1; break;
    case 2: wheeldelta = data[2] & 16 ? 1 : -1; break;
    case 3: keyconsole = 1; break;
    case 4: keyesc = 1; break;
    default: keyup = 1; break;
    }
    mousex = 600; // away from every row
    keys->draw();
    check();
    checkwait(*keys);
    keys->vscr->draw();

    flushinput(0);
    guitop = 0;
    setguievent(nullptr);
    setguievent(nullptr);
    guiwheel.reset();
    guievent = 0;
    window.childs.clear();
    conlines.clear();
    sysfolder = oldsys;
    return 0;
}

} // namespace fw

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fw::controlsfuzzone(data, size);
}
#endif
