// The editor's settings file: the five display options as a console script
// in the settings folder, written from the options dialog's check boxes.
#include "editor/editor.h"

#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "editor/dialogs.h"
#include "editor/edtools.h"
#include "platform/files.h"
#include "platform/sys.h"

namespace fw {

std::string edcfgpath() {
    return sysfolder + "\\editor.cfg";
}

void edsavecfg() {
    // A box that is not built yet writes the setting it stands for.
    auto state = [](const std::shared_ptr<Tgui_chk>& box, int setting) { return itos(box ? box->state : setting); };
    const std::string path = edcfgpath();
    files::LineWriter out;
    if (!out.open(path)) {
        conmsg(color_red + "ERROR: failed to write '" + path + "'");
        return;
    }
    out.writeline("// Ferrowind Editor Configuration");
    out.writeline("// automatically generated " + sys::currentdate() + " " + sys::currenttime());
    out.writeline("editor_minimap " + state(edoptminimap, cfg::editor_minimap));
    out.writeline("editor_grid " + state(edoptgrid, cfg::editor_grid));
    out.writeline("editor_shadows " + state(edoptshadows, cfg::editor_shadows));
    out.writeline("editor_entities " + state(edoptentities, cfg::editor_entities));
    out.writeline("editor_entitygraphics " + state(edoptentgfx, cfg::editor_entitygraphics));
    // The old file stays unless the whole new one was written.
    if (!out.close()) conmsg(color_red + "ERROR: failed to write '" + path + "'");
}

void edloadcfg() {
    const std::string path = edcfgpath();
    // Until the options are first confirmed there is no file, and the
    // settings keep their defaults: nothing is wrong then. Only a file that is
    // there and cannot be read is worth a line.
    if (files::filetype(path) == files::nofile) return;
    if (execfile(path) == 0) conmsg(color_red + "ERROR: failed to load '" + path + "'");
}

} // namespace fw
