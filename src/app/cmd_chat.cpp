// The command bodies of chat.
#include "app/cmdgroups.h"

#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "game/player.h"
#include "hud/chatline.h"
#include "rules/chat.h"

namespace fw {

namespace {

// say and sayteam always take their text, also where they do nothing, so
// that it never runs as the next command. Without text they open the chat
// line; with text they send it.
void say(int kind) {
    const std::string text = trim(restparam());
    if (!ingame()) return;
    if (kind == chat_sayteam && gmteams[gamemodeindex()] != 1) kind = chat_say;
    if (text.empty())
        openchatline(kind);
    else
        chatmsg(localid(), kind, text, 1, 0);
}

} // namespace

void registerchatcommands() {
    regcmd("say", [](const std::string&) { say(chat_say); });
    regcmd("sayteam", [](const std::string&) { say(chat_sayteam); });
}

} // namespace fw
