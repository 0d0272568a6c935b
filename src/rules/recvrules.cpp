// The rules' server messages, script menus (235), names (238) and chat
// (240), and the registration of every rules' handler in the network's
// dispatch.
//
// Their fields are declared in wire/messages.h (`luamenu`, `changename`,
// `chat` and their `ask` forms).
#include "rules/recvrules.h"

#include "base/state.h"
#include "game/player.h"
#include "net/netstate.h"
#include "net/recv.h"
#include "net/recvcheck.h"
#include "net/recvread.h"
#include "net/udpcon.h"
#include "rules/actions.h"
#include "rules/chat.h"
#include "rules/servermenu.h"
#include "wire/ids.h"
#include "wire/messages.h"

#include <string>

namespace fw {

namespace {

// The rename answers to the asking player alone.
constexpr int namedeferred = 254;
// Like namedeferred, this value arrives in the player field of the server's `changename`, so
// recvchangename has to compare against both before it treats the field as a player id.
constexpr int namerefused = 255;

} // namespace

// Fills the dispatch table, whose index is the message id. Each line is a plain assignment that
// replaces what the slot held, so the order of the lines does not matter and a second call leaves
// the same table. A new message of the rules needs its line here as well as its handler.
void registerrulemessages() {
    recvhandlers[wire::id(wire::msg::fire)] = recvfire;
    recvhandlers[wire::id(wire::msg::attack2)] = recvattack2;
    recvhandlers[wire::id(wire::msg::selectweapon)] = recvselectweapon;
    recvhandlers[wire::id(wire::msg::posrun)] = recvposrun;
    recvhandlers[wire::id(wire::msg::poswalk)] = recvposwalk;
    recvhandlers[wire::id(wire::msg::rot)] = recvrot;
    recvhandlers[wire::id(wire::msg::posrotrun)] = recvposrotrun;
    recvhandlers[wire::id(wire::msg::posrotwalk)] = recvposrotwalk;
    recvhandlers[wire::id(wire::msg::setpos)] = recvsetpos;
    recvhandlers[wire::id(wire::msg::reload)] = recvreload;
    recvhandlers[wire::id(wire::msg::damage)] = recvdamage;
    recvhandlers[wire::id(wire::msg::ignore)] = recvignore;
    recvhandlers[wire::id(wire::msg::kill)] = recvkill;
    recvhandlers[wire::id(wire::msg::team)] = recvteam;
    recvhandlers[wire::id(wire::msg::spawn)] = recvspawn;
    recvhandlers[wire::id(wire::msg::roundstart)] = recvroundstart;
    recvhandlers[wire::id(wire::msg::buy)] = recvbuy;
    recvhandlers[wire::id(wire::msg::drop)] = recvdrop;
    recvhandlers[wire::id(wire::msg::collect)] = recvcollect;
    recvhandlers[wire::id(wire::msg::use)] = recvuse;
    recvhandlers[wire::id(wire::msg::projectile)] = recvprojectile;
    recvhandlers[wire::id(wire::msg::spray)] = recvspray;
    recvhandlers[wire::id(wire::msg::hostage)] = recvhostage;
    recvhandlers[wire::id(wire::msg::process)] = recvprocess;
    recvhandlers[wire::id(wire::msg::entityevent)] = recventityevent;
    recvhandlers[wire::id(wire::msg::specpos)] = recvspecpos;
    recvhandlers[wire::id(wire::msg::spawnitem)] = recvspawnitem;
    recvhandlers[wire::id(wire::msg::build)] = recvbuild;
    recvhandlers[wire::id(wire::msg::dynobjremove)] = recvdynobjremove;
    recvhandlers[wire::id(wire::msg::dynobjmode)] = recvdynobjmode;
    recvhandlers[wire::id(wire::msg::dynobjhealth)] = recvdynobjhealth;
    recvhandlers[wire::id(wire::msg::dynobjdata)] = recvdynobjdata;
    recvhandlers[wire::id(wire::msg::respawnrequest)] = recvrespawnrequest;
    recvhandlers[wire::id(wire::msg::killdropped)] = recvkilldropped;
    recvhandlers[wire::id(wire::msg::killprojectile)] = recvkillprojectile;
    recvhandlers[wire::id(wire::msg::playerdata)] = recvplayerdata;
    recvhandlers[wire::id(wire::msg::vote)] = recvvote;
    recvhandlers[wire::id(wire::msg::moverun)] = recvmoverun;
    recvhandlers[wire::id(wire::msg::movewalk)] = recvmovewalk;
    recvhandlers[wire::id(wire::msg::moverundir)] = recvmoverundir;
    recvhandlers[wire::id(wire::msg::movewalkdir)] = recvmovewalkdir;
    recvhandlers[wire::id(wire::msg::fx)] = recvfx;
    recvhandlers[wire::id(wire::msg::dospawn)] = recvdospawn;
    recvhandlers[wire::id(wire::msg::portalfire)] = recvportalfire;
    recvhandlers[wire::id(wire::msg::dynamicimage)] = recvdynamicimage;
    recvhandlers[wire::id(wire::msg::groundprojectile)] = recvgroundprojectile;
    recvhandlers[wire::id(wire::msg::tween)] = recvtween;
    recvhandlers[wire::id(wire::msg::killprojectile2)] = recvkillprojectile2;
    recvhandlers[wire::id(wire::msg::weaponimpulse)] = recvweaponimpulse;
    recvhandlers[wire::id(wire::msg::flashlight)] = recvflashlight;
    recvhandlers[wire::id(wire::msg::luamenu)] = recvluamenu;
    recvhandlers[wire::id(wire::msg::changename)] = recvchangename;
    // The chat handler goes by the name recvmsg; it takes this one message, not messages in
    // general.
    recvhandlers[wire::id(wire::msg::chat)] = recvmsg;
}

// A client passes the server's menu to servermenu with a last argument of 0; the host passes a
// player's answer to the same function with 1. The host's checks run in a fixed order: length,
// sender, ownership of the menu, flood guard, field ranges.
int recvluamenu() {
    if (hosting != 1) {
        wire::luamenu m;
        if (const int r = serverword(m); r != recv_ok) return r;
        if (!wire::valid(m)) return recv_content;
        servermenu(m.target, m.text, m.button, 0);
        return recv_ok;
    }
    // Looked at ahead of the sender, so a message that is too short is reported as recv_incomplete
    // whoever sent it.
    if (!needs(wire::luamenuask::fields::fixed)) return recv_incomplete;
    Tpl* sender = nullptr;
    wire::luamenuask m;
    if (const int r = playerrequest(m, sender); r != recv_ok) return r;
    // A menu is only ever answered by the player it went to.
    if (m.player != sender->id) return recv_incomplete;
    // The guard stands apart from playerrequest so that an answer naming another player returns
    // before reaching it. A request the guard turns down counts as handled: recv_ok, with no menu
    // action.
    if (!requestguard(sender, floodlimit(wire::msg::luamenu))) return recv_ok;
    if (!wire::valid(m)) return recv_content;
    servermenu(sender->id, m.title, m.button, 1);
    return recv_ok;
}

// The host takes the id from the sender's record, so a client can rename only himself. On a client
// the player field decides: 254 or 255 is an answer to his own request, a valid id is a player's
// new name, and anything else is refused.
int recvchangename() {
    if (hosting == 1) {
        Tpl* sender = nullptr;
        wire::changenameask m;
        if (const int r = playerrequest(m, sender, floodlimit(wire::msg::changename));
            r != recv_ok || sender == nullptr)
            return r;
        setname(sender->id, m.name, 1, 0);
        return recv_ok;
    }
    wire::changename m;
    if (const int r = serverword(m); r != recv_ok) return r;
    // With 254, for example, setname gets 254 and an empty name, and the handler returns before
    // the id check below; the name in the message is not used.
    if (m.player == namedeferred || m.player == namerefused) {
        setname(m.player, "", 0, 0);
        return recv_ok;
    }
    // A number that cannot be a player id is a fault in the message, while a possible id that
    // finds no player is passed over with recv_ok.
    if (!playerid(m.player)) return recv_content;
    if (wireplayer(m.player) != nullptr) setname(m.player, m.name, 0, 0);
    return recv_ok;
}

// The host speaks for the sender's own id and takes only kind and text from the message. The
// client side does not use serverword, because it accepts a second source besides the server.
int recvmsg() {
    if (hosting == 1) {
        Tpl* sender = nullptr;
        wire::chatask m;
        if (const int r = playerrequest(m, sender, floodlimit(wire::msg::chat));
            r != recv_ok || sender == nullptr)
            return r;
        chatmsg(sender->id, m.kind, m.text, 1, 0);
        return recv_ok;
    }
    // The output of a public remote command comes from the server it went
    // to, which need not be the one played on.
    const bool fromtarget = udppacketcon && publicrcontargetip != 0 &&
                            udppacketcon->ip == publicrcontargetip &&
                            static_cast<int>(udppacketcon->port) == publicrcontargetport;
    // Either source is enough. The remote command's target must match in both address and port,
    // and a target address of 0 matches nobody.
    if (!fromserver() && !fromtarget) return recv_sender;
    wire::chat m;
    if (!readin(m)) return recv_incomplete;
    if (!wire::valid(m)) return recv_content;
    // Sender 0 stands for no player and goes through without a lookup; a line from an id that
    // finds no player is dropped quietly.
    if (m.sender != 0 && wireplayer(m.sender) == nullptr) return recv_ok;
    chatmsg(m.sender, m.kind, m.text, 0, 0);
    return recv_ok;
}

} // namespace fw
