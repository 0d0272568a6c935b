// The message box's widgets and how a message fills them.
#include "gui/msgbox.h"

#include "base/reset.h"
#include "gui/textbox.h"
#include "gui/widgets.h"

namespace fw {

// One set of widgets in globals is refilled for each message. A call creates whatever is missing,
// replaces the text and captions, and only then opens the window or raises it. The reset empties
// the same globals, so the next call builds the box again.
std::shared_ptr<Tgui_win> msgboxwin;
std::shared_ptr<Tgui_tb> msgboxtext;
std::shared_ptr<Tgui_btn> msgboxbtn1;
std::shared_ptr<Tgui_btn> msgboxbtn2;
std::vector<std::string> msgboxlines;

namespace {

// The second button's place, which a lone first button takes.
constexpr float rightbutton = 284;
constexpr float leftbutton = 179;

} // namespace

void msgbox(const std::string& title, const std::vector<std::string>& lines, const std::string& button1,
            const std::string& button2) {
    // The window comes first because the other three widgets take it as their parent.
    if (!msgboxwin) msgboxwin = Tgui_win::Create("", 100, 200, 400, 300);
    if (!msgboxtext) msgboxtext = Tgui_tb::Create(msgboxwin.get(), 16, 32, 368, 232);
    if (!msgboxbtn1) msgboxbtn1 = Tgui_btn::Create(msgboxwin.get(), "", leftbutton, 269, 100, 20);
    if (!msgboxbtn2) msgboxbtn2 = Tgui_btn::Create(msgboxwin.get(), "", rightbutton, 269, 100, 20);

    msgboxwin->title = title;
    msgboxlines = lines;
    msgboxtext->clear();
    msgboxtext->links = 1;
    msgboxtext->border = 1;
    for (const std::string& line : lines) {
        if (line.empty())
            msgboxtext->addline("");
        else
            msgboxtext->add(line);
    }

    msgboxbtn1->title = button1;
    msgboxbtn2->title = button2;
    msgboxbtn1->visible = button1.empty() ? 0 : 1;
    msgboxbtn2->visible = button2.empty() ? 0 : 1;
    // Needs both visible flags set above; a first button moved to 284 when alone returns to 179
    // once a second one joins it.
    if (msgboxbtn1->visible == 1) msgboxbtn1->x = msgboxbtn2->visible == 1 ? leftbutton : rightbutton;

    if (msgboxwin->visible == 0) {
        // Centres on the point 320, 240: a 400 by 300 window lands at 120, 90.
        msgboxwin->x = float(320 - msgboxwin->w / 2);
        msgboxwin->y = float(240 - msgboxwin->h / 2);
        msgboxwin->open(1, 0);
    } else {
        msgboxwin->tofront();
    }
}

void resetmsgbox() {
    clearvalues(msgboxwin, msgboxtext, msgboxbtn1, msgboxbtn2, msgboxlines);
}
const resetat registeredmsgbox(resetstage::console, resetmsgbox);

} // namespace fw
