// The option dialogs' helpers that the settings need.
#pragma once

namespace fw {

// The number of server-browser filters in use: each filter setting above 0,
// and a non-empty name or map filter.
int filtercount();
// Shows that number in the caption of the server browser's filter button
// (language line 104 with "(" + count + ")").
void countfilters();

} // namespace fw
