// The option dialogs' helpers: the filter count of the server browser's
// filter button and the list of recorded replays.
#pragma once

#include "gui/lists.h"

#include <memory>
#include <string>

namespace fw {

// The number of server-browser filters in use: each filter setting above 0,
// and a non-empty name or map filter.
int filtercount();
// Shows that number in the caption of the server browser's filter button
// (language line 104 with "(" + count + ")").
void countfilters();

// The recorded replays: the files of the program folder's "replays" whose
// names end in ".rep" (any case), by name without the extension. No window
// shows it; it is a list of its own, made by the first listreplays.
extern std::shared_ptr<Tgui_list> replaylist;
// Fills the replay list and selects its first line. With a name, first
// deletes that replay, when it is one of the listed names: its line goes,
// and the line after it (the one before it when it was the last) becomes the
// selection.
void listreplays(const std::string& deletename);

// No replay list, as at program start.
void resetoptionsdialog();

} // namespace fw
