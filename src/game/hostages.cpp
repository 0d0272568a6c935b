#include "game/hostages.h"

#include "base/reset.h"
#include "base/standins.h"

#include <algorithm>
#include <cstdint>

namespace fw {

reclist<Thostage> hostagelist;

Thostage* Thostage::get(int id) {
    return hostagelist.get(id);
}
// Stand-in: lowers the health, and below 0 kills the hostage with its
// sound, effects, the attacker's penalty and the message to the clients
// (src/game). This one lowers the health and notes the call.
void Thostage::damage(int attacker, int amount) {
    notestandin("Thostage::damage", id, attacker, amount);
    health = static_cast<int>(std::clamp<int64_t>(int64_t(health) - amount, INT32_MIN, INT32_MAX));
}
// Stand-in: draws every living hostage through the current camera (src/game).
void Thostage::draw() {}
// Stand-in: removes every hostage (src/game).
void Thostage::freeall() {
    hostagelist.freeall();
}

void resethostages() {
    Thostage::freeall();
}

} // namespace fw
