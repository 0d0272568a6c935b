// What the map entities do every frame besides drawing: the quake, the flag
// that returns home, the item spawner, the ambient sounds, the hurting area,
// the turning light, the particle and weather generators and the delays.
// Pass 2 of Te::draw runs it for each entity in the same walk that draws.
//
// Generators take their amounts from the map, where any int or text can
// stand; so that no map can flood the frame, each is bounded per tick (one
// tick: a frame, a 50 ms, 100 ms or one-second flag, as the kind has it):
//   - at most `maxgenparticles` particles per generator and tick;
//   - no particle alpha above `maxgenalpha` (a particle's alpha is also its
//     life, so this bounds how long a generated particle stays);
//   - a text that reads as no finite number counts as 0.
// The particle cap of the particle lists stands behind these bounds.
#pragma once

#include <functional>
#include <string_view>

namespace fw {

struct Te;

constexpr int maxgenparticles = 200;
constexpr float maxgenalpha = 10.0f;

// A number the map wrote as text, 0 when it is no finite number.
float textnumber(std::string_view s);

// One frame of the entity's own logic (pass 2 runs it for each entity).
void entitylogic(Te& e);

// What the entities' logic leaves to the rules above the world: named events
// filled when the program is wired (app/wiring.cpp). An empty event does
// nothing.
struct Tentlogicevents {
    // On the host: an item spawner spawns an item of `type` on tile (x, y).
    std::function<void(int type, int x, int y)> spawnitem;
    // On the host: a hurting area hits the player `id` for `damage`.
    std::function<void(int id, int damage)> hurt;
};

extern Tentlogicevents entlogicevents;

// Empties the events.
void resetentlogicevents();

} // namespace fw
