// The HUD's message queues as the layers below the HUD fill them.
//
// Events of the game, the network, the rules and the bots queue centre texts,
// action lines, kill-feed entries, chat lines and money changes; the HUD
// (hud/hudmsg.h) keeps, ages and draws them. The HUD sits above all of these
// layers, so they queue through the slots here, which the program fills with
// the HUD's adds when it is wired (app/wiring.cpp). An empty slot queues
// nothing, so the layers below run and are tested without a HUD.
#pragma once

#include <functional>
#include <string>

namespace fw {

struct Thudqueue {
    // Thud_msg::add_center, add_action, add_kill, add_chat and add_money.
    // Filled by Thud_msg::add_center (hud/hudmsg.h).
    std::function<void(const std::string& text, int r, int g, int b, int time, int mode)> center;
    // Filled by Thud_msg::add_action (hud/hudmsg.h).
    std::function<void(const std::string& text, int r, int g, int b, int time)> action;
    // Filled by Thud_msg::add_kill (hud/hudmsg.h).
    std::function<void(int killer, int weapon, int victim, int time, const std::string& text)> kill;
    // Filled by Thud_msg::add_chat (hud/hudmsg.h).
    std::function<void(int id, const std::string& text, int r, int g, int b, int time)> chat;
    std::function<void(int amount, int time)> money;  // filled by Thud_msg::add_money (hud/hudmsg.h)
    // A rename's chat line: `text` in yellow between the old and the new
    // name, both in player `id`'s chat colour.
    // Filled by addrenamechat (hud/hudmsg.h).
    std::function<void(int id, const std::string& old, const std::string& text, const std::string& now)> rename;
};

extern Thudqueue hudqueue;

// Each queues through its slot, and does nothing while the slot is empty.
// `time` -1 is the queue's own display time setting; the centre text's
// `mode` is Thud_msg::add_center's.
void hudcenter(const std::string& text, int r, int g, int b, int time, int mode);
void hudaction(const std::string& text, int r, int g, int b, int time);
void hudkill(int killer, int weapon, int victim, int time, const std::string& text);
void hudchat(int id, const std::string& text, int r, int g, int b, int time);
void hudmoney(int amount, int time);
void hudrename(int id, const std::string& old, const std::string& text, const std::string& now);

// Empties every slot.
void resethudqueue();

} // namespace fw
