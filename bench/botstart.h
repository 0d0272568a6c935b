// The start of a benchmarked game with bots: a scratch run folder and the
// program's start-up as far as hosting needs it.
#pragma once

#include "app/frame.h"
#include "app/reset.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "script/bots.h"

#include "support/gamestartup.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fw::bench {

// Where the program loads the bot script from (the run folder).
constexpr const char* botscript = "bots/Standard AI.lua";

// A scratch folder that links the run folder's media and holds a copy of its
// settings (a server start writes into them) and a maps folder of its own,
// the shipped maps linked, so that a generated map is written there. The
// working folder while it lives.
struct Scratch {
    std::string dir;
    char old[4096] = {};
    bool make() {
        namespace fs = std::filesystem;
        char tmpl[] = "/tmp/fwbotsXXXXXX";
        if (::mkdtemp(tmpl) == nullptr || ::getcwd(old, sizeof old) == nullptr) return false;
        dir = tmpl;
        const fs::path run = FW_RUN_DIR, here = dir;
        std::error_code ec;
        for (const char* d : {"gfx", "sfx", "logos", "help", "bots"})
            if (fs::exists(run / d)) fs::create_directory_symlink(run / d, here / d, ec);
        fs::copy(run / "sys", here / "sys", fs::copy_options::recursive, ec);
        fs::create_directory(here / "maps", ec);
        for (const auto& f : fs::directory_iterator(run / "maps", ec))
            fs::create_symlink(f.path(), here / "maps" / f.path().filename(), ec);
        return !ec && ::chdir(dir.c_str()) == 0;
    }
    ~Scratch() {
        if (old[0] != 0 && ::chdir(old) != 0) return;
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

// The start-up's tables, windows and settings files in the program's order,
// on the set clock and seed; false with `error` set when something is missing.
inline bool startup(std::string& error) {
    resetprocess();
    sys::test_setclock(500000);
    sys::seedrnd(1234);
    if (!gfx::opengraphics(640, 480, false, "bench")) {
        error = gfx::graphicserror();
        return false;
    }
    createframetimers();
    if (!testing::startgame(error)) return false;
    if (files::filetype(botscript) != files::isfile) {
        error = std::string("no bot script ") + botscript;
        return false;
    }
    return true;
}

} // namespace fw::bench
