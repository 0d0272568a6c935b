// The scripted-input seam prints each step it takes; a step that sets the
// remote-control password, or types it, must not print the password.
#include "app/reset.h"
#include "app/testscript.h"
#include "core/rcon.h"
#include "gui/gui.h"
#include "gui/textinput.h"

#include <gtest/gtest.h>

#include <string>

namespace fw::testing {
namespace {

class TestScriptMask : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(TestScriptMask, PasswordCommandsShowNoValue) {
    struct Case {
        const char* verb;
        const char* line;
        const char* shown;
    };
    const Case cases[] = {
        {"console", "console rcon_password Sesame42", "console rcon_password ***"},
        {"console", "console rcon_pw Sesame42", "console rcon_pw ***"},
        {"console", "console RCON_Password  two words", "console RCON_Password  ***"},
        // Only that command's value: the next command of the line shows.
        {"console", "console rcon_pw Sesame42; echo next", "console rcon_pw ***; echo next"},
        {"console", "console echo a;rcon_password x;rcon_pw y", "console echo a;rcon_password ***;rcon_pw ***"},
        // Typed into the console or the chat line, the command is the same.
        {"type", "type rcon_password Sesame42", "type rcon_password ***"},
        // Not the command: part of another word, or without a value.
        {"console", "console echo my_rcon_password is long", "console echo my_rcon_password is long"},
        {"console", "console rcon_passwords x", "console rcon_passwords x"},
        {"console", "console rcon_password", "console rcon_password"},
        {"console", "console rcon listplayers", "console rcon listplayers"},
    };
    for (const Case& c : cases) EXPECT_EQ(testscriptshown(c.verb, c.line), c.shown) << c.line;
}

TEST_F(TestScriptMask, ThePasswordSetIsMaskedWhereverItShows) {
    rcon_password = "Sesame42";
    EXPECT_EQ(testscriptshown("type", "type Sesame42"), "type ***");
    EXPECT_EQ(testscriptshown("say", "say it is Sesame42, Sesame42!"), "say it is ***, ***!");
    EXPECT_EQ(testscriptshown("console", "console rcon kick 3"), "console rcon kick 3");
}

TEST_F(TestScriptMask, TextTypedIntoAPasswordInputIsMasked) {
    const auto input = Tgui_in::Create(nullptr, 10, 10, 100, 20);
    guifocus = input;
    EXPECT_EQ(testscriptshown("type", "type anything at all"), "type anything at all");
    input->pw = 1;
    EXPECT_EQ(testscriptshown("type", "type anything at all"), "type ***");
    // Other steps are not typed into it.
    EXPECT_EQ(testscriptshown("say", "say anything at all"), "say anything at all");
    guifocus.reset();
}

} // namespace
} // namespace fw::testing
