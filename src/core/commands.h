// The built-in commands: every command name of the program, registered in the
// command table before anything else, and the bodies that need only the
// program frame and the console.
#pragma once

#include <string>

namespace fw {

// Registers every built-in command; the command table calls it once, on its
// first use.
void registerbuiltincommands();

// The condition under which a console-only body reads its parameters.
using Cmdcond = bool (*)();
// Reads parameters by a pattern and drops them: 'w' one word (nextparam),
// 'r' the rest of the command (restparam), 'l' the rest of the line
// (restline).
void readparams(const std::string& pattern);

// Bodies of listing commands.
void cmd_aliases();
void cmd_maps();
void cmd_memory();

} // namespace fw
