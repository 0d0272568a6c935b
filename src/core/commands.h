// The built-in commands: every command name of the program, registered in the
// command table before anything else, and the bodies that need only the
// program frame and the console.
#pragma once

#include <string>

namespace fw {

// Registers every built-in command; the command table calls it once, on its
// first use.
void registerbuiltincommands();

// Bodies of listing commands.
void cmd_aliases();
void cmd_maps();
void cmd_memory();
void cmd_rcon(const std::string& text);

} // namespace fw
