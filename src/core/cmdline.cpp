// The command line and the start-up actions.
//
// Switches begin with "-" and are matched case-sensitively. A switch that
// takes a value takes the next argument whatever it looks like, and that
// argument is used up: "-name -update" names the server "-update" and does
// not also switch to update mode. A "?" in a name or a folder stands for a
// blank so that it fits in one argument. Everything else that is not a join
// link ("fwnd://host:port/") is ignored, as are unknown switches.
#include "core/cmdline.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/settingsfiles.h"
#include "base/text.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/paths.h"
#include "platform/sys.h"

#include <cstdlib>
#include <filesystem>

namespace fw {

namespace {
// What holds until the command line says otherwise: a 640x480 window at 32
// bits on the default renderer and audio drivers, with the splash.
constexpr int startwin = 1;
constexpr int nowinmode = -1;
constexpr int startwidth = 640, startheight = 480, startdepth = 32;
constexpr int on = 1;
} // namespace

namespace cfg {
int win = startwin;
} // namespace cfg
int cmdwinmode = nowinmode;
int screenwidth = startwidth;
int screenheight = startheight;
int screendepth = startdepth;
int letterbox;
int usedirectx = on;
int useopenal = on;
int showintro = on;
int offline;
int nocache;
int realport = on;
int rconlua;
int updatemode;
int originx;
int originy;
std::string cmdmap, cmdname, cmdpassword, cmdmaxplayers, cmdport, cmdrcon, cmdjoin, cmdlua;

void resetcmdline() {
    cfg::win = startwin;
    cmdwinmode = nowinmode;
    screenwidth = startwidth;
    screenheight = startheight;
    screendepth = startdepth;
    usedirectx = useopenal = showintro = realport = on;
    clearvalues(letterbox, offline, nocache, rconlua, updatemode, originx, originy);
    clearvalues(cmdmap, cmdname, cmdpassword, cmdmaxplayers, cmdport, cmdrcon, cmdjoin, cmdlua);
}
// After the settings' reset, whose table also holds "win": the command
// line's start values are the ones a new process has.
const resetat registeredcmdline(resetstage::process, resetcmdline);

const char* const versionfile = "sys\\core\\version.cfg";

namespace {

const char* const programversion = "b 0.1.2.0";
const char* const windowtitle = "Tallowmere's Ferrowind";

const char* const programfileswarning = "Game has been installed to the program files folder!\n"
                                        "This will lead to problems (changes will not be saved)!\n"
                                        "Please install the game somewhere else!\n"
                                        "Play anyway (not recommended)?";
const char* const tempfolderwarning = "Game is running in a temporary folder!\n"
                                      "This will lead to problems (changes will not be saved)!\n"
                                      "Please install the game somewhere else!\n"
                                      "Play anyway (not recommended)?";

std::string envfolder(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? replace(value, "/", "\\") : std::string();
}

// Whether `folder` lies in `base`. An empty base is no folder at all and
// matches nothing: on systems where the variable is not set the question
// must not come up at every start.
bool startswith(const std::string& folder, const std::string& base) {
    return !base.empty() && left(folder, int(base.size())) == base;
}

std::string blanks(const std::string& value) {
    return replace(value, "?", " ");
}

// Switches that take the next argument as their value.
bool takesvalue(const std::string& name) {
    static const char* const names[] = {"w",      "h",        "sys",        "map",  "name",
                                        "pw",     "password", "maxplayers", "port", "rcon",
                                        "rconpw", "join",     "j",          "path", "lua"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

void valueswitch(const std::string& name, const std::string& value) {
    if (name == "w") {
        screenwidth = toint(value);
        letterbox = 1;
    } else if (name == "h") {
        screenheight = toint(value);
        letterbox = 1;
    } else if (name == "sys") {
        sysfolder = blanks(value);
    } else if (name == "map") {
        cmdmap = blanks(value);
    } else if (name == "name") {
        cmdname = blanks(value);
    } else if (name == "pw" || name == "password") {
        cmdpassword = value;
    } else if (name == "maxplayers") {
        cmdmaxplayers = value;
    } else if (name == "port") {
        cmdport = value;
    } else if (name == "rcon" || name == "rconpw") {
        cmdrcon = value;
    } else if (name == "join" || name == "j") {
        cmdjoin = value;
    } else if (name == "path") {
        std::error_code ec;
        std::filesystem::current_path(paths::resolve(blanks(value)), ec);
    } else if (name == "lua") {
        cmdlua = blanks(value);
    }
}

void plainswitch(const std::string& name) {
    if (name == "win" || name == "windowed") {
        cfg::win = 1;
        cmdwinmode = 0;
    } else if (name == "full" || name == "fullscreen") {
        cfg::win = 0;
        cmdwinmode = 1;
    } else if (name == "16bit") {
        screendepth = 16;
    } else if (name == "24bit") {
        screendepth = 24;
    } else if (name == "32bit") {
        screendepth = 32;
    } else if (name == "dx" || name == "directx") {
        usedirectx = 1;
    } else if (name == "gl" || name == "opengl") {
        usedirectx = 0;
    } else if (name == "noopenal") {
        useopenal = 0;
    } else if (name == "nointro") {
        showintro = 0;
    } else if (name == "off" || name == "offline") {
        offline = 1;
    } else if (name == "nocache") {
        nocache = 1;
    } else if (name == "realport") {
        realport = 0;
    } else if (name == "rconlua") {
        rconlua = 1;
    } else if (name == "update") {
        updatemode = 1;
    } else if (name == "postupdate") {
        files::deletefolder(sys::appdir() + "/update", true);
    }
    // "silent", "quiet", "s", "prompt" and "p" are accepted and do nothing,
    // like every unknown switch.
}

} // namespace

void checkinstall() {
    const std::string programfiles = envfolder("PROGRAMFILES");
    const std::string temp = envfolder("TMP");
    const std::string here = replace(sys::appdir(), "/", "\\");
    if (startswith(here, programfiles) && !sys::askyesno("Ferrowind", programfileswarning)) std::exit(0);
    if (startswith(here, temp) && !sys::askyesno("Ferrowind", tempfolderwarning)) std::exit(0);
}

void parsecmdline(const std::vector<std::string>& args) {
    cfg::win = 1;
    screendepth = 32;
    usedirectx = 1;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (left(arg, 1) == "-") {
            const std::string name = mid(arg, 2);
            if (takesvalue(name)) {
                if (i + 1 < args.size()) valueswitch(name, args[++i]);
            } else {
                plainswitch(name);
            }
        } else if (left(lower(arg), 7) == "fwnd://") {
            std::string address = mid(arg, 8);
            if (right(address, 1) == "/") address = left(address, int(address.size()) - 1);
            cmdjoin = address;
        }
    }
}

void choosedriver() {
    gfx::setdriver(usedirectx == 1 ? 0 : 1);
    if (cfg::win == 0 && !gfx::modeexists(screenwidth, screenheight, screendepth)) {
        usedirectx = usedirectx == 1 ? 0 : 1;
        gfx::setdriver(usedirectx == 1 ? 0 : 1);
    }
}

namespace {

// Opens what `win` asks for: a window, or the full screen when its mode exists.
bool openmode() {
    choosedriver();
    if (cfg::win == 1) return gfx::opengraphics(screenwidth, screenheight, false, windowtitle);
    return gfx::modeexists(screenwidth, screenheight, screendepth) &&
           gfx::opengraphics(screenwidth, screenheight, true, windowtitle);
}

// Why the mode did not open. Without any display the mode is not what is wrong.
std::string modewhy() {
    if (!gfx::graphicserror().empty()) return gfx::graphicserror();
    return itos(screenwidth) + "x" + itos(screenheight) + " at " + itos(screendepth) + " bit does not work!";
}

std::string modename(int windowed) {
    return (windowed == 1 ? "A window of " : "Full screen at ") + itos(screenwidth) + "x" + itos(screenheight);
}

} // namespace

void opengraphics() {
    if (openmode()) return;
    std::string why = modewhy();
    // A full screen that cannot be set falls back to a window before giving up.
    if (cfg::win == 0) {
        cfg::win = 1;
        if (openmode()) {
            conmsg(color_red + modename(0) + " cannot be set (" + why + "), so the game runs in a window");
            return;
        }
        why = modewhy();
    }
    // No display, no renderer or a size the system refuses: say why and end.
    sys::messagebox("Ferrowind", "Graphics Mode Error:\n" + why, true);
    std::exit(1);
}

std::string changegraphics(int oldwin) {
    if (openmode()) return "";
    const std::string line = modename(cfg::win) + " cannot be set (" + modewhy() + "); the display stays as it was";
    // The display goes back to the mode it was in (or, failing that, a
    // window); a full screen that did not exist left it as it was.
    cfg::win = oldwin;
    if (!gfx::graphicsopen()) opengraphics();
    conmsg(color_red + line);
    return line;
}

void writeversion() {
    files::LineReader reader;
    if (reader.open(versionfile)) {
        const std::string first = reader.eof() ? std::string() : reader.readline();
        if (first == programversion) return;
    }
    files::LineWriter writer;
    if (!writer.open(versionfile)) return;
    writer.writeline(programversion);
    writer.close();
}

void readsounddriver() {
    files::LineReader reader;
    if (!reader.open(sysfolder + "/config.cfg")) return;
    while (!reader.eof()) {
        const std::string line = reader.readline();
        if (instr(line, "sounddriver") == 0) continue;
        const std::string value = trim(mid(line, 13));
        if (value == langtexts[lang_default]) {
            cfg::sounddriver = value;
        } else if (audio::hasdriver(value)) {
            cfg::sounddriver = value;
            audio::setdriver(value);
        }
    }
}

} // namespace fw
