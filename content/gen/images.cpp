// The image generator: draws every file of the start-up image table, the item
// images and the extras into the run folder, and ships the TrueType font with
// its licence. Each table entry is drawn by the painter registered for its
// path; an entry without a painter is an error, so the table and the drawings
// cannot drift apart.
#include "images.h"

#include "images_internal.h"
#include "platform/files.h"
#include "platform/font.h"

#include <map>

namespace fw::art {

const char* const fontregular = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* const fontbold = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
static const char* const fontlicence = "/usr/share/doc/fonts-liberation2/copyright";

Canvas sheet(const Imagefile& f, const std::function<void(Canvas&, int)>& cell) {
    Canvas out(f.filewidth(), f.fileheight(), f.mask);
    for (int i = 0; i < f.frames; ++i) {
        Canvas c(f.cellw, f.cellh, f.mask);
        cell(c, i);
        placecell(out, c, i, f.cols);
    }
    return out;
}

namespace {

FontRef fontfor(int size, bool bold) {
    static std::map<std::pair<int, bool>, FontRef> cache;
    FontRef& f = cache[{size, bold}];
    if (!f) f = Font::load(bold ? fontbold : fontregular, size, Font::SMOOTH);
    return f;
}

} // namespace

int textwidth(const std::string& text, int size, bool bold) {
    FontRef f = fontfor(size, bold);
    return f ? f->textwidth(text) : 0;
}

int drawtext(Canvas& c, const std::string& text, float x, float y, int size, bool bold, Rgb colour,
             bool hard) {
    FontRef f = fontfor(size, bold);
    if (!f) return 0;
    float pen = x;
    for (unsigned char ch : text) {
        const Glyph& g = f->glyph(ch);
        const int gx = int(pen) + g.left, gy = int(y) + g.top;
        for (int j = 0; j < g.bitmap.height; ++j)
            for (int i = 0; i < g.bitmap.width; ++i) {
                const int a = alphaof(g.bitmap.get(i, j));
                if (a == 0) continue;
                if (hard) {
                    if (a >= 128) c.set(gx + i, gy + j, colour);
                } else {
                    c.blendpixel(gx + i, gy + j, colour, float(a) / 255.0f);
                }
            }
        pen += float(g.advance);
    }
    return int(pen - x);
}

} // namespace fw::art

namespace fw {

bool images_generate(const std::string& rundir, std::string& error) {
    using namespace art;
    std::map<std::string, Painter> painters;
    addpeople(painters);
    addinterface(painters);
    addeffects(painters);
    addworld(painters);
    addsilenced(painters);
    for (const Imagefile& f : startupimages()) {
        auto it = painters.find(f.path);
        if (it == painters.end()) {
            error = std::string("no drawing for ") + f.path;
            return false;
        }
        Canvas c = it->second(f);
        // Alpha images become grey levels: what is transparent must be black
        // there whatever the mask colour, or it would turn into alpha.
        if (f.alpha) c.mask = maskblack;
        if (c.width() != f.filewidth() || c.height() != f.fileheight()) {
            error = std::string("wrong size drawn for ") + f.path;
            return false;
        }
        const std::string path = rundir + "/" + f.path;
        const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
        if (!(png ? savepngfile(c, path) : savebmp(c, path))) {
            error = "cannot write " + path;
            return false;
        }
    }
    if (!drawitems(rundir, error) || !drawextras(rundir, error) || !drawmapimages(rundir, error))
        return false;
    if (!files::createfolder(rundir + "/gfx/fonts", true) ||
        !files::copyfile(fontregular, rundir + "/gfx/fonts/arial.ttf") ||
        !files::copyfile(fontlicence, rundir + "/gfx/fonts/arial.ttf.copyright")) {
        error = "cannot ship the font (is fonts-liberation2 installed?)";
        return false;
    }
    return true;
}

} // namespace fw
