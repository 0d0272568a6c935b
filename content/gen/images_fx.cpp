// Effects and world pieces: smoke, glows, explosions, decals, debris, the
// wall shadows, the fog and blend gradients, buildings, map objects and the
// weapons' extra pictures (projectiles, turrets, the detonator).
//
// Effect sprites are grey on black: the game tints them and uses the grey as
// alpha. Random shapes come from our own generator with a fixed seed per
// frame, so the files are the same on every build.
#include "images_internal.h"

#include <algorithm>
#include <cmath>

namespace fw::art {

namespace {

constexpr float pi = 3.14159265f;

float dist(float x, float y, float cx, float cy) {
    return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
}

// Writes the grey level v(x, y) in 0..1 as white with that alpha over every pixel.
void greyfield(Canvas& c, const std::function<float(float, float)>& v) {
    // The formula gets pixel centres, hence the added half. In a 32 pixel cell the centres run
    // from 0.5 to 31.5, so the point (16, 16) used by the painters below is the exact middle.
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // The clamp lets a painter's formula run below 0 or above 1 without harm. flare relies
            // on this, as its centre adds up to about 1.25.
            const float a = std::clamp(v(float(x) + 0.5f, float(y) + 0.5f), 0.0f, 1.0f);
            if (a > 0) c.blendpixel(x, y, white, a);
        }
}

// A soft round puff whose edge the noise frays.
void puff(Canvas& c, uint32_t seed, float strength) {
    const float m = float(c.width()) / 2, r = m * 0.92f;
    // Distance is measured in units of r, 92 percent of half the width, so the canvas has to be
    // square. The noise then moves the rim: with n = 0.5 the puff ends at d = 1, with n = 0.8 at d
    // = 1.21. The factor 1.8 makes it reach full strength once edge passes about 0.56.
    greyfield(c, [=](float x, float y) {
        const float d = dist(x, y, m, m) / r;
        const float n = fractal(x / (r * 0.35f), y / (r * 0.35f), seed, 4);
        const float edge = 1 - d + (n - 0.5f) * 0.7f;
        return strength * std::clamp(edge * 1.8f, 0.0f, 1.0f) * (0.65f + 0.5f * n);
    });
}

// A canvas for pictures without frames. It takes width and height directly, while images_generate
// checks the result against filewidth() and fileheight(), so a painter built on it suits only
// entries where the two sizes agree. Framed pictures go through sheet instead.
Canvas single(const Imagefile& f) {
    return Canvas(f.width, f.height, f.mask);
}

Canvas wave(const Imagefile& f) {
    Canvas c = single(f);
    greyfield(c, [](float x, float y) {
        const float d = dist(x, y, 16, 16);
        // Two rings that do not touch: a bright one peaking at radius 13 and gone 2.5 pixels to
        // either side, and a faint one peaking at radius 8 and gone 2 pixels to either side.
        return std::max(0.0f, 1 - std::fabs(d - 13) / 2.5f) * 0.9f +
               std::max(0.0f, 1 - std::fabs(d - 8) / 2) * 0.3f;
    });
    return c;
}

Canvas raindrop(const Imagefile& f) {
    Canvas c = single(f);
    greyfield(c, [](float x, float y) {
        // Falls from 1 in the middle column to 0 at x = 0 and x = 5. The square below would make
        // columns further right bright again, so the formula holds for an image five pixels wide.
        // The drop brightens downwards, from a quarter at the top to full at y = 16.
        const float across = 1 - std::fabs(x - 2.5f) / 2.5f;
        return across * across * (0.25f + 0.75f * y / 16);
    });
    return c;
}

Canvas smokepuff(const Imagefile& f, uint32_t seed) {
    Canvas c = single(f);
    puff(c, seed, 0.9f);
    return c;
}

Canvas snowflake(const Imagefile& f) {
    Canvas c = single(f);
    // Each bar runs through the centre (4.5, 4.5), so three bars turned by 0, 60 and 120 degrees
    // give six arms.
    for (int k = 0; k < 3; ++k) c.blend(rotated(rect(4, 0.5f, 1, 8), 4.5f, 4.5f, float(k) * 60), white);
    c.blend(circle(4.5f, 4.5f, 1.6f), white);
    return c;
}

Canvas flare(const Imagefile& f, bool rays) {
    Canvas c = single(f);
    const float m = float(f.width) / 2;
    greyfield(c, [=](float x, float y) {
        const float d = dist(x, y, m, m) / m;
        float v = std::max(0.0f, 1 - d);
        // A wide glow that falls off with the square, plus a small core that ends at a quarter of
        // the radius.
        v = v * v * 0.85f + std::max(0.0f, 1 - d * 4) * 0.4f;
        if (rays) {
            const float a = std::atan2(y - m, x - m);
            // The cosine of six times the angle peaks six times per turn, which gives six rays.
            // The factor 1 - d fades them out at the rim together with the glow.
            v += std::max(0.0f, 1 - d) * 0.12f * (0.5f + 0.5f * std::cos(a * 6));
        }
        return v;
    });
    return c;
}

Canvas shadow(const Imagefile& f) {
    Canvas c = single(f);
    greyfield(c, [](float x, float y) {
        const float d = dist(x, y, 16, 16) / 15.5f;
        // The squared term reaches 0 with no visible step at radius 15.5, just inside the 32 pixel
        // cell. The early 0 matters, because past d = 1 the square would grow again.
        return d >= 1 ? 0.0f : 0.6f * (1 - d * d) * (1 - d * d);
    });
    return c;
}

// Tile shadows cast down and right from walls (deep) and obstacles (shallow)
// to the left, above and diagonally above-left of the tile.
Canvas shadowmap(const Imagefile& f) {
    // [frame] = {left, top, diagonal}: 0 nothing, 1 wall, 2 obstacle.
    const int casters[18][3] = {{0, 1, 1}, {0, 2, 2}, {0, 1, 0}, {0, 2, 0}, {0, 0, 1}, {0, 0, 2},
                                {1, 0, 1}, {2, 0, 2}, {1, 0, 0}, {2, 0, 0}, {1, 1, 1}, {2, 1, 1},
                                {1, 2, 1}, {2, 2, 2}, {1, 0, 2}, {2, 0, 1}, {0, 1, 2}, {0, 2, 1}};
    return sheet(f, [&](Canvas& c, int i) {
        // Where the three casters lie, in tiles, in the same order as the columns of the table
        // above. The table has 18 rows, so the image may have at most 18 frames.
        const int offs[3][2] = {{-1, 0}, {0, -1}, {-1, -1}};
        // A point is in shadow if moving it up and left by some t lands it in a caster's square.
        // With a wall on the left, point (4.5, 10.5) gives lo = 4.5 and hi = 10.5, so it is dark
        // by 0.85 - 0.35 * 4.5 / 14, about 0.74. Point (4.5, 2.5) gives hi = 2.5, below lo, so
        // that wall leaves it lit; only a diagonal caster would cover it.
        greyfield(c, [&](float px, float py) {
            float best = 0;
            for (int k = 0; k < 3; ++k) {
                const int kind = casters[i][k];
                if (kind == 0) continue;
                const float depth = kind == 1 ? 14.0f : 7.0f;
                const float ox = float(offs[k][0] * 32), oy = float(offs[k][1] * 32);
                // The smallest shift t in [0, depth] that puts the point back inside the caster.
                const float lo = std::max({px - ox - 32, py - oy - 32, 0.0f});
                const float hi = std::min({px - ox, py - oy, depth});
                // Taking the strongest caster instead of the sum keeps overlapping shadows from
                // becoming darker than a single one.
                if (lo <= hi) best = std::max(best, 0.85f - 0.35f * lo / depth);
            }
            return best;
        });
    });
}

Canvas explosion(const Imagefile& f) {
    return sheet(f, [](Canvas& c, int i) {
        // Ten frames take t from 0 to 1. The root makes the ball grow fast at first, from radius 7
        // to 15.5, before noise bends the rim.
        const float t = float(i) / 9.0f;
        const float r = 7 + 8.5f * std::sqrt(t);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
                const float n = fractal(fx / 5, fy / 5, 300 + uint32_t(i), 3);
                const float d = dist(fx, fy, 16, 16) / (r * (0.8f + 0.45f * n));
                if (d >= 1) continue;
                // Heat falls towards the rim and with each frame. In frame 0 at d = 0.5 it is
                // 0.575, which lands a little over halfway between orange and yellow; in the last
                // frame it stays below 0.15, so only dark red is left. The factors 4 and 2.5 and
                // the division by 0.35 stretch each band to 0..1, so neighbouring bands meet in
                // the same colour.
                const float heat = (1 - d) * (1.15f - t);
                Rgb col = heat > 0.75f   ? mix(Rgb{255, 210, 90}, Rgb{255, 255, 220}, (heat - 0.75f) * 4)
                          : heat > 0.35f ? mix(Rgb{230, 90, 20}, Rgb{255, 210, 90}, (heat - 0.35f) * 2.5f)
                                         : mix(Rgb{60, 20, 10}, Rgb{230, 90, 20}, heat / 0.35f);
                // Darkens the outer third of the ball, where d is above 2/3, down to black at the
                // rim.
                col = scale(col, std::min(1.0f, (1 - d) * 3));
                // Nearly black pixels are not written and keep the canvas background, so the ball
                // has no dark fringe.
                if (col.r + col.g + col.b > 12) c.set(x, y, col);
            }
    });
}

// Seventy-two decals in nine kinds of eight: bullet holes, blood, splashes,
// scorch marks, stains, cracks, arrows, footprints and letters of paint.
// The game picks some frames by number, so the first row holds what it
// asks for: 0 the explosions' scorch mark, 1 to 7 blood stains on the
// ground, 8 to 13 blood splats on walls, 14 to 17 footprints in snow
// (upright: the particle turns them to the walker's feet), then bullet holes.
void decal(Canvas& c, int i) {
    // The seed depends on the frame and not on the kind, so frames of one kind differ. Values are
    // drawn in sequence: one more draw inside a case changes whatever is drawn after it in the
    // same frame, but no other frame.
    Rng rng(1000u + uint32_t(i) * 7919u);
    // The plain split into rows of eight holds from frame 24 on. The chain below replaces it for
    // the first three rows and, where needed, restarts v at 0: frame 10 becomes kind 1 with v = 2,
    // and frame 20 becomes kind 0 with v = 2. Kind 9 exists only through this chain.
    int kind = i / 8, v = i % 8;
    if (i == 0) {
        kind = 3;
    } else if (i < 8) {
        kind = 2;
    } else if (i < 14) {
        kind = 1;
        v = i - 8;
    } else if (i < 18) {
        kind = 9;
        v = i - 14;
    } else if (i < 24) {
        kind = 0;
        v = i - 18;
    }
    switch (kind) {
    case 9: // a pair of footprints walking up, left foot first or right
        for (int k = 0; k < 2; ++k) {
            // An odd v swaps the sides, and v / 2, a whole division, moves the pair down by 2. For
            // v = 0 the prints sit at (12, 6) and (20, 18), for v = 3 at (20, 8) and (12, 20).
            const float x = 12 + float((k + v) % 2) * 8, y = 6 + float(k) * 12 + float(v / 2) * 2;
            c.blend(ellipse(x, y, 2.5f, 4.5f), white, 0.8f);
            c.blend(ellipse(x, y + 7, 2, 2.5f), white, 0.8f);
        }
        break;
    case 0: { // bullet holes and small chips
        const float r = 1.8f + float(v % 4) * 0.5f;
        c.blend(circle(16, 16, r + 2.5f), grey(90));
        c.blend(circle(16, 16, r), white);
        for (int k = 0; k < 4 + v; ++k) {
            // Angles here count from straight up, since x uses the sine and y subtracts the
            // cosine. The blood splats and the debris below use the same convention.
            const float a = rng.range(0, 2 * pi), l = rng.range(3, 8);
            c.blend(stroke(16, 16, 16 + std::sin(a) * l, 16 - std::cos(a) * l, 0.8f), grey(150));
        }
        break;
    }
    case 1:
    case 2: { // blood splats with drops, big and small
        const float big = kind == 1 ? 9.0f : 6.0f;
        // All drops and streaks are joined into one shape and blended once. Blending them one by
        // one at 0.9 would make the overlaps denser than the rest.
        Inside s = circle(16, 16, big * rng.range(0.6f, 1.0f));
        for (int k = 0; k < 6 + v; ++k) {
            const float a = rng.range(0, 2 * pi), l = rng.range(big * 0.6f, 15.0f);
            s = unite(s, circle(16 + std::sin(a) * l, 16 - std::cos(a) * l, rng.range(0.8f, 2.6f)));
            s = unite(s, stroke(16, 16, 16 + std::sin(a) * l * 0.8f, 16 - std::cos(a) * l * 0.8f,
                                rng.range(1, 2.5f)));
        }
        c.blend(s, white, 0.9f);
        break;
    }
    case 3: { // scorch marks
        // Drawn once, outside the lambda. The lambda runs for every pixel, and a new seed each
        // time would turn the noise field into unconnected dots.
        const uint32_t seed = rng.next();
        greyfield(c, [=](float x, float y) {
            const float d = dist(x, y, 16, 16) / 15;
            const float n = fractal(x / 5, y / 5, seed, 3);
            return std::clamp((1 - d) * 1.6f + (n - 0.5f), 0.0f, 1.0f) * 0.95f;
        });
        break;
    }
    case 4: { // stains and puddles
        const uint32_t seed = rng.next();
        greyfield(c, [=](float x, float y) {
            const float n = fractal(x / 9, y / 9, seed, 3);
            const float d = dist(x, y, 16, 16) / 14;
            // A threshold instead of a fade gives the puddle a hard outline. Halfway out, at d =
            // 0.5, the noise must exceed 0.55 to leave a mark; at d = 1 it must exceed 0.85, so
            // the stain thins out into islands.
            return (n - d * 0.6f) > 0.25f ? 0.55f + 0.3f * n : 0.0f;
        });
        break;
    }
    case 5: { // cracks
        // The crack starts near the left side and walks right in seven steps of 2 to 5 pixels,
        // drifting up or down. About every second joint grows a short side branch.
        float x = rng.range(4, 10), y = rng.range(4, 28);
        for (int k = 0; k < 7; ++k) {
            const float nx = x + rng.range(2, 5), ny = y + rng.range(-5, 5);
            c.blend(stroke(x, y, nx, ny, 1.1f), white);
            if (rng.unit() < 0.5f)
                c.blend(stroke(nx, ny, nx + rng.range(-3, 3), ny + rng.range(-6, 6), 0.8f), white);
            x = nx;
            // Only the start of the next piece is pulled back into 2..30; the piece just drawn
            // keeps its own end.
            y = std::clamp(ny, 2.0f, 30.0f);
        }
        break;
    }
    case 6: // painted arrows in eight directions
        c.blend(rotated(unite(polygon({16, 3, 26, 14, 19.5f, 14, 19.5f, 29, 12.5f, 29, 12.5f, 14, 6, 14}),
                              rect(0, 0, 0, 0)),
                        16, 16, float(v) * 45),
                white, 0.9f);
        break;
    case 7: // footprints
        for (int k = 0; k < 2; ++k) {
            const float x = 11 + float(k) * 10, y = 8 + float(k) * 10 + float(v % 2) * 2;
            // Both ellipses turn around the front one's centre (x, y), so the heel swings round
            // the sole and each print stays whole. The two positions themselves do not turn with
            // v.
            c.blend(rotated(ellipse(x, y, 3, 5.5f), x, y, float(v) * 45), white, 0.8f);
            c.blend(rotated(ellipse(x, y + 8, 2.5f, 3), x, y, float(v) * 45), white, 0.8f);
        }
        break;
    default: { // letters in paint: A to H
        const std::string s(1, char('A' + v));
        // Size and weight must be the same in both calls, or the letter is off centre. If the font
        // cannot be loaded, textwidth gives 0 and drawtext draws nothing, so the frame stays empty
        // without an error here.
        drawtext(c, s, 16.0f - float(textwidth(s, 28, true)) / 2, 0, 28, true, white, false);
        break;
    }
    }
}

Canvas decals(const Imagefile& f) {
    return sheet(f, decal);
}

// Debris by frame: 0 to 3 wood splinters (long and thin), 4 to 7 chips of
// stone, metal and glass, 8 to 15 drops and lumps, which serve as blood
// drops and flesh (tinted red) and as grey fragments alike.
Canvas fragments(const Imagefile& f) {
    return sheet(f, [](Canvas& c, int i) {
        Rng rng(500u + uint32_t(i) * 131u);
        std::vector<float> p;
        // Chips have 3 to 6 corners and look angular; lumps have 7 to 9 and, with the smaller
        // jitter below, look round.
        const int n = i < 8 ? 3 + i % 4 : 7 + i % 3;
        const float size = i < 8 ? 3.0f + float(i % 4) : 1.5f + float(i % 4) * 0.6f;
        const float across = i < 4 ? 0.35f : 1.0f;
        for (int k = 0; k < n; ++k) {
            // Corners are spread evenly and then moved by up to 0.3 either way. With at most nine
            // corners they are about 0.7 apart, so two neighbours can never change places and the
            // outline does not cross itself.
            const float a = float(k) / float(n) * 2 * pi + rng.range(-0.3f, 0.3f);
            const float r = size * (i < 8 ? rng.range(0.6f, 1.3f) : rng.range(0.85f, 1.15f));
            // For splinters the width shrinks to 0.35 and the height grows by 1.6. Frame 3 has
            // size 6, so it reaches at most about 2.7 pixels sideways and 12.5 up or down.
            p.push_back(16 + std::sin(a) * r * across);
            p.push_back(16 - std::cos(a) * r * (i < 4 ? 1.6f : 1.0f));
        }
        c.blend(polygon(p), white);
    });
}

Canvas knifeslash(const Imagefile& f) {
    Canvas c = single(f);
    greyfield(c, [](float x, float y) {
        // The slash is an arc of radius 20 around (16, 28), near the bottom of the cell. It fades
        // to 0 four pixels inside and outside that radius and also towards both ends.
        const float d = dist(x, y, 16, 28);
        const float a = std::atan2(x - 16, 28 - y); // 0 up, positive right
        // The literal has to be a float, because all returns of a lambda without a stated type
        // must agree.
        if (a < -1.2f || a > 1.2f) return 0.0f;
        const float band = 1 - std::fabs(d - 20) / 4;
        return std::max(0.0f, band) * (1 - std::fabs(a) / 1.2f);
    });
    return c;
}

Canvas nvshader(const Imagefile& f) {
    Canvas c = single(f);
    Rng rng(77);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            // Grey levels from 20 to 219, so no pixel is fully black or white. Pixels are drawn
            // row by row from one sequence, so another image size gives another pattern.
            const int v = 20 + int(rng.next() % 200);
            c.set(x, y, grey(v));
        }
    return c;
}

Canvas blood(const Imagefile& f) {
    Canvas c = single(f);
    Rng rng(4242);
    Inside s = circle(16, 16, 7);
    for (int k = 0; k < 10; ++k) {
        const float a = rng.range(0, 2 * pi), l = rng.range(6, 14);
        s = unite(s, circle(16 + std::sin(a) * l, 16 - std::cos(a) * l, rng.range(1, 3)));
    }
    c.blend(s, white);
    return c;
}

Canvas scopering(const Imagefile& f) {
    Canvas c = single(f);
    const float m = float(f.width) / 2;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const float d = dist(float(x) + 0.5f, float(y) + 0.5f, m, m);
            // Clear up to 12 pixels inside the rim and solid from 1 pixel inside it, so the
            // corners outside the circle are filled too. With m = 100 the ring starts at 88, is
            // half dense at 93.5 and full at 99.
            const float a = std::clamp((d - (m - 12)) / 11, 0.0f, 1.0f);
            if (a > 0) c.blendpixel(x, y, Rgb{2, 2, 2}, a);
        }
    return c;
}

Canvas scopecross(const Imagefile& f) {
    Canvas c = single(f);
    const float m = float(f.width) / 2;
    const Rgb ink{6, 6, 6};
    c.blend(unite(rect(m - 0.5f, 10, 1, float(f.height) - 20), rect(10, m - 0.5f, float(f.width) - 20, 1)),
            ink);
    // Four thick bars, one from each side, cover 10 to 60 pixels from the border. Only the thin
    // lines go on from there to the centre.
    for (int k = 0; k < 4; ++k) c.blend(rotated(rect(m - 2, 10, 4, 50), m, m, float(k) * 90), ink);
    // Marks every 10 pixels, below the centre only.
    for (int k = 1; k <= 4; ++k) c.blend(rect(m - 3, m + float(k) * 10, 6, 1), ink);
    c.blend(circle(m, m, 1.2f), Rgb{220, 30, 30});
    return c;
}

Canvas palmleave(const Imagefile& f) {
    Canvas c = single(f);
    // One frond hanging down from its stem at the handle (15, 2).
    const Rgb green{70, 130, 50};
    c.blend(stroke(15, 2, 15, 46, 1.6f), scale(green, 0.7f));
    for (int k = 0; k < 10; ++k) {
        // The leaflets are longest at k = 4 with 12 pixels, and shrink to 4.8 at the stem and 3 at
        // the tip.
        const float y = 6 + float(k) * 4.0f, l = 12 - std::fabs(float(k) - 4) * 1.8f;
        c.blend(stroke(15, y, 15 - l, y + 5, 2.6f),
                [&](float x, float) { return scale(green, 0.8f + 0.02f * x); });
        c.blend(stroke(15, y, 15 + l, y + 5, 2.6f),
                [&](float x, float) { return scale(green, 0.8f + 0.02f * x); });
    }
    return c;
}

Canvas treeleaves(const Imagefile& f) {
    Canvas c = single(f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            const float n = fractal(fx / 6, fy / 6, 808, 3);
            const float d = dist(fx, fy, 24, 24) / 22;
            // With n = 0.5 the crown is solid to two thirds of its radius and gone at the full
            // radius. The noise shifts this by up to a third of the radius per 0.5, which breaks
            // the rim into leaves.
            const float a = std::clamp((1 - d) * 3 + (n - 0.5f) * 2, 0.0f, 1.0f);
            if (a <= 0) continue;
            // Light comes from the top left: the last term adds 0.25 in that corner, nothing on
            // the middle diagonal, and takes 0.25 away at the bottom right.
            const float light = 0.7f + 0.5f * n - 0.25f * (fx + fy - 48) / 48;
            c.blendpixel(x, y, scale(Rgb{64, 120, 44}, light), a);
        }
    return c;
}

Canvas mag(const Imagefile& f) {
    Canvas c = single(f);
    c.fill(rect(0.5f, 0.5f, 5, 9), Rgb{70, 70, 74});
    c.fill(rect(1.5f, 0.5f, 3, 1.5f), Rgb{190, 160, 70});
    return c;
}

void building(Canvas& c, int i) {
    const Rgb metal{120, 124, 130}, dark{60, 62, 68};
    switch (i) {
    case 0: // barricade: planks
        for (int k = 0; k < 3; ++k)
            c.blend(rotated(roundrect(3, 5 + float(k) * 8, 26, 6, 1.5f), 16, 16, k == 1 ? -8.0f : 6.0f),
                    [](float x, float y) {
                        return scale(Rgb{150, 104, 60}, 0.8f + 0.4f * noise(x / 3, y, 61));
                    });
        break;
    case 1: // barbed wire
        for (int k = 0; k < 3; ++k) c.blend(ring(8 + float(k) * 8, 16, 5, 6.2f), Rgb{150, 150, 150});
        for (int k = 0; k < 12; ++k)
            c.blend(stroke(2 + float(k) * 2.5f, 14, 3 + float(k) * 2.5f, 18, 0.9f), grey(90));
        break;
    case 2:
    case 3:
    case 4: { // walls of three strengths
        const Rgb col = i == 2 ? Rgb{150, 140, 120} : i == 3 ? Rgb{130, 130, 140} : Rgb{110, 120, 150};
        c.blend(rect(0, 0, 32, 32),
                [col](float x, float y) { return scale(col, 0.75f + 0.35f * fractal(x / 5, y / 5, 90, 2)); });
        for (int k = 0; k < 4; ++k) c.blend(rect(0, float(k) * 8, 32, 1), scale(col, 0.5f));
        c.blend(subtract(rect(0, 0, 32, 32), rect(2, 2, 28, 28)), scale(col, 0.55f));
        // One yellow mark per strength: frame 2 gets one, frame 4 gets three.
        for (int k = 0; k < i - 1; ++k) c.blend(rect(4 + float(k) * 5, 26, 3, 3), Rgb{230, 200, 60});
        break;
    }
    case 5: // gate field: a shimmering bar between two posts
        c.blend(rect(4, 13, 24, 6), Rgb{90, 180, 255}, 0.55f);
        c.blend(rect(1, 11, 5, 10), metal);
        c.blend(rect(26, 11, 5, 10), metal);
        break;
    case 6: // the base under dispensers, supplies and turrets
        c.blend(roundrect(2, 2, 28, 28, 5),
                [&](float x, float y) { return scale(metal, 1.1f - 0.01f * (x + y)); });
        c.blend(ring(16, 16, 9, 10.5f), dark);
        // One bolt near the top left corner, turned around the centre in quarter turns, gives all
        // four.
        for (int k = 0; k < 4; ++k) c.blend(rotated(circle(5.5f, 5.5f, 1.3f), 16, 16, float(k) * 90), dark);
        break;
    case 7: // construction site: a hatched square
        c.blend(subtract(rect(1, 1, 30, 30), rect(4, 4, 24, 24)), Rgb{230, 190, 40});
        // The inner subtract yields the four pixel border, and taking that away from the stroke
        // leaves the hatching only inside the yellow frame. Starting at k = -2 lets the lines also
        // cover the upper left.
        for (int k = -2; k < 4; ++k)
            c.blend(subtract(stroke(float(k) * 8, 32, float(k) * 8 + 32, 0, 2.5f),
                             subtract(rect(0, 0, 32, 32), rect(4, 4, 24, 24))),
                    Rgb{40, 40, 40}, 0.7f);
        break;
    default: { // teleporter entrance (orange) and exit (blue)
        const Rgb col = i == 8 ? Rgb{255, 140, 40} : Rgb{60, 140, 255};
        c.blend(circle(16, 16, 14), dark);
        c.blend(ring(16, 16, 9, 12), col);
        c.blend(circle(16, 16, 6), scale(col, 0.6f), 0.8f);
        break;
    }
    }
}

Canvas buildings(const Imagefile& f) {
    return sheet(f, building);
}

Canvas buttons(const Imagefile& f) {
    return sheet(f, [](Canvas& c, int i) {
        const Rgb plate{130, 130, 136};
        c.fill(roundrect(8, 8, 16, 16, 2),
               [&](float x, float y) { return scale(plate, 1.1f - 0.01f * (x + y)); });
        const Rgb cols[10] = {{200, 40, 40},  {60, 180, 60},  {60, 90, 210}, {220, 200, 50}, {230, 230, 230},
                              {200, 110, 40}, {150, 60, 180}, {40, 40, 40},  {60, 190, 190}, {150, 150, 150}};
        // Frames 0 to 4 are round buttons, 5 to 7 levers and the rest keypads. The colour table
        // has ten entries, so an eleventh frame would read past its end.
        if (i < 5) {
            c.fill(circle(16, 16, 4.5f), cols[i]);
            c.fill(circle(15, 15, 1.5f), scale(cols[i], 1.35f));
        } else if (i < 8) { // levers
            c.fill(rect(14.5f, 10, 3, 12), grey(70));
            c.fill(stroke(16, 16, 16 + (i == 6 ? 5.0f : -5.0f), 11, 2.4f), grey(200));
            c.fill(circle(16 + (i == 6 ? 5.0f : -5.0f), 11, 2), cols[i]);
        } else { // keypads
            // k % 3 is the column and k / 3 the row, which must stay a whole division inside the
            // cast. Key 5 is in column 2, row 1, at (18.5, 14.5).
            for (int k = 0; k < 9; ++k)
                c.fill(rect(10.5f + float(k % 3) * 4, 10.5f + float(k / 3) * 4, 3, 3), cols[i]);
        }
        // Called after all parts are drawn, so that it works on the finished shape. The objects,
        // mines and turrets keep the same order.
        c.outline(outlinecolour);
    });
}

Canvas objects(const Imagefile& f) {
    return sheet(f, [](Canvas& c, int i) {
        // Within a case later parts cover earlier ones, so the order runs from the ground up. Any
        // frame from 9 on becomes the tyre.
        switch (i) {
        case 0: // sink
            c.fill(roundrect(5, 7, 22, 18, 4), grey(220));
            c.fill(ellipse(16, 17, 8, 5.5f), grey(170));
            c.fill(rect(15, 8, 2, 5), grey(120));
            break;
        case 1: // toilet
            c.fill(rect(9, 4, 14, 7), grey(225));
            c.fill(ellipse(16, 19, 7, 9), grey(225));
            c.fill(ellipse(16, 20, 4.5f, 6), grey(160));
            break;
        case 2: // lamp post
            c.fill(circle(16, 16, 5), grey(70));
            c.fill(circle(16, 16, 3), Rgb{250, 240, 170});
            break;
        case 3: // barrel
            c.fill(circle(16, 16, 10), Rgb{60, 110, 60});
            c.fill(ring(16, 16, 6, 7.2f), Rgb{40, 80, 40});
            break;
        case 4: // potted plant
            c.fill(circle(16, 16, 8), Rgb{140, 80, 50});
            for (int k = 0; k < 6; ++k)
                c.fill(rotated(ellipse(16, 9, 3, 6.5f), 16, 16, float(k) * 60), Rgb{60, 140, 60});
            break;
        case 5: // chair
            c.fill(rect(8, 10, 16, 15), Rgb{120, 80, 50});
            c.fill(rect(8, 6, 16, 4), Rgb{100, 64, 40});
            break;
        case 6: // table
            c.fill(rect(3, 7, 26, 18), Rgb{150, 110, 70});
            c.fill(subtract(rect(3, 7, 26, 18), rect(5, 9, 22, 14)), Rgb{120, 84, 52});
            break;
        case 7: // computer
            c.fill(rect(6, 6, 20, 14), grey(50));
            c.fill(rect(8, 8, 16, 10), Rgb{60, 120, 200});
            c.fill(rect(8, 22, 16, 5), grey(170));
            break;
        case 8: // crate
            c.fill(rect(4, 4, 24, 24), Rgb{150, 106, 60});
            c.fill(unite(stroke(6, 6, 26, 26, 2.5f), stroke(26, 6, 6, 26, 2.5f)), Rgb{110, 76, 40});
            break;
        default: // tyre
            c.fill(ring(16, 16, 5, 10), grey(40));
            break;
        }
        c.outline(outlinecolour);
    });
}

Canvas lasermine(const Imagefile& f) {
    return sheet(f, [](Canvas& c, int i) {
        const Rgb lens = i == 0 ? Rgb{230, 230, 230} : i == 1 ? Rgb{255, 50, 40} : Rgb{60, 120, 255};
        c.fill(roundrect(11, 12, 10, 10, 2), Rgb{70, 76, 70});
        c.fill(rect(13, 9, 6, 4), grey(100));
        c.fill(circle(16, 10, 1.8f), lens);
        c.fill(circle(18.5f, 19.5f, 1), lens);
        c.outline(outlinecolour);
    });
}

Canvas laserbeam(const Imagefile& f) {
    return sheet(f, [](Canvas& c, int i) {
        const Rgb cols[4] = {{255, 255, 255}, {255, 60, 40}, {80, 140, 255}, {255, 200, 200}};
        // Only column 0 is written, once for each of the 32 rows. The sine varies the brightness
        // between 0.6 and 1 along the beam. There are four colours, so at most four frames.
        for (int y = 0; y < 32; ++y) c.set(0, y, scale(cols[i], 0.8f + 0.2f * std::sin(float(y) * 0.4f)));
    });
}

// The fog over hidden tiles: black, clear towards the corners that are lit
// (1 top left, 2 top right, 4 bottom left, 8 bottom right).
Canvas fogmap(const Imagefile& f) {
    return sheet(f, [](Canvas& c, int i) {
        // Each set bit of the frame number clears one corner, so frame 0 is solid fog and frame 15
        // draws nothing.
        const float tl = (i & 1) ? 0.0f : 1.0f, tr = (i & 2) ? 0.0f : 1.0f;
        const float bl = (i & 4) ? 0.0f : 1.0f, br = (i & 8) ? 0.0f : 1.0f;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const float u = (float(x) + 0.5f) / 32, v = (float(y) + 0.5f) / 32;
                // Blends the four corners across the tile, then the next line eases the result so
                // that it flattens near 0 and 1. With only the top left corner lit, the middle of
                // the tile has h = 0.75 and ends at an alpha of about 0.84.
                const float h = (tl * (1 - u) + tr * u) * (1 - v) + (bl * (1 - u) + br * u) * v;
                const float a = h * h * (3 - 2 * h);
                if (a > 0) c.blendpixel(x, y, Rgb{1, 1, 1}, a);
            }
    });
}

// Blend gradients: the red channel is the neighbour's weight, full at the
// edge towards frame mod 8 (0 up, clockwise), in five kinds of softness.
Canvas blendmap(const Imagefile& f) {
    return sheet(f, [](Canvas& c, int i) {
        // Frame 11, for example, is direction 3, down and right, in kind 1.
        const int dir = i % 8, kind = i / 8;
        const float dx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const float u = (float(x) + 0.5f) / 32 - 0.5f, v = (float(y) + 0.5f) / 32 - 0.5f;
                // Distance from the edge (or corner) towards the neighbour, 0 there, about 1 across.
                float d;
                // Diagonals average the distances to both edges, so d is 0 only in the corner
                // itself; straight directions use the one axis that is not 0. For direction 0 the
                // top row of pixels has d of about 0.016, the bottom row about 0.984.
                if (dx[dir] != 0 && dy[dir] != 0)
                    d = ((0.5f - u * dx[dir]) + (0.5f - v * dy[dir])) / 2;
                else
                    d = dx[dir] != 0 ? 0.5f - u * dx[dir] : 0.5f - v * dy[dir];
                float w;
                switch (kind) {
                case 0:
                    w = 1 - d;
                    break; // across the whole tile
                case 1:
                    w = 1 - d * 2;
                    break; // over half the tile
                case 2:
                    w = 1 - d * 2 + (fractal(float(x) / 6, float(y) / 6, 55, 3) - 0.5f) * 0.8f;
                    break;
                case 3:
                    w = 1 - d * 4;
                    break; // a narrow seam
                default:
                    // Compares the weight with noise instead of using it directly, which gives
                    // scattered full pixels that grow rarer away from the edge.
                    w = (1 - d * 2) > noise(float(x) / 2, float(y) / 2, 66) ? 1.0f : 0.0f;
                    break;
                }
                const int g = int(std::lround(std::clamp(w, 0.0f, 1.0f) * 255));
                // Set directly, not blended: a weight of 0 must be stored as black, not leave the
                // background showing.
                c.pm.set(x, y, argb(Rgb{g, g, g}));
            }
    });
}

Canvas turret(const Imagefile& f, int barrels) {
    Canvas c = single(f);
    const Rgb metal{110, 116, 122};
    for (int k = 0; k < barrels; ++k) {
        // Spreads the barrels evenly around x = 16, 4.5 pixels apart: one at 16, two at 13.75 and
        // 18.25, three at 11.5, 16 and 20.5. They are drawn first so that the round body covers
        // their lower ends.
        const float x = 16 + (float(k) - float(barrels - 1) / 2) * 4.5f;
        c.fill(rect(x - 1.5f, 1, 3, 14), Rgb{60, 62, 66});
    }
    c.fill(circle(16, 17, 8.5f), [&](float x, float y) { return scale(metal, 1.2f - 0.012f * (x + y)); });
    c.fill(rect(13, 20, 6, 5), Rgb{70, 74, 80});
    c.fill(circle(16, 14, 2), Rgb{240, 60, 40});
    c.outline(outlinecolour);
    return c;
}

Canvas rpg(const Imagefile& f) {
    Canvas c = single(f);
    c.fill(polygon({4.5f, 0.5f, 8, 7, 8, 10, 1, 10, 1, 7}), Rgb{90, 100, 60});
    c.fill(rect(3, 10, 3, 8), Rgb{80, 80, 84});
    c.fill(polygon({3, 15, 0.5f, 21, 3, 19}), Rgb{70, 70, 74});
    c.fill(polygon({6, 15, 8.5f, 21, 6, 19}), Rgb{70, 70, 74});
    return c;
}

Canvas rocket(const Imagefile& f) {
    Canvas c = single(f);
    c.fill(polygon({3.5f, 0.5f, 5.5f, 4, 5.5f, 13, 1.5f, 13, 1.5f, 4}), Rgb{200, 200, 196});
    // The red tip reuses the first two points and the last point of the body above, so both
    // outlines must be changed together.
    c.fill(polygon({3.5f, 0.5f, 5.5f, 4, 1.5f, 4}), Rgb{210, 50, 40});
    c.fill(polygon({1.5f, 10, 0, 15.5f, 1.5f, 14}), grey(120));
    c.fill(polygon({5.5f, 10, 7, 15.5f, 5.5f, 14}), grey(120));
    return c;
}

Canvas grenade(const Imagefile& f) {
    Canvas c = single(f);
    c.fill(roundrect(0.5f, 2, 6, 7, 2), Rgb{100, 110, 70});
    c.fill(roundrect(1, 0.5f, 5, 3, 1.5f), Rgb{190, 160, 80});
    return c;
}

Canvas noflag(const Imagefile& f) {
    return sheet(f, [](Canvas& c, int i) {
        if (i == 0)
            c.fill(rect(0, 0, 2, 33), grey(110));
        else
            c.fill(rect(0, 0, 2, float(11 * i)), grey(250));
    });
}

Canvas remote(const Imagefile& f) {
    Canvas c = single(f);
    c.fill(roundrect(1, 3, 6, 8.5f, 1.5f), Rgb{50, 52, 56});
    c.fill(rect(5, 0, 1, 4), grey(150));
    c.fill(circle(4, 6, 1.4f), Rgb{230, 40, 30});
    return c;
}

} // namespace

void addeffects(std::map<std::string, Painter>& p) {
    p["gfx/sprites/wave.bmp"] = wave;
    p["gfx/sprites/raindrop.bmp"] = raindrop;
    for (int i = 0; i < 4; ++i) {
        const std::string path = "gfx/embedded/smokepuff" + std::to_string(i) + ".bmp";
        p[path] = [i](const Imagefile& f) { return smokepuff(f, 200u + uint32_t(i)); };
    }
    p["gfx/embedded/sgsmoke.bmp"] = [](const Imagefile& f) { return smokepuff(f, 260); };
    p["gfx/sprites/snowflake.bmp"] = snowflake;
    p["gfx/sprites/flare1.bmp"] = [](const Imagefile& f) { return flare(f, false); };
    p["gfx/sprites/flare3.bmp"] = [](const Imagefile& f) { return flare(f, true); };
    p["gfx/embedded/shadow.bmp"] = shadow;
    p["gfx/shadowmap.bmp"] = shadowmap;
    p["gfx/explosion.bmp"] = explosion;
    p["gfx/decals.bmp"] = decals;
    p["gfx/fragments.bmp"] = fragments;
    p["gfx/knifeslash.bmp"] = knifeslash;
    p["gfx/nvshader.bmp"] = nvshader;
    p["gfx/blood.bmp"] = blood;
    p["gfx/embedded/scope.png"] = scopering;
    p["gfx/scope.png"] = scopecross;
}

void addworld(std::map<std::string, Painter>& p) {
    p["gfx/embedded/palmleave.png"] = palmleave;
    p["gfx/embedded/treeleaves.png"] = treeleaves;
    p["gfx/weapons/mag.bmp"] = mag;
    p["gfx/buildings.png"] = buildings;
    p["gfx/embedded/buttons.bmp"] = buttons;
    p["gfx/embedded/objects.bmp"] = objects;
    p["gfx/weapons/lasermine_planted.bmp"] = lasermine;
    p["gfx/embedded/laserminebeam.bmp"] = laserbeam;
    p["gfx/embedded/fogmap.png"] = fogmap;
    p["gfx/blendmap.bmp"] = blendmap;
    p["gfx/weapons/turret.bmp"] = [](const Imagefile& f) { return turret(f, 1); };
    p["gfx/weapons/turret2.bmp"] = [](const Imagefile& f) { return turret(f, 2); };
    p["gfx/weapons/turret3.bmp"] = [](const Imagefile& f) { return turret(f, 3); };
    p["gfx/weapons/rpg.bmp"] = rpg;
    p["gfx/weapons/rocket.bmp"] = rocket;
    p["gfx/weapons/grenade.bmp"] = grenade;
    p["gfx/weapons/noflag.bmp"] = noflag;
    p["gfx/weapons/remote.bmp"] = remote;
}

} // namespace fw::art
