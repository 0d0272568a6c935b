// The four pictures of every item type: held (from above, muzzle up, drawn
// in front of the player), dropped (lying on its side, seen from above), buy menu
// (from the side, in colour) and kill feed (from the side, a white
// silhouette that the game tints).
//
// Guns are described once, from the side, as polygons in "menu pixels" with
// the width each part shows from above; all four pictures come from that one
// description, so a rifle reads as the same rifle everywhere. Other items
// are drawn by hand through a pen that maps a small model space to pixels.
#include "images_internal.h"

#include "core/media.h"
#include "game/itemtable.h"

#include <algorithm>
#include <cmath>

namespace fw::art {

namespace {

// Base tones for the guns and many of the hand-drawn items. Gun parts are shaded from them: side()
// runs from 1.25 times the tone at a part's top edge to 0.8 at its bottom, so a red of 66 in steel
// goes from about 82 down to about 53. silhouettecolour is used flat, without shading.
const Rgb steel{66, 68, 74}, black{40, 40, 44}, wood{130, 82, 44}, darkwood{98, 62, 34}, tan{172, 152, 112},
    olive{90, 98, 64}, silver{178, 180, 186}, silhouettecolour{240, 240, 240};

// ---- Guns ---------------------------------------------------------------------

struct Part {
    // A flat list of x, y pairs, so its length must be even; the loops over it step by two. The
    // first pair matters beyond the shape: top() reads the y of that point alone to decide whether
    // the part sits on top of the gun, so rotating the list can change the view from above.
    std::vector<float> poly; // side view, x to the muzzle, y down, the bore at y 0
    Rgb col;
    // This is already in pixels of the held picture. top() scales the lengths to fit but takes
    // widths as they stand, so a value of 4 is four pixels wide on a pistol and on a rifle alike.
    float topw = 0;   // width seen from above; 0: hidden from above
    // Positive moves the part to the right when the muzzle points up. The canvas stays centred on
    // the gun's axis, so top() makes room for the offset on both sides.
    float topoff = 0; // sideways offset seen from above
};

// The order of the parts counts in the side view, where later parts paint over earlier ones. The
// view from above sorts them again by its own rule.
struct Gun {
    int id;
    // It covers the whole gun from butt to muzzle, so top() derives its scale from it: 11 pixels
    // for a side view 24 units long gives about 0.46 pixels per unit.
    float held; // length of the held picture in pixels
    std::vector<Part> parts;
};

// The corners run from (x0, y0), so the first point carries the upper edge. That makes y0 the
// value top() tests against its limit for scopes and sights.
Part box(float x0, float y0, float x1, float y1, Rgb col, float topw = 0, float topoff = 0) {
    return {{x0, y0, x1, y0, x1, y1, x0, y1}, col, topw, topoff};
}
// The sideways offset is fixed at 0 here; a part that must sit off the axis has to come from
// box(). Without a top width the polygon shows in the side pictures only.
Part poly(std::vector<float> p, Rgb col, float topw = 0) {
    return {std::move(p), col, topw, 0};
}

// A pistol from `x` with a slide of length `len`.
std::vector<Part> pistol(float x, float len, Rgb slide, Rgb frame, float dy = 0, float off = 0) {
    // The grip and the guard have no top width, so from above only the slide and the strip under
    // it appear. With dy at 0 the slide starts at y -4, which counts as raised in top(), so it
    // covers the narrower strip. Both visible parts take the sideways offset, while dy shifts all
    // four.
    return {poly({x + 2, 1 + dy, x + 8, 1 + dy, x + 6.5f, 11 + dy, x + 0.5f, 10.5f + dy}, frame),
            box(x + 6, 1 + dy, x + 11, 3 + dy, frame), box(x, -4 + dy, x + len, 0.5f + dy, slide, 4, off),
            box(x + 2, 0.5f + dy, x + len - 2, 2 + dy, frame, 3, off)};
}

// The list is built anew on each call and returned by value, so a caller may alter a gun, as
// silenced() does, without touching another picture. Bounds, scales and file names are worked out
// later from the id and the parts.
std::vector<Gun> guns() {
    std::vector<Gun> g;
    // The groups are joined in the order given, which becomes the painting order of the side view.
    // This lets a gun combine the parts of pistol() with extra ones.
    auto add = [&](int id, float held, std::vector<std::vector<Part>> groups) {
        Gun gun{id, held, {}};
        for (auto& grp : groups) gun.parts.insert(gun.parts.end(), grp.begin(), grp.end());
        g.push_back(std::move(gun));
    };
    // Pistols.
    add(1, 11, {pistol(0, 24, black, steel)});
    add(2, 11, {pistol(0, 23, Rgb{52, 52, 54}, black)});
    // The extra block reaches x 30, past the slide's end at 28, so it lengthens the whole gun: 12
    // pixels over 30 units gives a scale of 0.4.
    add(3, 12, {pistol(0, 28, silver, Rgb{140, 142, 148}), {box(24, -3, 30, -0.5f, silver, 5)}});
    add(4, 11, {pistol(0, 23, black, silver)});
    // Two pistols in one gun. From the side the second paints over the first, which is shifted 5
    // right and 3 down. From above the offsets of 4 and -4 set them side by side: the canvas is 4
    // + 2 * 4 + 2 = 14 pixels across with its middle at 7, so the slides cover 9 to 13 and 1 to 5.
    add(5, 12,
        {pistol(5, 22, silver, Rgb{120, 120, 126}, 3, 4), pistol(0, 22, silver, Rgb{150, 150, 156}, 0, -4)});
    add(6, 11, {pistol(0, 24, Rgb{56, 56, 60}, Rgb{120, 112, 96})});
    // Shotguns.
    add(10, 26,
        {{poly({0, -2, 14, -1, 14, 3, 0, 7}, wood, 4), box(14, -3, 26, 3, black, 5),
          box(26, -2, 62, 0.5f, steel, 2.5f), box(30, 1, 44, 4, wood, 4.5f), box(26, 1, 58, 2.5f, steel, 2),
          poly({18, 3, 23, 3, 21, 10, 16, 10}, black)}});
    add(11, 26,
        {{poly({0, -2, 14, -1, 14, 3, 0, 6}, black, 4), box(14, -3, 28, 3, black, 5),
          box(28, -2, 60, 0.5f, steel, 2.5f), box(28, 1, 46, 4, black, 4.5f),
          poly({19, 3, 24, 3, 22, 10, 17, 10}, black)}});
    // Submachine guns.
    add(20, 19,
        {{poly({24, 3, 29, 3, 33, 14, 29, 15}, black), box(0, -2, 10, 0, steel, 3),
          box(0, -2, 2, 5, steel, 3), box(10, -3, 36, 3, black, 5), box(36, -2, 46, 2, Rgb{56, 56, 60}, 4.5f),
          box(46, -1.5f, 50, 0, steel, 2), poly({14, 3, 19, 3, 17, 10, 12, 10}, black)}});
    add(21, 17,
        {{box(18, 3, 22, 12, black), box(6, -3, 30, 2.5f, black, 5), box(30, -2, 36, 0, steel, 2),
          poly({8, 2, 13, 2, 11, 10, 6, 10}, black), box(26, 2, 29, 8, black)}});
    // The body's first point lies at y -1 although its back rises to -4, so it counts as low. The
    // strip above it starts at -6 and is therefore drawn over it from above.
    add(22, 19,
        {{poly({0, -1, 8, -4, 40, -4, 44, 0, 40, 5, 24, 5, 20, 10, 14, 10, 14, 5, 0, 5}, Rgb{60, 62, 58}, 6),
          box(8, -6, 36, -4, Rgb{150, 140, 110}, 4), box(44, -1.5f, 48, 0.5f, steel, 2)}});
    add(23, 15,
        {{box(4, -3, 26, 3, black, 5), box(26, -1.5f, 30, 0.5f, steel, 2), box(8, 3, 13, 16, Rgb{56, 56, 58}),
          box(0, -1, 4, 0.5f, steel, 1.5f)}});
    add(24, 19,
        {{box(22, 3, 27, 14, black), box(0, -2, 12, 1, black, 3), box(12, -3, 42, 3, Rgb{50, 52, 56}, 5.5f),
          box(42, -1.5f, 47, 0.5f, steel, 2), poly({15, 3, 20, 3, 18, 10, 13, 10}, black)}});
    // Rifles.
    const Rgb akmag{150, 96, 44};
    add(30, 26,
        {{poly({0, -1, 16, -2, 16, 3, 0, 7}, wood, 4), box(16, -3, 34, 3, steel, 5),
          poly({31, 3, 36, 3, 40, 13, 36, 16}, akmag), box(34, -2, 46, 3, wood, 5),
          box(34, -4, 50, -2, steel, 2.5f), box(46, -1.5f, 64, 0.5f, steel, 2),
          box(60, -4, 61.5f, -1.5f, steel), poly({20, 3, 25, 3, 23, 10, 18, 10}, black)}});
    add(31, 27,
        {{poly({0, -2, 4, -2, 16, 0, 16, 2, 4, 1, 0, 6, 0, -2}, black, 3), box(16, -3, 36, 3, black, 5),
          box(30, 3, 35, 13, tan), box(36, -2, 48, 2.5f, olive, 5), box(48, -1.5f, 62, 0.5f, steel, 2),
          box(20, -7, 34, -3, Rgb{30, 30, 34}, 3), poly({20, 3, 25, 3, 23, 10, 18, 10}, black)}});
    add(32, 26,
        {{poly({0, -2, 12, -2, 12, 4, 0, 5}, black, 4), box(12, -1, 16, 1, steel, 2),
          box(16, -3, 36, 3, black, 5), box(18, -6, 34, -3, black, 2.5f),
          poly({30, 3, 35, 3, 37, 13, 32, 14}, steel), box(36, -2.5f, 50, 2.5f, black, 5),
          box(50, -1, 62, 0.5f, steel, 2), box(56, -5, 57.5f, -1, black),
          poly({20, 3, 25, 3, 23, 10, 18, 10}, black)}});
    add(33, 26,
        {{poly({0, -3, 30, -3, 30, 4, 4, 6, 0, 4}, Rgb{84, 104, 68}, 5.5f),
          box(8, 4, 13, 13, Rgb{60, 70, 50}), box(14, -8, 32, -3, black, 3),
          box(30, -2, 44, 3, Rgb{84, 104, 68}, 5), poly({34, 3, 38, 3, 38, 9, 34, 9}, Rgb{84, 104, 68}),
          box(44, -1.5f, 58, 0.5f, steel, 2), poly({20, 4, 25, 4, 23, 11, 18, 11}, Rgb{84, 104, 68})}});
    add(34, 27,
        {{poly({0, -1, 20, -1, 20, 3, 0, 7}, olive, 4), box(20, -3, 34, 2.5f, steel, 4.5f),
          box(34, -2, 44, 2.5f, olive, 4.5f), box(44, -1, 64, 0.5f, steel, 2),
          box(18, -8, 36, -4, black, 3.2f), box(24, -4, 27, -3, black), box(28, 2.5f, 32, 7, steel),
          poly({22, 2, 27, 2, 25, 9, 20, 9}, olive)}});
    // The front of the scope is 4.5 wide and overlaps the barrel, 2.4 wide, between x 40 and 41.
    // Sorting by width alone would put the barrel on top there; the scope's start at y -11 keeps
    // it above. At 70 units this is the longest side view in the list.
    add(35, 30,
        {{poly({0, -2, 22, -2, 22, 3, 14, 3, 12, 8, 0, 8}, Rgb{70, 96, 60}, 5),
          box(22, -3, 40, 3, Rgb{70, 96, 60}, 5), box(30, 3, 34, 9, black),
          box(40, -1.2f, 70, 0.8f, steel, 2.4f), box(18, -10, 40, -4, black, 4), box(26, -4, 30, -3, black),
          box(36, -11, 41, -3, black, 4.5f), poly({16, 3, 21, 3, 19, 9, 14, 9}, Rgb{70, 96, 60})}});
    add(36, 29,
        {{poly({0, -2, 16, -2, 16, 3, 0, 7}, black, 4.5f), box(16, -3, 38, 3, black, 5),
          box(32, 3, 36, 12, steel), box(38, -2.5f, 54, 2.5f, Rgb{56, 58, 60}, 5),
          box(54, -1, 68, 0.5f, steel, 2), box(20, -8, 36, -4, black, 3),
          poly({20, 3, 25, 3, 23, 10, 18, 10}, black)}});
    add(37, 29,
        {{poly({0, -2, 4, -2, 16, 0, 16, 2, 4, 1, 0, 7, 0, -2}, Rgb{60, 70, 56}, 3),
          box(16, -3, 38, 3, Rgb{60, 70, 56}, 5), box(32, 3, 36, 12, tan),
          box(38, -2.5f, 54, 2.5f, Rgb{60, 70, 56}, 5), box(54, -1, 68, 0.5f, steel, 2),
          box(20, -8, 36, -4, black, 3), poly({20, 3, 25, 3, 23, 10, 18, 10}, black)}});
    add(38, 26,
        {{poly({0, -2, 14, -1, 14, 3, 0, 6}, wood, 4), box(14, -3, 34, 3, black, 5),
          poly({30, 3, 35, 3, 37, 14, 32, 15}, black), box(34, -2, 46, 3, wood, 5),
          box(46, -1.5f, 62, 0.5f, steel, 2), poly({19, 3, 24, 3, 22, 10, 17, 10}, black)}});
    add(39, 24,
        {{poly({0, -3, 32, -3, 32, 4, 4, 6, 0, 4}, black, 5.5f), box(6, 4, 11, 12, steel),
          box(8, -8, 36, -6, black, 2), box(8, -6, 10, -3, black), box(34, -6, 36, -3, black),
          box(32, -2, 42, 3, black, 5), box(42, -1.5f, 54, 0.5f, steel, 2),
          poly({18, 4, 23, 4, 21, 11, 16, 11}, black)}});
    // The magazine and the two slanted legs have no top width, so they show from the side but
    // leave the outline from above plain.
    add(40, 28,
        {{poly({0, -2, 14, -2, 14, 3, 0, 7}, black, 4.5f), box(14, -4, 38, 3, black, 6),
          box(22, 3, 36, 12, Rgb{128, 120, 90}, 0), box(38, -3, 52, 2, steel, 5),
          box(52, -1, 66, 0.5f, steel, 2), poly({54, 1, 56, 1, 52, 11, 50, 11}, black),
          poly({55, 1, 57, 1, 61, 11, 59, 11}, black), poly({16, 3, 21, 3, 19, 10, 14, 10}, black)}});
    // Special weapons.
    add(45, 27,
        {{poly({0, -2, 14, -3, 14, 3, 0, 6}, Rgb{210, 214, 220}, 4),
          box(14, -4, 40, 4, Rgb{210, 214, 220}, 6), box(18, -2, 38, 2, Rgb{60, 160, 255}, 3),
          box(40, -2, 56, 2, Rgb{150, 154, 160}, 3), box(56, -1, 60, 1, Rgb{120, 200, 255}, 2),
          poly({18, 4, 23, 4, 21, 11, 16, 11}, Rgb{90, 94, 100})}});
    add(46, 27,
        {{box(10, 4, 36, 12, Rgb{180, 40, 30}, 0), box(6, -3, 30, 3, steel, 5),
          box(30, -2, 56, 1, steel, 3.5f), poly({56, -3, 62, -4, 62, 3, 56, 2}, black, 5),
          poly({14, 3, 19, 3, 17, 10, 12, 10}, black)}});
    // The parts begin at x 4 and not at 0, which is why the drawing code subtracts the left bound
    // first. All three parts seen from above start higher than -3.5, so width alone orders them:
    // 7, then 6, then 3.
    add(47, 28,
        {{box(4, -4, 48, 2, olive, 6), poly({48, -5, 56, -5, 66, -1, 56, 3, 48, 3}, Rgb{90, 104, 70}, 7),
          box(14, 2, 19, 10, darkwood), box(26, 2, 31, 9, darkwood), box(18, -8, 26, -4, black, 3)}});
    // The end rings are 8.5 wide and the tube 7.5. Wider parts are painted first, so from above
    // the tube covers the rings' middles and half a pixel of each ring stays visible on either
    // side.
    add(48, 28,
        {{box(0, -5, 64, 3, Rgb{100, 104, 108}, 7.5f), box(0, -6, 4, 4, black, 8.5f),
          box(60, -6, 64, 4, black, 8.5f), box(22, 3, 27, 11, black), box(34, 3, 38, 9, black),
          box(26, -10, 36, -5, black, 3)}});
    add(49, 27,
        {{poly({0, -2, 14, -1, 14, 3, 0, 6}, black, 4), box(14, -3, 22, 3, black, 5),
          box(22, -6, 36, 6, Rgb{96, 98, 90}, 9), box(36, -2.5f, 56, 1.5f, steel, 4.5f),
          poly({16, 3, 21, 3, 19, 10, 14, 10}, black), box(40, 1.5f, 44, 8, black)}});
    // The coloured strips come after the black inset in the list, so they survive in the side
    // view. From above they survive for another reason: at 2 wide they are the narrowest parts and
    // are painted last.
    add(88, 26,
        {{poly({0, -3, 34, -4, 44, -2, 44, 2, 34, 4, 0, 4}, Rgb{226, 226, 230}, 7),
          box(8, -2, 30, 2, black, 3), box(44, -3, 52, 3, Rgb{70, 70, 76}, 5),
          box(14, -1, 24, 1, Rgb{255, 150, 40}, 2), box(26, -1, 36, 1, Rgb{70, 150, 255}, 2),
          poly({14, 4, 20, 4, 18, 11, 12, 11}, Rgb{90, 90, 96})}});
    add(90, 30,
        {{box(0, -5, 20, 6, Rgb{60, 64, 68}, 8), box(20, -4, 64, 4, steel, 9), box(26, -5, 30, 5, black, 10),
          box(44, -5, 48, 5, black, 10), box(6, 6, 16, 16, Rgb{110, 100, 70}),
          poly({22, 6, 26, 6, 24, 14, 20, 14}, black), box(2, -9, 14, -5, black, 3)}});
    // Only the first point decides the layer from above: this body starts at y -3 and counts as
    // low, although its next point is at -5. The block on its back starts at -7 and is drawn over
    // it.
    add(91, 24,
        {{poly({0, -3, 6, -5, 40, -5, 46, -1, 44, 4, 20, 4, 18, 10, 12, 10, 12, 4, 0, 4}, Rgb{52, 56, 50}, 6),
          box(6, -7, 30, -5, black, 3), box(46, -1.2f, 52, 0.5f, steel, 2),
          box(4, 4, 9, 11, Rgb{70, 74, 66})}});
    return g;
}

// The bounding box of a gun's side view.
void bounds(const Gun& g, float& x0, float& y0, float& x1, float& y1) {
    // The start values lie far outside the coordinates in use, so the first point replaces all
    // four. Every part counts, also those hidden from above, which keeps the length the same for
    // the side and top views. A gun without parts leaves the box inside out, with x1 below x0.
    x0 = y0 = 1e9f;
    x1 = y1 = -1e9f;
    for (const Part& p : g.parts)
        for (size_t k = 0; k < p.poly.size(); k += 2) {
            x0 = std::min(x0, p.poly[k]);
            x1 = std::max(x1, p.poly[k]);
            y0 = std::min(y0, p.poly[k + 1]);
            y1 = std::max(y1, p.poly[k + 1]);
        }
}

// The side view at scale `s`, in colour or as a white silhouette.
Canvas side(const Gun& g, float s, bool silhouette) {
    float x0, y0, x1, y1;
    bounds(g, x0, y0, x1, y1);
    // The two extra pixels leave a margin of one on each side, where the outline goes; the + 1 in
    // the mapping below matches it. A 24 by 15 gun at 0.62 measures 14.88 by 9.3 and gets a canvas
    // of 17 by 12.
    const int w = int(std::ceil((x1 - x0) * s)) + 2, h = int(std::ceil((y1 - y0) * s)) + 2;
    // Pixels that no part covers keep this mask colour.
    Canvas c(w, h, maskmagenta);
    for (const Part& p : g.parts) {
        std::vector<float> q = p.poly;
        // The part's own top and bottom in canvas pixels, gathered while the points are mapped.
        // The shading needs them per part, so that a thin barrel gets the full run from light to
        // dark just as a tall receiver does.
        float py0 = 1e9f, py1 = -1e9f;
        for (size_t k = 0; k < q.size(); k += 2) {
            q[k] = (q[k] - x0) * s + 1;
            q[k + 1] = (q[k + 1] - y0) * s + 1;
            py0 = std::min(py0, q[k + 1]);
            py1 = std::max(py1, q[k + 1]);
        }
        // All parts take the same flat colour, so inner edges vanish and only the outer shape is
        // left for the game to tint. For the same reason the dark outline is skipped below.
        if (silhouette) {
            c.fill(polygon(q), silhouettecolour);
        } else {
            const Rgb col = p.col;
            c.fill(polygon(q), [=](float, float y) {
                // t is 0 at the part's upper edge and 1 at its lower one. A part without height
                // would divide by zero, so it takes the middle, 0.5, which gives a factor of
                // 1.025.
                const float t = py1 > py0 ? (y - py0) / (py1 - py0) : 0.5f;
                return scale(col, 1.25f - 0.45f * t);
            });
        }
    }
    if (!silhouette) c.outline(outlinecolour);
    return c;
}

// The view from above, muzzle up (held) or to the right (dropped).
Canvas top(const Gun& g, float lengthpx, bool dropped) {
    float x0, y0, x1, y1;
    bounds(g, x0, y0, x1, y1);
    float maxw = 0;
    // A part off the axis needs its offset on both sides because the canvas is centred: 4 wide
    // with an offset of 4 takes 12.
    for (const Part& p : g.parts) maxw = std::max(maxw, p.topw + 2 * std::fabs(p.topoff));
    // Only distances along the gun use this scale. The gun must have some length, or the division
    // has no meaning.
    const float s = lengthpx / (x1 - x0);
    const int along = int(std::ceil(lengthpx)) + 2, across = int(std::ceil(maxw)) + 2;
    Canvas c(dropped ? along : across, dropped ? across : along, maskmagenta);
    const float mid = float(across) / 2;
    // Narrow parts over wide ones, so barrels and scopes stay visible.
    std::vector<const Part*> order;
    // Besides hiding parts, this keeps widths of 0 out of the loop below, where the shading
    // divides by the width. The pointers refer into the caller's gun, which stays unchanged during
    // the call.
    for (const Part& p : g.parts)
        if (p.topw > 0) order.push_back(&p);
    // Low parts come first and raised ones last; within each group the wider comes first, and
    // equal widths keep their list order. For a pistol this puts the slide, 4 wide and starting at
    // -4, over the strip of 3 starting at 0.5. By width alone the strip would cover the slide.
    std::stable_sort(order.begin(), order.end(), [](const Part* a, const Part* b) {
        const bool sa = a->poly[1] < -3.5f, sb = b->poly[1] < -3.5f; // scopes and sights sit on top
        if (sa != sb) return sb;
        return a->topw > b->topw;
    });
    for (const Part* p : order) {
        // From above a part becomes a plain rectangle between its least and greatest x, so a
        // slanted stock or a pointed nose loses its slope here.
        float px0 = 1e9f, px1 = -1e9f;
        for (size_t k = 0; k < p->poly.size(); k += 2) {
            px0 = std::min(px0, p->poly[k]);
            px1 = std::max(px1, p->poly[k]);
        }
        // The butt lies at 1, inside the margin. For a pistol of 24 units drawn 11 pixels long,
        // the slide runs from 1 to 12.
        const float a0 = (px0 - x0) * s + 1, a1 = (px1 - x0) * s + 1; // along, from the butt
        const float w0 = mid + p->topoff - p->topw / 2, w1 = mid + p->topoff + p->topw / 2;
        const Rgb col = scale(p->col, 1.1f);
        Inside shape;
        // Upright, the distance from the butt is turned over by subtracting it from the canvas
        // height, which puts the muzzle at the top. With a height of 13, a part from 1 to 12 along
        // the gun covers rows 1 to 12, and its muzzle end is the upper one.
        if (dropped)
            shape = rect(a0, w0, a1 - a0, w1 - w0);
        else
            shape = rect(w0, float(along) - a1, w1 - w0, a1 - a0);
        // The shade runs across the gun, light on the left when the muzzle points up. Together
        // with the 1.1 above, the factor goes from 1.32 to 0.88 of the part's colour.
        c.fill(shape, [=](float x, float y) {
            const float t = dropped ? (y - w0) / (w1 - w0) : (x - w0) / (w1 - w0);
            return scale(col, 1.2f - 0.4f * t);
        });
    }
    // Run once after the last part, so the dark line follows the whole gun and does not separate
    // its parts.
    c.outline(outlinecolour);
    return c;
}

// ---- Everything else: drawn by hand in a model space -------------------------

// Maps model coordinates to the pixels of a canvas: scaled by `s`, and for a
// dropped item turned a quarter clockwise (model up becomes pixel right).
struct Pen {
    // Only a reference: the canvas must outlive the pen. drawn() keeps both in one call.
    Canvas& c;
    float s;
    float mw, mh; // model size
    bool turned;
    bool silhouette;
    float dx = 0; // model units the drawing moves right (upright pictures only)

    // Works backwards: the shape returned is asked about a pixel and answers by asking the model
    // about the matching point. Turned, pixel (px, py) reads model (py / s, mh - px / s). For a
    // model 17 high, the pixel column at 17 reads model y 0, so the item's top ends up at the
    // right.
    Inside map(Inside model) const {
        // Copies, so that the shape returned holds plain values and does not depend on the pen
        // still existing.
        const float sc = s, h = mh, d = dx;
        if (turned) return [=](float px, float py) { return model(py / sc, h - px / sc); };
        return [=](float px, float py) { return model(px / sc - d, py / sc); };
    }
    // Silhouettes swap the colour here, so one drawing function serves both the menu and the kill
    // feed. Details painted inside the body disappear in the silhouette; only parts that reach
    // past its edge change the shape.
    void fill(Inside model, Rgb col) const { c.fill(map(std::move(model)), silhouette ? silhouettecolour : col); }
};

// One entry supplies four pictures through two drawings, each in a coordinate space of its own.
// drawitems() passes the sizes and functions on to drawn().
struct Handmade {
    int id;
    float tw, th;                          // model size from above (held picture at scale 1)
    // Called for the upright and for the turned picture, so it must draw through the pen alone and
    // not assume which way the canvas lies.
    std::function<void(const Pen&)> above; // held and dropped
    float iw, ih;                          // model size from the side
    std::function<void(const Pen&)> aside; // menu and kill feed
    // How far right of the player's middle the right hand holds a one-handed
    // melee weapon. The game draws the held picture centred on the player
    // and mirrors it for the left hand, so the held picture is widened by
    // twice this on its left and the weapon sits in the hand either way.
    float grip = 0;
};

Canvas drawn(float mw, float mh, float s, bool turned, bool silhouette,
             const std::function<void(const Pen&)>& f, float dx = 0) {
    // No margin is added, unlike for the guns, so a drawing has to leave room for its outline
    // within its own model size. The extra width dx goes to the left, because the pen shifts the
    // drawing right by it. An item 6 wide with a dx of 11 gets 17 pixels and covers 11 to 17, so
    // its middle at 14 lies 5.5 right of the canvas middle.
    const int w = int(std::ceil((mw + dx) * s)), h = int(std::ceil(mh * s));
    // The quarter turn swaps the sides: a model of 6 by 17 becomes a canvas 17 wide and 6 high.
    Canvas c(turned ? h : w, turned ? w : h, maskmagenta);
    Pen pen{c, s, mw, mh, turned, silhouette, dx};
    f(pen);
    if (!silhouette) c.outline(outlinecolour);
    return c;
}

// Common shapes.
void grenadeabove(const Pen& p, Rgb body, Rgb band) {
    // Meant for a model of 10 by 10. The band and the metal top are painted after the body and
    // partly over it, so the order matters.
    p.fill(circle(5, 6, 3.8f), body);
    p.fill(rect(1.2f, 5.2f, 7.6f, 1.6f), band);
    p.fill(rect(4, 0.5f, 2, 3), silver);
}
void grenadeaside(const Pen& p, Rgb body, Rgb band) {
    // Meant for a model of 18 by 22. The lever and the ring reach beyond the body, so they also
    // shape the silhouette in the kill feed.
    p.fill(roundrect(3, 7, 12, 15, 4), body);
    p.fill(rect(3, 12, 12, 3), band);
    p.fill(rect(6, 3, 6, 4), silver);
    p.fill(polygon({12, 4, 16, 6, 15.5f, 14, 14, 14, 14.5f, 7}), silver);
    p.fill(ring(5, 4, 1.5f, 2.6f), silver);
}

void vestabove(const Pen& p, Rgb col, bool plates, bool cross) {
    // Over the shoulders of a player at (16, 17).
    p.fill(subtract(ellipse(16, 17.5f, 9.5f, 6), ellipse(16, 15.5f, 4.5f, 3.2f)), col);
    // The shoulder plates take the vest's own colour at 0.8, so a new armour needs only one
    // colour. They lie at x 7.5 and 24.5, the same distance from the middle at 16.
    if (plates) {
        p.fill(ellipse(7.5f, 16.5f, 2.6f, 3.2f), scale(col, 0.8f));
        p.fill(ellipse(24.5f, 16.5f, 2.6f, 3.2f), scale(col, 0.8f));
    }
    if (cross) {
        p.fill(rect(21, 19.5f, 4, 1.2f), Rgb{210, 30, 30});
        p.fill(rect(22.4f, 18.1f, 1.2f, 4), Rgb{210, 30, 30});
    }
}
void vestaside(const Pen& p, Rgb col, bool plates, bool cross) {
    p.fill(polygon({6, 3, 11, 3, 14, 7, 18, 7, 21, 3, 26, 3, 26, 28, 6, 28}), col);
    p.fill(rect(8, 14, 16, 2), scale(col, 0.7f));
    p.fill(rect(8, 20, 16, 2), scale(col, 0.7f));
    if (plates) {
        p.fill(roundrect(1, 4, 6, 9, 2), scale(col, 0.8f));
        p.fill(roundrect(25, 4, 6, 9, 2), scale(col, 0.8f));
    }
    // Painted after the two straps because it crosses the upper one: the strap covers y 14 to 16
    // and the cross reaches from 13 to 19.
    if (cross) {
        p.fill(rect(13, 15, 6, 2), Rgb{220, 30, 30});
        p.fill(rect(15, 13, 2, 6), Rgb{220, 30, 30});
    }
}

void flagabove(const Pen& p, Rgb col) {
    p.fill(rect(2, 1, 2, 22), Rgb{150, 150, 150});
    // The cloth starts at x 4, exactly where the pole ends. The point at (15, 8) between the two
    // tips at x 18 cuts the notch.
    p.fill(polygon({4, 2, 18, 4, 15, 8, 18, 12, 4, 12}), col);
}

std::vector<Handmade> handmade() {
    std::vector<Handmade> h;
    auto add = [&](int id, float tw, float th, std::function<void(const Pen&)> above, float iw, float ih,
                   std::function<void(const Pen&)> aside) {
        // The grip is left at its default of 0. inhand() changes the last entry of the list, so it
        // has to be called straight after the item it belongs to and before the next one is added.
        h.push_back({id, tw, th, std::move(above), iw, ih, std::move(aside)});
    };
    // The hand of body frames 0 and 1 is 5.5 pixels beside the middle.
    auto inhand = [&](float grip) { h.back().grip = grip; };
    // A grenade of a body and band colour; a flag of its cloth's colour, the
    // same picture held and dropped.
    auto grenade = [&](int id, Rgb body, Rgb band) {
        // The colours are captured by value, since the functions are stored and run only after
        // handmade() has returned.
        add(
            id, 10, 10, [=](const Pen& p) { grenadeabove(p, body, band); }, 18, 22,
            [=](const Pen& p) { grenadeaside(p, body, band); });
    };
    auto flag = [&](int id, Rgb col) {
        // One function serves as both drawings, so the flag has the same model size, 20 by 24, in
        // each of its four pictures.
        auto draw = [=](const Pen& p) { flagabove(p, col); };
        add(id, 20, 24, draw, 20, 24, draw);
    };
    // The tactical shield: a curved plate in front of the player.
    add(
        41, 26, 8,
        [](const Pen& p) {
            // Two ellipses, the inner one 2 lower and 2 narrower, leave a crescent: at the middle
            // it covers y 1 to 3. The model is only 8 high, so the canvas cuts off the lower part
            // of the curve.
            p.fill(subtract(ellipse(13, 12, 13, 11), ellipse(13, 14, 11, 11)), Rgb{70, 74, 84});
        },
        30, 46,
        [](const Pen& p) {
            p.fill(roundrect(1, 1, 28, 44, 4), Rgb{70, 74, 84});
            p.fill(rect(6, 6, 18, 6), Rgb{120, 170, 200});
            p.fill(rect(4, 36, 22, 3), Rgb{230, 230, 230});
        });
    // Melee weapons.
    add(
        50, 6, 17,
        [](const Pen& p) {
            p.fill(polygon({3, 0.5f, 5, 4, 5, 11, 1.5f, 11, 1.5f, 4}), silver);
            p.fill(rect(0.5f, 11, 5, 1.2f), black);
            p.fill(rect(1.8f, 12, 2.6f, 5), black);
        },
        34, 10,
        [](const Pen& p) {
            p.fill(polygon({12, 2, 30, 2, 34, 5, 30, 7, 12, 7}), silver);
            p.fill(rect(10, 0.5f, 2, 9), black);
            p.fill(roundrect(1, 3, 9, 4, 1.5f), black);
        });
    inhand(5.5f);
    add(
        69, 7, 23,
        [](const Pen& p) {
            p.fill(polygon({1.5f, 1, 6, 0.5f, 5.5f, 16, 1.5f, 16}), Rgb{160, 162, 168});
            p.fill(rect(1.5f, 16, 4, 6.5f), darkwood);
        },
        44, 11,
        [](const Pen& p) {
            p.fill(polygon({12, 2, 40, 1, 44, 3, 42, 8, 12, 8}), Rgb{160, 162, 168});
            p.fill(roundrect(1, 3, 11, 5, 2), darkwood);
        });
    inhand(5.5f);
    add(
        74, 8, 18,
        [](const Pen& p) {
            p.fill(rect(2.5f, 5, 3, 13), Rgb{150, 60, 40});
            // Taking a slot 2 wide out of the disc, from its upper edge down to the centre, leaves
            // the open jaw. The side view cuts its slot from the right in the same way.
            p.fill(subtract(circle(4, 4, 3.8f), rect(3, 0, 2, 4)), silver);
        },
        36, 12,
        [](const Pen& p) {
            p.fill(roundrect(1, 4, 26, 4, 1.5f), Rgb{150, 60, 40});
            p.fill(subtract(circle(30, 6, 5.5f), rect(30, 4.5f, 7, 3)), silver);
        });
    inhand(5.5f);
    add(
        78, 12, 10,
        [](const Pen& p) {
            // Three strokes that spread slightly: they start 3.5 apart and end 4 apart. This item
            // gets no grip, so its held picture stays centred on the player.
            for (int k = 0; k < 3; ++k)
                p.fill(stroke(2.5f + float(k) * 3.5f, 9, 2 + float(k) * 4, 1, 1.6f), Rgb{120, 30, 30});
        },
        24, 16,
        [](const Pen& p) {
            for (int k = 0; k < 3; ++k)
                p.fill(stroke(3, 4 + float(k) * 4, 22, 2 + float(k) * 5.5f, 2.2f), Rgb{120, 30, 30});
        });
    add(
        85, 10, 30,
        [](const Pen& p) {
            p.fill(roundrect(1, 1, 7, 18, 3), Rgb{180, 186, 190});
            // The teeth run from y 2 to 17, inside the blade's 1 to 19, and stick out half a unit
            // on its left. The body is painted after them and covers the end of the blade.
            for (int k = 0; k < 8; ++k) p.fill(rect(0.5f, 2 + float(k) * 2, 1, 1), black);
            p.fill(roundrect(0.5f, 18, 9, 11, 2), Rgb{230, 120, 30});
        },
        50, 18,
        [](const Pen& p) {
            p.fill(roundrect(18, 5, 31, 8, 4), Rgb{180, 186, 190});
            // Ten teeth, 3 apart: the last starts at x 47 and ends at 48.5, just before the
            // blade's end at 49. They stand on its upper edge at y 5.
            for (int k = 0; k < 10; ++k) p.fill(rect(20 + float(k) * 3, 4, 1.5f, 1), black);
            p.fill(roundrect(1, 2, 18, 14, 3), Rgb{230, 120, 30});
            p.fill(ring(9, 8, 3, 4.5f), black);
        });
    inhand(3);
    // Grenades and other thrown things.
    grenade(51, Rgb{80, 100, 60}, Rgb{60, 76, 44});
    grenade(52, Rgb{150, 152, 156}, Rgb{60, 110, 220});
    grenade(53, Rgb{120, 124, 128}, Rgb{70, 170, 70});
    add(
        54, 5, 12,
        [](const Pen& p) {
            p.fill(roundrect(1, 2, 3, 9.5f, 1), Rgb{210, 40, 30});
            p.fill(rect(1, 0.5f, 3, 2), Rgb{240, 220, 200});
        },
        22, 8,
        [](const Pen& p) {
            p.fill(roundrect(4, 1.5f, 17, 5, 2), Rgb{210, 40, 30});
            p.fill(rect(1, 2, 3, 4), Rgb{240, 220, 200});
        });
    grenade(72, Rgb{190, 180, 60}, Rgb{60, 60, 60});
    add(
        73, 8, 13,
        [](const Pen& p) {
            p.fill(circle(4, 8.5f, 3.8f), Rgb{60, 130, 70});
            p.fill(rect(3, 1.5f, 2, 4), Rgb{60, 130, 70});
            p.fill(stroke(4, 1.5f, 6, 0.5f, 1.6f), Rgb{230, 200, 150});
        },
        14, 28,
        [](const Pen& p) {
            p.fill(roundrect(2, 11, 10, 16, 3), Rgb{60, 130, 70});
            p.fill(rect(5, 4, 4, 8), Rgb{60, 130, 70});
            p.fill(polygon({5, 4, 9, 4, 12, 0.5f, 6, 1}), Rgb{230, 200, 150});
            p.fill(rect(3, 16, 8, 5), Rgb{220, 210, 170});
        });
    add(
        75, 8, 8,
        [](const Pen& p) {
            p.fill(circle(4, 4, 3.6f), Rgb{244, 246, 250});
        },
        12, 12,
        [](const Pen& p) {
            p.fill(circle(6, 6, 5.5f), Rgb{244, 246, 250});
        });
    add(
        76, 7, 12,
        [](const Pen& p) {
            p.fill(roundrect(0.5f, 2, 6, 9.5f, 1.5f), Rgb{70, 80, 60});
            p.fill(rect(4.5f, 0.5f, 1, 3), black);
            p.fill(circle(3.5f, 5, 1.2f), Rgb{230, 40, 30});
        },
        16, 26,
        [](const Pen& p) {
            p.fill(roundrect(2, 7, 12, 18, 2), Rgb{70, 80, 60});
            p.fill(rect(10, 0.5f, 2, 7), black);
            p.fill(rect(4, 10, 8, 5), Rgb{140, 190, 120});
            p.fill(circle(8, 20, 2), Rgb{230, 40, 30});
        });
    add(
        86, 9, 9,
        [](const Pen& p) {
            // United into one shape, the two circles are filled in a single pass with one colour.
            p.fill(unite(circle(4.5f, 5, 3.8f), circle(6, 3, 2.2f)), Rgb{120, 140, 60});
            p.fill(circle(3.5f, 5.5f, 1), Rgb{170, 60, 60});
        },
        16, 14,
        [](const Pen& p) {
            p.fill(unite(ellipse(8, 8, 7, 5.5f), circle(11, 4, 3)), Rgb{120, 140, 60});
            p.fill(circle(6, 9, 1.5f), Rgb{170, 60, 60});
        });
    // The bomb and the mines.
    auto bombabove = [](const Pen& p) {
        // Named rather than written in place because two item ids below share these pictures. The
        // display is a dark field with a lighter one half a unit smaller on each side, so its
        // frame depends on the fill order.
        p.fill(roundrect(0.5f, 0.5f, 10, 14, 1.5f), Rgb{120, 106, 66});
        p.fill(rect(2, 3, 7, 3), Rgb{40, 40, 40});
        p.fill(rect(2.5f, 3.5f, 6, 2), Rgb{120, 220, 120});
        p.fill(circle(8, 11, 1.2f), Rgb{230, 40, 30});
        p.fill(stroke(2, 8, 5, 13, 0.9f), Rgb{220, 50, 40});
    };
    auto bombaside = [](const Pen& p) {
        p.fill(roundrect(1, 6, 30, 14, 2), Rgb{120, 106, 66});
        p.fill(rect(6, 8, 14, 6), Rgb{40, 40, 40});
        p.fill(rect(7, 9, 12, 4), Rgb{120, 220, 120});
        p.fill(circle(25, 11, 2), Rgb{230, 40, 30});
        p.fill(stroke(4, 6, 16, 1.5f, 1.2f), Rgb{220, 50, 40});
        p.fill(stroke(22, 6, 28, 2, 1.2f), Rgb{60, 90, 220});
    };
    add(55, 11, 15, bombabove, 32, 22, bombaside);
    add(63, 11, 15, bombabove, 32, 22, bombaside);
    add(
        77, 11, 11,
        [](const Pen& p) {
            p.fill(circle(5.5f, 5.5f, 5), Rgb{76, 84, 60});
            p.fill(ring(5.5f, 5.5f, 2.5f, 3.3f), Rgb{50, 56, 40});
            p.fill(circle(5.5f, 5.5f, 1.2f), Rgb{230, 40, 30});
        },
        24, 10,
        [](const Pen& p) {
            p.fill(polygon({2, 9, 5, 3, 19, 3, 22, 9}), Rgb{76, 84, 60});
            p.fill(rect(10, 1, 4, 2.5f), Rgb{50, 56, 40});
        });
    add(
        87, 10, 10,
        [](const Pen& p) {
            p.fill(roundrect(1, 2, 8, 7.5f, 1.5f), Rgb{70, 76, 70});
            p.fill(circle(5, 2.5f, 1.6f), Rgb{255, 60, 40});
        },
        22, 14,
        [](const Pen& p) {
            p.fill(roundrect(3, 3, 16, 10, 2), Rgb{70, 76, 70});
            p.fill(rect(8, 0.5f, 6, 3), Rgb{100, 104, 100});
            p.fill(circle(11, 8, 2), Rgb{255, 60, 40});
        });
    add(
        89, 11, 13,
        [](const Pen& p) {
            p.fill(roundrect(0.5f, 2, 10, 10.5f, 2), Rgb{110, 86, 54});
            p.fill(rect(0.5f, 6, 10, 1.5f), Rgb{70, 54, 34});
            p.fill(rect(4, 0.5f, 3, 2), black);
        },
        26, 22,
        [](const Pen& p) {
            p.fill(roundrect(2, 7, 22, 14, 3), Rgb{110, 86, 54});
            p.fill(ring(13, 7, 4, 5.5f), Rgb{70, 54, 34});
            p.fill(rect(16, 11, 5, 5), Rgb{200, 180, 60});
        });
    // Equipment and pick-ups.
    add(
        56, 12, 10,
        [](const Pen& p) {
            p.fill(roundrect(0.5f, 0.5f, 11, 9, 2), Rgb{60, 72, 60});
            p.fill(rect(0.5f, 4, 11, 1.5f), Rgb{220, 190, 40});
        },
        24, 22,
        [](const Pen& p) {
            p.fill(stroke(6, 20, 11, 8, 3), Rgb{220, 190, 40});
            p.fill(stroke(18, 20, 13, 8, 3), Rgb{220, 190, 40});
            p.fill(polygon({10.5f, 9, 12, 1, 13.5f, 9}), silver);
        });
    add(
        57, 32, 32,
        [](const Pen& p) {
            vestabove(p, Rgb{90, 94, 70}, false, false);
        },
        32, 30,
        [](const Pen& p) {
            vestaside(p, Rgb{90, 94, 70}, false, false);
        });
    add(
        58, 32, 32,
        [](const Pen& p) {
            vestabove(p, Rgb{90, 94, 70}, false, false);
            // Drawn after the vest so that it closes the neck opening: a circle of radius 5.5
            // around (16, 15.5), the centre of that opening, which measures 4.5 by 3.2.
            p.fill(circle(16, 15.5f, 5.5f), Rgb{84, 90, 66});
        },
        32, 30,
        [](const Pen& p) {
            vestaside(p, Rgb{90, 94, 70}, false, false);
            // The rectangle removes everything below y 8, the ellipse's middle, so only the upper
            // half stays as a dome.
            p.fill(subtract(ellipse(24, 8, 7, 7), rect(16, 8, 16, 8)), Rgb{84, 90, 66});
        });
    add(
        59, 12, 8,
        [](const Pen& p) {
            p.fill(rect(1, 3, 10, 2), Rgb{34, 44, 34});
            p.fill(circle(3, 3.5f, 2.5f), Rgb{40, 70, 40});
            p.fill(circle(9, 3.5f, 2.5f), Rgb{40, 70, 40});
        },
        24, 12,
        [](const Pen& p) {
            p.fill(roundrect(1, 3, 22, 7, 2), Rgb{34, 44, 34});
            p.fill(circle(6, 6.5f, 3.5f), Rgb{60, 90, 60});
            p.fill(circle(18, 6.5f, 3.5f), Rgb{60, 90, 60});
            p.fill(circle(6, 6.5f, 1.6f), Rgb{140, 240, 140});
            p.fill(circle(18, 6.5f, 1.6f), Rgb{140, 240, 140});
        });
    add(
        60, 32, 32,
        [](const Pen& p) {
            // Over the face of a player at (16, 17), looking up.
            p.fill(ellipse(16, 11.5f, 4, 2.6f), Rgb{60, 62, 66});
            p.fill(circle(13, 10.5f, 1.6f), Rgb{40, 40, 44});
            p.fill(circle(19, 10.5f, 1.6f), Rgb{40, 40, 44});
        },
        22, 22,
        [](const Pen& p) {
            p.fill(ellipse(11, 10, 9, 9.5f), Rgb{60, 62, 66});
            p.fill(circle(7, 8, 3), Rgb{120, 170, 200});
            p.fill(circle(15, 8, 3), Rgb{120, 170, 200});
            p.fill(circle(11, 17, 3.5f), Rgb{40, 40, 44});
        });
    // Returns the side drawing for a box with a row of rounds on top. In here the name box means
    // the colour and hides the helper function box().
    auto ammo = [](Rgb box, float rounds) {
        return [=](const Pen& p) {
            p.fill(rect(1, 5, 22, 12), box);
            p.fill(rect(1, 9, 22, 2), scale(box, 0.7f));
            // The rounds stand 4 apart from x 3, so the fifth ends at 21.5, within the box that
            // ends at 23. A sixth would start at 23 and run over the edge of a picture 24 wide.
            // They reach down to 5.5, half a unit over the box.
            for (int k = 0; k < int(rounds); ++k) {
                p.fill(rect(3 + float(k) * 4, 0.5f, 2.5f, 5), Rgb{210, 170, 70});
            }
        };
    };
    add(
        61, 14, 10,
        [](const Pen& p) {
            p.fill(rect(0.5f, 0.5f, 13, 9), Rgb{80, 96, 60});
            p.fill(rect(2, 2, 10, 2), Rgb{210, 170, 70});
        },
        24, 18, ammo(Rgb{80, 96, 60}, 5));
    add(
        62, 11, 9,
        [](const Pen& p) {
            p.fill(rect(0.5f, 0.5f, 10, 8), Rgb{70, 70, 74});
            p.fill(rect(2, 2, 7, 2), Rgb{210, 170, 70});
        },
        24, 18, ammo(Rgb{70, 70, 74}, 3));
    add(
        64, 16, 13,
        [](const Pen& p) {
            p.fill(roundrect(0.5f, 0.5f, 15, 12, 2), Rgb{236, 236, 232});
            p.fill(rect(6.5f, 2.5f, 3, 8), Rgb{210, 30, 30});
            p.fill(rect(3.5f, 5, 9, 3), Rgb{210, 30, 30});
        },
        24, 20,
        [](const Pen& p) {
            p.fill(roundrect(1, 4, 22, 15, 2), Rgb{236, 236, 232});
            p.fill(rect(9, 1, 6, 3), Rgb{150, 150, 150});
            p.fill(rect(10, 7, 4, 10), Rgb{210, 30, 30});
            p.fill(rect(7, 10, 10, 4), Rgb{210, 30, 30});
        });
    add(
        65, 10, 8,
        [](const Pen& p) {
            p.fill(roundrect(0.5f, 0.5f, 9, 7, 3), Rgb{236, 226, 210});
            p.fill(rect(3, 0.5f, 1, 7), Rgb{200, 190, 170});
        },
        18, 14,
        [](const Pen& p) {
            p.fill(ellipse(9, 7, 8, 6), Rgb{236, 226, 210});
            p.fill(ring(9, 7, 2, 3), Rgb{200, 190, 170});
        });
    add(
        66, 10, 10,
        [](const Pen& p) {
            p.fill(circle(4, 4, 3.5f), Rgb{230, 190, 60});
            p.fill(circle(6.5f, 6.5f, 3.2f), Rgb{220, 176, 50});
        },
        18, 16,
        [](const Pen& p) {
            // The stack grows upwards from y 13 to 4 in steps of 3. Each disc is painted over the
            // one below and is 5 percent darker, ending at a factor of 0.85, so the layers stay
            // apart.
            for (int k = 0; k < 4; ++k)
                p.fill(ellipse(9, 13 - float(k) * 3, 7.5f, 2.3f),
                       scale(Rgb{230, 190, 60}, 1 - 0.05f * float(k)));
        });
    add(
        67, 14, 9,
        [](const Pen& p) {
            p.fill(rect(0.5f, 0.5f, 13, 8), Rgb{90, 150, 80});
            p.fill(rect(0.5f, 3.5f, 13, 2), Rgb{230, 230, 210});
            p.fill(circle(7, 4.5f, 1.5f), Rgb{60, 110, 60});
        },
        26, 14,
        [](const Pen& p) {
            p.fill(rect(1, 3, 24, 10), Rgb{90, 150, 80});
            p.fill(rect(3, 1, 24, 10), Rgb{110, 170, 96});
            p.fill(circle(15, 6, 3), Rgb{60, 110, 60});
        });
    add(
        68, 14, 8,
        [](const Pen& p) {
            p.fill(polygon({1, 7.5f, 3, 0.5f, 11, 0.5f, 13, 7.5f}), Rgb{240, 200, 60});
        },
        26, 14,
        [](const Pen& p) {
            p.fill(polygon({1, 13, 4, 7, 12, 7, 15, 13}), Rgb{240, 200, 60});
            p.fill(polygon({11, 13, 14, 7, 22, 7, 25, 13}), Rgb{226, 186, 50});
            p.fill(polygon({6, 7, 9, 1, 17, 1, 20, 7}), Rgb{250, 214, 80});
        });
    flag(70, Rgb{210, 40, 36});
    flag(71, Rgb{40, 90, 220});
    // Special armours, worn over the shoulders.
    const Rgb armours[6] = {{170, 156, 110}, {96, 104, 72},  {64, 66, 72},
                            {230, 230, 226}, {220, 180, 60}, {40, 40, 48}};
    // The position in the colour table gives the item id: 79 to 84. Positions 2 and 4 get plates,
    // which are ids 81 and 83, and position 3, id 82, gets the cross. The loop's limit, the
    // table's size and this run of ids must stay in step.
    for (int k = 0; k < 6; ++k) {
        const Rgb col = armours[k];
        const bool plates = k == 2 || k == 4, cross = k == 3;
        add(
            79 + k, 32, 32, [=](const Pen& p) { vestabove(p, col, plates, cross); }, 32, 30,
            [=](const Pen& p) { vestaside(p, col, plates, cross); });
    }
    return h;
}

// The error text is set only on failure and names the path that could not be written.
bool save(const Canvas& c, const std::string& path, std::string& error) {
    if (savebmp(c, path)) return true;
    error = "cannot write " + path;
    return false;
}

// A gun with a silencer screwed on, for the two weapons that take one.
Gun silenced(int id) {
    // Each gun is a copy, so the part added here does not reach the plain pictures of the same
    // weapon.
    for (Gun g : guns())
        if (g.id == id) {
            float x0, y0, x1, y1;
            bounds(g, x0, y0, x1, y1);
            const float len = id == 1 ? 14.0f : 16.0f;
            // Starts one unit before the muzzle so that no gap can open between the two. Its upper
            // edge at -3.2 stays below the limit of -3.5 in top(), so it is not treated as a
            // sight.
            g.parts.push_back(box(x1 - 1, -3.2f, x1 + len, 1.2f, Rgb{50, 52, 56}, 3.5f));
            // Lengthens the picture in proportion, so the gun keeps its scale and only gains the
            // silencer. For id 32 that is 26 * 78 / 62, about 32.7 pixels; for id 1 it is 11 * 38
            // / 24, about 17.4.
            g.held = g.held * (x1 + len - x0) / (x1 - x0);
            return g;
        }
    // An id that is not in the list yields a gun without parts. top() then finds nothing to draw
    // and returns a blank canvas.
    return Gun{id, 10, {}};
}

} // namespace

// The silenced pictures at the size the table gives, the gun centred in it.
Canvas silencedpicture(const Imagefile& f, int id) {
    const Gun g = silenced(id);
    const Canvas gun = top(g, g.held, false);
    Canvas c(f.width, f.height, f.mask);
    // Whole-number halves: when the space left over is odd, the extra pixel goes to the right or
    // the bottom. A gun 7 wide in a picture 32 wide would start at 12 and leave 13 behind it. The
    // table's size has to hold the gun with its margin, which comes to 6 by 20 for id 1 and 7 by
    // 35 for id 32.
    c.paste(gun, (f.width - gun.width()) / 2, (f.height - gun.height()) / 2);
    return c;
}

void addsilenced(std::map<std::string, Painter>& p) {
    // The number is an id from guns(). The function runs later with the table's entry, which
    // supplies the size and the mask colour.
    p["gfx/weapons/usp_silenced.bmp"] = [](const Imagefile& f) { return silencedpicture(f, 1); };
    p["gfx/weapons/m4a1_silenced.bmp"] = [](const Imagefile& f) { return silencedpicture(f, 32); };
}

bool drawitems(const std::string& rundir, std::string& error) {
    const std::string folder = rundir + "/gfx/weapons/";
    for (const Gun& g : guns()) {
        // The file name comes from the game's item table, so each id in the lists needs its row
        // there. The four pictures differ only in the ending added to this base.
        const std::string base = folder + weaponbase(itemrow(g.id).name);
        float x0, y0, x1, y1;
        bounds(g, x0, y0, x1, y1);
        // Menu pictures keep one pixel per unit up to a length of 72. The longest gun, at 70,
        // still fits, so the limit matters only for a longer one.
        const float menuscale = std::min(1.0f, 72.0f / (x1 - x0));
        // A gun lying on the floor shows its side from above.
        const float dropscale = std::min(0.62f, 20.0f / (y1 - y0));
        // The first failed write ends the whole run, and files written before it stay. The kill
        // picture is drawn at 0.6 but kept to about 14 pixels plus the margin: a gun 25 units
        // high, such as id 90, drops to 0.56.
        if (!save(top(g, g.held, false), base + ".bmp", error) ||
            !save(side(g, dropscale, false), base + "_d.bmp", error) ||
            !save(side(g, menuscale, false), base + "_m.bmp", error) ||
            !save(side(g, std::min(0.6f, 14.0f / (y1 - y0)), true), base + "_k.bmp", error))
            return false;
    }
    for (const Handmade& h : handmade()) {
        const std::string base = folder + weaponbase(itemrow(h.id).name);
        // Limited by the longer side, because hand-drawn items can be taller than wide.
        const float menuscale = std::min(1.0f, 72.0f / std::max(h.iw, h.ih));
        // Items higher than about 23 units shrink below 0.6. The shield, 46 high, comes down to
        // about 0.3.
        const float killscale = std::min(0.6f, 14.0f / h.ih);
        // Only the held picture is widened for the grip, on its left. The dropped one uses the
        // same drawing turned a quarter and without that space, as no hand holds it.
        if (!save(drawn(h.tw, h.th, 1, false, false, h.above, 2 * h.grip), base + ".bmp", error) ||
            !save(drawn(h.tw, h.th, 1, true, false, h.above), base + "_d.bmp", error) ||
            !save(drawn(h.iw, h.ih, menuscale, false, false, h.aside), base + "_m.bmp", error) ||
            !save(drawn(h.iw, h.ih, killscale, false, true, h.aside), base + "_k.bmp", error))
            return false;
    }
    return true;
}

} // namespace fw::art
