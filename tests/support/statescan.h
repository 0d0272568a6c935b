// The state check: finds the mutable namespace-scope variables of the source
// files under a folder (and the static inline data members of classes, which
// live as long as the process too) and names every file that has some and
// registers no reset for them (platform/resets.h).
//
// It reads the sources as text, without the preprocessor, in the tokens of
// support/sourcetokens.h: comments, string and character literals and
// preprocessor lines are dropped, function bodies
// and class bodies are skipped (so function-local statics and ordinary data
// members are not state), and every declaration left at namespace scope is
// judged by its declared type: constexpr, a const object, a const pointer and
// a reference are not state; anything else defined there is.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace statescan {

// The names of the mutable namespace-scope variables of one source text, in
// the order they are defined (qualified as written, e.g. "Tfoo::count").
std::vector<std::string> mutablestate(const std::string& source);

// Whether a source text registers a reset (it defines a `resetat`).
bool registersreset(const std::string& source);

// One line per file under `srcroot` (its .cpp and .h files) that defines
// mutable state and registers no reset: "<file>: <name>[, <name>...] (no
// reset registered)", the file relative to `srcroot` with "/" between its
// folders. State kept on purpose is listed in `allowed` as "<file>:<name>"
// and is not named; an entry of `allowed` that names nothing mutable is a
// fault of its own ("<entry>: allowed but not mutable state"), so that the
// list never outlives what it allows.
std::vector<std::string> check(const std::filesystem::path& srcroot, const std::set<std::string>& allowed);

} // namespace statescan
