// The editor's operations that are not built yet. Each does the least its
// callers need.
#include "base/standins.h"
#include "base/text.h"
#include "core/lang.h"
#include "core/settings.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/edtools.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "world/entities.h"
#include "world/map.h"

namespace fw {

// Stand-in: sets every entity up again in the editor, so that decals follow
// a moved map (src/editor). This one notes the call.
void edresetupentities() {
    notestandin("edresetupentities");
}

// ---- The operations the editor's dialogs call --------------------------------

// Stand-in: fills the entity dialog's form from the entity by its type
// (flag 0) or stores the form into the entity (src/editor). This one fills
// and stores the name and trigger and notes the position.
void edentityprops(Te* entity, int flag) {
    if (!entity) return;
    if (flag == 0) {
        ededitx = entity->x;
        ededity = entity->y;
        if (entpropname) entpropname->txt = entity->name;
        if (entproptrigger) entproptrigger->txt = entity->trigger;
        return;
    }
    if (entpropname) entity->name = entpropname->txt;
    if (entproptrigger) entity->trigger = entproptrigger->txt;
}

} // namespace fw
