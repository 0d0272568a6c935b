// Map resources: the image and sound files that a map's entities and scripts
// name, each loaded once per map and shared by every entity that names it.
//
// A resource is found by the file its name stands for, its type and, for
// images, its load mode: names that differ in letter case, in "\" for "/" or
// in "." components find the file that is already loaded. The record keeps
// the name as first given; that is the name offered to joining clients. On
// the hosting program the file is also kept compressed in memory (the
// uncompressed length as 4 bytes little-endian, then zlib data), so that it
// can be sent to joining clients. Names come from maps and scripts: they pass
// the checked join before they reach the file system, and a refused name is a
// file that does not load.
//
// What the resources of one map hold together is bounded: the pixels of
// their pictures and the bytes of their decoded sounds and compressed copies.
// A file that would take them past either bound is refused with a console
// line and is not loaded again while the map lasts.
#pragma once

#include "base/codec.h"
#include "base/reclist.h"
#include "platform/audio.h"
#include "platform/gfx.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fw {

// The largest resource file kept for sending to joining clients; a larger
// one still loads, but has no buffer and is not sent.
constexpr size_t maxresbuffer = 64u << 20;

// The bounds of one map's resources together: four of the largest pictures
// the loaders accept, and as many bytes of sounds and copies as those
// pictures take in memory. A map's sprites and sounds use a small part.
constexpr int64_t maxrespixels = int64_t(64) << 20;
constexpr int64_t maxresbytes = int64_t(256) << 20;

// What a resource holds (`Tres::typ`), by name.
enum restypes : int {
    res_image = 1,
    res_sound = 2,
};

// How an image resource is loaded (`Tres::mode`): filtered and not masked;
// masked black; masked magenta with its handle at the top-left corner; its
// alpha from its brightness, white; masked magenta. All but the top-left
// one have their handle at the centre.
enum imageloadmodes : int {
    imgload_filtered = 0,
    imgload_maskblack = 1,
    imgload_topleft = 2,
    imgload_alphagray = 3,
    imgload_maskmagenta = 4,
};

struct Tres {
    std::string file;    // as the map or script first gave it
    std::string path;    // the file it stands for: the key of the record
    int typ = 0;         // `restypes`
    int mode = 0;        // `imageloadmodes`; 0 for sounds
    gfx::ImageRef image; // the loaded image (type 1)
    audio::SoundPtr sound;
    bytebank buffer; // on the host: the file compressed; empty on a client

    // The listed record of (file, type, mode), loading it when new: null for
    // an empty name and for a file that does not load (with an error line
    // when `showerrors` is 1). Images load in an `imageloadmodes` mode.
    static std::shared_ptr<Tres> add(const std::string& file, int typ, int mode, int showerrors);
    // The first record of the file that name stands for and of that type,
    // whatever its mode; null when none.
    static std::shared_ptr<Tres> get(const std::string& file, int typ);
    // 1 when some record stands for the file of that name, else 0.
    static int isres(const std::string& file);
    // The number of records of that type.
    static int counttype(int typ);
    // Drops every resource of the map.
    static void freeall();
    // Keeps every record: resources stay until the map is freed.
    static void freeunused();
};

extern reclist<Tres> reslist;

// The pixels and bytes the listed resources hold together.
int64_t respixels();
int64_t resbytes();

// Lower bounds for tests (0 puts the bound back); the reset restores both.
void test_setreslimits(int64_t pixels, int64_t bytes);

// No resources, as at program start.
void resetresources();

} // namespace fw
