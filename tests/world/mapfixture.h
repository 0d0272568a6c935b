// A small world for map tests: a temporary folder that becomes the working
// folder (maps/ and gfx/tiles/ inside it), a 4 x 2 tile tileset with known
// modes, and helpers that build a map in the globals and save it.
#pragma once

#include "app/reset.h"
#include "core/conlog.h"
#include "base/state.h"
#include "support/tempfolder.h"
#include "game/player.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "platform/sys.h"
#include "support/tempfolder.h"
#include "world/entities.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/maprefresh.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace fw::testing {

// The modes of the fixture tileset's eight tiles.
inline constexpr int fixturemodes[8] = {mode_floor_dirt,    mode_wall,          mode_obstacle,
                                        mode_floor_water,   mode_deadly_normal, mode_floor_metal,
                                        mode_wall_noshadow, mode_floor_wood};

class MapFixture : public TempFolder {
  protected:
    void SetUp() override {
        TempFolder::SetUp();
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        ASSERT_EQ(::chdir(dir.c_str()), 0);
        resetprocess();
        inittileclass();
        initentitytypes();
        files::createfolder("maps", true);
        files::createfolder("gfx/tiles", true);
        files::createfolder("gfx/backgrounds", true);
        maketileset("fixture.png", 128, 64);
        std::string inf(tileinfoheader2);
        inf += "\r\n";
        for (int m : fixturemodes) inf += static_cast<char>(m);
        files::writefile("gfx/tiles/fixture.inf", inf);
        sys::test_setclock(123456);
        test_setsavetime("101112");
    }
    void TearDown() override {
        resetprocess();
        ASSERT_EQ(::chdir(oldcwd), 0);
        TempFolder::TearDown();
    }

    // A tileset image of w x h pixels whose tiles differ in colour.
    static void maketileset(const std::string& name, int w, int h) {
        Pixmap pm(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pm.set(x, y,
                       0xFF000000u | static_cast<uint32_t>((x / 32) * 40 << 16 | (y / 32) * 60 << 8 | 30));
        ASSERT_TRUE(savepng(pm, "gfx/tiles/" + name, 1));
    }

    // A new map of (w+1) x (h+1) tiles in the globals, painted with `frame`,
    // with the fixture tileset loaded and its modes read.
    static void newmap(int w, int h, uint8_t frame = 0) {
        ASSERT_EQ(loadtiles("fixture.png"), 1);
        ASSERT_EQ(loadtileinfo(), 1);
        mapwidth = w;
        mapheight = h;
        makemapgrids();
        mapframe.fill(frame);
        refreshtiles(1, 1, 1);
    }

    // Appends an entity to entlist.
    static Te& addentity(int typ, int x, int y) {
        Te& e = Te::add();
        e.typ = typ;
        e.x = x;
        e.y = y;
        return e;
    }

    // Whether some console line of the world contains `text`.
    static bool printed(const std::string& text) {
        for (const auto& l : conlines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    static std::string readall(const std::string& path) {
        std::string s;
        files::readfile(path, s);
        return s;
    }

    char oldcwd[4096] = {};
};

} // namespace fw::testing
