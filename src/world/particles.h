// Particles and visual effects in seven drawing layers.
//
// A particle is a `Tp` record whose type code picks its start values, its
// per-pass behaviour and its picture. Each of the seven layers (`plists`) is
// drawn at its own place in the scene, and list order is drawing order.
//
// Thousands of particles come and go every second, so records live in a pool
// of fixed blocks: creating and removing one is constant time and, once the
// pool has grown to the busiest moment so far, allocates nothing. A layer is
// a compact array of its records' addresses in drawing order, walked by
// index: past a few thousand records scattered over the pool, a walk that
// followed links from record to record would wait on memory at every step,
// while the addresses of an array are known ahead. Walking a layer is safe
// while anything (the particle being handled included) is removed or added:
// a removed record leaves an empty entry at once, which the running walks
// step over, and its slot in the pool is only reused once no walk runs; a
// particle appended to the layer being walked is reached later in the same
// walk. The empty entries are packed away when no walk runs.
//
// At most `maxparticles` particles are listed at once. Past that, `Create`
// still gives a record to fill, but it is a scratch record that belongs to
// no list and is never drawn. Decals (`pt_decal`) are exempt, so a map's decals
// always appear.
#pragma once

#include "platform/gfx.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace fw {

class TLightSource;
struct Tp;
class particlewalk;

// Far above a busy round at `particles` 4 (a few thousand), low enough that
// generators, script loops and effect floods cannot eat the memory or the
// frame.
constexpr int maxparticles = 30000;
// Layers 0 to 6.
constexpr int particlelayers = 7;

// Particle types by name: the numbers a particle's `typ` holds, the same in
// every program and in what maps and scripts ask for.
enum particletypes : int {
    pt_ripple = 1, // ring on water
    pt_muzzleflash = 2,
    pt_smoke = 3,  // smoke puff
    pt_tracer = 4, // bullet tracer line
    pt_bullethole = 5,
    pt_spark = 7,
    pt_shell = 8,     // shell casing
    pt_explosion = 9, // explosion animation
    pt_decal = 10,    // blood, footprint, scorch mark, map decal
    pt_fragment = 11,
    pt_debris = 12, // flying debris or blood drop
    pt_knifeslash = 13,
    pt_fireglow = 14,
    pt_spray = 15, // spray logo
    pt_point = 17, // point particle of a particle generator
    pt_snow = 19,  // snow flake
    pt_rain = 20,  // rain drop
    pt_cloud = 21, // gas or smoke cloud
    pt_fire = 22,  // fire with smoke trail
    pt_flame = 23,
    pt_bloodpool = 24,
    pt_tilepiece = 25,     // quarter of a broken tile
    pt_smokegrenade = 27,  // smoke-grenade cloud
    pt_droppedweapon = 28, // fading dropped weapon
    pt_glow = 29,
    pt_lightflash = 31, // short light flash
    pt_symbol = 100,    // symbol floating over a player or hostage
};
// Types run through a table indexed by type: 0 to 100.
constexpr int particletypecount = 101;

// The materials of breakables (an Env_Breakable's `ints`[2]): what their
// debris looks like and how they sound. Nothing has neither.
enum materials : int {
    mat_wood = 0,
    mat_stone = 1,
    mat_metal = 2,
    mat_flesh = 3,
    mat_glass = 4,
    mat_nothing = 5,
};

// One layer's particles in drawing order.
class Tplist {
  public:
    Tp* first() const;
    Tp* last() const;
    int size() const { return count; }
    bool empty() const { return count == 0; }
    // Calls f(Tp&) for each particle in order; f may create and remove
    // particles (any of them) while the walk runs.
    template <class F> void each(F&& f);

  private:
    friend struct Tp;
    friend struct particlepool;
    friend class particlewalk;
    // The layer from `head` on; a removed particle's entry is null until the
    // layer is packed. The entries before `head` are room for particles put
    // in front (smoke is drawn under what is already there).
    std::vector<Tp*> slots;
    size_t head = 0;
    int count = 0;
};

struct Tp {
    int typ = 0;
    float x = 0, y = 0;
    float fx = 0, fy = 0;
    float sx = 0, sy = 0;
    float a = 0;
    int age = 0;
    float rot = 0;
    float rots = 0;
    int frame = 0;
    float col[3] = {0, 0, 0};
    // The cosine and sine of `rot` as last drawn: most particles keep their
    // rotation, and thousands of them would crowd each other out of the
    // drawing layer's shared table.
    mutable gfx::Turn turn;
    gfx::ImageRef img;                   // the spray image of a `pt_spray` particle
    std::shared_ptr<TLightSource> light; // the light source of a `pt_lightflash`

    // The layer the particle is listed in, -1 when it is in none.
    int layer() const { return layer_; }
    // The particle after this one in its layer, null at the end or when it
    // is in none.
    Tp* next() const;

    // Removes every particle of every layer with its light source; fxload 0.
    static void freeall();
    // Removes every particle of that type from every layer.
    static void freetype(int typ);
    // The first particle of that type exactly at (x, y) in the layer, or a
    // new one there. A negative layer counts as 0.
    static Tp* getOrCreate(int typ, float x, float y, int layer);
    // A new particle with the type's start values, in the type's forced
    // layer, else in `layer`, else (-1 or no layer 0 to 6) in its default
    // layer. Never null.
    static Tp* Create(int typ, float x, float y, int layer);
    // Draws, updates and removes the particles of one layer (0 to 6) in one
    // pass; with a filter other than 0 only the particles of that type.
    static void draw(int layer, int filter);
    // Removes from every layer each particle less than `dist` pixels from
    // (x, y) on both axes.
    static void freenear(int x, int y, int dist);
    // Removes the particle from its layer (its light source leaves the
    // lighting engine); a particle in no layer is left alone.
    static void remove(Tp& p);

    // Composite effects.
    static void wallblood(int x, int y);
    static Tp* sprayblood(int x, int y, int dir, int r, int g, int b);
    static void groundblood(int x, int y, int r, int g, int b);
    static void matp(int kind, int x, int y, int dir, float speed);
    static void breakable(int x, int y, int material, int dir);
    static void killbreakable(int tx, int ty, int frame, int material);
    static void explosion(int x, int y, int size, float alpha);
    static void spawnfx(int x, int y, int team);
    static void freeonwall(int tx, int ty);
    // A light flash inside a room on the floor; null elsewhere.
    static Tp* CreateLight(int x, int y, int r, int g, int b, int radius, int shrink);

  private:
    friend class Tplist;
    friend struct particlepool;
    friend class particlewalk;
    Tp* link_ = nullptr; // the next record of the free list or the limbo
    uint32_t slot_ = 0;  // the entry in its layer's slots
    int layer_ = -1;
    bool free_ = false; // in the free list or waiting for the walks to end
};

extern std::array<Tplist, particlelayers> plists;
// The effect load: explosions raise it, each layer pass lowers it.
extern int fxload;

// Every particle listed in any layer.
int particlecount();
// Makes the seven empty particle layer lists at start-up.
void initparticlelists();
// No particles (their light sources leave the engine), fxload 0, and the
// pool's memory given back.
void resetparticles();

// ---- Walking ------------------------------------------------------------------
// A walk keeps the index of the entry it will look at next; a removed
// particle's entry is empty and skipped, and a particle appended to the
// layer lies past the index, so the walk reaches it.

class particlewalk {
  public:
    explicit particlewalk(int layer);
    ~particlewalk();
    particlewalk(const particlewalk&) = delete;
    particlewalk& operator=(const particlewalk&) = delete;
    // The next particle to visit, null at the end; moves past it.
    Tp* step() {
        if (!list) return nullptr;
        const std::vector<Tp*>& s = list->slots;
        while (pos < s.size()) {
            Tp* p = s[pos++];
            if (!p) continue;
            // The records lie all over the pool: asking for one a few
            // entries ahead while the caller works on this one keeps the
            // walk from waiting on memory.
            if (pos + prefetchahead < s.size())
                if (const Tp* ahead = s[pos + prefetchahead]) {
                    // A record spans two or three cache lines; a pass reads
                    // fields up to its turn.
                    __builtin_prefetch(ahead);
                    __builtin_prefetch(reinterpret_cast<const char*>(&ahead->turn + 1) - 1);
                }
            return p;
        }
        return nullptr;
    }

  private:
    friend struct particlepool;
    static constexpr size_t prefetchahead = 6;
    Tplist* list;
    size_t pos;
    particlewalk* outer;
};

template <class F> void Tplist::each(F&& f) {
    particlewalk w(int(this - &plists[0]));
    while (Tp* p = w.step()) f(*p);
}

} // namespace fw
