// The editor's dialogs as a mapper uses them: opened from the sidebar or the
// map, driven by clicks through the platform's event queue on the test
// clock, told apart by their titles.
#include "base/state.h"
#include "base/text.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/entereditor.h"
#include "editor/tools.h"
#include "gui/msgbox.h"
#include "hud/radar.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "support/gamedriver.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fw {
namespace {

namespace fs = std::filesystem;
using lines = std::vector<std::string>;

// Fixture that starts each test inside the editor. The tests click global widgets through clickon,
// then read the windows, input fields and map state that the click changed, while box and nobox
// tell which message box came of it.
class EditorDialogs : public testing::GameDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        ASSERT_NO_FATAL_FAILURE(entereditor());
        step(2);
    }
    // Clicks the widget's middle. A side shorter than 8 counts as 8, so a widget of width 0 is hit
    // 4 pixels in from its left edge. A failed assertion here leaves only this helper, and the
    // calling test runs on.
    void clickon(const std::shared_ptr<Tgui>& widget) {
        ASSERT_TRUE(widget);
        ASSERT_EQ(widget->visible, 1);
        click(widget->screenx() + std::max(widget->w, 8) / 2, widget->screeny() + std::max(widget->h, 8) / 2);
    }
    // The message box open with the title of language text `title`.
    bool box(int title) const {
        // The pointer is tested first because there may be no message box yet.
        return msgboxwin && msgboxwin->visible == 1 && msgboxwin->title == langtexts[size_t(title)];
    }
    // This is not the opposite of box(): while a box with some other title is open, both return
    // false.
    bool nobox() const { return !msgboxwin || msgboxwin->visible == 0; }
    // The maps folder a folder of the test's own, so that saving writes
    // nowhere else; a spawn for each team, so that saving warns of nothing.
    void ownmaps() {
        // fs::remove takes away a link itself or an empty folder and throws on a folder with
        // content, so maps reached through a link are not deleted with it.
        fs::remove("maps");
        fs::create_directory("maps");
        Te::add().typ = ent_info_t;
        Te& ct = Te::add();
        ct.typ = ent_info_ct;
        ct.x = 1;
    }
};

// ---- The file browser ---------------------------------------------------------------

TEST_F(EditorDialogs, OpeningAMapByName) {
    struct Case {
        const char* name;
        // The empty name leaves the 80 tile map and the last name alone. The unknown name ends in
        // a 50 tile map and an empty last name. For de_foundry the width is not compared, so its 0
        // is only a filler.
        int message; // the error text, 0 for none
        int width;   // the map's tiles across afterwards
        const char* lastmap;
    } cases[] = {
        {"", 492, 80, "before"},
        {"nosuchmap", 491, 50, ""},
        {"de_foundry", 0, 0, "de_foundry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadtileset(80, 60, eddefaulttileset);
        // A mark on the old map: if frame 5 is still on this tile afterwards, the map was not
        // replaced.
        mapframe.set(2, 2, 5);
        edlastmap = "before";
        // mapname and edlastmap differ on purpose, so that the name field below can be seen to
        // come from mapname.
        mapname = "current";
        clickon(sbopen);
        ASSERT_EQ(browsewin.visible, 1);
        EXPECT_EQ(browsewin.title, langtexts[422]);
        EXPECT_EQ(browseok->title, langtexts[486]);
        EXPECT_EQ(browsename->txt, "current");
        EXPECT_EQ(edbrowsefolder, "maps");
        EXPECT_EQ(edbrowsefilter, "map");
        browsename->txt = c.name;
        clickon(browseok);
        EXPECT_EQ(browsewin.visible, 0) << "closed in every case";
        EXPECT_EQ(edlastmap, c.lastmap);
        if (c.message != 0) {
            ASSERT_TRUE(box(34));
            EXPECT_EQ(msgboxlines, langtext(c.message));
            // mapwidth is the index of the last column, one less than the number of tiles across.
            EXPECT_EQ(mapwidth + 1, c.width);
            EXPECT_EQ(tileset, "fwndnorm.bmp");
            EXPECT_EQ(mapframe.get(2, 2), c.width == 80 ? 5 : 0);
            clickon(msgboxbtn2);
            EXPECT_TRUE(nobox());
        } else {
            EXPECT_TRUE(nobox());
            EXPECT_EQ(mapname, "de_foundry");
            EXPECT_GT(entlist.size(), 0u);
        }
    }
}

// The question depends on two things: whether something already stands at the target path, and
// whether the typed name is the one last saved under. "mine" exists but is the last name, and
// "fresh" does not exist, so neither asks.
TEST_F(EditorDialogs, SavingAsksOnlyBeforeReplacingAnotherName) {
    ownmaps();
    files::writefile("maps/mine.map", "old");
    files::writefile("maps/other.map", "old");
    fs::create_directory("maps/folder.map");
    struct Case {
        const char* name;
        bool asked;
        bool saved;
    } cases[] = {
        {"mine", false, true},   // the name it was last saved under
        {"other", true, true},   // another map's file
        {"folder", true, false}, // a folder in its place
        {"fresh", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A successful save changes both names, so they are set back for each case. Otherwise the
        // folder case, which follows the saved "other", would find edlastmap as "other" and its
        // check for "mine" would fail.
        edlastmap = "mine";
        mapname = "mine";
        clickon(sbsave);
        ASSERT_EQ(browsewin.visible, 1);
        EXPECT_EQ(browsewin.title, langtexts[423]);
        browsename->txt = c.name;
        clickon(browseok);
        EXPECT_EQ(browsewin.visible, 0);
        if (c.asked) {
            ASSERT_TRUE(box(493));
            EXPECT_EQ(msgboxlines, langtext(494));
            EXPECT_EQ(edlastmap, "mine") << "nothing saved before the answer";
            // Yes only permits the write. In the folder case the write still fails after it, and a
            // second box reports that.
            clickon(msgboxbtn1);
        }
        std::string bytes;
        files::readfile(std::string("maps/") + c.name + ".map", bytes);
        if (c.saved) {
            EXPECT_TRUE(nobox());
            // The existing files held just "old", so the map header at the start proves that the
            // content was replaced.
            EXPECT_TRUE(bytes.starts_with(mapheaderline)) << left(bytes, 40);
            EXPECT_EQ(edlastmap, c.name);
            EXPECT_EQ(mapname, c.name);
        } else {
            ASSERT_TRUE(box(34));
            EXPECT_EQ(msgboxlines, langtext(502));
            EXPECT_EQ(edlastmap, "mine");
            EXPECT_TRUE(fs::is_directory("maps/folder.map"));
            clickon(msgboxbtn2);
        }
    }
}

TEST_F(EditorDialogs, SavingWithoutANameOrWhenTheWriteFails) {
    ownmaps();
    // Neither of the two failures below may change this name.
    edlastmap = "kept";
    clickon(sbsave);
    browsename->txt = "";
    clickon(browseok);
    ASSERT_TRUE(box(34));
    EXPECT_EQ(msgboxlines, langtext(492));
    clickon(msgboxbtn2);

    clickon(sbsave);
    browsename->txt = "full";
    // Armed right before the click on OK, so that the write it spoils is the map's. No full.map
    // exists yet, so no question about replacing comes in between.
    files::test_failnextwrite(files::Writefault::data);
    clickon(browseok);
    ASSERT_TRUE(box(34));
    // This message is a fixed English text, unlike the others here, which come from the language
    // texts.
    EXPECT_EQ(msgboxlines, lines{"Failed to save map!"});
    EXPECT_EQ(edlastmap, "kept");
    EXPECT_FALSE(fs::exists("maps/full.map"));
}

// A chosen background or tileset must be an image; the browser closes
// either way.
TEST_F(EditorDialogs, ChoosingAFileForTheMapSettings) {
    fs::create_directory("own");
    files::writefile("own/notes.txt", "no picture");
    ASSERT_TRUE(savepng(Pixmap(4, 4, 0xFF00FF00), "own/pic.png", 9));
    struct Case {
        bool tileset;
        const char* file;
        bool accepted;
    } cases[] = {{false, "notes.txt", false},
                 {false, "pic.png", true},
                 {true, "notes.txt", false},
                 {true, "pic.png", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tileset ? "tileset " : "background ") + c.file);
        clickon(sbmapsettings);
        ASSERT_EQ(mapsetwin.visible, 1);
        const std::shared_ptr<Tgui_in> input = c.tileset ? mapsettileset : mapsetbackimg;
        // A known text, so that a refused file can be seen to leave the input as it was.
        input->txt = "before";
        clickon(input);
        ASSERT_EQ(browsewin.visible, 1) << "the input browses when it takes the keyboard";
        EXPECT_EQ(browsewin.title, langtexts[c.tileset ? 515 : 514]);
        EXPECT_EQ(browseok->title, langtexts[516]);
        EXPECT_EQ(edbrowsefolder, c.tileset ? "gfx/tiles" : "gfx/backgrounds");
        EXPECT_EQ(edbrowsefilter, "[image]");
        EXPECT_EQ(guifocus, nullptr) << "the input lets go of the keyboard";
        // The folder is switched through the global instead of by clicking through the list. OK
        // joins it with the typed name to find the file.
        edbrowsefolder = "own";
        browsename->txt = c.file;
        clickon(browseok);
        EXPECT_EQ(browsewin.visible, 0);
        // The input takes the bare file name without its folder, unlike the entity dialog's file
        // input, which keeps "own/pic.png".
        EXPECT_EQ(input->txt, c.accepted ? c.file : "before");
        if (c.accepted) {
            EXPECT_TRUE(nobox());
        } else {
            ASSERT_TRUE(box(34));
            EXPECT_EQ(msgboxlines, langtext(495));
            clickon(msgboxbtn2);
        }
        // Cancel drops the chosen file, so the test picture does not reach the map itself.
        clickon(mapsetcancel);
    }
}

// ---- Map settings ---------------------------------------------------------------------

TEST_F(EditorDialogs, NewMapSizesAreTakenAsTheirSizeClamped) {
    // The typed width and the tiles that result: 2 is raised to 3, 5000 is cut to 1000, -7 loses
    // its sign and 60 is taken as it is.
    struct Case {
        const char* width;
        int tiles;
    } cases[] = {{"2", 3}, {"5000", 1000}, {"-7", 7}, {"60", 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        edlastmap = "old";
        // Emptied so that the title check below proves this opening set it, not the round before.
        mapsetwin.title = "";
        clickon(sbnew);
        ASSERT_EQ(mapsetwin.visible, 1);
        EXPECT_EQ(mapsetwin.title, langtexts[421]);
        // The form starts at 50 each time, even when the map of the round before was 3 or 1000
        // tiles wide.
        EXPECT_EQ(mapsetwidth->txt, "50");
        EXPECT_EQ(mapsettileset->txt, "fwndnorm.bmp");
        mapsetwidth->txt = c.width;
        // The tile count doubles as a scroll value that differs in every round, so a value left
        // over from the previous map would show.
        mapsetscrollx->txt = itos(c.tiles);
        clickon(mapsetok);
        EXPECT_EQ(mapsetwin.visible, 0);
        EXPECT_EQ(mapwidth + 1, c.tiles);
        EXPECT_EQ(mapheight + 1, 50);
        // A new map has not been saved under any name yet.
        EXPECT_EQ(edlastmap, "");
        EXPECT_EQ(back_scrollx, c.tiles) << "the background settings reach the new map";
    }
}

TEST_F(EditorDialogs, TheMapsPropertiesResizeAndSwitchTheTileset) {
    // Put straight into the map's globals; the form has to pick them up when it opens.
    back_scrollx = 3;
    back_img = "sky.jpg";
    clickon(sbmapsettings);
    EXPECT_EQ(mapsetwin.title, langtexts[424]);
    EXPECT_EQ(mapsetwidth->txt, "50");
    EXPECT_EQ(mapsetscrollx->txt, "3");
    EXPECT_EQ(mapsetbackimg->txt, "sky.jpg");
    // Clear empties the form's field. The map's own back_img is checked after OK below.
    clickon(mapsetbackclear);
    EXPECT_EQ(mapsetbackimg->txt, "");
    mapsetwidth->txt = "70";
    mapsettileset->txt = "standard.png";
    clickon(mapsetok);
    EXPECT_EQ(mapsetwin.visible, 0);
    EXPECT_EQ(mapwidth, 69) << "70 tiles across";
    EXPECT_EQ(mapheight, 49);
    EXPECT_EQ(tileset, "standard.png");
    EXPECT_EQ(back_img, "");
    // Neither the resize nor the change of tileset resets a background value that the form left
    // alone.
    EXPECT_EQ(back_scrollx, 3);
}

// ---- Tile properties --------------------------------------------------------------------

TEST_F(EditorDialogs, TheTileDialogStepsWithinTheTileset) {
    // Both ends hold: "<" at 0 stays at 0 and ">" at tilecount stays there. tilecount is thus
    // itself the last tile number, not one past it.
    struct Case {
        int from;
        bool next;
        int to;
    } cases[] = {
        {0, false, 0}, {0, true, 1}, {tilecount, true, tilecount}, {tilecount, false, tilecount - 1}};
    clickon(sbtileprops);
    ASSERT_EQ(tilepropwin.visible, 1);
    EXPECT_EQ(tilepropwin.title, langtexts[458]);
    for (const Case& c : cases) {
        SCOPED_TRACE(itos(c.from) + (c.next ? " >" : " <"));
        // The brush is set directly, so a case does not depend on where the one before ended.
        sbtilelist->sel = c.from;
        clickon(c.next ? tilepropnext : tilepropprev);
        EXPECT_EQ(sbtilelist->sel, c.to);
    }
}

// The window's own close box does what its close button does.
TEST_F(EditorDialogs, ClosingTheTileDialogRefreshesTheTiles) {
    for (bool closebox : {false, true}) {
        SCOPED_TRACE(closebox ? "close box" : "close button");
        clickon(sbtileprops);
        ASSERT_EQ(tilepropwin.visible, 1);
        // The rounds use different modes, 2 and then 1, so the second cannot pass on what the
        // first left in the map.
        tilemode[0] = closebox ? 1 : 2;
        // maptile keeps its own copy of each tile's mode, so a change in tilemode does not reach
        // the map until closing the dialog refreshes it.
        EXPECT_NE(maptile.get(4, 4), tilemode[0]);
        // The close box is no widget that clickon could take, so its place is worked out from the
        // window's top right corner.
        if (closebox)
            click(tilepropwin.screenx() + tilepropwin.w - 26, tilepropwin.screeny() + 8);
        else
            clickon(tilepropclose);
        EXPECT_EQ(tilepropwin.visible, 0);
        EXPECT_EQ(maptile.get(4, 4), tilemode[0]);
    }
}

TEST_F(EditorDialogs, ThePaletteShowsItsTileInAnOpenTileDialog) {
    clickon(sbtileprops);
    // With the sidebar in front, the last check shows that the click on the palette brought the
    // tile dialog back to the front.
    sidebarwin.tofront();
    // Palette cells are 25 pixels wide and high inside a border of 1, and 12 more pixels reach a
    // cell's middle. This is column 2 of row 1, and with five tiles to a row that is tile 1 * 5 +
    // 2 = 7.
    click(sbtilelist->screenx() + 1 + 25 * 2 + 12, sbtilelist->screeny() + 1 + 25 + 12);
    EXPECT_EQ(sbtilelist->sel, 7);
    EXPECT_EQ(tilepropimage->frame, 7);
    EXPECT_EQ(frontwindow(), &tilepropwin);
}

// The tile dialog's questions by their titles: yes acts and tells the
// outcome, no only closes the box.
TEST_F(EditorDialogs, TheTileModeQuestions) {
    struct Case {
        bool save, yes;
        // Loading ends with title 30 and text 505. Saving ends with the error title 34 and text
        // 504, because its write is made to fail. After no, there is no second box.
        int title, text; // the message after the answer, 0 for none
    } cases[] = {{false, true, 30, 505}, {true, true, 34, 504}, {true, false, 0, 0}, {false, false, 0, 0}};
    clickon(sbtileprops);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.save ? "save " : "load ") + (c.yes ? "yes" : "no"));
        sbtilelist->sel = 3;
        // Set apart from the brush's tile 3, so that a reload which forgets the preview leaves a
        // visible 0.
        tilepropimage->frame = 0;
        clickon(c.save ? tilepropsave : tilepropload);
        ASSERT_TRUE(box(c.save ? 498 : 499));
        EXPECT_EQ(msgboxlines, langtext(c.save ? 508 : 509));
        // A failed write keeps the shipped tileset's file as it is.
        if (c.save && c.yes) files::test_failnextwrite(files::Writefault::data);
        clickon(c.yes ? msgboxbtn1 : msgboxbtn2);
        if (c.title == 0) {
            EXPECT_TRUE(nobox());
            continue;
        }
        ASSERT_TRUE(box(c.title));
        EXPECT_EQ(msgboxlines, langtext(c.text));
        if (!c.save) {
            EXPECT_EQ(tilepropimage->frame, 3) << "the brush's tile shown again";
        }
        clickon(msgboxbtn2);
    }
    // Disarms a fault that no write has used up, so that it cannot spoil a write in a later test.
    files::test_failnextwrite(files::Writefault::none);
}

// ---- Tile blend --------------------------------------------------------------------------------

// Each button stores its direction, and the dialog opened again on the tile
// shows it; the centre button takes the blend away but keeps the record.
TEST_F(EditorDialogs, BlendButtonsAndCodesBothWays) {
    const int x = 3, y = 4;
    // The stored direction for each button, the buttons counted row by row from the top left.
    // Directions run clockwise from 0 for up, so button 5, on the right, stores 2 and button 7, at
    // the bottom, stores 4. The centre has no direction and is marked -1.
    const std::vector<int> codes = {7, 0, 1, 6, -1, 2, 5, 4, 3};
    for (int button = 0; button < 9; ++button) {
        SCOPED_TRACE(button);
        // The lower two bits hold the rotation and the bits above them the brightness step, so
        // this value is 22.
        const uint8_t turned = 2 | (5 << 2); // down, 50 percent
        mapmod.set(x, y, turned);
        mapdisplay.set(x, y, nullptr);
        edtilemenux = x;
        edtilemenuy = y;
        edblenddialog();
        ASSERT_EQ(blendwin.visible, 1);
        EXPECT_EQ(blendwin.x, 283);
        EXPECT_EQ(blendwin.y, 158);
        // Without the blend bit 64 in mapmod the centre button is the chosen one.
        EXPECT_EQ(blenddirs[4]->sel, 1) << "no blend yet";
        // Runs through blend types 0 to 4, so that types and directions are tested in changing
        // pairs.
        blendtype->setid(button % 5);
        clickon(blenddirs[size_t(button)]);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(blenddirs[size_t(i)]->sel, i == button ? 1 : 0);
        clickon(blendok);
        EXPECT_EQ(blendwin.visible, 0);
        const int code = codes[size_t(button)];
        if (code < 0) {
            // The centre button on a tile without a blend changes nothing, and the rotation stays
            // too.
            EXPECT_EQ(mapmod.get(x, y), turned);
            continue;
        }
        // Clearing the rotation and adding the blend bit turns 22 into 20 | 64 = 84. The
        // brightness is kept.
        EXPECT_EQ(mapmod.get(x, y), (turned & ~3) | 64) << "a blend faces up";
        ASSERT_TRUE(mapdisplay.get(x, y));
        // One number holds both choices, eight directions to a type: button 7 has direction 4 and
        // type 2, which makes frame 4 + 8 * 2 = 20.
        EXPECT_EQ(mapdisplay.get(x, y)->frame, code + 8 * (button % 5));
        // Moved back to type 0, so that the reopened dialog has to take the type from the tile's
        // record, not from what the widget still held.
        blendtype->setid(0);
        edblenddialog();
        for (int i = 0; i < 9; ++i) EXPECT_EQ(blenddirs[size_t(i)]->sel, i == button ? 1 : 0);
        EXPECT_EQ(blendtype->selid(), button % 5);
        clickon(blendcancel);
    }
}

TEST_F(EditorDialogs, TheCentreButtonTakesTheBlendAwayAndKeepsTheRecord) {
    const int x = 6, y = 6;
    // The blend bit together with brightness step 2, which must be all that is left in the end.
    mapmod.set(x, y, 64 | 8);
    auto record = std::make_shared<Tmap_d>();
    // Direction 2, to the right, of blend type 1.
    record->frame = 2 + 8;
    mapdisplay.set(x, y, record);
    mapframe.set(x, y, 9);
    // The brush holds the same frame as the tile, 9, and still carries the blend bit without the
    // brightness. The last check wants it to take over the tile's new modifier.
    sbtilelist->sel = 9;
    sbtilelist->modifier = 64;
    edtilemenux = x;
    edtilemenuy = y;
    edblenddialog();
    EXPECT_EQ(blenddirs[5]->sel, 1) << "right";
    clickon(blenddirs[4]);
    clickon(blendok);
    EXPECT_EQ(mapmod.get(x, y), 8);
    // Shared pointers compare by address, so this asks for the very same record, not an equal one.
    EXPECT_EQ(mapdisplay.get(x, y), record);
    EXPECT_EQ(sbtilelist->modifier, 8) << "the brush of the tile's frame follows";
}

TEST_F(EditorDialogs, TheBlendToolDocksTheDialog) {
    presskey(SDL_SCANCODE_3);
    sbtooloption->sel = 3;
    // The docked dialog opens and closes during a frame, following the chosen tool option, so a
    // step is needed after each change of the option.
    step();
    EXPECT_EQ(blendwin.visible, 1);
    // The docked place differs from the one at y 158 where the dialog opens for a single tile.
    // There is no OK button to press here either.
    EXPECT_EQ(blendwin.y, -138);
    EXPECT_EQ(blendok->visible, 0);
    sbtooloption->sel = 0;
    step();
    EXPECT_EQ(blendwin.visible, 0);
}

// ---- Entity properties ----------------------------------------------------------------------

Te& place(int typ, int x, int y, const std::string& name) {
    // Sets just the type, the tile and the name. edentitydefaults is not called, so the other
    // fields stay as Te::add leaves them.
    Te& e = Te::add();
    e.typ = typ;
    e.x = x;
    e.y = y;
    e.name = name;
    return e;
}

// OK stores the form into the entity it was filled from, and only into it:
// another entity placed on the tile after a delete is left alone.
TEST_F(EditorDialogs, EntityOkStoresOnlyIntoItsOwnEntity) {
    for (bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "deleted and replaced" : "still there");
        Te::freeall();
        // This reference must not be used after Te::free below, which is why the result is read
        // through Te::get.
        Te& first = place(ent_env_item, 5, 5, "first");
        edentitydialog(first);
        ASSERT_EQ(entpropwin.visible, 1);
        EXPECT_EQ(entpropname->txt, "first");
        entpropname->txt = "renamed";
        if (replaced) {
            Te::free(5, 5);
            // Same tile, different entity. If OK looked its entity up by position, it would write
            // "renamed" into this one.
            place(ent_func_teleport, 5, 5, "second");
        }
        clickon(entpropok);
        EXPECT_EQ(entpropwin.visible, 0);
        ASSERT_EQ(entlist.size(), 1u);
        EXPECT_EQ(Te::get(5, 5)->name, replaced ? "second" : "renamed");
    }
}

TEST_F(EditorDialogs, DeletingTheEntityOfTheDialog) {
    place(ent_env_item, 7, 7, "gone");
    edentitydialog(*Te::get(7, 7));
    // The button only asks. The entity and the dialog go when the question is answered with yes.
    clickon(entpropdelete);
    ASSERT_TRUE(box(500));
    clickon(msgboxbtn1);
    EXPECT_EQ(Te::get(7, 7), nullptr);
    EXPECT_EQ(entpropwin.visible, 0);
    EXPECT_TRUE(nobox());
}

// The first parameter input browses for the file of a sprite, an image or a
// sound; a sprite's chosen picture also gives its size.
TEST_F(EditorDialogs, TheEntityFileInputBrowsesByType) {
    fs::create_directory("own");
    ASSERT_TRUE(savepng(Pixmap(6, 4, 0xFF00FF00), "own/pic.png", 9));
    struct Case {
        int typ;
        int title; // 0: the input keeps the keyboard
        const char* folder;
        // The second and third input joined by an "x". A sprite gets the picture's 6 and 4; the
        // lone "x" of the image stands for inputs that keep their filler.
        const char* size;
    } cases[] = {{ent_env_sprite, 512, "gfx", "6x4"},
                 {ent_env_image, 512, "gfx", "x"},
                 {ent_env_sound, 513, "sfx", ""},
                 {ent_env_item, 0, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typ);
        Te::freeall();
        edentitydialog(place(c.typ, 4, 4, ""));
        // A one-letter filler in every input shows afterwards which ones the browser wrote to.
        for (const auto& in : entpropinputs) in->txt.assign(1, 'x');
        clickon(entpropinputs[0]);
        if (c.title == 0) {
            EXPECT_EQ(browsewin.visible, 0);
            // An item's first input is an ordinary text field, so it keeps the keyboard and no
            // browser opens.
            EXPECT_EQ(guifocus, entpropinputs[0]);
            clickon(entpropcancel);
            continue;
        }
        ASSERT_EQ(browsewin.visible, 1);
        EXPECT_EQ(browsewin.title, langtexts[size_t(c.title)]);
        EXPECT_EQ(edbrowsefolder, c.folder);
        // For a sound just the browser's title and folder are checked, as the test picture is no
        // sound.
        if (c.typ == ent_env_sound) {
            clickon(browsecancel);
            clickon(entpropcancel);
            continue;
        }
        edbrowsefolder = "own";
        browsename->txt = "pic.png";
        clickon(browseok);
        EXPECT_EQ(entpropinputs[0]->txt, "own/pic.png");
        // For the image both inputs still hold "x", which joined by another "x" gives "xxx".
        EXPECT_EQ(entpropinputs[1]->txt + "x" + entpropinputs[2]->txt,
                  std::string(c.size) == "x" ? "xxx" : c.size);
        clickon(entpropcancel);
    }
}

TEST_F(EditorDialogs, TheDecalPreviewShowsAFrameThatExists) {
    // Without the loaded decals there would be no frames to check the text against.
    ASSERT_TRUE(decals);
    struct Case {
        const char* text;
        // Text that is no number has to hide the picture. Reading "x" or an empty input as 0 would
        // show frame 0 instead.
        int frame; // -1 hidden
    } cases[] = {{"3", 3}, {"0", 0}, {"x", -1}, {"-1", -1}, {"99999", -1}, {"", -1}};
    edentitydialog(place(ent_env_decal, 2, 2, ""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        entpropinputs[0]->txt = c.text;
        // The preview follows the input during a frame, not at the moment the text changes.
        step();
        EXPECT_EQ(entpropimage->visible, c.frame >= 0 ? 1 : 0);
        if (c.frame >= 0) {
            EXPECT_EQ(entpropimage->frame, c.frame);
        }
    }
}

// ---- Colour picker -----------------------------------------------------------------------------

TEST_F(EditorDialogs, TheColourPickerEditsItsFieldOnlyOnOk) {
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        clickon(sbnew);
        // Three different values, so that swapped colour channels would show in the sliders.
        mapsetbackcolor->r = 10;
        mapsetbackcolor->g = 20;
        mapsetbackcolor->b = 30;
        clickon(mapsetbackcolor);
        ASSERT_EQ(colorwin.visible, 1);
        // While the picker is modal it takes the input, and the map dialog stays open beneath it.
        EXPECT_EQ(guimodal.get(), &colorwin);
        EXPECT_EQ(colorsliders[0]->scr, 10);
        EXPECT_EQ(colorsliders[2]->scr, 30);
        // Yellow differs from the field in every channel: 10, 20, 30 becomes 255, 255, 0. That
        // tells an applied choice from a cancelled one.
        clickon(colorswatches[11]); // yellow
        EXPECT_EQ(colorvalues[0]->title, "255");
        EXPECT_EQ(colorvalues[2]->title, "0");
        // The preview changes at once; the field itself waits for OK.
        EXPECT_EQ(colorpreview->g, 255);
        clickon(ok ? colorok : colorcancel);
        EXPECT_EQ(colorwin.visible, 0);
        EXPECT_EQ(mapsetbackcolor->r, ok ? 255 : 10);
        EXPECT_EQ(mapsetbackcolor->b, ok ? 0 : 30);
        clickon(mapsetcancel);
    }
}

// ---- Options, shift and export --------------------------------------------------------------

TEST_F(EditorDialogs, OptionsShowTheSettingsAndOkWritesAndRunsTheFile) {
    // The two settings differ, so a dialog that mixed up their boxes would fail below.
    cfg::editor_grid = 0;
    cfg::editor_minimap = 1;
    clickon(sboptions);
    ASSERT_EQ(edoptionswin.visible, 1);
    EXPECT_EQ(edoptionswin.title, langtexts[441]);
    EXPECT_EQ(edoptgrid->state, 0);
    EXPECT_EQ(edoptminimap->state, 1);
    // OK writes the boxes into the file and runs it: the settings follow
    // the boxes, not the other way round.
    edoptgrid->state = 1;
    clickon(edoptok);
    EXPECT_EQ(edoptionswin.visible, 0);
    EXPECT_EQ(files::filetype(edcfgpath()), files::isfile);
    EXPECT_EQ(cfg::editor_grid, 1);
    EXPECT_EQ(cfg::editor_minimap, 1);
}

TEST_F(EditorDialogs, ShiftButtonsShiftByATileAndStayOpen) {
    clickon(sbtools);
    clickon(sbshiftmap);
    ASSERT_EQ(shiftwin.visible, 1);
    // An entity in the middle follows each step.
    Te& e = Te::add();
    e.x = e.y = 5;
    // The entity's tile after up, down, left and right. Every second shift undoes the one before,
    // so it is back at 5,5 after two and after four clicks.
    const std::pair<int, int> after[] = {{5, 4}, {5, 5}, {4, 5}, {5, 5}};
    int i = 0;
    for (const auto& b : {shiftup, shiftdown, shiftleft, shiftright}) {
        clickon(b);
        EXPECT_EQ(std::make_pair(e.x, e.y), after[i++]);
    }
    EXPECT_EQ(shiftwin.visible, 1);
}

// The minimap's picture is written with the entities or without them as
// the entry asks, the editor's own setting back afterwards; a failed write
// is an error, not a success.
TEST_F(EditorDialogs, TheMinimapExportWritesThePictureOrReportsAFailedWrite) {
    // Unequal sides, so that a picture with width and height swapped would fail the size checks
    // below.
    edresize(5, 4, 0);
    Te& e = Te::add();
    e.typ = ent_info_ct;
    e.x = 2;
    e.y = 1;
    // The colour of a bare tile. It also stands for tile 2,1, which must look the same when
    // entities are left out.
    const uint32_t floor = minimaptilecolour(maptile.get(0, 0));
    const auto& c = entcolor[ent_info_ct];
    // The entity's colour packed as a fully opaque pixel: alpha on top, then red, green and blue.
    const uint32_t marked = 0xFF000000u | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
    struct Case {
        // Entry 6 leaves the entities out and entry 7 draws them. In the two unblocked cases the
        // setting says the opposite, so an export that merely followed it would give the wrong
        // pixel.
        int entry, setting;
        bool blocked; // a folder stands where the file goes
    } cases[] = {{6, 1, false}, {7, 0, false}, {6, 0, true}, {7, 1, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(itos(k.entry) + (k.blocked ? " blocked" : ""));
        // remove_all clears either kind of leftover: the picture of a successful round or the
        // folder of a blocked one.
        fs::remove_all("mapexport.png");
        if (k.blocked) fs::create_directory("mapexport.png");
        cfg::editor_entities = k.setting;
        edexport(k.entry);
        // The setting must be back after a failed write as well, so this stands before the two
        // outcomes part.
        EXPECT_EQ(cfg::editor_entities, k.setting);
        if (k.blocked) {
            ASSERT_TRUE(box(34));
            EXPECT_FALSE(box(510));
            EXPECT_TRUE(fs::is_directory("mapexport.png"));
        } else {
            ASSERT_TRUE(box(510));
            EXPECT_EQ(msgboxlines, langtext(511));
            const Pixmap png = loadpixmap("mapexport.png");
            ASSERT_EQ(png.width, 5);
            ASSERT_EQ(png.height, 4);
            EXPECT_EQ(png.get(0, 0), floor);
            // The picture has one pixel per tile, so the entity on tile 2,1 is the pixel at 2,1.
            EXPECT_EQ(png.get(2, 1), k.entry == 7 ? marked : floor);
        }
        clickon(msgboxbtn2);
    }
    // Entries 0 to 5 export the whole map at 1 down to 1/32 and report it
    // (a small map, so that the largest picture stays small).
    fs::remove_all("mapexport.png");
    edresize(4, 4, 0);
    for (int entry = 0; entry < 6; ++entry) {
        SCOPED_TRACE(entry);
        edexport(entry);
        ASSERT_TRUE(msgboxwin && msgboxwin->visible == 1);
        EXPECT_EQ(msgboxwin->title, "Image exported");
        // Closed directly instead of by a click, so the next entry's check sees a newly opened
        // box.
        msgboxwin->visible = 0;
    }
}

// ---- Every text in its place --------------------------------------------------------------

// Where a widget draws on its window: texts measured with the GUI's font as
// the widget squeezes them, option groups row by row.
struct Place {
    // Names the widget in a failure message. The position below is relative to the window.
    std::string what;
    int x, y, w, h;
};

// A room of 0 or less means the text is not squeezed. A text of 120 pixels takes 90 in a room of
// 90, but its full 120 in a room of 0. The result depends on the font set at the time, so places()
// sets it first.
int drawnwidth(const std::string& text, int room) {
    const int tw = gfx::textwidth(text);
    return room > 0 ? std::min(tw, room) : tw;
}

std::vector<Place> places(const Tgui_win& win) {
    gfx::setfont(fontbig);
    std::vector<Place> out;
    for (const auto& c : win.childs) {
        // Hidden widgets draw nothing and may share a place with a visible one.
        if (c->visible != 1) continue;
        const int x = int(c->x), y = int(c->y);
        const std::string quoted = " \"" + c->title + "\"";
        switch (c->typ) {
        case gui_lbl:
            if (!c->title.empty()) out.push_back({"label" + quoted, x, y, drawnwidth(c->title, c->w), 16});
            break;
        // Box and gap take the first 19 pixels of a check box's width, so one that is 119 wide
        // leaves its text 100 and the place ends at x + 2 + 17 + 100 = x + 119.
        case gui_chk:
            // From the box (2 pixels in) to the text's end.
            out.push_back({"check box" + quoted, x + 2, y - 2, 17 + drawnwidth(c->title, c->w > 0 ? c->w - 19 : 0), 18});
            break;
        case gui_opt: {
            // The type tag just tested is what makes this cast valid.
            const auto& group = static_cast<const Tgui_opt&>(*c);
            // Every option is a place of its own, 20 pixels below the one before, so a widget
            // beside a short option does not clash with a longer one further down. Option texts
            // are measured in full, without squeezing.
            for (size_t i = 0; i < group.opt.size(); ++i)
                out.push_back({"option \"" + group.opt[i] + "\"", x + 2, y + 20 * int(i) - 2,
                               17 + gfx::textwidth(group.opt[i]), 18});
            break;
        }
        case gui_rot:
            // The dial is entered with a fixed size instead of its own w and h.
            out.push_back({"rotation dial", x, y, 100, 100});
            break;
        case gui_vscr:
        case gui_img:
            break; // a list's own bar; a preview has the room below its rows
        default:
            out.push_back({"widget" + quoted, x, y, c->w, c->h});
        }
    }
    return out;
}

// Every place lies within the window's frame and shares no pixel with any
// other place on its rows.
void expectfits(const Tgui_win& win, const std::string& name) {
    // Uses EXPECT throughout, so one run lists all the misfits of a window, not just the first.
    SCOPED_TRACE(name);
    const std::vector<Place> all = places(win);
    constexpr int frame = 5;
    for (size_t i = 0; i < all.size(); ++i) {
        const Place& a = all[i];
        // The top margin is 20 pixels, more than the frame's 5 on the other sides. In a window 300
        // wide a place may end at 295 at the latest.
        EXPECT_TRUE(a.x >= frame && a.x + a.w <= win.w - frame && a.y >= 20 && a.y + a.h <= win.h - frame)
            << a.what << " at " << a.x << "," << a.y << " is " << a.w << " x " << a.h << " in a window of " << win.w
            << " x " << win.h;
        // Starting at i + 1 compares each pair once and no place with itself.
        for (size_t j = i + 1; j < all.size(); ++j) {
            const Place& b = all[j];
            // Strict comparisons let places touch: one at y 20 with a height of 16 does not meet
            // one at y 36.
            const bool rows = a.y < b.y + b.h && b.y < a.y + a.h;
            const bool across = a.x < b.x + b.w && b.x < a.x + a.w;
            EXPECT_FALSE(rows && across) << a.what << " at " << a.x << "," << a.y << " (" << a.w << " wide) meets "
                                         << b.what << " at " << b.x << "," << b.y << " (" << b.w << " wide)";
        }
    }
}

TEST_F(EditorDialogs, EveryEntityDialogsTextsFitTheirPlaces) {
    // Tile 999 has to exist for the entities placed below, so a refused resize ends the test here.
    ASSERT_EQ(edresize(1000, 1000, 0), 0);
    for (int typ = 0; typ < entitytypecount; ++typ) {
        // Not every number below entitytypecount is an entity type, so the gaps are skipped.
        if (!entitytypevalid(typ)) continue;
        // The farthest tile, so that the position line is as long as it gets.
        Te& e = Te::add();
        e.typ = typ;
        e.x = e.y = 999;
        // Fills in the type's usual values, so that the dialog is measured with contents.
        edentitydefaults(&e);
        edpickmode = 0;
        edentitydialog(e);
        ASSERT_EQ(entpropwin.visible, 1);
        expectfits(entpropwin, entname[size_t(typ)]);
        entpropwin.close(0);
    }
}

TEST_F(EditorDialogs, EveryMapDialogsTextsFitTheirPlaces) {
    ownmaps();
    // Set to the first spawn that ownmaps placed. The colour picker below needs an entity whose
    // dialog it can be opened from.
    Te* spawn = nullptr;
    entlist.each([&](Te& e) {
        if (!spawn) spawn = &e;
    });
    ASSERT_NE(spawn, nullptr);
    const struct {
        const char* name;
        std::function<void()> open;
        // The window that must be visible after open has run. The two map entries share one
        // window.
        Tgui_win* window;
    } dialogs[] = {
        {"new map", [&] { clickon(sbnew); }, &mapsetwin},
        {"map settings", [&] { clickon(sbmapsettings); }, &mapsetwin},
        {"options", [&] { clickon(sboptions); }, &edoptionswin},
        {"browser", [&] { clickon(sbopen); }, &browsewin},
        {"tile properties", [&] { clickon(sbtileprops); }, &tilepropwin},
        {"shift",
         [&] {
             // The shift button is reached through the tools page, so that page has to be opened
             // first.
             clickon(sbtools);
             clickon(sbshiftmap);
         },
         &shiftwin},
        {"colour",
         [&] {
             // The picker edits a field of the entity dialog, so that dialog is opened beneath it
             // and has to be closed afterwards as well.
             edentitydialog(*spawn);
             edcolorpicker(entpropcolor);
         },
         &colorwin},
        {"blend", [&] { edblenddialog(); }, &blendwin},
    };
    for (const auto& d : dialogs) {
        // Returns the sidebar to one known page, since the shift entry leaves it on the tools
        // page.
        clickon(sbtiles);
        d.open();
        ASSERT_EQ(d.window->visible, 1) << d.name;
        expectfits(*d.window, d.name);
        // Goes over all the dialogs, not just d.window, because an entry may have opened a second
        // one, as the colour entry does.
        for (Tgui_win* w : {&edoptionswin, &browsewin, &mapsetwin, &tilepropwin, &shiftwin, &entpropwin, &colorwin, &blendwin})
            if (w->visible != 0) w->close(0);
        step(2);
    }
}

// The entity list squeezes a long name into its row: the name's last letter
// stands clear of the list's edge, where the scroll bar would cut it.
TEST_F(EditorDialogs, LongEntityNamesFitTheList) {
    clickon(sbentities);
    ASSERT_EQ(sbentlist->visible, 1);
    moveto(400, 300);
    step(2);
    const int row = int(std::find(sbentlist->list.begin(), sbentlist->list.end(), "Info_RescuePoint") - sbentlist->list.begin());
    ASSERT_LT(row, 15) << "on the first page";
    // The strip begins 5 pixels into the list and stops 17 short of its right edge, which leaves
    // out the scroll bar.
    const int x0 = sbentlist->screenx() + 5, x1 = sbentlist->screenx() + sbentlist->w - 17;
    // Rows are 20 pixels high. The 14 taken from 3 pixels down stay clear of the rows above and
    // below.
    const int y0 = sbentlist->screeny() + 20 * row + 3;
    const Pixmap rowpixels = shot(x0, y0, x1 - x0, 14);
    // The rightmost column with a pixel brighter than the threshold in its lowest colour byte. It
    // stays at -1 if nothing is lit, which fails the first check.
    int lastlit = -1;
    for (int x = 0; x < rowpixels.width; ++x)
        for (int y = 0; y < rowpixels.height; ++y)
            if ((rowpixels.get(x, y) & 0xFF) > 110) lastlit = std::max(lastlit, x);
    // In a strip 200 pixels wide the last lit column must lie from 181 to 197: further left the
    // name would be squeezed too much or cut short, further right it would run into the edge.
    EXPECT_GT(lastlit, rowpixels.width - 20) << "the name fills its row";
    EXPECT_LT(lastlit, rowpixels.width - 2) << "and ends before the edge";
}

// ---- The language ------------------------------------------------------------------------------

TEST_F(EditorDialogs, ALanguageChangeBuildsTheDialogsAgain) {
    const std::vector<Tgui_win*> windows = {&edoptionswin, &browsewin, &mapsetwin, &tilepropwin,
                                            &entpropwin,   &shiftwin,  &colorwin,  &blendwin};
    // Same order as the windows above. These are the titles from building the dialogs; some are
    // replaced on opening, as when the map settings window goes from 449 to 421 or 424.
    const std::vector<int> titles = {441, 448, 449, 458, 462, 466, 471, 475};
    for (size_t i = 0; i < windows.size(); ++i) {
        EXPECT_EQ(windows[i]->title, langtexts[size_t(titles[i])]);
        EXPECT_FALSE(windows[i]->childs.empty());
    }
    // Holding the old button keeps it alive, so the new one cannot be given the same address and
    // the comparison below is reliable.
    const auto oldok = edoptok;
    // Changing a text does not alter the widgets already built from it. The new words appear once
    // initsidebar has made them again.
    langtexts[30] = "Fine";
    langtexts[466] = "Move All";
    initsidebar();
    EXPECT_NE(edoptok, oldok);
    EXPECT_EQ(edoptok->title, "Fine");
    EXPECT_EQ(shiftwin.title, "Move All");
    EXPECT_EQ(blendok->title, "Fine");
    // The list of blend types is filled from the language texts again too, not just the titles.
    EXPECT_EQ(blendtype->combo, langtext(485));
}

} // namespace
} // namespace fw
