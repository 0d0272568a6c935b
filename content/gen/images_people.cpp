// Players, hostages and creatures, seen from above and facing up.
//
// A person is shoulders, arms, hands and a head. The six frames of a player
// are the ways the arms hold things: 0 right hand forward (melee, grenades,
// nothing), 1 the same left-handed, 2 both hands clawing, 3 both hands on a
// pistol, 4 a long gun held right-handed, 5 left-handed. Terrorists wear
// browns with red, counter-terrorists blues, the VIP a white suit, so that
// the teams read apart at a glance even when the game darkens them.
#include "images_internal.h"

#include <cmath>

namespace fw::art {

namespace {

struct Look {
    Rgb shirt;  // torso and sleeves
    Rgb shirt2; // a second shirt colour for patterns (same as shirt: plain)
    Rgb head;   // hair, cap or helmet
    Rgb accent; // a band or strap in the team's colour
    Rgb skin{214, 170, 130};
    int pattern = 0;  // 0 plain, 1 camouflage, 2 vest
    int headgear = 0; // 0 hair, 1 helmet, 2 bandana, 3 cap, 4 goggles and helmet
};

struct Pose {
    float lx, ly, rx, ry; // left and right hand
};

const Pose poses[6] = {
    {8.0f, 21.0f, 21.5f, 7.5f},  // right hand forward
    {10.5f, 7.5f, 24.0f, 21.0f}, // left hand forward
    {9.0f, 6.0f, 23.0f, 6.0f},   // clawing
    {13.0f, 6.0f, 19.0f, 6.0f},  // pistol: two hands, apart enough to read as two
    {15.5f, 4.0f, 18.5f, 11.5f}, // long gun, right-handed
    {13.5f, 11.5f, 16.5f, 4.0f}, // long gun, left-handed
};

// Light from the top left: a colour a little lighter there, darker below right.
Shader lit(Rgb base, float cx, float cy, float r) {
    return [=](float x, float y) {
        const float t = ((x - cx) + (y - cy)) / (2 * r);
        return scale(base, 1.12f - 0.3f * std::clamp(t + 0.5f, 0.0f, 1.0f));
    };
}

// People whom the game lays over the floor by multiplying (the creatures),
// which darkens every colour, are drawn this much brighter so that they keep
// their hue. Players, zombies and hostages are drawn over the floor as they
// are (their colours must read the same on every floor, and the stealth suit
// fades players), so their looks keep their own colours.
constexpr float multiplied = 1.55f;

Look brighter(Look l) {
    l.shirt = scale(l.shirt, multiplied);
    l.shirt2 = scale(l.shirt2, multiplied);
    l.head = scale(l.head, multiplied);
    l.accent = scale(l.accent, multiplied);
    l.skin = scale(l.skin, 1.2f);
    return l;
}

void person(Canvas& c, const Look& dim, const Pose& pose, uint32_t seed, bool multiply = true) {
    const Look look = multiply ? brighter(dim) : dim;
    const float cx = 16, cy = 17;
    // Arms first, so that the shoulders cover where they start.
    const Rgb sleeve = scale(look.shirt, 0.92f);
    c.fill(stroke(9.0f, 17.0f, pose.lx, pose.ly, 4.6f), sleeve);
    c.fill(stroke(23.0f, 17.0f, pose.rx, pose.ry, 4.6f), sleeve);
    c.fill(circle(pose.lx, pose.ly, 2.3f), look.skin);
    c.fill(circle(pose.rx, pose.ry, 2.3f), look.skin);
    // Shoulders.
    Shader body = lit(look.shirt, cx, cy, 10);
    if (look.pattern == 1) {
        body = [=](float x, float y) {
            const float n = fractal(x / 4.0f, y / 4.0f, seed, 2);
            return scale(n > 0.55f ? look.shirt2 : look.shirt, 1.05f - 0.2f * (y - cy + 6) / 12);
        };
    }
    c.fill(ellipse(cx, cy, 10.2f, 6.4f), body);
    if (look.pattern == 2) c.fill(roundrect(10.5f, 13.0f, 11.0f, 9.0f, 2.5f), lit(look.shirt2, cx, cy, 6));
    // A strap or band in the team colour across the chest.
    c.fill(rotated(rect(7.0f, 17.2f, 18.0f, 1.6f), cx, cy, -32), look.accent);
    // Head.
    const float hx = 16, hy = 15.5f;
    c.fill(ellipse(hx, hy - 3.6f, 2.2f, 1.5f), look.skin); // face, seen past the top of the head
    switch (look.headgear) {
    case 1: // helmet: wider, with a rim
        c.fill(circle(hx, hy, 6.0f), lit(look.head, hx, hy, 6));
        c.fill(ring(hx, hy, 4.6f, 5.2f), scale(look.head, 0.75f));
        break;
    case 2: // bandana over hair
        c.fill(circle(hx, hy, 5.2f), lit(look.head, hx, hy, 5));
        c.fill(subtract(circle(hx, hy, 5.3f), rect(0, hy - 1.0f, 32, 32)), lit(look.accent, hx, hy, 5));
        c.fill(stroke(hx + 2, hy + 4, hx + 4, hy + 8, 1.6f), look.accent);
        break;
    case 3: // cap with a peak forward
        c.fill(ellipse(hx, hy - 4.8f, 3.6f, 2.2f), scale(look.head, 0.8f));
        c.fill(circle(hx, hy, 5.2f), lit(look.head, hx, hy, 5));
        break;
    case 4: // helmet with goggles
        c.fill(circle(hx, hy, 5.8f), lit(look.head, hx, hy, 6));
        c.fill(rect(hx - 4.5f, hy - 4.6f, 9.0f, 2.0f), Rgb{30, 34, 40});
        c.fill(rect(hx - 3.8f, hy - 4.3f, 2.6f, 1.2f), Rgb{120, 170, 200});
        c.fill(rect(hx + 1.2f, hy - 4.3f, 2.6f, 1.2f), Rgb{120, 170, 200});
        break;
    default: // hair
        c.fill(circle(hx, hy, 5.2f), [=](float x, float y) {
            const float n = noise(x * 1.3f, y * 1.3f, seed + 7);
            return scale(look.head, 0.85f + 0.3f * n - 0.15f * (y - hy) / 5);
        });
    }
    c.outline(outlinecolour);
}

const Look looks[9] = {
    // Terrorists: rust, olive with a balaclava, desert camouflage, leather.
    {{150, 72, 44}, {150, 72, 44}, {60, 40, 30}, {190, 30, 30}, {214, 170, 130}, 0, 2},
    {{104, 92, 62}, {70, 64, 44}, {42, 40, 38}, {170, 36, 30}, {214, 170, 130}, 2, 0},
    {{178, 150, 104}, {128, 104, 66}, {82, 56, 34}, {180, 40, 36}, {200, 156, 118}, 1, 3},
    {{112, 70, 40}, {112, 70, 40}, {96, 94, 92}, {200, 50, 40}, {224, 184, 146}, 0, 3},
    // Counter-terrorists: navy, grey-blue with goggles, urban blue camouflage, teal.
    {{46, 66, 124}, {46, 66, 124}, {58, 76, 100}, {90, 150, 230}, {214, 170, 130}, 0, 1},
    {{72, 86, 112}, {40, 48, 62}, {44, 50, 60}, {80, 140, 220}, {214, 170, 130}, 2, 4},
    {{84, 112, 164}, {56, 80, 132}, {40, 60, 110}, {140, 190, 240}, {200, 156, 118}, 1, 3},
    {{38, 92, 116}, {38, 92, 116}, {30, 52, 84}, {70, 160, 220}, {224, 184, 146}, 0, 1},
    // The VIP: a white suit with a dark tie.
    {{226, 226, 220}, {226, 226, 220}, {40, 30, 24}, {30, 30, 40}, {224, 184, 146}, 0, 0},
};

Canvas playerfile(const Imagefile& f, const Look& look, uint32_t seed) {
    return sheet(f, [&](Canvas& c, int i) { person(c, look, poses[i], seed, false); });
}

Canvas legs(const Imagefile& f) {
    return sheet(f, [](Canvas& c, int i) {
        const float s = std::sin(float(i) / 8.0f * 6.2831853f) * 5.0f;
        const Rgb trousers{58, 58, 64}, shoe{44, 36, 30};
        c.fill(stroke(12.5f, 16, 12.5f, 16 - s, 4.2f), trousers);
        c.fill(stroke(19.5f, 16, 19.5f, 16 + s, 4.2f), trousers);
        c.fill(ellipse(12.5f, 16 - s - 1.5f, 2.4f, 3.4f), shoe);
        c.fill(ellipse(19.5f, 16 + s - 1.5f, 2.4f, 3.4f), shoe);
        c.outline(outlinecolour);
    });
}

Canvas equipment(const Imagefile& f) {
    return sheet(f, [](Canvas& c, int i) {
        if (i == 0) { // the bomb strapped to the back
            c.fill(roundrect(11, 20, 10, 6, 1), Rgb{110, 98, 62});
            c.fill(rect(12, 22, 8, 1), Rgb{60, 56, 40});
            c.fill(circle(19, 21.5f, 1.1f), Rgb{240, 40, 30});
        } else if (i == 1) { // the defuse kit on the hip
            c.fill(roundrect(20, 18, 6, 6, 1), Rgb{60, 72, 60});
            c.fill(rect(20, 20, 6, 1.5f), Rgb{220, 190, 40});
        } else { // night-vision goggles on the head
            c.fill(rect(12.5f, 9.5f, 7, 2), Rgb{34, 44, 34});
            c.fill(circle(13.5f, 10, 2.0f), Rgb{40, 70, 40});
            c.fill(circle(18.5f, 10, 2.0f), Rgb{40, 70, 40});
            c.fill(circle(13.5f, 9.5f, 0.8f), Rgb{120, 230, 120});
            c.fill(circle(18.5f, 9.5f, 0.8f), Rgb{120, 230, 120});
        }
        c.outline(outlinecolour);
    });
}

Canvas randomplayer(const Imagefile& f) {
    Canvas c(f.width, f.height, f.mask);
    Look grey{{128, 128, 132}, {128, 128, 132}, {96, 96, 100}, {160, 160, 160}, {170, 170, 170}, 0, 0};
    person(c, grey, poses[0], 3);
    const int w = textwidth("?", 16, true);
    drawtext(c, "?", 16.0f - float(w) / 2, 7, 16, true, Rgb{250, 250, 250}, true);
    return c;
}

Canvas marker(const Imagefile& f) {
    Canvas c(f.width, f.height, f.mask);
    const float m = float(f.width) / 2;
    c.fill(ring(m, m, m - 3.5f, m - 1.5f), Rgb{230, 230, 230});
    for (int k = 0; k < 4; ++k)
        c.fill(rotated(rect(m - 1, 0.5f, 2, 5), m, m, float(k) * 90), Rgb{250, 250, 250});
    return c;
}

Canvas hostages(const Imagefile& f) {
    const Rgb shirts[8] = {{232, 232, 226}, {150, 190, 230}, {230, 210, 100}, {120, 170, 110},
                           {150, 150, 150}, {220, 150, 160}, {200, 180, 140}, {230, 140, 70}};
    const Rgb hair[8] = {{60, 40, 28},    {200, 170, 90}, {30, 26, 24}, {120, 70, 40},
                         {170, 170, 170}, {90, 50, 30},   {40, 34, 30}, {150, 80, 40}};
    return sheet(f, [&](Canvas& c, int i) {
        Look l{shirts[i], shirts[i], hair[i], scale(shirts[i], 0.8f), {214, 170, 130}, 0, 0};
        // Hands up, on the back of the head.
        person(c, l, Pose{9.0f, 12.5f, 23.0f, 12.5f}, 40u + uint32_t(i), false);
    });
}

Canvas zombie(const Imagefile& f) {
    Look z{{86, 80, 66}, {60, 56, 46}, {70, 100, 56}, {120, 30, 30}, {106, 146, 82}, 1, 0};
    return sheet(f, [&](Canvas& c, int i) {
        person(c, z, poses[i], 77, false);
        // Blood on the shirt.
        c.fill(circle(20, 19, 1.6f), Rgb{130, 20, 20});
        c.fill(circle(11, 15, 1.1f), Rgb{130, 20, 20});
    });
}

Canvas soldier(const Imagefile& f) {
    Canvas c(f.width, f.height, f.mask);
    Look s{{70, 84, 56}, {48, 60, 40}, {58, 70, 48}, {40, 40, 40}, {200, 156, 118}, 1, 1};
    c.fill(rect(15, 0.5f, 3, 14), Rgb{36, 36, 40}); // the rifle under the hands
    person(c, s, poses[4], 91);
    return c;
}

Canvas vortigaunt(const Imagefile& f) {
    Canvas c(f.width, f.height, f.mask);
    const Rgb skin{120, 110, 70};
    c.fill(stroke(9, 18, 5, 7, 3.4f), scale(skin, 0.9f));
    c.fill(stroke(23, 18, 27, 7, 3.4f), scale(skin, 0.9f));
    c.fill(stroke(16, 16, 16, 4, 2.6f), scale(skin, 0.85f)); // the third arm
    c.fill(ellipse(16, 20, 9, 7), lit(skin, 16, 20, 9));
    c.fill(ellipse(16, 12, 4.5f, 5.5f), lit(scale(skin, 1.1f), 16, 12, 5));
    c.fill(circle(16, 9.5f, 1.4f), Rgb{230, 40, 30});
    c.fill(circle(5, 6.5f, 1.3f), Rgb{140, 255, 140});
    c.fill(circle(27, 6.5f, 1.3f), Rgb{140, 255, 140});
    c.outline(outlinecolour);
    return c;
}

Canvas headcrab(const Imagefile& f) {
    Canvas c(f.width, f.height, f.mask);
    const Rgb flesh{204, 182, 140};
    for (int k = 0; k < 4; ++k) {
        const float a = (float(k) * 50 - 75) * 3.14159265f / 180.0f;
        c.fill(stroke(12, 12, 12 + std::sin(a) * 10, 12 - std::cos(a) * 9, 2.0f), scale(flesh, 0.8f));
        c.fill(stroke(12, 12, 12 + std::sin(a) * 7, 12 + std::cos(a) * 9, 2.0f), scale(flesh, 0.75f));
    }
    c.fill(circle(12, 12, 6.5f), lit(flesh, 12, 12, 6));
    c.fill(ellipse(12, 9.5f, 3, 1.5f), Rgb{150, 60, 60});
    c.outline(outlinecolour);
    return c;
}

Canvas snark(const Imagefile& f) {
    Canvas c(f.width, f.height, f.mask);
    c.fill(stroke(4, 11, 12, 11, 1.4f), Rgb{90, 30, 30});
    c.fill(ellipse(8, 9, 4.5f, 5.5f), lit(Rgb{160, 40, 40}, 8, 9, 5));
    c.fill(ellipse(8, 4.5f, 3.2f, 2.2f), Rgb{120, 30, 30});
    c.fill(circle(8, 4, 1.3f), Rgb{90, 255, 90});
    c.outline(outlinecolour);
    return c;
}

} // namespace

void addpeople(std::map<std::string, Painter>& p) {
    const char* const skins[9] = {"gfx/player/t1.bmp",  "gfx/player/t2.bmp",  "gfx/player/t3.bmp",
                                  "gfx/player/t4.bmp",  "gfx/player/ct1.bmp", "gfx/player/ct2.bmp",
                                  "gfx/player/ct3.bmp", "gfx/player/ct4.bmp", "gfx/player/vip.bmp"};
    for (int i = 0; i < 9; ++i)
        p[skins[i]] = [i](const Imagefile& f) { return playerfile(f, looks[i], 11u + uint32_t(i)); };
    p["gfx/player/legs.bmp"] = legs;
    p["gfx/equipment.bmp"] = equipment;
    p["gfx/player/randomplayer.bmp"] = randomplayer;
    p["gfx/player/marker.bmp"] = marker;
    p["gfx/player/hostages.bmp"] = hostages;
    p["gfx/npc/zombie.bmp"] = zombie;
    p["gfx/npc/soldier.bmp"] = soldier;
    p["gfx/npc/vortigaunt.bmp"] = vortigaunt;
    p["gfx/npc/headcrab.bmp"] = headcrab;
    p["gfx/npc/snark.bmp"] = snark;
}

} // namespace fw::art
