// The console's window: its output box and input line.
//
// The console itself (the line store `conlines`, the history, completion) is
// core's; this is only how it shows. The box draws the store, so what the
// console printed and what the box shows cannot differ.
#pragma once

#include "gui/textbox.h"
#include "gui/textinput.h"
#include "gui/window.h"

#include <deque>
#include <memory>

namespace fw {

extern std::shared_ptr<Tgui_win> conwin;

// The console's output box (`conbox`): a text box whose rows are the
// console's lines wrapped to its width. It follows the store before it
// draws; emptying the box (its context menu) empties the store.
struct Tconsolebox : Tgui_tb {
    // Brings the rows up to date with `conlines`: only lines that came or
    // went are wrapped or dropped. A new line scrolls to the newest row.
    void follow();
    void draw() override;

  private:
    std::deque<std::string> shown; // the store's lines the rows were made from
    std::deque<int> rowsof;        // how many rows each of them has
};

// Makes the console window, closed; made again it replaces the earlier one,
// which opens again when it was open. The console's `consolewindow` (core)
// calls it and empties the lines.
void buildconsolewindow();

// The console command: opens the console at the top left with the keyboard
// on its input line, or closes it when it is open.
void toggleconsole();
// In the menu the console key opens or closes the console.
void menuconsolekey();
// In a game the console key reaches the console through its bind, but no
// bind fires while a text field has the keyboard, the console's own line
// among them: then the key closes an open console itself. True when it did.
bool gameconsolekey();

// No console window, as at program start.
void resetconsolewindow();

} // namespace fw
