// A map made from nothing in the editor as a mapper makes it, by the mouse
// and the keyboard through the platform's event queue on the test clock, then
// hosted by the real program with bots:
// - a new 30 x 20 map from the map settings dialog; walls round it and a
//   wall across it with a gap, drawn in the rectangle mode; the floor
//   filled; one floor tile turned and darkened;
// - three Terrorist and three Counter-Terrorist spawns, a bomb spot sized
//   with the radius picker, a light with its radius picked and its colour
//   chosen in the colour dialog, a dynamic wall "door" in the gap and a
//   button that triggers it;
// - saved as ed_test through the save dialog; opened again and saved, the
//   file is the same byte for byte.
// The program then hosts ed_test with six bots for a bounded number of
// frames: the map loads without a complaint, the bots move and fight, and
// the console's `trigger` of the door's name opens it.
#include "support/gamedriver.h"
#include "support/program.h"

#include "base/text.h"
#include "core/lang.h"
#include "core/settings.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/entereditor.h"
#include "gui/lists.h"
#include "gui/msgbox.h"
#include "platform/files.h"
#include "platform/sys.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

namespace fs = std::filesystem;

constexpr int door_x = 15, door_y = 10;

// The lines of a state dump that begin with `kind`, split into words.
std::vector<std::vector<std::string>> dumplines(const std::string& dump, const std::string& kind) {
    std::vector<std::vector<std::string>> out;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(kind + " ")) continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        out.push_back(w);
    }
    return out;
}

// The word after `key` in a split dump line; "" when there is none.
std::string field(const std::vector<std::string>& line, const std::string& key) {
    for (size_t i = 0; i + 1 < line.size(); ++i)
        if (line[i] == key) return line[i + 1];
    return {};
}

class EditorMapProcess : public GameDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        // The maps folder is the test's own, so that saving writes nowhere else.
        fs::remove("maps");
        fs::create_directory("maps");
        ASSERT_NO_FATAL_FAILURE(entereditor());
        cfg::editor_minimap = 0;
        step(2);
        for (int f = 1; f <= tilecount; ++f) {
            const int cls = tileclassof(tilemode[size_t(f)]);
            if (cls == 1 && floor < 0) floor = f;
            if (cls == 0 && wall < 0) wall = f;
        }
        ASSERT_GT(floor, 0);
        ASSERT_GT(wall, 0);
    }

    // ---- The mouse over widgets and the map ----------------------------------------

    void clickon(const std::shared_ptr<Tgui>& widget) {
        ASSERT_TRUE(widget);
        ASSERT_EQ(widget->visible, 1);
        click(widget->screenx() + std::max(widget->w, 8) / 2, widget->screeny() + std::max(widget->h, 8) / 2);
    }
    // Clears the input by Backspace and types `text` into it.
    void typeinto(const std::shared_ptr<Tgui_in>& input, const std::string& text) {
        ASSERT_NO_FATAL_FAILURE(clickon(input));
        const size_t had = input->txt.size();
        tap(SDL_SCANCODE_END, SDLK_END);
        step();
        for (size_t i = 0; i < had; ++i) {
            tap(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
            step();
        }
        for (const char c : text) {
            const char one[2] = {c, 0};
            type(one);
            step();
        }
        ASSERT_EQ(input->txt, text);
    }
    // Scrolls the camera, as the arrow keys would, so that the tile lies in
    // the open map view right of the sidebar; then its centre's screen point.
    void show(int tx, int ty) {
        const int x = tx * 32 + 16 - viewx, y = ty * 32 + 16 - viewy;
        if (x < 220 || x > 600) viewx = tx * 32 + 16 - 400;
        if (y < 40 || y > 440) viewy = ty * 32 + 16 - 240;
    }
    static int sx(int tx) { return tx * 32 + 16 - viewx; }
    static int sy(int ty) { return ty * 32 + 16 - viewy; }
    void clicktile(int tx, int ty, int button = 1) {
        show(tx, ty);
        click(sx(tx), sy(ty), button);
    }
    // The brush from a click into the palette on the tiles tab.
    void pickbrush(int frame) {
        Tgui_tilelist& p = *sbtilelist;
        const int cols = (p.w - 18) / 25;
        const int row = frame / cols;
        p.vscr->scr = std::max(0, row - 1);
        step();
        const int first = std::max(0, p.vscr->scr); // a short palette scrolls back below 0
        click(p.screenx() + 1 + (frame % cols) * 25 + 12, p.screeny() + 1 + (row - first) * 25 + 12);
        ASSERT_EQ(p.sel, frame) << "palette at " << p.screenx() << "," << p.screeny() << " " << p.w << "x" << p.h
                                << " scr " << first << " cols " << cols << " visible " << p.visible;
    }
    // A type from the entity list by a click on its row.
    void pickentity(const std::string& name) {
        Tgui_list& l = *sbentlist;
        const auto at = std::find(l.list.begin(), l.list.end(), name);
        ASSERT_NE(at, l.list.end()) << name;
        const int index = int(at - l.list.begin());
        l.vscr->scr = index;
        step();
        const int first = firstrow(l.vscr->scr, l.vscr->maxscr, l.vscr->scrv, int64_t(l.list.size()));
        click(l.screenx() + 30, l.screeny() + (index - first) * 20 + 10);
        ASSERT_EQ(l.sel, name);
    }
    // Places the selected type on each tile.
    void place(const std::string& type, std::initializer_list<std::pair<int, int>> tiles) {
        ASSERT_NO_FATAL_FAILURE(pickentity(type));
        for (const auto& [x, y] : tiles) {
            clicktile(x, y);
            ASSERT_NE(Te::get(x, y), nullptr) << type << " at " << x << "," << y;
        }
    }
    // The visible input of the entity dialog on the row at `y`.
    static std::shared_ptr<Tgui_in> forminput(int y) {
        for (const auto& in : entpropinputs)
            if (in && in->visible == 1 && int(in->y) == y) return in;
        return nullptr;
    }
    // Presses at the entity's tile centre moved by (dx, dy) pixels, as a
    // picker takes its point.
    void pickat(int tx, int ty, int dx, int dy) {
        show(tx, ty);
        moveto(sx(tx) + dx, sy(ty) + dy);
        press();
        step();
        release();
        step();
    }

    // ---- The map ----------------------------------------------------------------------

    void rect(int x1, int y1, int x2, int y2) {
        clicktile(x1, y1);
        ASSERT_EQ(edrectpending, 1);
        clicktile(x2, y2);
        ASSERT_EQ(edrectpending, 0);
    }

    void makemap() {
        // A new map from the map settings dialog.
        ASSERT_NO_FATAL_FAILURE(clickon(sbnew));
        ASSERT_EQ(mapsetwin.visible, 1);
        ASSERT_EQ(mapsetwin.title, langtexts[421]);
        ASSERT_NO_FATAL_FAILURE(typeinto(mapsetwidth, "30"));
        ASSERT_NO_FATAL_FAILURE(typeinto(mapsetheight, "20"));
        ASSERT_NO_FATAL_FAILURE(clickon(mapsetok));
        ASSERT_EQ(mapsetwin.visible, 0);
        ASSERT_EQ(mapwidth, 29);
        ASSERT_EQ(mapheight, 19);

        // Walls round the map and across it, with a gap of three tiles
        // whose middle one is the door.
        ASSERT_NO_FATAL_FAILURE(clickon(sbtiles));
        ASSERT_NO_FATAL_FAILURE(pickbrush(wall));
        ASSERT_NO_FATAL_FAILURE(clickon(sbrect));
        ASSERT_NO_FATAL_FAILURE(rect(0, 0, 29, 0));
        ASSERT_NO_FATAL_FAILURE(rect(0, 19, 29, 19));
        ASSERT_NO_FATAL_FAILURE(rect(0, 0, 0, 19));
        ASSERT_NO_FATAL_FAILURE(rect(29, 19, 29, 0));
        ASSERT_NO_FATAL_FAILURE(rect(door_x, 1, door_x, door_y - 2));
        ASSERT_NO_FATAL_FAILURE(rect(door_x, door_y + 2, door_x, 18));
        // The floor filled from one tile inside.
        ASSERT_NO_FATAL_FAILURE(pickbrush(floor));
        ASSERT_NO_FATAL_FAILURE(clickon(sbfill));
        clicktile(5, 5);
        // One floor tile turned once and darkened by two steps.
        ASSERT_NO_FATAL_FAILURE(clickon(sbpaint));
        ASSERT_NO_FATAL_FAILURE(clickon(sbrotation));
        ASSERT_NO_FATAL_FAILURE(clickon(sbbrightness));
        ASSERT_NO_FATAL_FAILURE(clickon(sbbrightness));
        clicktile(6, 15);

        for (int y = 0; y <= 19; ++y)
            for (int x = 0; x <= 29; ++x) {
                const bool border = x == 0 || y == 0 || x == 29 || y == 19;
                const bool across = x == door_x && (y < door_y - 1 || y > door_y + 1);
                ASSERT_EQ(mapframe.get(x, y), border || across ? wall : floor) << x << "," << y;
            }
        EXPECT_EQ(mapmod.get(6, 15), 0x09) << "turned once, two steps darker";
        EXPECT_EQ(mapmod.get(6, 14), 0);

        // Spawns on each side.
        ASSERT_NO_FATAL_FAILURE(clickon(sbentities));
        ASSERT_NO_FATAL_FAILURE(place("Info_T", {{3, 4}, {3, 9}, {3, 14}}));
        ASSERT_NO_FATAL_FAILURE(place("Info_CT", {{26, 5}, {26, 10}, {26, 15}}));

        // A bomb spot whose placement starts the radius picker: three tiles
        // to the right make a range of 96.
        ASSERT_NO_FATAL_FAILURE(place("Info_BombSpot", {{8, 4}}));
        EXPECT_EQ(edpickmode, 2);
        ASSERT_NO_FATAL_FAILURE(pickat(8, 4, 96, 0));
        EXPECT_EQ(edpickmode, 0);
        EXPECT_EQ(Te::get(8, 4)->ints[0], 96);

        // A light of range 150 and the colour of the dialog's eleventh swatch.
        ASSERT_NO_FATAL_FAILURE(place("Env_Light", {{21, 6}}));
        EXPECT_EQ(edpickmode, 2);
        ASSERT_NO_FATAL_FAILURE(pickat(21, 6, 90, 120));
        Te& light = *Te::get(21, 6);
        EXPECT_EQ(light.ints[0], 150);
        clicktile(21, 6);
        ASSERT_EQ(entpropwin.visible, 1);
        ASSERT_NO_FATAL_FAILURE(clickon(entpropcolor));
        ASSERT_EQ(colorwin.visible, 1);
        ASSERT_NO_FATAL_FAILURE(clickon(colorswatches[10]));
        const int r = colorswatches[10]->r, g = colorswatches[10]->g, b = colorswatches[10]->b;
        ASSERT_NO_FATAL_FAILURE(clickon(colorok));
        ASSERT_NO_FATAL_FAILURE(clickon(entpropok));
        EXPECT_EQ(entpropwin.visible, 0);
        EXPECT_EQ((std::vector<int>{light.ints[0], light.ints[1], light.ints[2], light.ints[3]}),
                  (std::vector<int>{150, r, g, b}));

        // The door in the gap, showing the wall's tile, and its button.
        ASSERT_NO_FATAL_FAILURE(place("Func_DynWall", {{door_x, door_y}}));
        clicktile(door_x, door_y);
        ASSERT_EQ(entpropwin.visible, 1);
        ASSERT_NO_FATAL_FAILURE(typeinto(entpropname, "door"));
        const auto tileinput = forminput(32);
        ASSERT_TRUE(tileinput) << "no Tile/Frame # row";
        ASSERT_NO_FATAL_FAILURE(typeinto(tileinput, itos(wall)));
        ASSERT_NO_FATAL_FAILURE(clickon(entpropok));
        const Te& door = *Te::get(door_x, door_y);
        EXPECT_EQ(door.name, "door");
        EXPECT_EQ(door.ints[0], wall);

        ASSERT_NO_FATAL_FAILURE(place("Trigger_Use", {{door_x - 1, door_y + 2}}));
        clicktile(door_x - 1, door_y + 2);
        ASSERT_EQ(entpropwin.visible, 1);
        ASSERT_NO_FATAL_FAILURE(typeinto(entpropname, "button"));
        ASSERT_NO_FATAL_FAILURE(typeinto(entproptrigger, "door"));
        ASSERT_NO_FATAL_FAILURE(clickon(entpropok));
        EXPECT_EQ(Te::get(door_x - 1, door_y + 2)->trigger, "door");
    }

    // Saves through the save dialog under `name`.
    void save(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(clickon(sbsave));
        ASSERT_EQ(browsewin.visible, 1);
        ASSERT_EQ(browsewin.title, langtexts[423]);
        ASSERT_NO_FATAL_FAILURE(typeinto(browsename, name));
        // The file holds the time it was saved at: the same set time for
        // every save, so that two saves of one map compare.
        sys::test_setclock(900000);
        sys::test_setdatetime("16 Dec 2026", "12:00:00");
        ASSERT_NO_FATAL_FAILURE(clickon(browseok));
        sys::test_setdatetime("", "");
        ASSERT_EQ(browsewin.visible, 0);
        ASSERT_TRUE(!msgboxwin || msgboxwin->visible == 0) << msgboxwin->title;
    }
    void open(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(clickon(sbopen));
        ASSERT_EQ(browsewin.visible, 1);
        ASSERT_EQ(browsewin.title, langtexts[422]);
        ASSERT_NO_FATAL_FAILURE(typeinto(browsename, name));
        ASSERT_NO_FATAL_FAILURE(clickon(browseok));
        ASSERT_EQ(browsewin.visible, 0);
        ASSERT_EQ(mapwidth, 29);
    }

    int floor = -1, wall = -1;
};

TEST_F(EditorMapProcess, AMapMadeInTheEditorIsPlayedByBots) {
    ASSERT_NO_FATAL_FAILURE(makemap());
    ASSERT_NO_FATAL_FAILURE(save("ed_test"));
    std::string saved;
    ASSERT_TRUE(files::readfile("maps/ed_test.map", saved));
    ASSERT_FALSE(saved.empty());

    // Opened again and saved under its name, not one byte changes.
    ASSERT_NO_FATAL_FAILURE(open("ed_test"));
    EXPECT_EQ(Te::get(door_x, door_y)->name, "door");
    ASSERT_NO_FATAL_FAILURE(save("ed_test"));
    std::string again;
    ASSERT_TRUE(files::readfile("maps/ed_test.map", again));
    EXPECT_TRUE(again == saved) << "the second save differs";


    // The real program hosts it with six bots, triggers the door by its name
    // after a few seconds, as the button does when it is used, and dumps its
    // state before, just after and at the end.
    Program host;
    host.put("maps/ed_test.map", saved);
    // The server script tells when the bots have fought: a hit of one
    // player by another that cost health or armour (a team mate's shot runs
    // the hook too, for nothing), and at least eight seconds played. The
    // script's word is the proof: a new round can heal everybody before the
    // last dump.
    host.put("sys/lua/edwatch.lua", "hits = 0\n"
                                    "function ed_hit(victim, source, weapon, health, armour)\n"
                                    "  if source > 0 and source ~= victim and health + armour > 0 then "
                                    "hits = hits + 1 end\n"
                                    "end\n"
                                    "addhook('hit', 'ed_hit')\n"
                                    "seconds = 0\n"
                                    "function ed_second()\n"
                                    "  seconds = seconds + 1\n"
                                    "  if seconds >= 8 and hits > 0 and not told then\n"
                                    "    told = true\n"
                                    "    print('the bots fought')\n"
                                    "  end\n"
                                    "end\n"
                                    "addhook('second', 'ed_second')\n");
    host.autoexec({"debuglog 1", "logstamp 0", "mp_luamap 0", "bot_count 6", "mp_freezetime 0"});
    host.setenv("FW_TEST_SCRIPT", host.put("testscript.txt", "frame 100\n"
                                                             "dump early.txt\n"
                                                             "clock 6000\n"
                                                             "dump closed.txt\n"
                                                             "console trigger door\n"
                                                             "wait 5\n"
                                                             "dump opened.txt\n"
                                                             "line the bots fought\n"
                                                             "dump late.txt\n"
                                                             "quit\n"));
    const Exit e =
        host.run({"-nointro", "-map", "ed_test", "-lua", "edwatch.lua", "-port", itos(freeport())}, 240000);
    ASSERT_EQ(e.code, 0) << host.output();
    const std::string log = host.log();
    EXPECT_EQ(instr(log, "ERROR"), 0) << log;

    auto read = [&host](const char* name) {
        std::string bytes;
        files::readfile(host.at(name), bytes);
        return bytes;
    };
    const std::string early = read("early.txt"), closed = read("closed.txt"), opened = read("opened.txt"),
                      late = read("late.txt");
    ASSERT_FALSE(late.empty()) << log;
    EXPECT_TRUE(early.starts_with("map ed_test\n")) << early;

    // The door's state changes with the trigger and not before.
    auto doorstate = [](const std::string& dump) {
        for (const auto& line : dumplines(dump, "entity"))
            if (line.size() >= 7 && line[1] == itos(door_x) && line[2] == itos(door_y)) return field(line, "state");
        return std::string("none");
    };
    EXPECT_NE(doorstate(early), "none");
    EXPECT_EQ(doorstate(closed), doorstate(early));
    EXPECT_NE(doorstate(opened), doorstate(closed)) << "the trigger did not open the door";

    // Six bots besides the host's own spectating player, and most of them
    // moved.
    std::map<std::string, std::string> where;
    for (const auto& p : dumplines(early, "player")) where[field(p, "player")] = field(p, "x") + "," + field(p, "y");
    std::vector<std::vector<std::string>> bots;
    for (const auto& p : dumplines(late, "player"))
        if (field(p, "team") != "0") bots.push_back(p);
    EXPECT_EQ(bots.size(), 6u) << late;
    int moved = 0;
    for (const auto& p : bots)
        if (where[field(p, "player")] != field(p, "x") + "," + field(p, "y")) ++moved;
    EXPECT_GE(moved, 3) << late;
    EXPECT_NE(instr(host.output() + log, "the bots fought"), 0) << log;
}

} // namespace
} // namespace fw::testing
