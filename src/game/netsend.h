// How the game's records reach the peers: the objects, items, projectiles,
// hostages and the local player's movement send their messages, a player
// idle too long or a hostage's killer is made to leave, and a player's time
// in a team counts for the statistics. The network
// sits above the game, so these go through the slots here, which the
// program fills with the network's functions when it is wired
// (app/wiring.cpp). An empty slot sends nothing, so the game runs and is
// tested without a network.
#pragma once

#include <functional>
#include <string>

namespace fw {

struct Tpl;

struct Tnetsend {
    // sendtojoined, sendtojoinednew (net/udpcon.h), sendtoplayer and
    // sendtoserver (net/sendto.h).
    // Filled by sendtojoined (net/udpcon.h).
    std::function<void(const std::string& message, int reliable)> joined;
    std::function<void(const std::string& message)> joinednew;  // filled by sendtojoinednew (net/udpcon.h)
    // Filled by sendtoplayer (net/sendto.h).
    std::function<void(int id, const std::string& message, int reliable)> player;
    // Filled by sendtoserver (net/sendto.h).
    std::function<void(const std::string& message, int reliable)> server;
    // Appends the message, reliable, to each joined player's current packet,
    // or to a new one when that one holds more than 800 bytes, so that many
    // messages at once (a round start's spawns) are spread over packets.
    // Filled by sendtojoinedspread (net/udpcon.h).
    std::function<void(const std::string& message)> joinedspread;
    // playerleave (net/leave.h).
    // Filled by playerleave (net/leave.h).
    std::function<void(int id, int reason, int fromnet, const std::string& text)> leave;
    // One more second in a team for the player's statistics (the user's
    // record of net/stats.h, when the player has one).
    std::function<void(Tpl& p)> playedsecond;
};

extern Tnetsend netsend;

// Each goes through its slot, and does nothing while the slot is empty.
void sendjoined(const std::string& message, int reliable);
void sendjoinednew(const std::string& message);
void sendplayer(int id, const std::string& message, int reliable);
void sendserver(const std::string& message, int reliable);
void sendjoinedspread(const std::string& message);
void makeleave(int id, int reason, int fromnet, const std::string& text);
void countplayedsecond(Tpl& p);

// Empties every slot.
void resetnetsend();

} // namespace fw
