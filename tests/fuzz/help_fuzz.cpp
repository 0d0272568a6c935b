// A fuzz target for the help window: any bytes as a help file, shown as a
// topic, drawn in a frame whose presses over every row in view follow the
// links they hit, and a topic of any text. A page must come only from the
// help folder (a file beside it and one outside the program folder hold a
// mark no help page has), the title must be a help title, and the browser
// must be asked only for http and https addresses.
//
// Input: one byte, the length of the topic that follows it (cut to what is
// there); the rest is help/fuzz.txt.
//
// The world is a temporary folder of its own, made on first use and
// removed when the process ends: "prog", the program folder and working
// folder while an input runs, with a help folder, and "outside". The
// browser is a recorder for the input's run. No window is needed: without
// one the drawing calls do nothing while wrapping, links and hit tests run
// as always; the fonts come from the run folder of the build. The driver's
// working folder is restored afterwards.
//
// The same entry point serves the libFuzzer program of the clang build
// (help_fuzz; its build defines FW_FUZZ_ENTRY) and the seeded mutation test
// in help_fuzz_test.cpp that every build runs.
#include "base/framestate.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/lang.h"
#include "core/media.h"
#include "gui/gui.h"
#include "gui/menuhelpers.h"
#include "gui/menuwindows.h"
#include "gui/popups.h"
#include "gui/textbox.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "platform/sys.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fw {

namespace {

namespace fs = std::filesystem;

std::string helpworld;
const char* const mark = "NOT-A-HELP-PAGE";

void removeworld() {
    std::error_code ec;
    if (!helpworld.empty()) fs::remove_all(helpworld, ec);
}

[[noreturn]] void fail(const char* what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("help_fuzz: %s\n", what);
    std::fflush(stdout);
    std::abort();
}

void writefile(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write a world file");
}

void makeworld() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string tmpl = (base / "fwhelpfuzzXXXXXX").string();
    if (!::mkdtemp(tmpl.data())) fail("cannot make a temporary folder");
    helpworld = tmpl;
    std::atexit(removeworld);
    const fs::path world(helpworld);
    writefile(world / "outside/secret.txt", std::string(mark) + "\r\n");
    writefile(world / "prog/secret.txt", std::string(mark) + "\r\n");
    writefile(world / "prog/help/index.txt", "Index\r\n\xBBIntroduction\xAB \xBB../secret\xAB \xBBwww.x.invalid\xAB\r\n");
    writefile(world / "prog/help/introduction.txt", "\xA9" "255000000Intro \xBBReturn\xAB\r\n");
}

// The browser's addresses of one input.
std::vector<std::string> opened;

// Enters the world's program folder with the browser recorded; leaves it
// for the driver's folder and the real browser.
class inworld {
  public:
    inworld() {
        outer = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (outer < 0) fail("cannot open the working folder");
        if (helpworld.empty()) makeworld();
        if (::chdir((helpworld + "/prog").c_str()) != 0) fail("cannot enter the program folder");
        log = cfg::debuglog;
        cfg::debuglog = 0;
        opened.clear();
        sys::test_setlauncher([](const std::vector<std::string>& args) {
            opened.push_back(args.size() == 2 ? args[1] : std::string());
            return true;
        });
    }
    ~inworld() {
        sys::test_setlauncher({});
        conlines.clear();
        cfg::debuglog = log;
        if (::fchdir(outer) != 0) fail("cannot return to the working folder");
        ::close(outer);
    }
    inworld(const inworld&) = delete;
    inworld& operator=(const inworld&) = delete;

  private:
    int outer = -1;
    int log = 0;
};

// The help window as the menu builder makes it, when nothing made it.
void makewindow() {
    if (helpwin) return;
    if (!fontsmall || !fontbig || !fontmid) {
        const std::string font = std::string(FW_RUN_DIR) + "/gfx/fonts/arial.ttf";
        fontsmall = Font::load(font, 11, Font::SMOOTH);
        fontbig = Font::load(font, 15, Font::BOLD | Font::SMOOTH);
        fontmid = Font::load(font, 13, Font::BOLD | Font::SMOOTH);
        if (!fontsmall || !fontbig || !fontmid) fail("cannot load the fonts");
    }
    langtexts[35] = "Index";
    helpwin = Tgui_win::Create("Help", 200, 10, 430, 460);
    helptext = Tgui_tb::Create(helpwin.get(), 16, 25, 398, 394);
    helptext->border = 1;
    helptext->links = 1;
    helpindexbutton = Tgui_btn::Create(helpwin.get(), langtexts[35], 16, 424, 100, 20);
}

// What every shown topic must leave.
void checkshown() {
    for (const std::string& line : helptext->lines)
        if (line.find(mark) != std::string::npos) fail("a page from outside the help folder");
    if (helpwin->title.rfind("Help - ", 0) != 0 && helpwin->title != "V.O.R.X. - CONNECTION PROBLEMS")
        fail("not a help title");
    for (const std::string& url : opened)
        if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) fail("the browser got another address");
}

// Presses over each row in view at a few places; a link hit is shown as the
// menu shows it. At most `follow` links are followed.
void clickrows(int follow) {
    const int row = helptext->small == 1 ? 14 : 20;
    const int sx = helptext->screenx(), sy = helptext->screeny();
    guitop = 1;
    for (int r = 0; r <= helptext->vscr->scrv; ++r)
        for (int x : {sx + 4, sx + 60, sx + helptext->w / 2, sx + helptext->w - 24}) {
            mousex = x;
            mousey = sy + r * row + row / 2;
            mousedown[1] = 1;
            guievent = 0;
            guilinktext.clear();
            helptext->draw();
            mousedown[1] = 0;
            if (guievent == guiev_link && follow > 0) {
                --follow;
                showhelp(guilinktext);
                checkshown();
            }
        }
    guievent = 0;
    setguievent(nullptr);
    setguievent(nullptr);
    Tgui_fx::clear();
    clearpopups();
}

} // namespace

int helpfuzzone(const uint8_t* data, size_t size) {
    // The line reader drops every carriage return, so a mark split by them
    // is one the input wrote itself.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::erase(bytes, '\r');
    if (size < 1 || bytes.find(mark) != std::string::npos) return 0;
    const inworld world;
    makewindow();
    const size_t n = std::min<size_t>(data[0], size - 1);
    const std::string topic(reinterpret_cast<const char*>(data) + 1, n);
    writefile("help/fuzz.txt", std::string_view(reinterpret_cast<const char*>(data) + 1 + n, size - 1 - n));

    showhelp("fuzz");
    checkshown();
    helptext->vscr->scr = data[0] % 7 == 0 ? 1 << 30 : data[0] % 5;
    clickrows(3);
    showhelp(topic);
    checkshown();
    helpwin->draw();
    Tgui_fx::clear();
    helpwin->close(0);
    return 0;
}

} // namespace fw

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fw::helpfuzzone(data, size);
}
#endif
