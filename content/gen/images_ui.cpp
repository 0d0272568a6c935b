// The menu background, the GUI pieces, the cursors and the HUD.
//
// GUI and HUD pieces are drawn white or grey: the program tints them as it
// draws (alpha images become white with the grey as alpha; HUD pieces on
// black are added to the screen in the HUD's colours). Edges are soft where
// the file has alpha or a black mask, hard where magenta marks transparency.
#include "images_internal.h"

#include <cmath>

namespace fw::art {

namespace {

// Soft white strokes on a transparent cell: the GUI's icons.
void line(Canvas& c, float x0, float y0, float x1, float y1, float w, Rgb col = white) {
    c.blend(stroke(x0, y0, x1, y1, w), col);
}

void arrow(Canvas& c, float degrees) {
    const Inside head = polygon({8, 2.5f, 13, 8, 3, 8});
    const Inside shaft = rect(6.8f, 7, 2.4f, 6.5f);
    c.blend(rotated(unite(head, shaft), 8, 8, degrees), white);
}

Canvas guicorners(const Imagefile& f) {
    return sheet(f, [](Canvas& c, int i) {
        // A quarter disc of radius 16 with its centre in the inner corner.
        const float cx = (i == 0 || i == 2) ? 16 : 0, cy = (i == 0 || i == 1) ? 16 : 0;
        c.blend(circle(cx, cy, 16), white);
    });
}

Canvas guiserver(const Imagefile& f) {
    return sheet(f, [](Canvas& c, int i) {
        switch (i) {
        case 0: // password: a padlock
            c.blend(ring(5, 4, 1.8f, 3.0f), white);
            c.blend(rect(1.5f, 4.5f, 7, 5), white);
            c.blend(rect(4.4f, 6, 1.2f, 2), grey(0));
            break;
        case 1: // registered users only: a person
            c.blend(circle(5, 2.8f, 2.2f), white);
            c.blend(ellipse(5, 9, 4, 3.6f), white);
            break;
        case 2: // fog of war: a cloud
            c.blend(unite(circle(3.5f, 6, 2.5f), unite(circle(6.5f, 5, 3), rect(1.5f, 6, 7.5f, 2.5f))),
                    white);
            break;
        case 3: // the browser's sort, best first: an arrow down
            c.blend(polygon({1.5f, 3, 8.5f, 3, 5, 7.5f}), white);
            break;
        case 4: // the browser's sort, best last: an arrow up
            c.blend(polygon({1.5f, 7, 8.5f, 7, 5, 2.5f}), white);
            break;
        default: // game mode: a flag
            c.blend(rect(1.5f, 0.5f, 1.2f, 9), white);
            c.blend(polygon({2.7f, 1, 9, 3, 2.7f, 5.5f}), white);
            break;
        }
    });
}

Canvas netspeed(const Imagefile& f) {
    Canvas c(f.width, f.height, f.mask);
    c.fill(rect(0, 0, 3, 7), grey(240));
    return c;
}

Canvas guiicons(const Imagefile& f) {
    return sheet(f, [](Canvas& c, int i) {
        switch (i) {
        case 0: // close
            line(c, 4, 4, 12, 12, 2.4f);
            line(c, 12, 4, 4, 12, 2.4f);
            break;
        case 1: // new: a page with a folded corner
            c.blend(polygon({3, 1.5f, 10, 1.5f, 13, 4.5f, 13, 14.5f, 3, 14.5f}), white);
            c.blend(polygon({10, 1.5f, 10, 4.5f, 13, 4.5f}), grey(120));
            break;
        case 2: // open: a folder
            c.blend(polygon({1.5f, 3.5f, 6, 3.5f, 7.5f, 5, 14.5f, 5, 14.5f, 13.5f, 1.5f, 13.5f}), white);
            c.blend(rect(1.5f, 6.5f, 13, 0.9f), grey(110));
            break;
        case 3: // save: a disk
            c.blend(polygon({2, 2, 12, 2, 14, 4, 14, 14, 2, 14}), white);
            c.blend(rect(4.5f, 2, 6, 4), grey(90));
            c.blend(rect(4, 9, 8, 5), grey(170));
            break;
        case 4: // properties and tools: sliders
            for (int k = 0; k < 3; ++k) {
                const float y = 3.5f + float(k) * 4.5f;
                c.blend(rect(2, y - 0.6f, 12, 1.2f), grey(180));
                c.blend(rect(float(4 + (k * 5) % 8), y - 2, 2.5f, 4), white);
            }
            break;
        case 5: // paint: a pencil
            c.blend(rotated(unite(rect(6.5f, 1.5f, 3, 10), polygon({6.5f, 11.5f, 9.5f, 11.5f, 8, 14.5f})), 8,
                            8, 40),
                    white);
            break;
        case 6: // rectangle
            c.blend(subtract(rect(2, 3, 12, 10), rect(3.6f, 4.6f, 8.8f, 6.8f)), white);
            break;
        case 7: // fill: a bucket with a drop
            c.blend(polygon({3, 5, 11, 5, 10, 14, 4, 14}), white);
            c.blend(ellipse(7, 5, 4, 1.4f), grey(140));
            c.blend(unite(circle(13, 12, 1.8f), polygon({11.3f, 11.5f, 14.7f, 11.5f, 13, 8})), white);
            break;
        case 8: // tiles: a grid
            for (int k = 0; k < 4; ++k)
                c.blend(rect(2 + float(k % 2) * 6.5f, 2 + float(k / 2) * 6.5f, 5.5f, 5.5f), white);
            break;
        case 9: // an entity: a diamond with a centre
            c.blend(subtract(polygon({8, 1, 15, 8, 8, 15, 1, 8}), polygon({8, 4, 12, 8, 8, 12, 4, 8})),
                    white);
            c.blend(circle(8, 8, 1.6f), white);
            break;
        case 10: { // options: a gear
            Inside g = circle(8, 8, 5);
            for (int k = 0; k < 8; ++k) g = unite(g, rotated(rect(6.8f, 1, 2.4f, 4), 8, 8, float(k) * 45));
            c.blend(subtract(g, circle(8, 8, 2.2f)), white);
            break;
        }
        case 11: // check
            line(c, 3, 8.5f, 6.5f, 12, 2.4f);
            line(c, 6.5f, 12, 13, 4, 2.4f);
            break;
        case 12: // plus
            c.blend(unite(rect(7, 3, 2, 10), rect(3, 7, 10, 2)), white);
            break;
        case 13: // minus
            c.blend(rect(3, 7, 10, 2), white);
            break;
        case 14: // an eye
            c.blend(subtract(ellipse(8, 8, 6.5f, 4), ellipse(8, 8, 5, 2.6f)), white);
            c.blend(circle(8, 8, 2), white);
            break;
        case 15:
            arrow(c, 0);
            break;
        case 16:
            arrow(c, 90);
            break;
        case 17:
            arrow(c, 180);
            break;
        case 18:
            arrow(c, 270);
            break;
        case 19: { // a star
            std::vector<float> p;
            for (int k = 0; k < 10; ++k) {
                const float a = float(k) * 36 * 3.14159265f / 180, r = k % 2 ? 2.8f : 6.8f;
                p.push_back(8 + std::sin(a) * r);
                p.push_back(8.5f - std::cos(a) * r);
            }
            c.blend(polygon(p), white);
            break;
        }
        case 20:
            arrow(c, 315);
            break;
        case 21:
            arrow(c, 45);
            break;
        case 22:
            arrow(c, 135);
            break;
        default:
            arrow(c, 225);
            break;
        }
    });
}

Canvas guiload(const Imagefile& f) {
    Canvas c(f.width, f.height, f.mask);
    // Eight dots on a circle, fading round: turned, it reads as a spinner.
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) * 45 * 3.14159265f / 180;
        c.blend(circle(10 + std::sin(a) * 7, 10 - std::cos(a) * 7, 1.3f + float(k) * 0.12f),
                grey(60 + k * 27));
    }
    return c;
}

Canvas guishade(const Imagefile& f) {
    Canvas c(f.width, f.height, f.mask);
    // Bright at the top, fading away downwards: the gloss of a button.
    for (int y = 0; y < f.height; ++y) {
        const float t = 1.0f - float(y) / float(f.height);
        for (int x = 0; x < f.width; ++x) c.blendpixel(x, y, white, t * t);
    }
    return c;
}

Canvas pointer(const Imagefile& f) {
    return sheet(f, [](Canvas& c, int i) {
        const float m = 11.5f;
        const Rgb col = i == 1 ? Rgb{255, 230, 120} : i == 3 ? Rgb{255, 110, 90} : Rgb{240, 240, 240};
        if (i == 2) { // moving: four arrow heads
            for (int k = 0; k < 4; ++k)
                c.fill(rotated(polygon({m, 1.5f, m + 4, 6, m - 4, 6}), m, m, float(k) * 90), col);
            c.fill(unite(rect(m - 0.8f, 5, 1.6f, 13), rect(5, m - 0.8f, 13, 1.6f)), col);
        } else {
            c.fill(ring(m, m, 6.2f, 7.8f), col);
            for (int k = 0; k < 4; ++k) c.fill(rotated(rect(m - 0.8f, 1, 1.6f, 5), m, m, float(k) * 90), col);
            if (i == 3)
                c.fill(rotated(rect(m - 0.8f, 4.5f, 1.6f, 14), m, m, 45), col);
            else
                c.fill(circle(m, m, 1.3f), col);
        }
        c.outline(outlinecolour);
    });
}

Canvas cursor(const Imagefile& f) {
    Canvas c(f.width, f.height, f.mask);
    const Rgb col{245, 245, 245};
    c.fill(rect(3, 1, 1, 13), col);
    c.fill(rect(1, 1, 2, 1), col);
    c.fill(rect(4, 1, 2, 1), col);
    c.fill(rect(1, 13, 2, 1), col);
    c.fill(rect(4, 13, 2, 1), col);
    c.outline(outlinecolour);
    return c;
}

// The HUD's digits from the bold font, centred in their cells. The colon and
// the ammunition separator stand in the narrow gap between two digits: the
// HUD draws their frame at a smaller scale from a point a few pixels before
// the next digit's cell, so the colon's ink starts at the frame's left edge
// and the separator stands 2 pixels in.
Canvas hudnums(const Imagefile& f) {
    return sheet(f, [](Canvas& c, int i) {
        if (i == 11) {
            c.blend(rect(2, 2, 4, 29), white);
            return;
        }
        if (i == 10) {
            Canvas probe(c.width(), c.height(), 0);
            drawtext(probe, ":", 0, -1, 34, true, white, false);
            int ink = 0;
            auto inkin = [&](int x) {
                for (int y = 0; y < probe.height(); ++y)
                    if (probe.opaqueat(x, y)) return true;
                return false;
            };
            while (ink < probe.width() && !inkin(ink)) ++ink;
            drawtext(c, ":", float(-ink), -1, 34, true, white, false);
            return;
        }
        const std::string s(1, char('0' + i));
        const int w = textwidth(s, 34, true);
        drawtext(c, s, float(c.width() - w) / 2.0f, -1, 34, true, white, false);
    });
}

Canvas hudslot(const Imagefile& f) {
    Canvas c(f.width, f.height, f.mask);
    const float w = float(f.width), h = float(f.height);
    c.blend(roundrect(0, 0, w, h, 5), [h](float, float y) { return grey(int(70 - 40 * y / h)); });
    c.blend(subtract(roundrect(0, 0, w, h, 5), roundrect(1.5f, 1.5f, w - 3, h - 3, 4)), grey(210));
    return c;
}

Canvas hudslotheads(const Imagefile& f) {
    return sheet(f, [](Canvas& c, int i) {
        const std::string s(1, char('1' + i));
        const int w = textwidth(s, 11, true);
        drawtext(c, s, float(10 - w) / 2.0f, -1, 11, true, white, false);
    });
}

Canvas hudradar(const Imagefile& f) {
    Canvas c(f.width, f.height, f.mask);
    const float m = 52.5f;
    c.blend(circle(m, m, 51), [m](float x, float y) {
        const float d = std::sqrt((x - m) * (x - m) + (y - m) * (y - m)) / 51;
        return grey(int(30 + 40 * d * d));
    });
    c.blend(ring(m, m, 49.5f, 51.5f), grey(220));
    c.blend(ring(m, m, 33.5f, 34.5f), grey(100));
    c.blend(ring(m, m, 16.5f, 17.5f), grey(100));
    c.blend(rect(m - 0.5f, 3, 1, 99), grey(90));
    c.blend(rect(3, m - 0.5f, 99, 1), grey(90));
    for (int k = 0; k < 12; ++k)
        c.blend(rotated(rect(m - 0.7f, 1.5f, 1.4f, 5), m, m, float(k) * 30), grey(200));
    return c;
}

void hudsymbol(Canvas& c, int i) {
    switch (i) {
    case 0: // health
        c.blend(unite(roundrect(12, 3, 8, 26, 1.5f), roundrect(3, 12, 26, 8, 1.5f)), white);
        break;
    case 1: // armour: a shield
        c.blend(polygon({16, 2, 28, 6, 27, 16, 16, 30, 5, 16, 4, 6}), white);
        c.blend(polygon({16, 6, 24, 9, 23.5f, 16, 16, 26}), grey(150));
        break;
    case 2: // clock
        c.blend(subtract(circle(16, 16, 13), circle(16, 16, 10.5f)), white);
        c.blend(stroke(16, 16, 16, 8, 2.4f), white);
        c.blend(stroke(16, 16, 21, 19, 2.4f), white);
        break;
    case 3: // defuse kit: wire cutters
        c.blend(stroke(9, 27, 15, 13, 3.5f), white);
        c.blend(stroke(23, 27, 17, 13, 3.5f), white);
        c.blend(polygon({14, 14, 16, 3, 18, 14, 16, 17}), white);
        c.blend(circle(16, 14, 2.2f), grey(120));
        break;
    case 4: // buy zone: a cart
        c.blend(polygon({3, 5, 8, 5, 10, 9, 28, 9, 25, 20, 11, 20}), white);
        c.blend(rect(11, 22, 14, 2), white);
        c.blend(circle(13, 26.5f, 2.5f), white);
        c.blend(circle(23, 26.5f, 2.5f), white);
        break;
    case 5: // rescue or escape zone: an arrow out of a door
        c.blend(subtract(rect(4, 4, 16, 24), rect(7, 7, 10, 21)), white);
        c.blend(polygon({14, 13, 22, 13, 22, 8, 30, 16, 22, 24, 22, 19, 14, 19}), white);
        break;
    case 6: // bomb
        c.blend(circle(14, 18, 10), white);
        c.blend(rect(19, 6, 4, 5), white);
        c.blend(stroke(21, 6, 26, 3, 1.6f), white);
        c.blend(circle(27, 3, 2.2f), grey(180));
        c.blend(circle(10.5f, 14.5f, 2.5f), grey(150));
        break;
    case 7: // money
        drawtext(c, "$", 16.0f - float(textwidth("$", 30, true)) / 2, -1, 30, true, white, false);
        break;
    case 8: { // a radio call over a speaker: a speech bubble with radio waves
        // Its tail on the right, where the chat bubble's is on the left, so
        // the two tell apart at a glance.
        const Inside wedge = polygon({11, 13, 26, 3, 26, 23});
        const auto arc = [&wedge](float r0, float r1) {
            const Inside ringpart = ring(11, 13, r0, r1);
            return subtract(ringpart, subtract(ringpart, wedge));
        };
        c.blend(subtract(unite(roundrect(3, 4, 26, 18, 5), polygon({17, 20, 24, 20, 26, 28})),
                         unite(unite(circle(11, 13, 2.2f), arc(4.6f, 6.4f)), arc(8.2f, 10))),
                white);
        break;
    }
    case 9: // a target
        c.blend(subtract(circle(16, 16, 12), circle(16, 16, 9.5f)), white);
        c.blend(circle(16, 16, 3), white);
        c.blend(unite(rect(15, 1, 2, 8), rect(15, 23, 2, 8)), white);
        c.blend(unite(rect(1, 15, 8, 2), rect(23, 15, 8, 2)), white);
        break;
    case 10: // chat over a speaker: a speech bubble with three dots
        c.blend(subtract(unite(roundrect(3, 4, 26, 18, 5), polygon({8, 20, 15, 20, 6, 28})),
                         unite(unite(circle(10, 13, 2), circle(16, 13, 2)), circle(22, 13, 2))),
                white);
        break;
    default: // infinite ammunition
        c.blend(subtract(unite(circle(10, 16, 7), circle(22, 16, 7)),
                         unite(circle(10, 16, 4), circle(22, 16, 4))),
                white);
        break;
    }
}

Canvas hudsymbols(const Imagefile& f) {
    return sheet(f, hudsymbol);
}

Canvas hudarrow(const Imagefile& f) {
    Canvas c(f.width, f.height, f.mask);
    c.blend(polygon({12, 1, 23, 15, 12, 10, 1, 15}), [](float, float y) {
        return Rgb{255, int(40 + 60 * (1 - y / 16)), 30};
    });
    return c;
}

Canvas hudbuildhelper(const Imagefile& f) {
    Canvas c(f.width, f.height, f.mask);
    // The player's tile lies at 25..57; brackets hug it, a soft glow around.
    c.blend(subtract(roundrect(19, 19, 44, 44, 6), rect(27, 27, 28, 28)), white, 0.18f);
    for (int k = 0; k < 4; ++k) {
        const Inside bracket = unite(rect(21, 21, 11, 3), rect(21, 21, 3, 11));
        c.blend(rotated(bracket, 41, 41, float(k) * 90), white);
    }
    return c;
}

Canvas huddot(const Imagefile& f) {
    Canvas c(f.width, f.height, f.mask);
    c.blend(circle(2.5f, 2.5f, 2.4f), white);
    return c;
}

Canvas hudshade(const Imagefile& f) {
    Canvas c(f.width, f.height, f.mask);
    for (int x = 0; x < f.width; ++x) {
        const float t = x < 64 ? 1.0f : 1.0f - float(x - 64) / float(f.width - 64);
        c.blendpixel(x, 0, white, t);
    }
    return c;
}

// The menu background: a dusk view over rooftops and a courtyard, darker on
// the left where the menu's words stand.
Canvas splash(const Imagefile& f) {
    Canvas c(f.width, f.height, f.mask);
    const int w = f.width, h = f.height;
    // Floor tiles.
    for (int ty = 0; ty < h / 32; ++ty)
        for (int tx = 0; tx < w / 32; ++tx) {
            const float v = 0.85f + 0.3f * noise(float(tx) * 0.7f, float(ty) * 0.7f, 5);
            const Rgb base = scale(Rgb{112, 98, 74}, v);
            c.fill(
                rect(float(tx * 32), float(ty * 32), 32, 32),
                [=](float x, float y) {
                    const float n = fractal(x / 6, y / 6, 9, 3);
                    float e = 1.0f;
                    if (std::fmod(x, 32.0f) < 1.0f || std::fmod(y, 32.0f) < 1.0f) e = 0.75f;
                    return scale(base, (0.8f + 0.35f * n) * e);
                },
                tx * 32, ty * 32, tx * 32 + 32, ty * 32 + 32);
        }
    // Walls with a lit top edge, and crates.
    const float walls[][4] = {
        {256, 0, 64, 160}, {256, 256, 64, 224}, {448, 96, 192, 64}, {512, 352, 64, 128}};
    for (const auto& r : walls) {
        c.fill(
            rect(r[0], r[1], r[2], r[3]),
            [](float x, float y) {
                return scale(Rgb{74, 70, 66}, 0.8f + 0.3f * fractal(x / 8, y / 8, 21, 3));
            },
            int(r[0]), int(r[1]), int(r[0] + r[2]), int(r[1] + r[3]));
        c.fill(rect(r[0], r[1], r[2], 3), Rgb{120, 114, 104}, int(r[0]), int(r[1]), int(r[0] + r[2]),
               int(r[1] + 3));
        c.blend(rect(r[0] + 6, r[1] + r[3], r[2], 8), grey(0), 0.45f, int(r[0]), int(r[1] + r[3]),
                int(r[0] + r[2] + 6), int(r[1] + r[3] + 8));
    }
    const float crates[][2] = {{352, 192}, {384, 192}, {352, 224}, {576, 224}, {416, 416}};
    for (const auto& p : crates) {
        const float x = p[0], y = p[1];
        c.fill(rect(x + 1, y + 1, 30, 30), Rgb{134, 94, 52}, int(x), int(y), int(x + 32), int(y + 32));
        c.fill(unite(stroke(x + 4, y + 4, x + 28, y + 28, 3), stroke(x + 28, y + 4, x + 4, y + 28, 3)),
               Rgb{100, 68, 36}, int(x), int(y), int(x + 32), int(y + 32));
        c.fill(subtract(rect(x + 1, y + 1, 30, 30), rect(x + 4, y + 4, 24, 24)), Rgb{96, 64, 34}, int(x),
               int(y), int(x + 32), int(y + 32));
    }
    // A warm lamp over the courtyard; the left side stays dark for the menu.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dl = std::sqrt(float((x - 410) * (x - 410) + (y - 300) * (y - 300))) / 170.0f;
            const float lamp = std::max(0.0f, 1 - dl);
            const float dark = std::min(1.0f, float(x) / 320.0f);
            const float vx = float(x) / float(w) - 0.5f, vy = float(y) / float(h) - 0.5f;
            const float vignette = 1 - 1.2f * (vx * vx + vy * vy);
            Rgb p = rgbof(c.pm.get(x, y));
            p = scale(p, (0.25f + 0.55f * dark) * vignette + 0.45f * lamp * lamp);
            p = mix(p, Rgb{20, 26, 48}, 0.25f * (1 - dark));
            c.pm.set(x, y, argb(c.safe(p)));
        }
    return c;
}

Canvas squint(const Imagefile& f) {
    Canvas c(f.width, f.height, f.mask);
    // Two narrowed eyes behind a dark mask band.
    c.fill(roundrect(2, 8, 76, 24, 10), Rgb{34, 30, 30});
    for (int k = 0; k < 2; ++k) {
        const float ex = 22 + float(k) * 36;
        c.fill(ellipse(ex, 20, 12, 3.2f), Rgb{236, 232, 220});
        c.fill(circle(ex + 2, 20, 3), Rgb{70, 110, 60});
        c.fill(circle(ex + 2, 20, 1.4f), Rgb{12, 12, 12});
        c.fill(rotated(rect(ex - 13, 13, 26, 2.5f), ex, 14, k ? -8.0f : 8.0f), Rgb{20, 18, 18});
    }
    return c;
}

} // namespace

void addinterface(std::map<std::string, Painter>& p) {
    p["gfx/splash.bmp"] = splash;
    p["gfx/embedded/squint.bmp"] = squint;
    p["gfx/gui_c.bmp"] = guicorners;
    p["gfx/gui_server.bmp"] = guiserver;
    p["gfx/netspeed.bmp"] = netspeed;
    p["gfx/gui_icons.bmp"] = guiicons;
    p["gfx/gui_load.bmp"] = guiload;
    p["gfx/gui_shade.bmp"] = guishade;
    p["gfx/pointer.bmp"] = pointer;
    p["gfx/cursor.bmp"] = cursor;
    p["gfx/hud_nums.bmp"] = hudnums;
    p["gfx/hud_slot.bmp"] = hudslot;
    p["gfx/hud_slotheads.bmp"] = hudslotheads;
    p["gfx/hud_radar.bmp"] = hudradar;
    p["gfx/hud_symbols.bmp"] = hudsymbols;
    p["gfx/hud_arrow.bmp"] = hudarrow;
    p["gfx/hud_buildhelper.png"] = hudbuildhelper;
    p["gfx/hud_dot.bmp"] = huddot;
    p["gfx/hud_shade.bmp"] = hudshade;
}

// The maker's logo for the splash, three sample spray logos and the one
// sprayed by players without a logo.
bool drawextras(const std::string& rundir, std::string& error) {
    for (const Extrafile& e : extraimages()) {
        Canvas c(e.width, e.height, maskmagenta);
        const std::string name = e.path;
        bool ok = false;
        if (name == "gfx/tallowmere.bmp") {
            // The largest size at which the name fits the logo with a margin.
            int size = 40;
            while (size > 10 && textwidth("TALLOWMERE", size, true) > e.width - 12) --size;
            const int w = textwidth("TALLOWMERE", size, true);
            const float x = float(e.width - w) / 2;
            drawtext(c, "TALLOWMERE", x + 2, 10, size, true, Rgb{60, 20, 10}, true);
            drawtext(c, "TALLOWMERE", x, 8, size, true, Rgb{236, 180, 60}, true);
            c.fill(rect(x, 54, float(w), 3), Rgb{200, 60, 30});
            ok = savebmp(c, rundir + "/" + name);
        } else {
            Canvas g(e.width, e.height, maskblack);
            g.fill(rect(0, 0, 32, 32), grey(1));
            if (name == "logos/target.bmp") {
                g.blend(ring(16, 16, 11, 14), white);
                g.blend(ring(16, 16, 5, 7.5f), white);
                g.blend(circle(16, 16, 2), white);
            } else if (name == "logos/wings.bmp") {
                g.blend(polygon({16, 12, 2, 6, 5, 12, 1, 13, 6, 18, 3, 20, 16, 20}), grey(230));
                g.blend(polygon({16, 12, 30, 6, 27, 12, 31, 13, 26, 18, 29, 20, 16, 20}), grey(230));
                g.blend(circle(16, 15, 4), white);
            } else if (name == "logos/tallowmere.bmp") {
                // The logo sprayed by players who have none of their own: a
                // grey shield with the maker's initial.
                g.blend(polygon({4, 3, 28, 3, 28, 17, 16, 30, 4, 17}), grey(150));
                g.blend(polygon({7, 6, 25, 6, 25, 16, 16, 26, 7, 16}), grey(70));
                drawtext(g, "T", 16.0f - float(textwidth("T", 17, true)) / 2, 4, 17, true, grey(235), false);
            } else {
                g.blend(roundrect(3, 8, 26, 16, 3), grey(200));
                drawtext(g, "FW", 16.0f - float(textwidth("FW", 15, true)) / 2, 7, 15, true, grey(10), false);
            }
            ok = savebmpgrey(g, rundir + "/" + name);
        }
        if (!ok) {
            error = "cannot write " + rundir + "/" + name;
            return false;
        }
    }
    return true;
}

} // namespace fw::art
