// What the editor's dialog files share among themselves.
#pragma once

#include "gui/gui.h"
#include "gui/msgbox.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace fw {

struct Te;

// The tile mode codes of the tile dialog's entries, in their order.
inline constexpr std::array<int, 16> tilemodeentries = {1,  2,  3,  4,  0,  10, 11, 12,
                                                        13, 14, 15, 16, 50, 51, 52, 53};
// The highest value of a colour slider.
inline constexpr int colormax = 255;
// The colour picker's preset swatches: red, green, blue.
extern const std::array<std::array<int, 3>, 16> swatchcolors;

// A message in the message box: the title's language text, the lines and
// one button that closes it.
void edmessage(int title, const std::vector<std::string>& lines);
// A question: the title's and the text's language texts, yes and no.
void edquestion(int title, int text);
// Whether the message box shows the title of language text `title`.
bool edmsgboxtitled(int title);
// The entity the entity dialog was filled from while it is still on the
// map, else null.
Te* ededited();

// The handlers of the file, map and option dialogs and of the tile, entity,
// colour, shift and blend dialogs; false for a widget that is not theirs.
bool filedialogclick(const Tgui* widget);
bool tiledialogclick(const Tgui* widget);
// The message box's buttons: the first answers the question its title names.
bool msgboxanswer(const Tgui* widget);
// An input that browses for a file took the keyboard: the browser opens;
// true when it did.
bool browseonfocus(const Tgui* widget);
// The answer yes to the delete question: the entity of the entity dialog
// leaves the map and the dialog closes.
void deleteeditedentity();
// The tile dialog was closed: the map's tiles and the minimap catch up.
void tilepropsclosed();

// Whether the widget `w` is the one that `widget` holds.
template <class T> bool is(const Tgui* w, const std::shared_ptr<T>& widget) {
    return widget && widget.get() == w;
}

} // namespace fw
