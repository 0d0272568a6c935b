// The list of installed maps on the server options' map page, grouped by
// map type under heading lines; its selection is the map to host. The same
// file keeps `mapnames`, every local map by name, which the server browser
// reads to mark servers whose map is here, and the map types that
// maptypes.lst lists.
//
// A map is a file of the maps folder whose extension is ".map" in any case;
// "temp.map", where maps received from servers go, is never one.
#pragma once

#include "gui/lists.h"
#include "gui/widgets.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {

constexpr int gui_ml = 14;

struct Tgui_ml : Tgui {
    std::shared_ptr<Tgui_vscr> vscr; // scr the first shown line, scrv 17, maxscr the lines
    std::shared_ptr<Tgui_tab> tab;   // left empty
    // The shown lines: a heading begins with ":", every other line is a map
    // name without ".map".
    std::vector<std::string> map;
    std::string sel; // the selected map, "" none

    static std::shared_ptr<Tgui_ml> Create(Tgui* parent, float x, float y, int w, int h);
    void draw() override;
    // Lists the maps folder into `mapnames`.
    static void Loadall();
    // Rebuilds `map` for a type filter: "" or language entry 181 every type
    // (a map matching two prefixes under the first), entry 182 the maps of no
    // type, else that type's name (a name no type has gives its heading
    // alone). A map belongs to a type when its lower-cased name starts with
    // the type's prefix as written. Each group is sorted by character codes.
    // With the configured `sv_map` empty, the first map line becomes it.
    void Load(const std::string& filter);
    // Scrolls so that the selection is in the middle.
    void centersel();
};

// Every map of the maps folder by name without ".map", as last listed.
extern std::vector<std::string> mapnames;
// 1 when `name` is one of `mapnames` (file names match without regard to
// ASCII case, as the map loader finds them), else 0.
int islocalmap(const std::string& name);
// The map types of maptypes.lst in file order: name prefixes and type names,
// one element each per type.
extern std::vector<std::string> maptypeprefixes;
extern std::vector<std::string> maptypenames;

// No maps listed and no map types, as at program start.
void resetmaplist();

} // namespace fw
