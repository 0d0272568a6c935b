// The command bodies of the bots: adding, removing and killing them. They act
// on the host while a game runs; a client asks its server through remote
// control.
#include "app/cmdgroups.h"

#include "core/command.h"
#include "script/bots.h"

#include <string>

namespace fw {

void registerbotcommands() {
    const char* const adds[] = {"bot_add", "bot_add_t", "bot_add_ct"};
    for (int kind = 0; kind < 3; ++kind)
        regcmd(adds[kind], [kind](const std::string&) { cmd_bot_add(kind, ""); });
    const struct {
        const char* name;
        int kind;
    } removals[] = {{"bot_remove", 0}, {"bot_remove_t", 1}, {"bot_remove_ct", 2}, {"bot_remove_all", -1}};
    for (const auto& r : removals) {
        const int kind = r.kind;
        regcmd(r.name, [kind](const std::string&) { cmd_bot_remove(kind); });
    }
    regcmd("bot_kill", [](const std::string&) { cmd_bot_kill(); });
}

} // namespace fw
