// What the files of the projectile weapons, the plant and the portal gun
// share among themselves: the groups of item types, the timer and sending
// helpers.
#pragma once

#include "base/timer.h"

#include <memory>
#include <string>

namespace fw {

struct Tpl;

namespace projectile {


// Types whose throw goes as far as the mouse (or a bot's target) says.
bool distancethrow(int type);
// Items that are themselves thrown and taken from the inventory.
bool thrownitem(int type);
// Thrown with the radio call "fire in the hole"; thrown without a word.
bool radiothrow(int type);
bool silentthrow(int type);
// The types a player launches from the weapon in his hands.
bool launcher(int type);

float dsin(float deg);
float dcos(float deg);

// On the host: a player on another machine (neither ours nor a bot).
bool remote(const Tpl& p);
// The message to every joined player but one.
void sendtoothers(int except, const std::string& message, int reliable);

} // namespace projectile
} // namespace fw
