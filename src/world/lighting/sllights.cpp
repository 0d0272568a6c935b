// Light sources and light stripes: what they add to the light buffer and to
// tileLight, and how they take it out again.
//
// A light walks the ray table once per whole degree of its range: a ray ends
// at a tall tile or outside every room, so light stays in rooms and behind
// walls. It records how many steps each degree lit (the cells and amounts of
// a step follow from the ray table and the falloff) and one entry per tile it
// raised; taking it out walks the same steps again.
// A stripe adds the same amounts to every cell of a row (or column), so it
// records one set of amounts per row and the clipped rectangle.
//
// Angles are reduced modulo 360 and a range is at most 360 degrees wide, so
// any pair of angles gives a bounded walk.
#include "world/lighting/slengine.h"

#include "world/lighting/slinternal.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace fw {

using namespace sl;

namespace {

int posmod360(int64_t v) {
    return int(((v % 360) + 360) % 360);
}

// The degrees a light walks: from `from` (0..359) over `span` more degrees;
// span < 0 when the range is empty.
void normalisedrange(int angleFrom, int angleTo, int& from, int& span) {
    int64_t s = int64_t(angleTo) - angleFrom;
    span = s < 0 ? -1 : int(std::min<int64_t>(s, 360));
    from = posmod360(angleFrom);
}

} // namespace

// ---- Light sources --------------------------------------------------------------

void CPPLightSource::Init(int nx, int ny, int nradius, int r, int g, int b, int from, int to) {
    RemoveLight();
    x = nx;
    y = ny;
    radius = std::clamp(nradius, 16, 300);
    red = r;
    green = g;
    blue = b;
    angleFrom = from;
    angleTo = to;
    changed = 1;
    state = 1;
}

bool CPPLightSource::lighttile(int& tx, int& ty) const {
    if (lightDiv <= 0) return false;
    int n = 32 / lightDiv;
    tx = x / lightDiv / n;
    ty = y / lightDiv / n;
    return intilegrid(tx, ty);
}

// The amounts of steps 0 to steps - 1: the colour less the linear falloff,
// never below 0. Computed once per walk rather than once per degree and step.
static void stepamounts(const int col[3], int steps, int div, int radius, int (&v)[raySteps][3]) {
    for (int r = 0; r < steps && r < raySteps; ++r) {
        const int fall = int(int64_t(r) * div * 255 / radius);
        for (int ch = 0; ch < 3; ++ch) v[r][ch] = std::max(col[ch] - fall, 0);
    }
}

namespace {
// The cells of a ray from `first` to `last` (indices of raycells) around
// `centre`, each given its step's amounts v (added, or taken out when Sign
// is -1): one run over the packed offsets, whatever the steps' cell counts.
template <int Sign>
void addcells(uint16_t* buffer, uint16_t* centre, const int32_t* packed, uint32_t first, uint32_t last,
              const int (&v)[raySteps][3]) {
    // The cells lie up to a buffer column apart: asking for a cell a few
    // cells ahead keeps the walk from waiting on memory.
    constexpr uint32_t ahead = 8;
    for (uint32_t k = first; k < last; ++k) {
        if (k + ahead < last) __builtin_prefetch(centre + rayoffsetof(packed[k + ahead]));
        const int32_t p = packed[k];
        uint16_t* c = centre + rayoffsetof(p);
        const int* a = v[rayoffsetstep(p)];
        const int a0 = Sign * a[0], a1 = Sign * a[1], a2 = Sign * a[2];
        const int32_t s0 = int32_t(c[0]) + a0, s1 = int32_t(c[1]) + a1, s2 = int32_t(c[2]) + a2;
        if ((uint32_t(s0) | uint32_t(s1) | uint32_t(s2)) > 0xFFFF) {
            // A sum leaves 16 bits: the carries take it.
            const size_t i = size_t(c - buffer);
            lightadd(i, a0);
            lightadd(i + 1, a1);
            lightadd(i + 2, a2);
            continue;
        }
        c[0] = uint16_t(s0);
        c[1] = uint16_t(s1);
        c[2] = uint16_t(s2);
    }
}
} // namespace

void CPPLightSource::addray(int degree, int steps, int sign, const StepAmounts& v, const RayOrigin& o, int first) {
    const RayEntry* entry = &rayentries[size_t(degree) * raySteps];
    if (o.inside) {
        // Every cell of the light lies in the buffer: no test per cell, and
        // the ray's cells follow each other in the table.
        if (first >= steps) return;
        uint16_t* const buffer = tables.light.data();
        uint16_t* const centre = buffer + lightindex(o.lx, o.ly);
        const uint32_t from = entry[first].first, to = entry[steps - 1].first + entry[steps - 1].count;
        if (sign > 0)
            addcells<1>(buffer, centre, rayoffsets(), from, to, v);
        else
            addcells<-1>(buffer, centre, rayoffsets(), from, to, v);
        if (sign > 0 && first == 0) cells_ += to - from;
        return;
    }
    for (int r = first; r < steps; ++r) {
        const RayEntry& re = entry[r];
        const RayPoint* cell = &raycells[re.first];
        const int a0 = sign * v[r][0], a1 = sign * v[r][1], a2 = sign * v[r][2];
        for (uint32_t k = 0; k < re.count; ++k) {
            const int cx = o.lx + cell[k].dx, cy = o.ly + cell[k].dy;
            if (!inlight(cx, cy)) continue;
            const size_t i = lightindex(cx, cy);
            lightadd(i, a0);
            lightadd(i + 1, a1);
            lightadd(i + 2, a2);
            if (sign > 0 && first == 0) ++cells_;
        }
    }
}

void CPPLightSource::Calculate() {
    int ltx, lty, from = 0, span = -1;
    if (haslight() && radius >= 1 && needraytable() && lighttile(ltx, lty) && tables.tileType[ltx][lty] <= 0 &&
        tables.tileLit[ltx][lty] != 0 && state >= 1)
        normalisedrange(angleFrom, angleTo, from, span);
    if (span < 0) {
        RemoveLight();
        return;
    }
    // The light added before leaves ray by ray beside the new light: a ray
    // of one degree from a place nearby shares most of its cells, which the
    // second walk then finds in the cache.
    const bool hadrays = gen_ == tables.lightgen && raytableready();
    oldsteps_.swap(steps_);
    steps_.clear();
    const RayOrigin was{lx_, ly_, inside_};
    const int wasfrom = from_;
    const int wascol[3] = {col_[0], col_[1], col_[2]}, wasradius = radius_, wasdiv = div_;
    int most = 0;
    for (uint16_t w : oldsteps_) most = std::max<int>(most, w);
    StepAmounts wasamounts;
    if (hadrays) stepamounts(col_, most, div_, radius_, wasamounts);
    for (const Tile& t : tiles_) tables.tileLight[t.idx / maxTiles][t.idx % maxTiles] -= t.add;
    tiles_.clear();
    cells_ = 0;
    // Takes out the old rays of degree e, each once.
    const auto takeout = [&](int e) {
        if (!hadrays) return;
        for (size_t i = size_t((e - wasfrom + 360) % 360); i < oldsteps_.size(); i += 360)
            if (oldsteps_[i] > 0) {
                addray(e, oldsteps_[i], -1, wasamounts, was);
                oldsteps_[i] = 0;
            }
    };

    const int R = radius;
    const int steps = std::min(R / lightDiv, raySteps);
    const int n = 32 / lightDiv;
    lx_ = x / lightDiv;
    ly_ = y / lightDiv;
    col_[0] = colour(red);
    col_[1] = colour(green);
    col_[2] = colour(blue);
    radius_ = R;
    div_ = lightDiv;
    from_ = from;
    gen_ = tables.lightgen;

    // The cells of step r lie within r of the light's cell.
    inside_ = lx_ - steps >= 0 && ly_ - steps >= 0 && int64_t(lx_) + steps < lightW &&
              int64_t(ly_) + steps < lightH;
    // n is a power of two (16, 8 or 4): the tile of a cell is a shift away.
    const int shift = std::countr_zero(unsigned(n));

    // Buffer pass: every degree of the range, inclusive.
    if (steps > 0) {
        StepAmounts amounts;
        stepamounts(col_, steps, div_, R, amounts);
        // Tile types whose height stops light.
        bool stops[tileTypes];
        for (int t = 0; t < tileTypes; ++t) stops[t] = heightof(t) >= 20;
        // The falloff only grows along the ray: once a step adds nothing,
        // no later one does. Steps from `live` on add nothing.
        int live = 0;
        while (live < steps && (amounts[live][0] | amounts[live][1] | amounts[live][2]) != 0) ++live;
        steps_.assign(size_t(span) + 1, 0);
        // A light in the buffer's outer two cells on the left or top, or in
        // its outer cell on the right or bottom, lights nothing; the rays of
        // the others end before those cells.
        const bool inbuffer = 1 < lx_ && lx_ < lightW - 1 && 1 < ly_ && ly_ < lightH - 1;
        for (int a = from; inbuffer && a <= from + span; ++a) {
            const int e = a % 360;
            const RayEntry* entry = &rayentries[size_t(e) * raySteps];
            // Which way the ray goes on each axis (a ray that never leaves
            // the light's column or row may take either).
            const bool east = entry[raySteps - 1].point.dx >= 0, south = entry[raySteps - 1].point.dy >= 0;
            // How far the ray may go: the steps that add light, and the
            // steps before the first one past the buffer's edge.
            const int64_t edgex = east ? int64_t(lightW) - 1 - lx_ : lx_ - 1;
            const int64_t edgey = south ? int64_t(lightH) - 1 - ly_ : ly_ - 1;
            const int limit = std::min({live, steps, rayreachstep(e, 0, edgex), rayreachstep(e, 1, edgey)});
            // Then tile by tile: the ray ends at the first tile that stops
            // light, where it enters it, or at the limit. A ray moves at most
            // a cell per step on each axis, so the step at which it leaves a
            // tile enters the next one on that axis, and the lines it
            // crosses lie a tile apart.
            int tx = lx_ >> shift, ty = ly_ >> shift;
            int64_t outx = east ? int64_t(tx + 1) * n - lx_ : int64_t(lx_) - int64_t(tx) * n + 1;
            int64_t outy = south ? int64_t(ty + 1) * n - ly_ : int64_t(ly_) - int64_t(ty) * n + 1;
            int nextx = rayreachstep(e, 0, outx), nexty = rayreachstep(e, 1, outy);
            int r = 0;
            for (;;) {
                const int type = tables.tileType[tx][ty];
                if ((type >= 0 && type < tileTypes && stops[type]) || tables.tileLit[tx][ty] == 0) break;
                r = std::min(nextx, nexty);
                if (r >= limit) {
                    r = limit;
                    break;
                }
                if (nextx == r) {
                    tx += east ? 1 : -1;
                    outx += n;
                    nextx = rayreachstep(e, 0, outx);
                }
                if (nexty == r) {
                    ty += south ? 1 : -1;
                    outy += n;
                    nexty = rayreachstep(e, 1, outy);
                }
            }
            steps_[size_t(a - from)] = uint16_t(r);
        }
        const RayOrigin at{lx_, ly_, inside_};
        // From the same cell, with the same colour and reach, and each
        // degree walked once before and now: a degree's ray then adds what
        // it took out, so only the steps by which its length changed are
        // walked. (A light that turns on the spot walks only its new edges.)
        const bool sameplace = hadrays && was.inside && inside_ && was.lx == lx_ && was.ly == ly_ &&
                               wasdiv == div_ && wasradius == radius_ && wascol[0] == col_[0] &&
                               wascol[1] == col_[1] && wascol[2] == col_[2] && oldsteps_.size() <= 360 &&
                               span < 360;
        for (int a = from; a <= from + span; ++a) {
            const int e = a % 360;
            const int now = steps_[size_t(a - from)];
            const size_t i = size_t((e - wasfrom + 360) % 360);
            if (sameplace && i < oldsteps_.size()) {
                const int before = oldsteps_[i];
                oldsteps_[i] = 0;
                if (before > now)
                    addray(e, before, -1, amounts, at, now);
                else if (now > before)
                    addray(e, now, 1, amounts, at, before);
                if (now > 0) {
                    const RayEntry* entry = &rayentries[size_t(e) * raySteps];
                    cells_ += entry[now - 1].first + entry[now - 1].count - entry[0].first;
                }
                continue;
            }
            takeout(e);
            addray(e, now, 1, amounts, at);
        }
    }
    for (size_t i = 0; i < oldsteps_.size(); ++i) takeout(int((wasfrom + i) % 360));
    oldsteps_.clear();

    // Tile pass: the last degree of the range is not walked; walls do not
    // stop it.
    const int tx = x / 32, ty = y / 32;
    if (span > 0 && intilegrid(tx, ty)) {
        const float S = float((col_[0] + col_[1] + col_[2]) / 3);
        const float k = 255.0f / float(R);
        const int smax = std::min(R / 32 + 2, raySteps);
        for (int a = from; a < from + span; ++a) {
            const RayEntry* entry = &rayentries[size_t(a % 360) * raySteps];
            for (int s = 0;;) {
                const RayEntry& re = entry[s];
                for (uint32_t c = 0; c < re.count; ++c) {
                    const RayPoint& d = raycells[re.first + c];
                    const int qx = tx + d.dx, qy = ty + d.dy;
                    if (!intilegrid(qx, qy)) continue;
                    const float ddx = float(x - 32 * qx), ddy = float(y - 32 * qy);
                    const float dist = std::sqrt(ddx * ddx + ddy * ddy);
                    const float fv = S - dist * k;
                    if (!(fv >= 1.0f)) break; // trunc(fv) < 1
                    const int v = int(fv);
                    tables.tileLight[qx][qy] += v;
                    tiles_.push_back(Tile{uint16_t(qx * maxTiles + qy), int16_t(v)});
                }
                if (++s == smax) break;
                const int rx = tx + entry[s].point.dx, ry = ty + entry[s].point.dy;
                if (!intilegrid(rx, ry)) break;
            }
        }
    }
    changed = 1;
}

void CPPLightSource::RemoveLight() {
    if (gen_ == tables.lightgen && haslight() && raytableready()) {
        int most = 0;
        for (uint16_t n : steps_) most = std::max<int>(most, n);
        StepAmounts amounts;
        stepamounts(col_, most, div_, radius_, amounts);
        const RayOrigin at{lx_, ly_, inside_};
        for (size_t i = 0; i < steps_.size(); ++i) addray(int((from_ + i) % 360), steps_[i], -1, amounts, at);
    }
    for (const Tile& t : tiles_) tables.tileLight[t.idx / maxTiles][t.idx % maxTiles] -= t.add;
    steps_.clear();
    cells_ = 0;
    tiles_.clear();
    changed = 1;
}

void CPPLightSource::SetState(int s) {
    if (s == state) return;
    changed = 1;
    state = s;
}

void CPPLightSource::Move(int nx, int ny) {
    if (nx == x && ny == y) return;
    if (nx <= 0 || ny <= 0) return;
    x = nx;
    y = ny;
    if (state > 0) changed = 1;
}

void CPPLightSource::SetRadius(int r) {
    if (r == radius || r < 15 || r > 299) return;
    radius = r;
    if (state > 0) changed = 1;
}

void CPPLightSource::SetAngle(int from, int to) {
    if (from == angleFrom && to == angleTo) return;
    angleFrom = from;
    angleTo = to;
    if (state > 0) changed = 1;
}

void CPPLightSource::Color(int r, int g, int b) {
    red = r;
    green = g;
    blue = b;
    if (state > 0) changed = 1;
}

void CPPLightSource::TileCheck(int tileX, int tileY) {
    double dx = double(x) - 32.0 * tileX, dy = double(y) - 32.0 * tileY;
    double reach = double(radius) + 16.0;
    if (dx * dx + dy * dy < reach * reach) Calculate();
}

bool CPPLightSource::reachesview() const {
    const int64_t reach = int64_t(radius) - 16;
    if (reach <= 0) return false;
    const int64_t nx = std::clamp<int64_t>(x, camX, int64_t(camX) + 640);
    const int64_t ny = std::clamp<int64_t>(y, camY, int64_t(camY) + 480);
    const int64_t dx = x - nx, dy = y - ny;
    if (dx >= reach || -dx >= reach || dy >= reach || -dy >= reach) return false;
    return dx * dx + dy * dy < reach * reach;
}

void CPPLightSource::ReUpdate() {
    if (changed <= 0 || !reachesview()) return;
    // A light that leaves a room takes its old light off the screen too.
    const bool hadcells = cells_ > 0;
    Calculate();
    int tx, ty;
    if (hadcells || (lighttile(tx, ty) && tables.tileLit[tx][ty] > 0)) dirty = 1;
    changed = 0;
}

size_t CPPLightSource::memoryused() const {
    return sizeof(*this) + (steps_.capacity() + oldsteps_.capacity()) * sizeof(uint16_t) +
           tiles_.capacity() * sizeof(Tile);
}

// ---- Light stripes -------------------------------------------------------------

void CPPLightStripe::Init(int nx, int ny, int nw, int nh, int dir, int r, int g, int b) {
    x = nx;
    y = ny;
    w = nw;
    h = nh;
    direction = dir;
    red = r;
    green = g;
    blue = b;
    // Takes away the light added before and marks the old and the new
    // rectangle for redrawing where they are in view.
    Calculate();
}

// Moving or recolouring a stripe is setting it up again.
void CPPLightStripe::Reinit(int nx, int ny, int nw, int nh, int dir, int r, int g, int b) {
    Init(nx, ny, nw, nh, dir, r, g, b);
}

void CPPLightStripe::Calculate() {
    Clear();
    px0_ = int64_t(x) * 32;
    py0_ = int64_t(y) * 32;
    px1_ = (int64_t(x) + w) * 32;
    py1_ = (int64_t(y) + h) * 32;
    if (haslight() && w > 0 && h > 0 && direction >= 0 && direction <= 3) {
        const int n = 32 / lightDiv;
        const int64_t X0 = int64_t(x) * n, Y0 = int64_t(y) * n;
        const int64_t W = int64_t(w) * n, H = int64_t(h) * n;
        const int64_t x0 = std::max<int64_t>(X0, 0), x1 = std::min<int64_t>(X0 + W - 1, lightW - 1);
        const int64_t y0 = std::max<int64_t>(Y0, 0), y1 = std::min<int64_t>(Y0 + H - 1, lightH - 1);
        if (x0 <= x1 && y0 <= y1) {
            cx0_ = int(x0);
            cx1_ = int(x1);
            cy0_ = int(y0);
            cy1_ = int(y1);
            rows_ = direction == 0 || direction == 2;
            const int64_t size = rows_ ? H : W;
            const int64_t first = rows_ ? y0 - Y0 : x0 - X0;
            const int lines = rows_ ? cy1_ - cy0_ + 1 : cx1_ - cx0_ + 1;
            const int64_t col[3] = {colour(red), colour(green), colour(blue)};
            lines_.assign(size_t(lines) * 3, 0);
            for (int l = 0; l < lines; ++l) {
                // The fraction of the colour that row or column i gets,
                // counted from the top (left): (i + 1) / size, or 1 minus it
                // where the bright edge is the top (left) one.
                const int64_t i = first + l;
                const int64_t part = (direction == 0 || direction == 3) ? size - i - 1 : i + 1;
                for (int ch = 0; ch < 3; ++ch) lines_[size_t(l) * 3 + ch] = uint8_t(col[ch] * part / size);
            }
            for (int cx = cx0_; cx <= cx1_; ++cx)
                for (int cy = cy0_; cy <= cy1_; ++cy) {
                    const uint8_t* a = &lines_[size_t(rows_ ? cy - cy0_ : cx - cx0_) * 3];
                    const size_t cell = lightindex(cx, cy);
                    lightadd(cell, a[0]);
                    lightadd(cell + 1, a[1]);
                    lightadd(cell + 2, a[2]);
                }
            gen_ = tables.lightgen;
        }
    }
    if (overlapsview(px0_, py0_, px1_, py1_)) dirty = 1;
}

void CPPLightStripe::Clear() {
    if (lines_.empty()) return;
    if (gen_ == tables.lightgen && !tables.light.empty()) {
        for (int cx = cx0_; cx <= cx1_; ++cx)
            for (int cy = cy0_; cy <= cy1_; ++cy) {
                const uint8_t* a = &lines_[size_t(rows_ ? cy - cy0_ : cx - cx0_) * 3];
                const size_t cell = lightindex(cx, cy);
                lightadd(cell, -a[0]);
                lightadd(cell + 1, -a[1]);
                lightadd(cell + 2, -a[2]);
            }
    }
    lines_.clear();
    cx1_ = cx0_ - 1;
    cy1_ = cy0_ - 1;
    // The light left the rectangle it was added to, which need not be the
    // one the stripe has now.
    if (overlapsview(px0_, py0_, px1_, py1_)) dirty = 1;
}

int64_t CPPLightStripe::cellCount() const {
    if (lines_.empty()) return 0;
    return int64_t(cx1_ - cx0_ + 1) * (cy1_ - cy0_ + 1);
}

size_t CPPLightStripe::memoryused() const {
    return sizeof(*this) + lines_.capacity();
}

} // namespace fw
