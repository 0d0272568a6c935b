// What the rules tell the bots above them (script/bots.h): a round's start
// and a bot's spawn set their AI state anew, and they hear spawns, chat and
// radio and are given goals. The program fills the slots with the bots' functions
// when it is wired (app/wiring.cpp); an empty slot does nothing, so the
// rules run and are tested without bots.
#pragma once

#include <functional>
#include <string>

namespace fw {

struct Tbotevents {
    // Every living bot's AI state anew (a round's start); one bot's (its
    // spawn).
    std::function<void()> resetall;  // filled by resetbots (script/bots.h)
    std::function<void(int id)> reset;  // filled by resetbot (script/bots.h)
    // The bot script hears player `id`'s chat line (`team` 1 a team line)
    // or radio message.
    // Filled by botheardchat (script/bots.h).
    std::function<void(int id, const std::string& text, int team)> heardchat;
    std::function<void(int id, int radio)> heardradio;  // filled by botheardradio (script/bots.h)
    // The bot script hears that bot `id` spawned: false when its call
    // failed (the bots are frozen then). Empty: true.
    std::function<bool(int id)> spawned;  // filled by botspawned (script/bots.h)
    // The bots' own reaction to player `id`'s radio line.
    std::function<void(int id, int radio)> radio;  // filled by botradio (script/bots.h)
    // Sets the bot's mission goal to a random map entity of type `enttype`
    // (botsetgoal's filters `state` and `aistate`).
    // Filled by botsetgoal (script/bots.h).
    std::function<void(int id, int enttype, int state, int aistate)> setgoal;
};

extern Tbotevents botevents;

// Empties every slot.
void resetbotevents();

} // namespace fw
