// A fuzz target for the downloads list: any bytes as sys/core/dls.cache are
// listed, the list is drawn, and one line the input picks (or every line)
// is deleted. The list must show only "[" + date + "] " + path lines of
// existing files, a second listing must find the same lines in the file the
// first one wrote back, and deleting must never reach outside the program
// folder, through a symbolic link, or remove a top folder.
//
// Input: one byte that picks what is deleted (bit 7 every line, else the
// line at the byte's index, none past the end), then the file.
//
// The world is a temporary folder of its own, made on first use and
// removed when the process ends: "prog", the program folder and working
// folder while an input runs, with a few downloaded files, a link
// "maps/link" to "outside", and "outside" holding a file nothing may touch.
// Deleted files are put back before each input. The driver's working folder
// is restored afterwards.
//
// The same entry point serves the libFuzzer program of the clang build
// (dlscache_fuzz; its build defines FW_FUZZ_ENTRY) and the seeded mutation
// test in dlscache_fuzz_test.cpp that every build runs.
#include "base/text.h"
#include "core/lang.h"
#include "core/media.h"
#include "gui/gui.h"
#include "gui/lists.h"
#include "gui/menuhelpers.h"
#include "gui/menuwindows.h"
#include "gui/window.h"
#include "platform/files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fw {

namespace {

namespace fs = std::filesystem;

std::string dlsworld;

void removeworld() {
    std::error_code ec;
    if (!dlsworld.empty()) fs::remove_all(dlsworld, ec);
}

[[noreturn]] void fail(const char* what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("dlscache_fuzz: %s\n", what);
    std::fflush(stdout);
    std::abort();
}

// The downloaded files of the world, each put back before an input.
const char* const worldfiles[] = {"maps/de_fort.map", "maps/de_fort.txt", "gfx/sprites/de_fort/crate.png",
                                  "gfx/sprites/de_fort/barrel.png", "sfx/de_fort/wind.ogg", "readme.txt"};
// Top folders, which must outlive every input.
const char* const keptfolders[] = {"maps", "gfx", "sfx", "sys"};

void writefile(const fs::path& path, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write a world file");
}

void makeworld() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string tmpl = (base / "fwdlsfuzzXXXXXX").string();
    if (!::mkdtemp(tmpl.data())) fail("cannot make a temporary folder");
    dlsworld = tmpl;
    std::atexit(removeworld);
    writefile(fs::path(dlsworld) / "outside/keep.txt", "keep");
    fs::create_directories(fs::path(dlsworld) / "prog/maps", ec);
    fs::create_symlink("../../outside", fs::path(dlsworld) / "prog/maps/link", ec);
    if (ec) fail("cannot make the link");
}

// Enters the world's program folder with every file in place; leaves it
// for the driver's folder.
class inworld {
  public:
    inworld() {
        outer = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (outer < 0) fail("cannot open the working folder");
        if (dlsworld.empty()) makeworld();
        if (::chdir((dlsworld + "/prog").c_str()) != 0) fail("cannot enter the program folder");
        std::error_code ec;
        fs::create_directories("sys/core", ec);
        for (const char* f : worldfiles)
            if (!fs::exists(f)) writefile(f, f);
    }
    ~inworld() {
        if (::fchdir(outer) != 0) fail("cannot return to the working folder");
        ::close(outer);
    }
    inworld(const inworld&) = delete;
    inworld& operator=(const inworld&) = delete;

  private:
    int outer = -1;
};

// The downloads window as the menu builder makes it, when nothing made it.
void makewindow() {
    if (downloadslist) return;
    if (!fontsmall || !fontbig || !fontmid) {
        const std::string font = std::string(FW_RUN_DIR) + "/gfx/fonts/arial.ttf";
        fontsmall = Font::load(font, 11, Font::SMOOTH);
        fontbig = Font::load(font, 15, Font::BOLD | Font::SMOOTH);
        fontmid = Font::load(font, 13, Font::BOLD | Font::SMOOTH);
        if (!fontsmall || !fontbig || !fontmid) fail("cannot load the fonts");
    }
    langtexts[177] = "Downloads";
    downloadswin = Tgui_win::Create("Downloads", 200, 10, 430, 460);
    downloadslist = Tgui_list::Create(downloadswin.get(), 16, 35, 398, 384);
}

// Every line "[" + 11 characters + "] " + the path of an existing file.
void checklist() {
    for (const std::string& line : downloadslist->list) {
        if (line.size() < 15 || line[0] != '[' || line[12] != ']' || line[13] != ' ') fail("a malformed line");
        if (files::filetype(mid(line, 15)) != files::isfile) fail("a line of no file");
    }
}

std::string filebytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

int dlscachefuzzone(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const inworld world;
    makewindow();
    writefile("sys/core/dls.cache", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    listdownloads();
    checklist();
    const std::vector<std::string> first = downloadslist->list;
    const std::string written = filebytes("sys/core/dls.cache");
    listdownloads();
    if (downloadslist->list != first) fail("a second listing differs");
    if (filebytes("sys/core/dls.cache") != written) fail("a second listing rewrote the file");

    // A frame of the window: rows of any text, the selection among them.
    downloadswin->open(0, 1);
    guitop = 1;
    downloadswin->draw();

    const int pick = data[0];
    if (pick & 0x80) {
        deletedownloads(1);
    } else {
        if (static_cast<size_t>(pick) < first.size()) downloadslist->sel = first[static_cast<size_t>(pick)];
        deletedownloads(0);
    }
    checklist();
    if (filebytes("../outside/keep.txt") != "keep") fail("a file outside the program folder was touched");
    std::error_code ec;
    if (!fs::is_symlink("maps/link", ec)) fail("the link was removed");
    for (const char* f : keptfolders)
        if (!fs::is_directory(f, ec)) fail("a top folder was removed");
    downloadswin->close(0);
    return 0;
}

} // namespace fw

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fw::dlscachefuzzone(data, size);
}
#endif
