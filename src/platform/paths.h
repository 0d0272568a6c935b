// Paths as the program writes them and as the file system wants them.
//
// The program names its files the way they were named on a system with "\"
// separators and case-insensitive names ("sys\core\cmd.lst", "maps\" + name),
// and users, maps and peers hand us names in whatever case they typed. Here a
// path is made native ("/" separators), looked up component by component
// without regard to ASCII case when the exact name does not exist, and a name
// that comes from outside is checked before it is joined to a folder of ours.
#pragma once

#include <string>

namespace fw::paths {

// The path with every "\" turned into "/". Nothing else changes.
std::string native(const std::string& path);

// The native path of an existing file or folder whose components match the
// given ones without regard to ASCII case (the exact name wins; among several
// case variants the first in byte order). As many leading components as exist
// are resolved and the rest is kept as given, so a new file "maps/new.map"
// lands in an existing "Maps" folder; when nothing needs changing this is
// native(path).
std::string resolve(const std::string& path);

// Joins a name that comes from outside (the network, a map, a script, remote
// control) to one of our folders. Refuses, returning false and leaving `out`
// empty: an empty name, an absolute name ("/x", "\x"), a drive letter ("C:x"),
// any ".." component, any empty component ("a//b", "a\\b", a leading or
// trailing separator) and control characters (bytes below 32 and 127). Both
// separators are accepted. On success `out` is native(base) + "/" +
// native(name), or native(name) alone when the base is empty.
bool checkedjoin(const std::string& base, const std::string& name, std::string& out);

} // namespace fw::paths
