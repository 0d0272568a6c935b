// The filter count of the server browser's filter button.
#include "gui/optionsdialog.h"

#include "core/lang.h"
#include "core/settings.h"
#include "base/text.h"
#include "gui/menu.h"

namespace fw {

int filtercount() {
    int n = 0;
    for (int f : {filter_online, filter_nopw, filter_novorx, filter_players, filter_bots, filter_notfull,
                  filter_fog, filter_scripts, filter_mode})
        if (f > 0) ++n;
    if (!filter_name.empty()) ++n;
    if (!filter_map.empty()) ++n;
    return n;
}

void countfilters() {
    // Named: a literal + a temporary string draws a false warning from GCC 12 (GCC bug 105329).
    const std::string count = itos(filtercount());
    setfilterbuttoncaption(langline(104, {"(" + count + ")"}));
}

} // namespace fw
