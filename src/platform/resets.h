// The resets of the process state, registered where the state is defined.
//
// Every file that defines mutable globals registers the function that puts
// them back, next to them, with a namespace-scope constant:
//
//     const resetat mapreset(resetstage::tables, resetmap);
//
// and runresets() (which app/reset.h's resetprocess calls) runs them all. The
// registry sits in the lowest layer so that the platform registers its own
// state like every layer above it.
//
// The registrations run during static initialisation, whose order across
// files is unspecified, so a registration carries the stage at which its
// reset runs, and within a stage the resets run in the order of their files'
// paths (then of their lines): the same order in every build, whatever the
// link order. A file whose globals another file's reset puts back (a group
// reset that a test seam or a benchmark also calls) registers that same
// function; a function registered more than once runs once, at the place of
// the first of its registrations in that order.
//
// A registration counts only if its object file is linked: fwcore is a
// static library, and the linker takes an object file from it only when
// something else refers to it. A file nothing refers to has no state in the
// program either, so nothing is lost; the registration needs no reference of
// its own.
#pragma once

#include <string>
#include <vector>

namespace fw {

// The stages of a process reset, in the order they run. The order matters
// where state points at other state: a record must go while what it refers
// to still exists, and whatever a reset calls must not have been reset
// before it (and so set up anew) only to be left behind.
enum class resetstage {
    // The record lists and the logic state beside them: the records are
    // freed while the lights, timers, map, tables and media they refer to
    // still exist (a player switches its light off as it goes).
    records,
    // The light objects: they take their contributions out of the lighting
    // engine's tables as they go, so they follow every record that holds a
    // light and precede the engine.
    lights,
    // The lighting engine, the frame's interval timers and the timer
    // registry, once no record or light is left to use them.
    engines,
    // The map, the tables and the media the records referred to.
    tables,
    // The console, the command table, the settings, and what the subsystems
    // keep beside them: windows, menus, connections, the editor.
    console,
    // The program frame, the process flags and the layers' links: last
    // above the platform, so that every reset before them still sees the
    // process as it was wired.
    process,
    // The platform's state and test seams (the clock, the random generator,
    // the window, the audio), once nothing above holds its images, sounds or
    // sockets.
    platform,
};

using resetfn = void (*)();

// One registration: constructing it registers `fn` to run at `stage`. The
// file and line default to the place of the registration.
struct resetat {
    // The builtins rather than std::source_location, which the standard
    // library offers clang 14 only without its compiler support.
    resetat(resetstage stage, resetfn fn, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());
};

struct resetentry {
    resetstage stage;
    resetfn fn;
    std::string file;
    unsigned line = 0;
};

// The entries in the order they run: by stage, then by file and line, each
// function once, at its first place.
std::vector<resetentry> resetorder(std::vector<resetentry> entries);
// The registered resets in that order.
std::vector<resetentry> registeredresets();
// Runs the registered resets in that order.
void runresets();

} // namespace fw
