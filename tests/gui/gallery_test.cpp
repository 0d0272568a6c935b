// Every widget kind in each of its states, saved for a look in the build
// folder: the buttons, choices, colour field, image and dial as
// screenshots/gui_gallery.png, the scroll bars, lists, popups, inputs and
// text box as screenshots/gui_gallery_text.png.
//
// One mouse cannot hover two widgets at once, so the picture is put
// together: the window is drawn with the mouse away, and each state that
// needs the mouse (hovered, pressed, dragged) is drawn in a frame of its own
// with the mouse there and its cell copied into the picture.
#include "base/color.h"
#include "base/framestate.h"
#include "core/media.h"
#include "core/settings.h"
#include "gui/gui.h"
#include "gui/imagewidgets.h"
#include "gui/lists.h"
#include "gui/popups.h"
#include "gui/textbox.h"
#include "gui/textinput.h"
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
        cfg::menu_gfx = 0; // no flashes over the cells
        cfg::menu_sfx = 0;
        win = Tgui_win::Create("Every widget", 0, 0, 640, 480);
        win->open(0, 1);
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
    // and moves away. The hover glows build up over 12 frames first.
    void capture(int row, int col, int x, int y, bool held, int rows = 1) {
        captureat(int(cx(col)) - 5, int(cy(row)) - 6, cellw, cellh * rows, x, y, held, nullptr, 12);
    }
    // The same for any rectangle of the screen, with `then` run before the
    // shot (a drag moves on).
    void captureat(int px, int py, int w, int h, int x, int y, bool held,
                   const std::function<void()>& then = nullptr, int settle = 2) {
        moveto(x, y);
        frames(settle);
        if (held) {
            press();
            frames(2);
        }
        if (then) then();
        paste(px, py, w, h);
        if (held) {
            release();
            frame();
        }
        park();
    }
    // Copies a rectangle of the frame drawn last into the picture.
    void paste(int px, int py, int w, int h) {
        const Pixmap cell = shot(px, py, w, h);
        for (int j = 0; j < cell.height; ++j)
            for (int i = 0; i < cell.width; ++i) picture.set(px + i, py + j, cell.get(i, j));
    }
    void save(const std::string& name) {
        const std::filesystem::path out = std::filesystem::path(FW_RUN_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(out);
        ASSERT_TRUE(savepng(picture, (out / name).string(), 1));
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
    for (const char* state : {"normal", "hovered", "pressed", "disabled", "chosen"})
        Tgui_lbl::Create(win.get(), state, float(gridx + 5 + cellw * column(state)), 22);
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

    save("gui_gallery.png");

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

TEST_F(GuiGallery, ListsPopupsInputsAndTextBoxesAreSavedForALook) {
    win->title = "Lists, popups and text";
    Tgui* w = win.get();
    auto label = [&](const char* text, int x, int y) { Tgui_lbl::Create(w, text, float(x), float(y)); };
    label("Scroll bars: normal, hovered, dragged", 16, 40);
    std::vector<std::shared_ptr<Tgui_vscr>> vbars;
    for (int i = 0; i < 3; ++i) {
        auto bar = Tgui_vscr::Create(w, float(20 + 30 * i), 62, 80);
        bar->maxscr = 20, bar->scrv = 5, bar->scr = 3;
        vbars.push_back(bar);
    }
    std::vector<std::shared_ptr<Tgui_hscr>> hbars;
    for (int i = 0; i < 3; ++i) {
        auto bar = Tgui_hscr::Create(w, 120, float(62 + 28 * i), 150);
        bar->maxscr = 100, bar->scrv = 10, bar->scr = 30;
        hbars.push_back(bar);
    }

    label("Text box with a colour line and a link", 300, 40);
    auto box = Tgui_tb::Create(w, 300, 62, 320, 84);
    box->border = 1;
    box->links = 1;
    box->add("A plain line that is long enough to be wrapped once in this box\n" + colorprefix(255, 200, 0) +
             "A coloured line\nSee www.example.org for more\nA fourth line\nA fifth line");

    label("Lists: selected row, hovered row; column list with groups", 16, 150);
    std::vector<std::shared_ptr<Tgui_list>> lists;
    for (int i = 0; i < 2; ++i) {
        auto list = Tgui_list::Create(w, float(16 + 170 * i), 172, 150, 95);
        for (int e = 0; e < 12; ++e) list->list.push_back("Entry " + std::to_string(e));
        list->vscr->maxscr = int(list->list.size());
        list->sel = "Entry 1";
        lists.push_back(list);
    }
    auto alist = Tgui_alist::Create(w, 356, 172, 264, 95, {0, 120});
    for (const char* e : {":Group one",
                          "Alpha\xA6"
                          "10",
                          "Beta\xA6"
                          "20",
                          ":Group two",
                          "Gamma\xA6"
                          "30"})
        alist->list.push_back(e);
    alist->vscr->maxscr = int(alist->list.size());
    alist->sel = "Beta\xA6"
                 "20";

    label("Combo boxes: closed, hovered, open", 16, 276);
    std::vector<std::shared_ptr<Tgui_combo>> combos;
    for (int i = 0; i < 3; ++i) {
        auto combo =
            Tgui_combo::Create(w, {"Low", "Medium", "High", "Highest"}, float(16 + 130 * i), 298, 110);
        combo->title = "Medium";
        combos.push_back(combo);
    }
    label("Context menu", 420, 276);

    label("Inputs: normal, hovered, editing, password, disabled", 16, 390);
    std::vector<std::shared_ptr<Tgui_in>> inputs;
    for (int i = 0; i < 5; ++i) {
        auto in = Tgui_in::Create(w, float(16 + 122 * i), 412, 112, 20);
        in->txt = i == 3 ? "secret" : "Typed text";
        in->pw = i == 3 ? 1 : 0;
        in->active = i == 4 ? 0 : 1;
        inputs.push_back(in);
    }

    park();
    picture = shot();
    // Bars: hover the middle one's thumb, drag the last one's down.
    captureat(45, 58, 30, 88, 58, 90, false);
    captureat(75, 58, 30, 88, 88, 90, true, [&] {
        moveto(88, 120);
        frames(2);
    });
    captureat(115, 86, 160, 24, 200, 98, false);
    captureat(115, 114, 160, 24, 160, 126, true, [&] {
        moveto(230, 126);
        frames(2);
    });
    // The second list with the mouse on its fourth row.
    captureat(180, 168, 170, 104, 220, 240, false);
    // The text box with the mouse on its link.
    captureat(296, 58, 330, 92, 350, 126, false);
    // The second combo hovered, the third open with its list below it.
    captureat(140, 294, 130, 28, 200, 308, false);
    {
        moveto(380, 308);
        press();
        frame();
        release();
        frames(2);
        moveto(330, 345);
        frames(2);
        paste(270, 294, 140, 96);
        clearpopups();
        park();
    }
    // A context menu with a separator, the mouse on its second entry.
    {
        Tgui_cm::Create(w, 420, 298, {"Copy", "Copy all", "", "Clear"});
        moveto(450, 318);
        frames(2);
        paste(415, 294, 220, 90);
        clearpopups();
        park();
    }
    // Inputs: the second hovered, the third clicked and shown with its caret.
    captureat(134, 408, 122, 28, 180, 422, false);
    {
        click(320, 422);
        while (caretblink != 1) frame();
        moveto(635, 475);
        frame();
        paste(256, 408, 122, 28);
    }
    save("gui_gallery_text.png");

    // The open drop-down and the context menu reached beyond their fields,
    // and the editing input took the keyboard.
    EXPECT_EQ(guifocus.get(), inputs[2].get());
    bool listshown = false;
    for (int y = 330; y < 380; ++y) listshown = listshown || picture.get(300, y) != picture.get(40, y);
    EXPECT_TRUE(listshown);
}

} // namespace
} // namespace fw
