// The message box: the one shared window for errors, questions and notices.
//
// `msgbox` returns at once; the window stays open, modal, until its owner
// closes it in answer to one of its buttons (event 1) or its close button
// (event 4). Owners tell the message shown by `msgboxwin->title`. A second
// call while the box is open replaces its text and buttons where it stands.
#pragma once

#include "gui/window.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {

struct Tgui_tb;
struct Tgui_btn;

// Made at the first call and kept for the run.
extern std::shared_ptr<Tgui_win> msgboxwin;
extern std::shared_ptr<Tgui_tb> msgboxtext;
extern std::shared_ptr<Tgui_btn> msgboxbtn1;
extern std::shared_ptr<Tgui_btn> msgboxbtn2;
// The lines of the message shown, as they were given (the box itself keeps
// them wrapped to its width).
extern std::vector<std::string> msgboxlines;

// Shows `title`, the lines (an empty one is an empty row; the others are
// wrapped and may hold line breaks) and the buttons with captions; an empty
// caption hides its button, and a single first button sits at the right.
// A closed box opens centred, modal, with its sound; an open one only comes
// forward.
void msgbox(const std::string& title, const std::vector<std::string>& lines, const std::string& button1,
            const std::string& button2);

// No message box made yet, as at program start.
void resetmsgbox();

} // namespace fw
