#include "world/resources.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/media.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/gfx_load.h"
#include "platform/paths.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace fw {

reclist<Tres> reslist;

namespace {

// The bounds in force; 0 is the constant's.
int64_t pixelbound;
int64_t bytebound;
// Files (key, type) refused for the bounds while this map lasts: named
// again, they are not loaded again.
std::vector<std::pair<std::string, int>> refused;

int64_t pixellimit() {
    return pixelbound > 0 ? pixelbound : maxrespixels;
}

int64_t bytelimit() {
    return bytebound > 0 ? bytebound : maxresbytes;
}

int64_t pixelsof(const Tres& r) {
    return r.image ? int64_t(r.image->width()) * r.image->height() * r.image->frames() : 0;
}

int64_t bytesof(const Tres& r) {
    return (r.sound ? int64_t(r.sound->pcm.size() * sizeof(int16_t)) : 0) + int64_t(r.buffer.size());
}

// The file a checked name stands for, the same for every spelling of it:
// found without regard to letter case and without "." components.
std::string keyof(const std::string& checked) {
    const std::string resolved = paths::resolve(checked);
    std::string key;
    size_t pos = 0;
    while (pos <= resolved.size()) {
        size_t end = resolved.find('/', pos);
        if (end == std::string::npos) end = resolved.size();
        const std::string comp = resolved.substr(pos, end - pos);
        if (!comp.empty() && comp != ".") key += (key.empty() ? "" : "/") + comp;
        pos = end + 1;
    }
    return key;
}

// The key of a name from a map or script; empty for a refused name.
std::string keyofname(const std::string& file) {
    std::string checked;
    return paths::checkedjoin("", file, checked) ? keyof(checked) : std::string();
}

std::shared_ptr<Tres> find(const std::string& key, int typ, int mode, bool anymode) {
    std::shared_ptr<Tres> found;
    if (key.empty()) return found;
    reslist.each([&](Tres& r) {
        if (r.path != key || r.typ != typ || (!anymode && r.mode != mode)) return true;
        found = reslist.share(&r);
        return false;
    });
    return found;
}

// Whether the new record keeps the map's resources within their bounds;
// else the file is refused for the rest of the map, with a line.
bool withinbounds(const Tres& r) {
    const int64_t pixels = respixels() + pixelsof(r), bytes = resbytes() + bytesof(r);
    if (pixels <= pixellimit() && bytes <= bytelimit()) return true;
    refused.emplace_back(r.path, r.typ);
    const std::string what = pixels > pixellimit() ? itos(pixellimit()) + " pixels of pictures"
                                                   : itos(bytelimit()) + " bytes of sounds and copies";
    conmsg(color_red + "LOAD MAP RES.: '" + r.file + "' refused: the map's resources would hold more than " +
           what);
    return false;
}

// Loads the image as the mode asks. The mask colour is a setting of the
// drawing layer and stays as the mode set it.
gfx::ImageRef loadmodeimage(const std::string& path, int mode) {
    int flags = gfx::DEFAULTFLAGS;
    switch (mode) {
    case imgload_filtered:
        flags = gfx::FILTERED;
        break;
    case imgload_maskblack:
        gfx::setmaskcolor(0, 0, 0);
        break;
    case imgload_topleft:
    case imgload_maskmagenta:
        gfx::setmaskcolor(255, 0, 255);
        break;
    default:
        break;
    }
    gfx::ImageRef img = gfx::loadimage(path, flags);
    if (!img) return nullptr;
    if (mode == imgload_alphagray) alphafromgray(img, 1, 1);
    if (mode == imgload_topleft)
        img->sethandle(0, 0);
    else if (mode == imgload_filtered || mode == imgload_maskblack || mode == imgload_alphagray ||
             mode == imgload_maskmagenta)
        img->midhandle();
    return img;
}

} // namespace

std::shared_ptr<Tres> Tres::add(const std::string& file, int typ, int mode, int showerrors) {
    if (file.empty()) return nullptr;
    std::string path;
    const bool named = paths::checkedjoin("", file, path);
    const std::string key = named ? keyof(path) : std::string();
    if (auto r = find(key, typ, mode, false)) return r;
    if (named && std::find(refused.begin(), refused.end(), std::make_pair(key, typ)) != refused.end())
        return nullptr;
    auto r = std::make_shared<Tres>();
    r->file = file;
    r->path = key;
    r->typ = typ;
    r->mode = mode;
    if (typ == res_image) {
        if (named) r->image = loadmodeimage(path, mode);
        if (!r->image) {
            if (showerrors == 1)
                conmsg(color_red + "LOAD MAP RES.: failed to load image '" + file + "'" +
                       (named ? " (" + gfx::imageerror() + ")" : " (not a name inside the game's folder)"));
            return nullptr;
        }
    } else if (typ == res_sound) {
        if (named) r->sound = audio::loadsound(path, false);
        if (!r->sound) {
            if (showerrors == 1) conmsg(color_red + "LOAD MAP RES.: failed to load sound '" + file + "'");
            return nullptr;
        }
    }
    // The decoded media are held to the bounds before the copy is made.
    if (!withinbounds(*r)) return nullptr;
    if (hosting == 1 && named) {
        std::string bytes;
        if (files::readfile(path, bytes, maxresbuffer))
            r->buffer = compressbank(bytebank(bytes.begin(), bytes.end()));
        if (!withinbounds(*r)) return nullptr;
    }
    reslist.add(r);
    return r;
}

std::shared_ptr<Tres> Tres::get(const std::string& file, int typ) {
    return find(keyofname(file), typ, 0, true);
}

int Tres::isres(const std::string& file) {
    const std::string key = keyofname(file);
    int found = 0;
    reslist.each([&](Tres& r) {
        if (!key.empty() && r.path == key) found = 1;
        return found == 0;
    });
    return found;
}

int Tres::counttype(int typ) {
    int n = 0;
    reslist.each([&](Tres& r) {
        if (r.typ == typ) ++n;
    });
    return n;
}

void Tres::freeall() {
    // Entity copies kept for the next round share these records; the media
    // go now, with the map.
    reslist.each([](Tres& r) {
        r.image = nullptr;
        r.sound = nullptr;
        r.buffer.clear();
    });
    reslist.freeall();
    refused.clear();
}

// Resources stay until freeall: the editor calls this, and nothing it does
// may free a file an entity still names.
void Tres::freeunused() {}

int64_t respixels() {
    int64_t n = 0;
    reslist.each([&](Tres& r) { n += pixelsof(r); });
    return n;
}

int64_t resbytes() {
    int64_t n = 0;
    reslist.each([&](Tres& r) { n += bytesof(r); });
    return n;
}

void test_setreslimits(int64_t pixels, int64_t bytes) {
    pixelbound = pixels;
    bytebound = bytes;
}

void resetresources() {
    clearvalues(reslist, pixelbound, bytebound, refused);
}
const resetat registeredresources(resetstage::records, resetresources);

} // namespace fw
