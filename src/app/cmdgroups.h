// The groups of command bodies the program registers in the console's
// command table, a group to a file, each named after the part of the game
// it drives.
#pragma once

namespace fw {

void registergamemenucommands(); // the game menu and the team choice
void registerbuycommands();      // buying
void registerradiocommands();    // radio, vote and bot menus
void registerslotcommands();     // weapon slots and the inventory
void registerdeadhudcommands();  // the dead and spectating player
void registerchatcommands();     // chat
void registeradmincommands();    // kicking, banning, slapping, moving players; the server information
void registerinfocommands();     // listings of the game's state
void registerworldcommands();    // changing players and the world, the HUD texts
void registerbotcommands();      // adding, removing and killing bots

} // namespace fw
