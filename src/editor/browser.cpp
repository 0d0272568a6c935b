// The editor's file browser: a folder listed by a filter, moving through
// its sub-folders, the two tests a chosen file passes, and the browser
// opened for saving the map.
#include "base/text.h"
#include "core/lang.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "gui/msgbox.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "platform/sys.h"
#include "world/entities.h"
#include "world/map.h"

#include <string>

namespace fw {

namespace {

// The entry that goes up one folder.
constexpr const char* parententry = "[< Parent Dir]";

// The text after the name's last point, "" when it has none.
std::string extension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : mid(name, int(dot) + 2);
}

// The name without its last point and what follows.
std::string withoutextension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : left(name, int(dot));
}

// The folder a path lies in: the text before its last "/", "" when it has none.
std::string parentof(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : left(path, int(slash));
}

// The entry of a file by the filter; false when the filter leaves it out.
bool fileentry(const std::string& name, const std::string& filter, std::string& entry) {
    const std::string ext = lower(extension(name));
    entry = name;
    if (filter.empty()) return true;
    if (filter == "map") {
        entry = withoutextension(name);
        return ext == filter;
    }
    if (filter == "[image]") return ext == "bmp" || ext == "jpg" || ext == "jpeg" || ext == "png";
    if (filter == "[sound]") return ext == "wav" || ext == "ogg";
    sys::messagebox("Ferrowind", filter + " - unexpected extension", false);
    return false;
}

} // namespace

void edbrowse(const std::string& folder, const std::string& filter) {
    edbrowsefilter = filter;
    edbrowsefolder = folder;
    if (!browselist) return;
    std::vector<std::string>& list = browselist->list;
    list.clear();
    // A folder that cannot be listed gives an empty list, without even the
    // way up.
    if (files::filetype(folder) == files::isfolder) {
        for (const std::string& name : files::listfolder(folder)) {
            const int kind = files::filetype(folder + "/" + name);
            std::string entry;
            if (kind == files::isfolder)
                list.push_back("[" + name + "]");
            else if (kind == files::isfile && fileentry(name, filter, entry))
                list.push_back(entry);
        }
        // The browser is opened on gfx and sfx for their own files: no way
        // up from there.
        if (folder != "gfx" && folder != "sfx") list.insert(list.begin(), parententry);
    }
    if (browselist->vscr) {
        browselist->vscr->scr = 0;
        browselist->vscr->maxscr = int(list.size());
    }
}

void edbrowsego(const std::string& entry) {
    if (!entry.starts_with("[")) return;
    std::string folder;
    if (entry == parententry) {
        folder = parentof(edbrowsefolder);
    } else {
        // A file whose name is written in brackets is a file all the same.
        folder = edbrowsefolder + "/" + mid(entry, 2, int(entry.size()) - 2);
        if (!entry.ends_with("]") || files::filetype(folder) != files::isfolder) return;
    }
    edbrowse(folder, edbrowsefilter);
    if (browsename) browsename->txt = "";
}

int fileisimage(const std::string& path) {
    if (files::filetype(path) != files::isfile) return 0;
    return loadpixmap(path).empty() ? 0 : 1;
}

int fileissound(const std::string& path) {
    if (files::filetype(path) != files::isfile) return 0;
    return audio::loadsound(path) ? 1 : 0;
}

void edsavedialog() {
    edpickmode = 0;
    edbrowse("maps", "map");
    browsewin.title = langtexts[423]; // 423 "Save Map"
    if (browseok) browseok->title = langtexts[546]; // 546 "Save"
    if (browsename) browsename->txt = mapname;
    if (browselist) browselist->selecttext(mapname);
    edopenwindow(browsewin);
    // A map without a spawn for each team cannot be played; it can be saved
    // all the same.
    if (Te::count(ent_info_t) == 0 || Te::count(ent_info_ct) == 0)
        // 547 "Warning", 548 "This map lacks a spawn point for a team.|Plac..."
        msgbox(langtexts[547], langtext(548), langtexts[lang_ok], "");
}

} // namespace fw
