/*
 * Forwards each message unchanged to the `hudqueue` slot for its kind. The slot is tested first
 * because calling an empty std::function throws std::bad_function_call; with no slot filled the
 * message is dropped, not kept for later.
 */
#include "game/hudqueue.h"

#include "base/reset.h"

namespace fw {

Thudqueue hudqueue;

void hudcenter(const std::string& text, int r, int g, int b, int time, int mode) {
    if (hudqueue.center) hudqueue.center(text, r, g, b, time, mode);
}

void hudaction(const std::string& text, int r, int g, int b, int time) {
    if (hudqueue.action) hudqueue.action(text, r, g, b, time);
}

void hudkill(int killer, int weapon, int victim, int time, const std::string& text) {
    if (hudqueue.kill) hudqueue.kill(killer, weapon, victim, time, text);
}

void hudchat(int id, const std::string& text, int r, int g, int b, int time) {
    if (hudqueue.chat) hudqueue.chat(id, text, r, g, b, time);
}

void hudmoney(int amount, int time) {
    if (hudqueue.money) hudqueue.money(amount, time);
}

void hudrename(int id, const std::string& old, const std::string& text, const std::string& now) {
    if (hudqueue.rename) hudqueue.rename(id, old, text, now);
}

void resethudqueue() {
    // Assigning a fresh value also undoes the wiring, so messages are dropped until the slots are
    // filled again.
    hudqueue = Thudqueue{};
}
const resetat registeredhudqueue(resetstage::process, resethudqueue);

} // namespace fw
