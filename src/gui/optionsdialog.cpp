// The filter count of the server browser's filter button and the replay list.
#include "gui/optionsdialog.h"

#include "base/reset.h"
#include "base/text.h"
#include "core/lang.h"
#include "core/settings.h"
#include "gui/menuwindows.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <algorithm>

namespace fw {

std::shared_ptr<Tgui_list> replaylist;

int filtercount() {
    int n = 0;
    for (int f : {cfg::filter_online, cfg::filter_nopw, cfg::filter_novorx, cfg::filter_players, cfg::filter_bots, cfg::filter_notfull,
                  cfg::filter_fog, cfg::filter_scripts, cfg::filter_mode})
        if (f > 0) ++n;
    if (!cfg::filter_name.empty()) ++n;
    if (!cfg::filter_map.empty()) ++n;
    return n;
}

void countfilters() {
    if (!serverlistfilterbutton) return;
    // Named: a literal + a temporary string draws a false warning from GCC 12 (GCC bug 105329).
    const std::string count = itos(filtercount());
    serverlistfilterbutton->title = langline(104, {"(" + count + ")"}); // 104 "Filter $1"
}

void listreplays(const std::string& deletename) {
    if (!replaylist) replaylist = Tgui_list::Create(nullptr, 0, 0, 398, 384);
    std::vector<std::string>& lines = replaylist->list;
    lines.clear();
    replaylist->sel.clear();
    const std::string folder = "replays";
    for (const std::string& file : files::listfolder(folder)) {
        const int n = static_cast<int>(file.size());
        if (n > 4 && lower(right(file, 4)) == ".rep" && files::filetype(folder + "/" + file) == files::isfile)
            lines.push_back(left(file, n - 4));
    }
    if (!lines.empty()) replaylist->sel = lines.front();

    if (!deletename.empty()) {
        // Only a listed replay is deleted, and only through a name that stays
        // inside the replay folder.
        const auto it = std::find(lines.begin(), lines.end(), deletename);
        std::string path;
        if (it != lines.end() && paths::checkedjoin(folder, deletename + ".rep", path)) {
            files::deletefile(path);
            const auto next = it + 1 != lines.end() ? it + 1 : it;
            if (next != it)
                replaylist->sel = *next;
            else
                replaylist->sel = it != lines.begin() ? *(it - 1) : std::string();
            lines.erase(it);
        }
    }
    replaylist->vscr->scr = 0;
    replaylist->vscr->maxscr = static_cast<int>(lines.size());
}

void resetoptionsdialog() {
    clearvalues(replaylist);
}
const resetat registeredoptionsdialog(resetstage::console, resetoptionsdialog);

} // namespace fw
