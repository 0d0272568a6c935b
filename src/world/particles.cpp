// The particle pool, the seven layer lists and particle creation.
//
// Records sit in blocks of `blocksize` that are never moved or freed while
// the program runs, so a Tp* stays a valid record for as long as anyone can
// hold it. A removed record's entry in its layer is emptied at once; while a
// walk runs the record waits in `limbo` (a walk, or a caller further up, may
// still be looking at it) and goes back to the free list when the last walk
// ends. Every running walk is on the `walks` stack. Entries only move while
// no walk runs (the layer is packed), except when a particle put in front
// finds no room there: then every entry moves back by the same amount, and
// so do the indices of the walks of that layer.
#include "world/particles.h"
#include "base/reset.h"
#include "world/particles_internal.h"

#include "core/settings.h"
#include "platform/sys.h"
#include "world/lighting/smartlighting.h"
#include "world/maprefresh.h"

#include <cmath>
#include <vector>

namespace fw {

std::array<Tplist, particlelayers> plists;
int fxload;

namespace {

constexpr int blocksize = 1024;

// Where the type puts a new particle: a forced layer wins over the caller's,
// a default layer is used when the caller's is not 0 to 6.
struct layerrule {
    int layer; // -1: the type has no layer of its own
    bool forced;
};

layerrule layerruleof(int typ) {
    switch (typ) {
    case pt_ripple: return {1, true};
    case pt_muzzleflash: return {6, true};
    case pt_smoke: return {5, true};
    case pt_tracer: return {3, true};
    case pt_bullethole: return {5, true};
    case pt_spark: return {3, true};
    case pt_shell: return {2, true};
    case pt_explosion: return {5, true};
    case pt_decal: return {2, false};
    case pt_fragment: return {2, true};
    case pt_debris: return {4, false};
    case pt_knifeslash: return {4, false};
    case pt_fireglow: return {4, false};
    case pt_spray: return {2, false};
    case pt_point: return {5, false};
    case pt_snow: return {6, false};
    case pt_rain: return {6, false};
    case pt_cloud: return {5, false};
    case pt_fire: return {4, false};
    case pt_flame: return {5, false};
    case pt_bloodpool: return {2, true};
    case pt_tilepiece: return {5, true};
    case pt_smokegrenade: return {5, true};
    case pt_droppedweapon: return {3, true};
    case pt_glow: return {5, true};
    case pt_lightflash: return {1, true};
    case pt_symbol: return {6, true};
    default: return {-1, false};
    }
}

bool validlayer(int layer) {
    return layer >= 0 && layer < particlelayers;
}

int resolvelayer(int typ, int layer) {
    const layerrule rule = layerruleof(typ);
    if (rule.forced) return rule.layer;
    if (validlayer(layer)) return layer;
    return rule.layer >= 0 ? rule.layer : 0;
}

void setcolour(Tp& p, float r, float g, float b) {
    p.col[0] = r;
    p.col[1] = g;
    p.col[2] = b;
}

// The muzzle flash's and the tracer's yellow-white.
void flashcolour(Tp& p) {
    const int r = R(230, 255), g = R(150, 230), b = R(0, 20);
    setcolour(p, float(r), float(g), float(b));
}

// Snow and rain start at a random offset from the view's centre, never
// within 30 pixels of it across or 20 down.
void weatherstart(Tp& p) {
    p.x = float(R(0, 1) == 1 ? R(-320, -30) : R(30, 320));
    p.y = float(R(0, 1) == 1 ? R(-240, -20) : R(20, 240));
    p.sx = U(0.5f, 2.5f);
    p.sy = U(100, 150);
    p.fx = U(0, 360);
    p.fy = U(-2, 2);
}

// Step 2 of creation: the type's own start values.
void startvalues(Tp& p) {
    switch (p.typ) {
    case pt_muzzleflash:
        flashcolour(p);
        p.fx = 0.3f;
        break;
    case pt_smoke: {
        const float g = float(R(0, 100));
        setcolour(p, g, g, g);
        p.fx = U(-0.3f, 0.3f);
        p.fy = U(-0.3f, 0.3f);
        p.frame = R(0, 3);
        p.rot = float(R(1, 360));
        p.rots = U(-2, 2);
        p.sy = 0.005f;
        break;
    }
    case pt_tracer:
        flashcolour(p);
        p.a = U(0.1f, 0.3f);
        p.rots = 0.3f;
        p.rot = 1;
        break;
    case pt_bullethole: p.a = U(0.2f, 1.2f); break;
    case pt_spark:
        setcolour(p, 255, 255, 0);
        p.sx = U(0.05f, 0.3f);
        p.fx = U(-1, 1);
        p.fy = U(-1, 1);
        break;
    case pt_shell: {
        p.rot = float(R(1, 360));
        p.age = R(3, 18);
        p.sx = U(-15, 15);
        const int r = R(200, 255), g = R(200, 230), b = R(0, 20);
        setcolour(p, float(r), float(g), float(b));
        break;
    }
    case pt_explosion:
        p.a = U(0.7f, 1);
        p.sx = U(0.5f, 3);
        p.rot = U(0, 360);
        p.frame = 0;
        break;
    case pt_fragment: {
        p.rot = float(R(1, 360));
        p.a = U(0.4f, 0.9f);
        p.sx = U(0.2f, 0.6f);
        p.fy = U(-2, 2);
        p.fx = U(-2, 2);
        p.frame = R(7, 15);
        const float g = float(R(220, 255));
        setcolour(p, g, g, g);
        break;
    }
    case pt_debris:
        p.rot = float(R(1, 360));
        p.a = U(0.7f, 1.2f);
        p.sx = U(0.4f, 0.7f);
        p.fy = U(-2, 2);
        p.fx = U(-2, 2);
        p.rots = 0.01f;
        break;
    case pt_knifeslash:
        p.a = 1;
        p.sx = 1;
        p.rots = 0.07f;
        setcolour(p, 255, 255, 255);
        break;
    case pt_fireglow:
    case pt_fire: {
        p.sx = 1;
        const int r = R(200, 255);
        setcolour(p, float(r), float(R(0, r)), 0);
        p.a = 0.6f;
        p.fy = U(-0.4f, 0.4f);
        p.fx = U(-0.4f, 0.4f);
        p.rot = float(R(1, 360));
        break;
    }
    case pt_snow: weatherstart(p); break;
    case pt_rain:
        weatherstart(p);
        p.a = 0.9f;
        p.rot = float(std::atan2(-double(p.x), double(p.y)) * 180.0 / M_PI + 180.0);
        break;
    case pt_cloud: {
        const int r = R(170, 200);
        setcolour(p, float(r), float(r + 15), float(r + 25));
        p.fx = U(-0.2f, 0.2f);
        p.fy = U(-0.2f, 0.2f);
        p.frame = R(0, 3);
        p.rot = float(R(1, 360));
        p.rots = U(-0.2f, 0.2f);
        p.a = U(0, 0.1f);
        p.sx = U(2, 5);
        break;
    }
    case pt_flame:
        p.sx = U(0.2f, 0.5f);
        setcolour(p, 0, 0, 0);
        p.a = U(0.5f, 1);
        p.rot = float(R(1, 360));
        p.rots = U(-3, 3);
        break;
    case pt_bloodpool:
        p.rot = float(R(1, 360));
        p.a = U(0.6f, 0.8f);
        p.sx = U(0.15f, 0.2f);
        p.sy = 0.0002f;
        setcolour(p, float(R(100, 160)), 0, 0);
        break;
    case pt_tilepiece: p.a = 1.3f; break;
    case pt_smokegrenade: {
        p.rot = U(0, 360);
        const float g = float(R(50, 70));
        setcolour(p, g, g, g);
        break;
    }
    case pt_droppedweapon: p.age = 0; break;
    case pt_glow:
        p.rots = U(-5, 5);
        p.sy = U(0.02f, 0.04f);
        break;
    case pt_lightflash:
        setcolour(p, 255, 255, 0);
        p.fx = 100;
        p.fy = 25;
        break;
    case pt_symbol:
        p.a = 1;
        p.x = -16;
        p.y = -16;
        break;
    default: break;
    }
}

} // namespace

// The pool and the walks; a struct so that Tp and Tplist can befriend it.
struct particlepool {
    static inline std::vector<std::unique_ptr<Tp[]>> blocks;
    static inline Tp* freelist = nullptr; // linked through link_
    static inline Tp* limbo = nullptr;    // removed while a walk ran
    static inline particlewalk* walks = nullptr;
    static inline int listed = 0;
    static inline Tp scratch;

    static Tp* take() {
        if (!freelist && !walks) release();
        if (!freelist) {
            blocks.push_back(std::make_unique<Tp[]>(blocksize));
            Tp* block = blocks.back().get();
            for (int i = blocksize - 1; i >= 0; --i) {
                block[i].free_ = true;
                block[i].link_ = freelist;
                freelist = &block[i];
            }
        }
        Tp* p = freelist;
        freelist = p->link_;
        *p = Tp();
        return p;
    }

    // The limbo's records join the free list.
    static void release() {
        while (Tp* p = limbo) {
            limbo = p->link_;
            p->link_ = freelist;
            freelist = p;
        }
    }

    // Room kept in front of a packed layer for particles put there.
    static size_t frontroom(int count) { return 16 + size_t(count) / 8; }

    // Drops the empty entries of a layer, keeping the order; only while no
    // walk runs, since the entries move. `atleast` more front room than the
    // layer's count asks for.
    static void pack(Tplist& l, size_t atleast = 0) {
        const size_t room = frontroom(l.count) + atleast;
        std::vector<Tp*> packed;
        packed.reserve(room + size_t(l.count) + size_t(l.count) / 2 + 16);
        packed.resize(room, nullptr);
        for (size_t i = l.head; i < l.slots.size(); ++i)
            if (Tp* p = l.slots[i]) {
                p->slot_ = uint32_t(packed.size());
                packed.push_back(p);
            }
        l.slots.swap(packed);
        l.head = room;
    }

    // Packs the layer when no walk runs and its empty entries outnumber
    // half its particles, so a layer's array stays within a small multiple
    // of its count and packing costs little per removal.
    static void tidy(Tplist& l) {
        if (walks) return;
        const size_t holes = l.slots.size() - l.head - size_t(l.count);
        if (holes > 64 + size_t(l.count) / 2) pack(l);
    }

    static void append(Tp& p, int layer) {
        Tplist& l = plists[size_t(layer)];
        tidy(l);
        p.layer_ = layer;
        p.slot_ = uint32_t(l.slots.size());
        l.slots.push_back(&p);
        ++l.count;
        ++listed;
    }

    static void prepend(Tp& p, int layer) {
        Tplist& l = plists[size_t(layer)];
        tidy(l);
        if (l.head == 0) {
            // Every entry moves back by the room made; the walks of this
            // layer keep their place.
            const size_t room = frontroom(l.count) + l.slots.size() / 4;
            if (!walks) {
                pack(l, room);
            } else {
                l.slots.insert(l.slots.begin(), room, nullptr);
                for (size_t i = room; i < l.slots.size(); ++i)
                    if (Tp* q = l.slots[i]) q->slot_ = uint32_t(i);
                for (particlewalk* w = walks; w; w = w->outer)
                    if (w->list == &l) w->pos += room;
                l.head = room;
            }
        }
        --l.head;
        l.slots[l.head] = &p;
        p.layer_ = layer;
        p.slot_ = uint32_t(l.head);
        ++l.count;
        ++listed;
    }

    static void unlink(Tp& p) {
        Tplist& l = plists[size_t(p.layer_)];
        l.slots[p.slot_] = nullptr;
        --l.count;
        --listed;
        p.layer_ = -1;
    }

    static void discard(Tp& p) {
        if (p.free_) return;
        if (p.light) {
            p.light->RemoveObject();
            p.light.reset();
        }
        if (&p == &scratch) return;
        if (p.layer_ >= 0) unlink(p);
        p.img.reset();
        p.free_ = true;
        if (walks) {
            p.link_ = limbo;
            limbo = &p;
        } else {
            p.link_ = freelist;
            freelist = &p;
        }
    }

    static void movetoend(Tp& p, int layer) {
        if (p.layer_ < 0 || p.free_) return;
        unlink(p);
        append(p, layer);
    }

    static void reset() {
        freeall();
        release();
        walks = nullptr;
        freelist = nullptr;
        limbo = nullptr;
        blocks.clear();
        plists = {};
        listed = 0;
        scratch = Tp();
    }

    static void freeall() {
        for (Tplist& l : plists) {
            // By index: the entries stay where they are while they empty.
            for (size_t i = l.head; i < l.slots.size(); ++i)
                if (Tp* p = l.slots[i]) discard(*p);
            if (!walks) {
                l.slots.clear();
                l.head = 0;
            }
        }
        scratch.light.reset();
        scratch.img.reset();
    }
};

Tp* Tplist::first() const {
    for (size_t i = head; i < slots.size(); ++i)
        if (slots[i]) return slots[i];
    return nullptr;
}

Tp* Tplist::last() const {
    for (size_t i = slots.size(); i > head; --i)
        if (slots[i - 1]) return slots[i - 1];
    return nullptr;
}

Tp* Tp::next() const {
    if (layer_ < 0) return nullptr;
    const std::vector<Tp*>& s = plists[size_t(layer_)].slots;
    for (size_t i = size_t(slot_) + 1; i < s.size(); ++i)
        if (s[i]) return s[i];
    return nullptr;
}

particlewalk::particlewalk(int l) : list(nullptr), pos(0), outer(particlepool::walks) {
    if (validlayer(l)) {
        list = &plists[size_t(l)];
        particlepool::tidy(*list);
        pos = list->head;
    }
    particlepool::walks = this;
}

particlewalk::~particlewalk() {
    // Walks end in the reverse order of their start.
    particlepool::walks = outer;
    if (!particlepool::walks) particlepool::release();
}

int particlecount() {
    return particlepool::listed;
}

void initparticlelists() {
    // The lists are made with the program; nothing is left to do at start-up.
}

void resetparticles() {
    particlepool::reset();
    fxload = 0;
}
const resetat registeredparticles(resetstage::records, resetparticles);

void Tp::remove(Tp& p) {
    if (p.layer_ >= 0) particlepool::discard(p);
}

void Tp::freeall() {
    particlepool::freeall();
    fxload = 0;
}

void Tp::freetype(int typ) {
    for (int layer = 0; layer < particlelayers; ++layer)
        plists[size_t(layer)].each([typ](Tp& p) {
            if (p.typ == typ) remove(p);
        });
}

void Tp::freenear(int x, int y, int dist) {
    for (int layer = 0; layer < particlelayers; ++layer)
        plists[size_t(layer)].each([&](Tp& p) {
            if (std::fabs(double(p.x) - x) < dist && std::fabs(double(p.y) - y) < dist) remove(p);
        });
}

Tp* Tp::getOrCreate(int typ, float x, float y, int layer) {
    if (layer < 0) layer = 0;
    if (!validlayer(layer)) layer = resolvelayer(typ, -1);
    const Tplist& l = plists[size_t(layer)];
    for (size_t i = l.head; i < l.slots.size(); ++i)
        if (Tp* p = l.slots[i]; p && p->typ == typ && p->x == x && p->y == y) return p;
    return Create(typ, x, y, layer);
}

Tp* Tp::Create(int typ, float x, float y, int layer) {
    Tp* p;
    const bool listed = particlepool::listed < maxparticles || typ == pt_decal;
    if (listed) {
        p = particlepool::take();
    } else {
        p = &particlepool::scratch;
        *p = Tp();
    }
    p->typ = typ;
    p->x = x;
    p->y = y;
    p->sx = p->sy = 1;
    p->a = 1;
    p->rot = 0;
    setcolour(*p, 255, 255, 255);
    startvalues(*p);
    if (typ == pt_lightflash && listed && bigmap == 0 && fw::cfg::light > 0 && std::isfinite(x) && std::isfinite(y) &&
        std::fabs(x) < 2e9f && std::fabs(y) < 2e9f)
        p->light = TSmartLighting::CreateLightSource(int(x), int(y), int(p->fx), {255, 255, 0}, 0, 359);
    if (!listed) return p;
    const int to = resolvelayer(typ, layer);
    if (typ == pt_smoke)
        particlepool::prepend(*p, to);
    else
        particlepool::append(*p, to);
    return p;
}

void particlemovetoend(Tp& p, int layer) {
    particlepool::movetoend(p, layer);
}
Tp* particletake() {
    if (particlepool::listed >= maxparticles) {
        particlepool::scratch = Tp();
        return nullptr;
    }
    return particlepool::take();
}
void particleappend(Tp& p, int layer) {
    particlepool::append(p, layer);
}

} // namespace fw
