// Reference pictures of the editor at 640 x 480 on a shipped map, as a
// mapper sees it: each sidebar tab, and each dialog opened the way the
// sidebar, the entity dialog or the tile menu opens it, once it has faded
// in. The pointer rests over the map, away from the windows. FW_UPDATE_SCREENSHOTS=1 rewrites the references (see
// tests/support/screencompare.h).
#include "core/settings.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/entereditor.h"
#include "gui/msgbox.h"
#include "platform/pixmap.h"
#include "support/gamedriver.h"
#include "support/screencompare.h"
#include "world/entities.h"
#include "world/map.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace fw {
namespace {

class EditorPictures : public testing::GameDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        cfg::debug = 0; // no frame rate over the sidebar: it follows the test clock
        ASSERT_NO_FATAL_FAILURE(entereditor());
        step(2);
        clickon(sbopen);
        browsename->txt = "de_quarry";
        clickon(browseok);
        ASSERT_EQ(edlastmap, "de_quarry");
        ASSERT_TRUE(!msgboxwin || msgboxwin->visible == 0) << "the map loaded";
        // The view on the first Terrorist spawn, which has the trigger
        // buttons and doors of the map's west side nearby.
        spawn = nullptr;
        entlist.each([&](Te& e) {
            if (!spawn && e.typ == 0) spawn = &e;
        });
        ASSERT_NE(spawn, nullptr);
        viewx = spawn->x * 32 + 16 - 395;
        viewy = spawn->y * 32 + 16 - 240;
        moveto(560, 420);
        step(fadeframes); // the browser's closing ghost fades out
    }
    void clickon(const std::shared_ptr<Tgui>& widget) {
        ASSERT_TRUE(widget);
        ASSERT_EQ(widget->visible, 1);
        click(widget->screenx() + std::max(widget->w, 8) / 2, widget->screeny() + std::max(widget->h, 8) / 2);
        moveto(560, 420);
    }
    // The picture once the windows have faded in, the pointer back over
    // the map.
    Pixmap picture() {
        moveto(560, 420);
        step(fadeframes);
        return shot();
    }

    // Frames a window takes to fade in, or its closing ghost to fade out.
    static constexpr int fadeframes = 12;
    Te* spawn = nullptr;
};

TEST_F(EditorPictures, EachSidebarTab) {
    const struct {
        std::shared_ptr<Tgui_ibtn>* tab;
        const char* name;
    } tabs[] = {{&sbtiles, "editor_tiles"}, {&sbentities, "editor_entities"}, {&sbtools, "editor_tools"}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.name);
        clickon(*t.tab);
        EXPECT_TRUE(testing::matchesreference(picture(), t.name));
    }
}

TEST_F(EditorPictures, EachDialog) {
    const struct {
        const char* name;
        std::function<void()> open;
        Tgui_win* window;
    } dialogs[] = {
        {"editor_options", [&] { clickon(sboptions); }, &edoptionswin},
        {"editor_open", [&] { clickon(sbopen); }, &browsewin},
        {"editor_mapsettings", [&] { clickon(sbmapsettings); }, &mapsetwin},
        {"editor_tileprops", [&] { clickon(sbtileprops); }, &tilepropwin},
        {"editor_shift", [&] { clickon(sbshiftmap); }, &shiftwin},
        {"editor_entity", [&] { edentitydialog(*spawn); }, &entpropwin},
        {"editor_colour",
         [&] {
             edentitydialog(*spawn);
             edcolorpicker(entpropcolor);
         },
         &colorwin},
        {"editor_blend",
         [&] {
             edtilemenux = spawn->x;
             edtilemenuy = spawn->y;
             edblenddialog();
         },
         &blendwin},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        clickon(sbtiles);
        if (d.window == &shiftwin) clickon(sbtools);
        d.open();
        ASSERT_EQ(d.window->visible, 1);
        EXPECT_TRUE(testing::matchesreference(picture(), d.name));
        for (Tgui_win* w : {&edoptionswin, &browsewin, &mapsetwin, &tilepropwin, &shiftwin, &entpropwin, &colorwin, &blendwin})
            if (w->visible != 0) w->close(0); // no ghost into the next picture
    }
}

// The whole map as one picture at a quarter of its size, as the export
// writes it.
TEST_F(EditorPictures, TheMapExportedAtAQuarter) {
    ASSERT_TRUE(edexportimage(0.25f));
    const Pixmap png = loadpixmap("mapexport.png");
    ASSERT_GT(png.width, 0);
    EXPECT_TRUE(testing::matchesreference(png, "editor_export"));
}

} // namespace
} // namespace fw
