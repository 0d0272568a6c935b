// The process entry: everything else lives in the library so that tests and
// tools can link it.
#include "app/app.h"

int main(int argc, char** argv) { return fw::appentry(argc, argv); }
