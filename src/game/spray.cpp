// Spray logos: a player's 32x32 logo as the image it sprays and as the
// compressed bank of grey values that carries it to the other players.
//
// Bank layout, before compression: 1024 bytes, one grey value 0..255 per
// pixel in column order (byte x * 32 + y). Compressed it is a byte bank of
// base/codec.h: a 4-byte little-endian length (1024) and the zlib stream. The
// image is white everywhere, with the grey value as its alpha, so the spray's
// colour comes from how it is drawn.
//
// Logo names come from the local settings and from peers (the join and the
// join data). Both reach the file system only through the checked join under
// "logos"; a peer's logo of the wrong size is refused with a console line,
// while the local player's own ends the program with a message that says
// how to mend it.
#include "base/codec.h"
#include "base/color.h"
#include "base/text.h"
#include "core/conlog.h"
#include "game/player.h"
#include "platform/gfx.h"
#include "platform/paths.h"
#include "platform/pixmap.h"
#include "platform/sys.h"

#include <algorithm>
#include <cstdlib>

namespace fw {

void invalidspraylogo(const std::string& name) {
    sys::messagebox("Ferrowind",
                    "INVALID SPRAYLOGO SIZE!\nOnly grayscale spraylogos with a size of 32x32 pixels are "
                    "allowed.\nPlease remove '" +
                        name + "' from your logos folder!\nAlso read 'logos/spraylogo info.txt'!",
                    true);
    std::exit(1);
}

namespace {

constexpr int logosize = 32;
constexpr size_t logobytes = size_t(logosize) * logosize;

// The spray image of a bank of 1024 grey values.
gfx::ImageRef sprayimage(const std::string& grey) {
    Pixmap pm(logosize, logosize);
    for (int x = 0; x < logosize; ++x)
        for (int y = 0; y < logosize; ++y) {
            const uint32_t alpha = static_cast<unsigned char>(grey[size_t(x) * logosize + size_t(y)]);
            pm.set(x, y, (alpha << 24) | 0xFFFFFFu);
        }
    return gfx::loadimage(std::move(pm), gfx::FILTERED);
}

} // namespace

int Tpl::setspray(const std::string& logoname, int colour, sprayfrom from) {
    std::string path;
    // A peer names a file in logos/ itself, never one in a folder below it.
    const bool plain = from == sprayfrom::local || (logoname != "." && logoname.find_first_of("/\\") == std::string::npos);
    if (!plain || !paths::checkedjoin("logos", logoname, path)) {
        // No logo at all is common; only a name that tries to leave the
        // folder is worth a line.
        if (!logoname.empty() && from == sprayfrom::peer) {
            conmsg(color_orange + "Spray logo '" + oneline(logoname) + "' of " + this->name +
                   " refused: not a plain file name");
        }
        return 0;
    }
    const Pixmap pm = loadpixmap(path);
    if (pm.empty()) return 0;
    if (pm.width != logosize || pm.height != logosize) {
        if (from == sprayfrom::peer) {
            conmsg(color_orange + "Spray logo 'logos/" + logoname + "' of " + this->name + " is " +
                   itos(pm.width) + "x" + itos(pm.height) + " pixels, not 32x32: not used");
            return 0;
        }
        invalidspraylogo(logoname);
    }
    std::string grey(logobytes, '\0');
    for (int col = 0; col < logosize; ++col)
        for (int row = 0; row < logosize; ++row) {
            const uint32_t argb = pm.get(col, row);
            const int sum = int((argb >> 16) & 0xFF) + int((argb >> 8) & 0xFF) + int(argb & 0xFF);
            grey[size_t(col) * logosize + size_t(row)] = static_cast<char>(std::clamp(sum / 3, 0, 255));
        }
    spray = sprayimage(grey);
    spraybank = compressbytes(grey);
    sprayname = logoname;
    spraycol = std::clamp(colour, 0, 7);
    return 0;
}

int Tpl::getspray() {
    if (spraybank.empty()) return 0;
    // Banks come from peers: never inflate more than a logo's bytes.
    const std::string grey = uncompressbytes(spraybank, logobytes);
    if (grey.size() != logobytes) return 0;
    spray = sprayimage(grey);
    return 1;
}

} // namespace fw
