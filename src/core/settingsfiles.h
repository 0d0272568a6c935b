// The settings files: console scripts in the settings folder that the
// program writes from its option dialogs and runs through execfile.
//
//   controls.cfg  "bind" lines of the controls list
//   config.cfg    the options dialog's own controls
//   more.cfg      the client options that differ from their default (options.h)
//   vorx_pw.dat   the online-network password, scrambled, one line, no header
//   server.cfg    the server options dialog and the server settings that
//                 differ from their default
//   filters.cfg   the server browser's filters
//   core\started.cfg  the date of the first start
//
// A written script opens with "// Ferrowind <kind>" and "// automatically
// generated DD Mon YYYY HH:MM:SS"; lines end with CR LF. Every file is
// written to a temporary file and renamed over the old one, so a failed
// write keeps the old file; server.cfg and vorx_pw.dat hold passwords and
// are readable by their owner only.
//
// A value line is the command, a blank and the value. A text value must read
// back as itself when the file runs: one holding a double quote, ";" or a
// line break could otherwise end its command and start another. Such a value
// is written in whatever form reads back exactly (in double quotes for the
// settings that read a word), and when there is none the line is left out
// with a red console line.
#pragma once

#include "core/settingstable.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fw {

// Write controls.cfg, config.cfg, vorx_pw.dat and more.cfg, in this order;
// a file that cannot be written is reported and the next one follows.
void saveconfig();
// Run controls.cfg and config.cfg, read vorx_pw.dat, reset the online login
// when the account changed, run more.cfg.
void loadconfig();
void saveserverconfig();
void loadserverconfig();
// Replaces every map line of server.cfg by the configured map.
void savesvmap();
// Replaces every "win" line of config.cfg by the display mode the program
// is in: a mode that could not be set falls back, and the file then keeps
// the mode shown instead of asking for the failing one at every start.
// The other lines stay as they are; nothing is written when no line changes.
void savewinmode();
void savefilters();
void loadfilters();

// The generation stamp: "// automatically generated " + date + " " + time.
std::string generatedline();

// The controls of the option dialogs, by the command of the setting each
// shows, as the files write them. The dialogs install their reader when they
// are built; without one a control holds what its dialog copies into it from
// the setting when it opens (the setting's value, decimals without trailing
// zeros).
using Dialogreader = std::function<std::string(const std::string& command)>;
extern Dialogreader optionscontrols;       // the options dialog
extern Dialogreader serveroptionscontrols; // the server options dialog
// Filled by filtervalue (online/browsermenu.h).
extern Dialogreader filtercontrols;        // the server browser's filter window
std::string dialogvalue(const Dialogreader& reader, const std::string& command);
// No dialog readers, as before the dialogs exist.
void resetsettingsfiles();

// Whether a command line reads back exactly: its first word is the command,
// then each parameter is read with its reader (Rd::rest or Rd::word) and must
// give its text, and nothing but separators may follow. The line must not
// hold a line break or a zero byte. The running line's parser state is kept.
bool linereadsback(const std::string& line, const std::vector<std::pair<Rd, std::string>>& params);
// The line "command value" (the value in double quotes when `quoted`) for
// the setting `command`, or another form of it that reads back as the same
// value. False, with a red console line naming `file`, when no form does.
bool valueline(const std::string& command, const std::string& value, bool quoted, const std::string& file,
               std::string& line);

} // namespace fw
