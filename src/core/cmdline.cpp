// Until the full command line lands, only the screen globals exist.
#include "core/cmdline.h"

namespace fw {

int screenwidth = 640;
int screenheight = 480;
int screendepth = 32;
int win = 1;
int usedirectx = 1;
int useopenal = 1;
int updatemode = 0;
int showintro = 1;
int originx = 0;
int originy = 0;
int letterbox = 0;

void checkinstall() {}
void parsecmdline(const std::vector<std::string>&) {}

void opengraphics() {}

void writeversion() {}
void readsounddriver() {}
void startactions() {}

} // namespace fw
