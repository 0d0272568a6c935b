// Labels, buttons, icon buttons, check boxes, option groups and tab bars,
// driven as a user drives them: the mouse moves, presses and releases
// through the real event queue, frames run, and the widgets' state, the
// event record and the pixels are read back.
#include "base/framestate.h"
#include "core/media.h"
#include "core/settings.h"
#include "gui/gui.h"
#include "gui/imagewidgets.h"
#include "gui/tooltip.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "platform/gfx.h"
#include "support/guidriver.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fw {
namespace {

// The window every test puts its widgets in: its inside starts at
// (100, 100), and its title bar (y 100 to 120) is kept clear of them.
class GuiWidgets : public testing::GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        cfg::menu_gfx = 1;
        win = Tgui_win::Create("widgets", 100, 100, 400, 300);
        win->open(0, 1);
        frames(10); // the opening flash is over
        gfx::setfont(fontbig);
    }

    // The extent of the lit columns in a band of the frame drawn last: the
    // first and last column with any channel above `above` (the window's
    // body is 54); -1, -1 when nothing is lit.
    static std::pair<int, int> litcolumns(int x0, int y0, int x1, int y1, int above = 70) {
        const Pixmap pm = shot(x0, y0, x1 - x0, y1 - y0);
        int first = -1, last = -1;
        for (int x = 0; x < pm.width; ++x)
            for (int y = 0; y < pm.height; ++y) {
                const uint32_t p = pm.get(x, y);
                if (int(p >> 16 & 0xFF) > above || int(p >> 8 & 0xFF) > above || int(p & 0xFF) > above) {
                    if (first < 0) first = x0 + x;
                    last = x0 + x;
                }
            }
        return {first, last};
    }
    // The brightest red of a band: the text's level where the GUI colour is
    // white.
    static int brightest(int x0, int y0, int x1, int y1) {
        const Pixmap pm = shot(x0, y0, x1 - x0, y1 - y0);
        int m = 0;
        for (int x = 0; x < pm.width; ++x)
            for (int y = 0; y < pm.height; ++y) m = std::max(m, int(pm.get(x, y) >> 16 & 0xFF));
        return m;
    }

    std::shared_ptr<Tgui_win> win;
    // The window's body under the widgets: level 60 at alpha 0.9.
    static constexpr int body = 54;
};

TEST_F(GuiWidgets, AButtonClicksOnlyWhenPressedAndReleasedOverIt) {
    auto btn = Tgui_btn::Create(win.get(), "OK", 20, 40, 100, 20); // (120, 140) to (220, 160)
    // Pressed, dragged off and released elsewhere: event 8 while held, no click.
    moveto(130, 150);
    press();
    frame();
    EXPECT_EQ(guievent, guiev_press);
    EXPECT_EQ(guifocus.get(), btn.get());
    moveto(300, 300);
    frame();
    EXPECT_EQ(guievent, guiev_press);
    release();
    frame();
    EXPECT_NE(guievent, guiev_click);
    frame();
    EXPECT_EQ(guievent, 0);

    // Pressed elsewhere and released over it: nothing.
    moveto(300, 300);
    press();
    frame();
    moveto(130, 150);
    release();
    frame();
    EXPECT_NE(guievent, guiev_click);

    // Pressed and released over it: a click in the frame of the release,
    // with a flash.
    Tgui_fx::clear();
    moveto(130, 150);
    press();
    frame();
    release();
    frame();
    EXPECT_EQ(guievent, guiev_click);
    EXPECT_EQ(guifocus.get(), btn.get());
    EXPECT_EQ(guifxlist.size(), 1u);
    frame();
    EXPECT_EQ(guievent, 0);

    // The edges belong to the button.
    for (auto [x, y] : {std::pair{120, 140}, {220, 160}}) {
        click(x, y);
        EXPECT_EQ(guievent, guiev_click) << x << "," << y;
    }
    click(221, 150);
    EXPECT_EQ(guievent, 0);
}

TEST_F(GuiWidgets, AButtonSqueezesAWideTextToFit) {
    const std::string wide = "A caption far wider than its button";
    const std::string narrow = "Go";
    const int widew = gfx::textwidth(wide), narroww = gfx::textwidth(narrow);
    ASSERT_GT(widew, 96);
    Tgui_btn::Create(win.get(), wide, 20, 40, 100, 20);   // (120, 140)
    Tgui_btn::Create(win.get(), narrow, 20, 80, 100, 20); // (120, 180)
    moveto(600, 450);
    frame();
    // Inside the outline: the squeezed text spans the button less 2 pixels a
    // side; the narrow one keeps its width, centred.
    const auto [wl, wr] = litcolumns(121, 142, 219, 158);
    EXPECT_GE(wl, 121);
    EXPECT_LE(wr, 218);
    EXPECT_GE(wr - wl + 1, 92);
    const auto [nl, nr] = litcolumns(121, 182, 219, 198);
    EXPECT_NEAR(nr - nl + 1, narroww, 2);
    EXPECT_NEAR(nl, 120 + 50 - narroww / 2, 2);
    EXPECT_FLOAT_EQ(squeezescale(widew, 96), 96.0f / float(widew));
    EXPECT_FLOAT_EQ(squeezescale(narroww, 96), 1.0f);
    EXPECT_FLOAT_EQ(squeezescale(10, -4), 0.0f); // a button too small for any text shows none
    EXPECT_FLOAT_EQ(squeezescale(1000, 100, 0.5f), 0.5f);
}

TEST_F(GuiWidgets, ALabelGivenAWidthSqueezesALongerTextIntoIt) {
    const std::string wide = "A description far wider than its room";
    const int widew = gfx::textwidth(wide), narroww = gfx::textwidth("Short");
    ASSERT_GT(widew, 150);
    Tgui_lbl::Create(win.get(), wide, 20, 40)->w = 150;      // (120, 140)
    Tgui_lbl::Create(win.get(), "Short", 20, 80)->w = 150;   // (120, 180)
    Tgui_lbl::Create(win.get(), wide, 20, 120);              // (120, 220): no width, as before
    moveto(600, 450);
    frame();
    const auto [wl, wr] = litcolumns(100, 138, 499, 158);
    EXPECT_GE(wl, 120);
    EXPECT_LE(wr, 120 + 150);
    EXPECT_GE(wr - wl + 1, 140);
    const auto [nl, nr] = litcolumns(100, 178, 499, 198);
    EXPECT_NEAR(nr - nl + 1, narroww, 2);
    const auto [fl, fr] = litcolumns(100, 218, 499, 238);
    EXPECT_NEAR(fr - fl + 1, widew, 2);
}

TEST_F(GuiWidgets, ADisabledButtonIsDimNeverGlowsAndReportsNothing) {
    auto on = Tgui_btn::Create(win.get(), "Same", 20, 40, 100, 20);  // (120, 140)
    auto off = Tgui_btn::Create(win.get(), "Same", 20, 80, 100, 20); // (120, 180)
    off->active = 0;
    moveto(600, 450);
    frame();
    EXPECT_EQ(brightest(121, 142, 219, 158), 150);
    EXPECT_EQ(brightest(121, 182, 219, 198), 80);
    moveto(150, 190);
    frames(5);
    EXPECT_EQ(off->overblend, 0.0f);
    click(150, 190);
    EXPECT_EQ(guievent, 0);
    EXPECT_EQ(guifocus, nullptr);
    // Hovered, the enabled one glows up to 0.3 and fades again.
    moveto(150, 150);
    frames(12);
    EXPECT_FLOAT_EQ(on->overblend, 0.3f);
    EXPECT_GE(brightest(121, 142, 219, 158), 200);
    moveto(600, 450);
    frames(2);
    EXPECT_NEAR(on->overblend, 0.28f, 1e-5);

    // An icon button has no disabled state and asks for its tooltip.
    auto icon = Tgui_ibtn::Create(win.get(), 20, 120, 3, "Save"); // (120, 220)
    icon->active = 0;
    click(125, 225);
    EXPECT_EQ(guievent, guiev_click);
    EXPECT_EQ(guifocus.get(), icon.get());
    EXPECT_EQ(tooltip, "Save");
    EXPECT_EQ(tooltipshow, 1);
    EXPECT_EQ(tooltipx, 140);
    EXPECT_EQ(tooltipy, 230);
    EXPECT_EQ(icon->w, 20);
    EXPECT_EQ(icon->h, 20);
}

TEST_F(GuiWidgets, ACheckBoxTogglesOnThePressAndReportsNoEvent) {
    auto chk = Tgui_chk::Create(win.get(), "Sound", 20, 40); // (120, 140)
    const int tw = gfx::textwidth("Sound");
    moveto(125, 145);
    press();
    frame();
    EXPECT_EQ(chk->state, 1);
    EXPECT_EQ(guievent, 0);
    // The tick is drawn in the frame of the press.
    EXPECT_GE(brightest(120, 140, 136, 156), 250);
    frames(3);
    release();
    frame();
    EXPECT_EQ(chk->state, 1);
    // Its text takes clicks as far as 19 + its width, 16 down.
    click(120 + 19 + tw, 156);
    EXPECT_EQ(chk->state, 0);
    click(120 + 20 + tw, 150);
    click(130, 157);
    EXPECT_EQ(chk->state, 0);
    chk->active = 0;
    click(125, 145);
    EXPECT_EQ(chk->state, 0);
}

TEST_F(GuiWidgets, OptionsAreRowsOfTwentyPixels) {
    auto group = Tgui_opt::Create(win.get(), {"One", "Two", "Three"}, 20, 40); // (120, 140)
    struct Case {
        int x, y, sel;
        bool event;
    };
    const Case cases[] = {
        {125, 145, 0, true},  {125, 196, 2, true}, {125, 157, 2, false}, // between rows 0 and 1
        {125, 160, 1, true},  {125, 176, 1, true}, {125, 176, 1, true},  // the chosen one again
        {125, 200, 1, false},                                            // below the last row
    };
    for (const Case& c : cases) {
        click(c.x, c.y);
        // The event comes with the press; the release frame has cleared it.
        EXPECT_EQ(group->sel, c.sel) << c.x << "," << c.y;
        moveto(c.x, c.y);
        press();
        frame();
        EXPECT_EQ(guievent == guiev_click && guifocus.get() == group.get(), c.event) << c.x << "," << c.y;
        release();
        frame();
    }
    // A row reaches 18 pixels past the text.
    const int tw = gfx::textwidth("Three");
    click(120 + 18 + tw, 182);
    EXPECT_EQ(group->sel, 2);
    click(120 + 19 + tw, 162);
    EXPECT_EQ(group->sel, 2);
    // The chosen mark sits in its row only.
    moveto(600, 450);
    frame();
    EXPECT_GE(brightest(125, 185, 131, 191), 140);
    EXPECT_LE(brightest(125, 165, 131, 171), 10);
}

TEST_F(GuiWidgets, TabsAreLaidOutByTheirTextWidths) {
    const std::vector<std::string> texts{"Game", "Net", "Controls"};
    auto bar = Tgui_tab::Create(win.get(), texts, 20, 40); // (120, 140)
    int ox = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const int tw = gfx::textwidth(texts[i]);
        // Each tab takes presses from ox + 2 to ox + tw + 10.
        click(120 + ox + tw + 10, 160);
        EXPECT_EQ(bar->sel, int(i));
        click(120 + ox + 2, 140);
        EXPECT_EQ(bar->sel, int(i));
        moveto(120 + ox + 2, 150);
        press();
        frame();
        EXPECT_EQ(guievent, guiev_click);
        EXPECT_EQ(guifocus.get(), bar.get());
        release();
        frame();
        ox += tw + 12;
    }
    // The bar is as wide as the texts plus 12 a tab plus 3, and 21 high: its
    // baseline ends at the last pixel of that width and lies on row 20.
    const int width = ox + 3;
    moveto(600, 450);
    frame();
    EXPECT_EQ(brightest(120 + width - 1, 160, 120 + width, 161), 100);
    EXPECT_EQ(brightest(120 + width, 150, 120 + width + 5, 165), body);
    EXPECT_EQ(brightest(120, 161, 120 + width, 165), body);
    // The chosen tab (the last one) has no baseline under it.
    const int last = gfx::textwidth("Controls");
    EXPECT_EQ(brightest(120 + ox - last - 12 + 4, 160, 120 + ox - 4, 161), body);
    EXPECT_EQ(brightest(122, 160, 130, 161), 100);
}

TEST_F(GuiWidgets, LabelsDimWhenDisabledAndTakeNoInput) {
    auto lbl = Tgui_lbl::Create(win.get(), "Name", 20, 40);
    moveto(600, 450);
    frame();
    EXPECT_EQ(brightest(120, 140, 200, 160), 150);
    lbl->active = 0;
    frame();
    EXPECT_EQ(brightest(120, 140, 200, 160), 100);
    click(125, 145);
    EXPECT_EQ(guifocus, nullptr);
    lbl->reset("Other", 30, 60);
    EXPECT_EQ(lbl->title, "Other");
    EXPECT_EQ(lbl->x, 30);
    EXPECT_EQ(lbl->visible, 1);
}

// ---- Colour field, image and dial (in widgets_test.cpp) ----------------------

TEST_F(GuiWidgets, TheDialFollowsThePointerWhileHeldInsideItsSquare) {
    auto dial = Tgui_rot::Create(win.get(), 20, 40); // (120, 140), centre (170, 190)
    EXPECT_EQ(dial->w, 0);
    EXPECT_EQ(dial->h, 0);
    moveto(170, 150); // straight up
    press();
    frame();
    EXPECT_EQ(guievent, guiev_edit);
    EXPECT_EQ(guifocus.get(), dial.get());
    EXPECT_EQ(dial->rot, 0);
    struct Case {
        int x, y, rot;
    };
    const Case cases[] = {
        {210, 190, 90},  {170, 230, 180}, {171, 235, 178}, {169, 235, -178},
        {130, 190, -90}, {200, 160, 45},  {120, 140, -45}, {220, 240, 135},
    };
    for (const Case& c : cases) {
        moveto(c.x, c.y);
        frame();
        EXPECT_EQ(dial->rot, c.rot) << c.x << "," << c.y;
        // The angle shows beside the dial at once.
        EXPECT_EQ(tooltip, std::to_string(c.rot) + "\xB0");
        EXPECT_EQ(tooltipx, 225);
        EXPECT_EQ(tooltipy, 185);
        EXPECT_GT(tooltiptime, 19);
    }
    // Outside the square the needle stays; back inside it follows again.
    moveto(300, 190);
    frame();
    EXPECT_EQ(dial->rot, 135);
    moveto(210, 190);
    frame();
    EXPECT_EQ(dial->rot, 90);
    release();
    frame();
    moveto(170, 150);
    frame();
    EXPECT_EQ(dial->rot, 90); // no longer held

    for (auto [x, y, rot] : {std::tuple{0, -1, 0}, {1, 0, 90}, {0, 1, 180}, {-1, 1, -135}, {-1, 0, -90}})
        EXPECT_EQ(dialangle(x, y), rot) << x << "," << y;
}

TEST_F(GuiWidgets, ARightClickStepsTheDialThroughTheMainDirections) {
    auto dial = Tgui_rot::Create(win.get(), 20, 40);
    const int steps[][2] = {{45, 0}, {0, 90}, {90, 180}, {180, -90}, {-90, 0}, {-180, 0}, {7, 0}};
    for (auto [from, to] : steps) {
        dial->rot = from;
        click(170, 190, 2);
        EXPECT_EQ(dial->rot, to) << from;
        EXPECT_EQ(dialstep(from), to);
    }
    // Outside its square a right click does nothing.
    dial->rot = 0;
    click(221, 190, 2);
    EXPECT_EQ(dial->rot, 0);
}

TEST_F(GuiWidgets, AColourFieldClicksLikeAButtonAndFadesWithItsWindow) {
    auto field = Tgui_col::Create(win.get(), 20, 40, 40, 30); // (120, 140)
    field->r = field->g = field->b = 255;
    moveto(600, 450);
    frame();
    // The swatch inside, below the sheen.
    EXPECT_EQ(pixel(140, 160), 0xFFFFFFu);

    moveto(130, 150);
    press();
    frame();
    EXPECT_EQ(guievent, guiev_press);
    moveto(300, 300);
    release();
    frame();
    EXPECT_NE(guievent, guiev_click);
    click(130, 150);
    EXPECT_EQ(guievent, guiev_click);
    EXPECT_EQ(guifocus.get(), field.get());

    // Behind another window it is drawn darker by the window's fade (to
    // -100 in ten frames): 155 of 255.
    auto front = Tgui_win::Create("front", 300, 300, 200, 100);
    front->open(0, 1);
    moveto(600, 450);
    frames(12);
    EXPECT_EQ(pixel(140, 160), 0x9B9B9Bu);
}

TEST_F(GuiWidgets, AnImageViewDrawsItsFrameScaledOrNothing) {
    auto none = Tgui_img::Create(win.get(), nullptr, 20, 40, "none");
    auto view = Tgui_img::Create(win.get(), guiicons, 20, 120, "icon"); // (120, 220)
    EXPECT_EQ(view->xs, 1.0f);
    EXPECT_EQ(view->ys, 1.0f);
    moveto(600, 450);
    frame();
    EXPECT_EQ(litcolumns(110, 130, 300, 200), std::make_pair(-1, -1));
    click(125, 145);
    EXPECT_EQ(guifocus, nullptr);
    // guiicons frame 0 is the cross; at scale 2 it spans 32 pixels.
    const auto [l1, r1] = litcolumns(110, 215, 300, 245);
    view->xs = view->ys = 2;
    frame();
    const auto [l2, r2] = litcolumns(110, 215, 300, 260);
    EXPECT_EQ(l2 - 120, 2 * (l1 - 120));
    EXPECT_NEAR(r2 - l2, 2 * (r1 - l1) + 1, 2);
    view->reset(nullptr, 0, 0);
    frame();
    EXPECT_EQ(litcolumns(110, 215, 300, 260), std::make_pair(-1, -1));
}

} // namespace
} // namespace fw
