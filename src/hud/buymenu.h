// The buy menu's lists and item panel, as data: the rows a server's own buy
// list gives a page, the picture scale of the item panel and the panel's
// text lines. The pages themselves are drawn by drawbuypages (hudpages.h).
#pragma once

#include <string>
#include <vector>

namespace fw {

// The most rows one buy page lists; a longer server list ends there.
constexpr int maxbuyrows = 9;

// The item ids of page 20 + c from the server's buy list `setting`
// ("1,2,3|10|..."), in row order: entries that are not numbers, ids outside
// 1..99 and items without a price are skipped, and at most nine rows come.
// An empty list for a group the setting does not have, or c outside 1..6.
std::vector<int> buymenuids(const std::string& setting, int c);

// One item row of the built-in lists: its number key, item, y in the window
// and whether the mouse may choose it (a dimmed row's number buys nothing).
struct Tbuyrow {
    int key = 0;
    int id = 0;
    int y = 0;
    int enabled = 1;
};
// The built-in rows of page 21 to 26 for the local player as he is now (his
// team, the map's bomb spots); none for another page.
std::vector<Tbuyrow> buypagerows(int page);

// A number of a server's list, read as the text-to-integer rule reads it but
// held to the 32-bit range instead of wrapping ("4294967297" is not 1).
int listnumber(const std::string& text);

// The enlargement of an item picture w x h in the item panel: 3, 2 for one
// wider than 100 or higher than 35 pixels, 1.5 wider than 150 or higher
// than 55.
float buypicturescale(int w, int h);

// One text line of the item panel: a label at the left (with its ":") and
// a value right-aligned, at dy pixels below the panel's first line; `red`
// for a price the local player cannot pay.
struct Tbuyinfoline {
    int dy = 0;
    std::string label;
    std::string value;
    bool red = false;
};
// The item panel's lines for an item type (none for a type outside 0..99).
std::vector<Tbuyinfoline> weaponinfolines(int item);

} // namespace fw
