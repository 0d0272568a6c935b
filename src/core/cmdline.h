// The command line, the screen mode and the start-up actions.
#pragma once

#include <string>
#include <vector>

namespace fw {

extern int screenwidth;
extern int screenheight;
extern int screendepth;
extern int win;        // 1 windowed, 0 full screen
extern int usedirectx; // the platform's default renderer when 1, OpenGL when 0
extern int useopenal;
extern int updatemode;
extern int showintro;
extern int originx;    // top-left corner of the 640x480 area in the window
extern int originy;
extern int letterbox;  // 1 when the window is larger than the 640x480 area

// Warns when the program runs from a folder it should not run from.
void checkinstall();
// Reads the switches of the command line.
void parsecmdline(const std::vector<std::string>& args);
// Opens the window or the full screen; ends the program when that fails.
void opengraphics();
// Writes the version file into the settings folder.
void writeversion();
// Chooses the sound driver named in the settings folder.
void readsounddriver();
// Joins a server or starts one as the command line asked.
void startactions();

} // namespace fw
