#include "world/resources.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/media.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/gfx_load.h"
#include "platform/paths.h"

namespace fw {

reclist<Tres> reslist;

namespace {

std::shared_ptr<Tres> find(const std::string& file, int typ, int mode, bool anymode) {
    std::shared_ptr<Tres> found;
    reslist.each([&](Tres& r) {
        if (r.file != file || r.typ != typ || (!anymode && r.mode != mode)) return true;
        found = reslist.share(&r);
        return false;
    });
    return found;
}

// Loads the image as the mode asks. The mask colour is a setting of the
// drawing layer and stays as the mode set it.
gfx::ImageRef loadmodeimage(const std::string& path, int mode) {
    int flags = gfx::DEFAULTFLAGS;
    switch (mode) {
    case 0:
        flags = gfx::FILTERED;
        break;
    case 1:
        gfx::setmaskcolor(0, 0, 0);
        break;
    case 2:
    case 4:
        gfx::setmaskcolor(255, 0, 255);
        break;
    default:
        break;
    }
    gfx::ImageRef img = gfx::loadimage(path, flags);
    if (!img) return nullptr;
    if (mode == 3) alphafromgray(img, 1, 1);
    if (mode == 2)
        img->sethandle(0, 0);
    else if (mode == 0 || mode == 1 || mode == 3 || mode == 4)
        img->midhandle();
    return img;
}

} // namespace

std::shared_ptr<Tres> Tres::add(const std::string& file, int typ, int mode, int showerrors) {
    if (file.empty()) return nullptr;
    if (auto r = find(file, typ, mode, false)) return r;
    auto r = std::make_shared<Tres>();
    r->file = file;
    r->typ = typ;
    r->mode = mode;
    std::string path;
    const bool named = paths::checkedjoin("", file, path);
    if (typ == 1) {
        if (named) r->image = loadmodeimage(path, mode);
        if (!r->image) {
            if (showerrors == 1)
                conmsg(color_red + "LOAD MAP RES.: failed to load image '" + file + "'" +
                       (named ? " (" + gfx::imageerror() + ")" : " (not a name inside the game's folder)"));
            return nullptr;
        }
    } else if (typ == 2) {
        if (named) r->sound = audio::loadsound(path, false);
        if (!r->sound) {
            if (showerrors == 1) conmsg(color_red + "LOAD MAP RES.: failed to load sound '" + file + "'");
            return nullptr;
        }
    }
    if (hosting == 1 && named) {
        std::string bytes;
        if (files::readfile(path, bytes, maxresbuffer))
            r->buffer = compressbank(bytebank(bytes.begin(), bytes.end()));
    }
    reslist.add(r);
    return r;
}

std::shared_ptr<Tres> Tres::get(const std::string& file, int typ) {
    return find(file, typ, 0, true);
}

int Tres::isres(const std::string& file) {
    int found = 0;
    reslist.each([&](Tres& r) {
        if (r.file == file) found = 1;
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
}

// Resources stay until freeall: the editor calls this, and nothing it does
// may free a file an entity still names.
void Tres::freeunused() {}

void resetresources() {
    clearvalues(reslist);
}

} // namespace fw
