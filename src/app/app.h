// Program start-up and the main loop.
#pragma once

namespace fw {

// Runs the program once: start-up, then the main loop. A second call returns 0 at once.
int appentry(int argc, char** argv);

// One pass of the main loop: frame begin, the frame of the program state
// (menu, game or editor) and frame end. False, with nothing run after the
// frame begin, in a state without a frame.
bool mainframe();

// After the settings files ran: joins the server of -join or a join link, or
// starts a server when any server option was given.
void startactions();

// On the very first start: writes core\started.cfg and opens the
// introduction.
void firststart();

// The tables, windows and menus that the settings files and the first frame
// rely on, built once the media and the item table are loaded.
void initstartuptables();

// Start-up's game data in its order: the media, the item table, the weapon
// pictures (found by the item names), the tables of `initstartuptables` and
// the bot names.
void loadgamedata();
// Start-up's settings files in their order: config.cfg, server.cfg, and
// autoexec.cfg last, so that it has the final word.
void runsettingsfiles();

// Forgets the version texts that start-up set.
void resetapp();

} // namespace fw
