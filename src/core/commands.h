// The built-in commands: every command name of the program, registered in the
// command table before anything else, and the bodies that need only the
// program frame and the console.
#pragma once

#include <string>

namespace fw {

// Registers every built-in command; the command table calls it once, on its
// first use.
void registerbuiltincommands();

// A command whose body needs a part of the program that is missing (each
// group of them carries the stand-in marker that commands.cpp explains):
// when `cond` holds it reads its parameters as the real command will (so the
// rest of the line runs as it will then) and prints "<word>: not built yet".
// With `first` it reads them whatever the condition says. `params` is a
// pattern: 'w' one word (nextparam), 'r' the rest of the command
// (restparam), 'l' the rest of the line (restline).
using Cmdcond = bool (*)();
void standincmd(const std::string& names, Cmdcond cond, const std::string& params = "", bool first = false,
                int flags = 0);
// Reads parameters by such a pattern and drops them.
void readparams(const std::string& pattern);

// Bodies of listing commands.
void cmd_aliases();
void cmd_maps();
void cmd_memory();

} // namespace fw
