// The content generator: draws every image, synthesises every sound and
// writes the data files into the run folder. Usage: contentgen SOURCE RUNDIR
#include "images.h"
#include "maps.h"
#include "sounds.h"
#include "texts.h"
#include "tileset.h"

#include <cstdio>
#include <filesystem>
#include <string>

// Runs the generators one after another on the run folder and stops at the first failure, leaving
// whatever earlier steps wrote in place. The exit status is 2 for a wrong argument count, 1 for a
// failed step and 0 when all succeed.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: contentgen CONTENT_DIR RUN_DIR\n");
        return 2;
    }
    // With an error code the call reports failure here instead of throwing, and a folder that
    // already exists is no error, so repeated runs work.
    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    if (ec) {
        std::fprintf(stderr, "contentgen: cannot create %s: %s\n", argv[2], ec.message().c_str());
        return 1;
    }
    std::string error;
    if (!fw::texts_generate(argv[1], argv[2], error)) {
        std::fprintf(stderr, "contentgen: %s\n", error.c_str());
        return 1;
    }
    if (!fw::gen::gentileset(argv[2])) {
        std::fprintf(stderr, "contentgen: cannot write the standard tileset\n");
        return 1;
    }
    if (!fw::gen::genmaps(argv[1], argv[2], error)) {
        std::fprintf(stderr, "contentgen: %s\n", error.c_str());
        return 1;
    }
    // Takes no error string, so a failure here ends the run with status 1 and no message from
    // main.
    if (!fw::gen::writesounds(argv[2])) return 1;
    if (!fw::images_generate(argv[2], error)) {
        std::fprintf(stderr, "contentgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
