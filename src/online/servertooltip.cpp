// The server panel: the tooltip of a server in the server browser.
//
// The server panel is 170 x 110 pixels of text, widened on the right by the
// map's preview when the map exists here:
//
//   ty       name (squeezed to 162 pixels, never below half its width)
//   ty + 15  address:port
//   ty + 35  Ping:          ms, green to red
//   ty + 50  Players:       players/slots (bots)
//   ty + 65  Friendly fire: On / Off
//   ty + 80  Lua scripts:   Yes / No
//   ty + 95  Game mode:     short name
//
// Captions sit at tx + 4, values at tx + 84, and everything is clipped to
// the panel, so a name that stays wide at the squeeze's floor is cut there.
#include "online/servertooltip.h"

#include "base/gamemodes.h"
#include "base/text.h"
#include "core/draw.h"
#include "core/lang.h"
#include "core/media.h"
#include "gui/maptooltip.h"
#include "gui/widgets.h"
#include "online/serverlist.h"
#include "platform/gfx.h"
#include "platform/sock.h"

#include <algorithm>

namespace fw {

namespace {

// The server panel's name room, and the narrowest squeeze of a long name:
// below half its width a name is no longer readable, so a longer one is cut
// by the panel's clip instead.
constexpr int nameroom = 162;
constexpr float namesqueezefloor = 0.5f;

// The text of a value the panel does not know.
const std::string unknown = "? ? ?";

constexpr int grey = 200;

// The decimal digits of `text` as a number, false when there are none, any
// other character, or a value above `max`. Digits are added in 64 bits and
// the value checked at each step, so no length of digits overflows.
bool readdigits(std::string_view text, uint64_t max, uint64_t& value) {
    if (text.empty()) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint64_t(c - '0');
        if (value > max) return false;
    }
    return true;
}

// The entry the server key names; null for an unreadable key (`readable`
// false) or a server the browser does not list.
Tsvref serverofkey(const std::string& key, bool& readable, uint32_t& ip, int& port) {
    readable = readserverkey(key, ip, port);
    return readable ? serverlist.getserver(ip, port) : nullptr;
}

// A caption at x1 with ":" after it, in grey.
void caption(int index, int x, int y) {
    gfx::setcolor(grey, grey, grey);
    gfx::drawtext(langtexts[size_t(index)] + ":", float(x), float(y));
}

// A value at x2 in its colour, or "? ? ?" in grey while the details are
// missing.
void value(const std::string& text, int r, int g, int b, bool known, int x, int y) {
    if (known)
        gfx::setcolor(r, g, b);
    else
        gfx::setcolor(grey, grey, grey);
    gfx::drawtext(known ? text : unknown, float(x), float(y));
}

// The ping's colour: green at 0 ms through yellow at 250 ms to red from
// 500 ms on.
void pingcolor(int ping, int& r, int& g) {
    const float p = std::clamp(float(ping) / 500.0f, 0.0f, 1.0f);
    r = std::min(255, int(510.0f * p));
    g = std::min(255, int(510.0f * (1.0f - p)));
}

} // namespace

bool readserverkey(std::string_view key, uint32_t& ip, int& port) {
    const size_t colon = key.find(':');
    uint64_t a = 0, p = 0;
    if (colon == std::string_view::npos || !readdigits(key.substr(0, colon), 0xFFFFFFFFu, a) ||
        !readdigits(key.substr(colon + 1), 65535, p))
        return false;
    ip = uint32_t(a);
    port = int(p);
    return true;
}

int serverpreviewscale(int longest) {
    int s = 1;
    for (int limit : {56, 37, 28, 23})
        if (longest < limit) ++s;
    return s;
}

Tservertipsize servertipsize(const std::string& key) {
    Tservertipsize size;
    bool readable = false;
    uint32_t ip = 0;
    int port = 0;
    const Tsvref sv = serverofkey(key, readable, ip, port);
    // The map is known only with the details, so without them the panel
    // stays narrow rather than keeping an empty place for a preview.
    if (!sv || sv->gotping == 0 || sv->existingmap != 1) return size;
    const gfx::ImageRef img = mappreview(sv->map);
    if (!img) return size;
    size.preview = img;
    size.scale = serverpreviewscale(std::max(img->width(), img->height()));
    size.w = img->width() * size.scale + 178;
    size.h = std::max(110, img->height() * size.scale);
    return size;
}

void drawservertooltip(const std::string& key, int x, int y) {
    gfx::setfont(fontsmall);
    const Tservertipsize size = servertipsize(key);
    int tx = 0, ty = 0;
    placetooltip(x, y, size.w, size.h, tx, ty);

    gfx::setblend(gfx::Blend::Alpha);
    gfx::setcolor(50, 50, 50);
    gfx::setalpha(0.85f);
    drawroundpanel(tx - 4, ty - 4, size.w + 8, size.h + 8);
    gfx::setalpha(1);

    bool readable = false;
    uint32_t ip = 0;
    int port = 0;
    Tsvref sv = serverofkey(key, readable, ip, port);
    if (!readable) return;
    if (!sv) {
        sv = std::make_shared<Tsv>();
        sv->ip = ip;
        sv->port = port;
    }

    rect(tx, ty, size.w, size.h);
    const int x1 = tx + 4, x2 = tx + 84;

    // The name as the peer sent it: drawtext shows every byte, a colour
    // code too, and obeys none.
    if (sv->name.empty()) {
        value(unknown, grey, grey, grey, false, x1, ty);
    } else {
        const int tw = gfx::textwidth(sv->name);
        const float squeeze = squeezescale(tw, nameroom, namesqueezefloor);
        if (sv->version == 0)
            gfx::setcolor(255, 0, 0);
        else
            gfx::setcolor(255, 255, 255);
        gfx::setscale(squeeze, 1);
        gfx::drawtext(sv->name, float(x1), float(ty));
        gfx::setscale(1, 1);
    }
    value(sock::iptext(sv->ip) + ":" + itos(sv->port), grey, grey, grey, true, x1, ty + 15);

    const bool known = sv->gotping != 0;
    int r = 0, g = 0;
    pingcolor(sv->ping, r, g);
    caption(202, x1, ty + 35);
    value(itos(sv->ping) + " ms", r, g, 0, known, x2, ty + 35);

    caption(201, x1, ty + 50);
    // 229 "Bot", 163 "Bots"
    const std::string bots = sv->bots == 1 ? "1 " + langtexts[229] : itos(sv->bots) + " " + langtexts[163];
    const std::string players = itos(sv->pl) + "/" + itos(sv->plmax) + " (" + bots + ")";
    if (sv->pl >= sv->plmax)
        value(players, 255, 0, 0, known, x2, ty + 50);
    else if (sv->pl == 0)
        value(players, 255, 255, 0, known, x2, ty + 50);
    else
        value(players, grey, grey, grey, known, x2, ty + 50);

    caption(140, x1, ty + 65);
    if (sv->ff == 1)
        value(langtexts[209], 0, 255, 0, known, x2, ty + 65); // 209 "On"
    else
        value(langtexts[210], 255, 0, 0, known, x2, ty + 65); // 210 "Off"

    caption(211, x1, ty + 80);
    if (sv->lua == 1)
        value(langtexts[230], 115, 110, 255, known, x2, ty + 80); // 230 "Yes"
    else
        value(langtexts[213], grey, grey, grey, known, x2, ty + 80); // 213 "No"

    caption(145, x1, ty + 95);
    if (sv->gmode == 0)
        value(gmshortname[0], grey, grey, grey, known, x2, ty + 95);
    else if (sv->gmode >= 1 && sv->gmode < gamemodecount)
        value(gmshortname[size_t(sv->gmode)], 255, 255, 0, known, x2, ty + 95);
    else
        value(unknown, 255, 255, 0, known, x2, ty + 95);

    if (size.preview) {
        const int high = size.preview->height() * size.scale;
        drawpreview(size.preview, tx + 178, high < 110 ? ty + 55 - high / 2 : ty, size.scale);
    }
    rect(0, 0, 640, 480);
}

} // namespace fw
