// Every widget kind in each of its states in one window, saved as
// screenshots/gui_gallery.png in the build folder for a look.
//
// One mouse cannot hover two widgets at once, so the picture is put
// together: the window is drawn with the mouse away, and each state that
// needs the mouse (hovered, pressed, dragged) is drawn in a frame of its own
// with the mouse there and its cell copied into the picture.
#include "base/framestate.h"
#include "core/media.h"
#include "core/settings.h"
#include "gui/gui.h"
#include "gui/imagewidgets.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "support/guidriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fw {
namespace {

constexpr int cellw = 100, cellh = 34;
// The window's inside starts at (10, 10); rows of cells start below its
// title at y 40, columns at x 100 after the row names.
constexpr int gridx = 100, gridy = 40;

class GuiGallery : public testing::GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        menu_gfx = 0; // no flashes over the cells
        menu_sfx = 0;
        win = Tgui_win::Create("Every widget", 0, 0, 640, 480);
        win->open(0, 1);
        for (const char* state : {"normal", "hovered", "pressed", "disabled", "chosen"})
            Tgui_lbl::Create(win.get(), state, float(gridx + 5 + cellw * column(state)), 22);
    }

    static int column(const std::string& state) {
        const std::vector<std::string> states{"normal", "hovered", "pressed", "disabled", "chosen"};
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i] == state) return int(i);
        return 0;
    }
    // The top-left corner of cell (row, column) in window coordinates.
    static float cx(int col) { return float(gridx + 5 + cellw * col); }
    static float cy(int row) { return float(gridy + 6 + cellh * row); }

    // A row's name at its left.
    void rowname(int row, const std::string& name) { Tgui_lbl::Create(win.get(), name, 8, cy(row)); }

    // Draws with the mouse at (x, y), pressed and held when `held`, copies
    // the cell (col, row), `rows` rows high, into the picture, then lets go
    // and moves away.
    void capture(int row, int col, int x, int y, bool held, int rows = 1) {
        moveto(x, y);
        frames(12); // hover glows build up
        if (held) {
            press();
            frames(2);
        }
        const int px = int(cx(col)) - 5, py = int(cy(row)) - 6;
        const Pixmap cell = shot(px, py, cellw, cellh * rows);
        for (int j = 0; j < cell.height; ++j)
            for (int i = 0; i < cell.width; ++i) picture.set(px + i, py + j, cell.get(i, j));
        if (held) {
            release();
            frame();
        }
        park();
    }
    // The mouse away from every widget and every glow faded.
    void park() {
        moveto(635, 475);
        frames(2);
        for (auto& child : win->childs) child->overblend = 0;
        frame();
    }

    std::shared_ptr<Tgui_win> win;
    Pixmap picture;
};

TEST_F(GuiGallery, EveryWidgetInEachStateIsSavedForALook) {
    int row = 0;
    // Each captured state: its cell and where the mouse goes.
    struct Shot {
        int row, col, x, y;
        bool held;
    };
    std::vector<Shot> shots;
    auto mouseat = [&](int r, int col, const std::shared_ptr<Tgui>& w, int dx, int dy) {
        shots.push_back({r, col, w->screenx() + dx, w->screeny() + dy, col == 2});
    };

    rowname(row, "Label");
    Tgui_lbl::Create(win.get(), "A label", cx(0), cy(row));
    Tgui_lbl::Create(win.get(), "A label", cx(3), cy(row))->active = 0;
    ++row;

    rowname(row, "Button");
    for (int col : {0, 1, 2}) {
        auto b = Tgui_btn::Create(win.get(), "Button", cx(col), cy(row), 90, 20);
        if (col > 0) mouseat(row, col, b, 45, 10);
    }
    Tgui_btn::Create(win.get(), "Button", cx(3), cy(row), 90, 20)->active = 0;
    Tgui_btn::Create(win.get(), "A caption far too wide", cx(4), cy(row), 90, 20)->progress = 60;
    ++row;

    rowname(row, "Icon button");
    for (int col : {0, 1, 2, 4}) {
        auto b = Tgui_ibtn::Create(win.get(), cx(col), cy(row), 3, "Save");
        b->sel = col == 4 ? 1 : 0;
        if (col == 1 || col == 2) mouseat(row, col, b, 10, 10);
    }
    Tgui_ibtn::Create(win.get(), cx(3), cy(row), -1, "none");
    ++row;

    rowname(row, "Check box");
    for (int col : {0, 1, 3, 4}) {
        auto c = Tgui_chk::Create(win.get(), "Check", cx(col), cy(row));
        c->state = col == 4 ? 1 : 0;
        if (col == 3) c->active = 0;
        if (col == 1) mouseat(row, col, c, 30, 8);
    }
    ++row;

    rowname(row, "Options");
    for (int col : {0, 1, 4}) {
        auto o = Tgui_opt::Create(win.get(), {"One", "Two"}, cx(col), cy(row) - 4);
        o->sel = col == 4 ? 1 : 0;
        if (col == 1) mouseat(row, col, o, 30, 28);
    }
    ++row;

    rowname(row, "Tabs");
    for (int col : {0, 1}) {
        auto t = Tgui_tab::Create(win.get(), {"One", "Two"}, cx(col), cy(row) - 4);
        if (col == 1) mouseat(row, col, t, 60, 10); // over "Two"
    }
    Tgui_tab::Create(win.get(), {"One", "Two"}, cx(4), cy(row) - 4)->sel = 1;
    ++row;

    rowname(row, "Colour field");
    for (int col : {0, 1, 2}) {
        auto c = Tgui_col::Create(win.get(), cx(col), cy(row), 60, 22);
        c->r = 230, c->g = 120, c->b = 30;
        if (col > 0) mouseat(row, col, c, 30, 11);
    }
    ++row;

    rowname(row, "Image");
    Tgui_img::Create(win.get(), guiicons, cx(0), cy(row), "icon")->frame = 4;
    auto big = Tgui_img::Create(win.get(), guiicons, cx(1), cy(row) - 6, "icon");
    big->frame = 4;
    big->xs = big->ys = 2;
    Tgui_img::Create(win.get(), nullptr, cx(3), cy(row), "none");
    ++row;

    // The dial is 100 pixels high: it takes three rows.
    rowname(row, "Dial");
    for (int col : {0, 1, 2}) {
        auto d = Tgui_rot::Create(win.get(), cx(col), cy(row));
        d->rot = 45;
        if (col > 0) mouseat(row, col, d, col == 1 ? 80 : 90, 50);
    }

    park();
    picture = shot();
    for (const Shot& s : shots) capture(s.row, s.col, s.x, s.y, s.held, s.row == row ? 3 : 1);

    const std::filesystem::path out = std::filesystem::path(FW_RUN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(out);
    ASSERT_TRUE(savepng(picture, (out / "gui_gallery.png").string(), 1));

    // Each captured state looks different from the normal one beside it.
    for (const Shot& s : shots) {
        const int px = int(cx(s.col)) - 5, py = int(cy(s.row)) - 6;
        const int nx = int(cx(0)) - 5;
        bool differs = false;
        for (int j = 0; j < cellh && !differs; ++j)
            for (int i = 0; i < cellw && !differs; ++i)
                differs = picture.get(px + i, py + j) != picture.get(nx + i, py + j);
        EXPECT_TRUE(differs) << "row " << s.row << " column " << s.col;
    }
}

} // namespace
} // namespace fw
