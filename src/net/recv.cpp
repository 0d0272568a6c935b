// The dispatch of the game protocol's messages by id, and the checks that
// every handler makes.
#include "net/recv.h"

#include "base/state.h"
#include "game/player.h"
#include "net/floodguard.h"
#include "net/netstate.h"
#include "net/recvcheck.h"
#include "net/udpcon.h"

#include <cmath>

namespace fw {

int recvmessage(int id) {
    switch (id) {
    case 7: return recvfire();
    case 8: return recvattack2();
    case 9: return recvselectweapon();
    case 10: return recvposrun();
    case 11: return recvposwalk();
    case 12: return recvrot();
    case 13: return recvposrotrun();
    case 14: return recvposrotwalk();
    case 15: return recvsetpos();
    case 16: return recvreload();
    case 17: return recvdamage();
    case 18: return recvignore();
    case 19: return recvkill();
    case 20: return recvteam();
    case 21: return recvspawn();
    case 22: return recvroundstart();
    case 23: return recvbuy();
    case 24: return recvdrop();
    case 25: return recvcollect();
    case 26: return recvuse();
    case 27: return recvprojectile();
    case 28: return recvspray();
    case 29: return recvhostage();
    case 30: return recvprocess();
    case 31: return recventityevent();
    case 32: return recvspecpos();
    case 33: return recvspawnitem();
    case 34: return recvbuild();
    case 35: return recvdynobjremove();
    case 36: return recvdynobjmode();
    case 37: return recvdynobjhealth();
    case 38: return recvdynobjdata();
    case 39: return recvrespawnrequest();
    case 40: return recvkilldropped();
    case 41: return recvkillprojectile();
    case 42: return recvplayerdata();
    case 43: return recvvote();
    case 44: return recvmoverun();
    case 45: return recvmovewalk();
    case 46: return recvmoverundir();
    case 47: return recvmovewalkdir();
    case 48: return recvfx();
    case 49: return recvdospawn();
    case 50: return recvportalfire();
    case 51: return recvdynamicimage();
    case 52: return recvgroundprojectile();
    case 53: return recvclientdata();
    case 54: return recvtween();
    case 55: return recvkillprojectile2();
    case 56: return recvweaponimpulse();
    case 57: return recvflashlight();
    case 234: return recvhudtxt();
    case 235: return recvluamenu();
    case 236: return recvrconcheck();
    case 237: return recvchangesettings();
    case 238: return recvchangename();
    case 239: return recvchangemap();
    case 240: return recvmsg();
    case 241: return recvrcon();
    case 242: return recvpublicrcon();
    case 243: return recvnetcon();
    case 247: return recvpinglist();
    case 248: return recvplayerjoins();
    case 249: return recvping();
    case 250: return recvserverlistping();
    case 251: return recvinfo();
    case 252: return recvjoin();
    case 253: return recvleave();
    default: return recv_unknown;
    }
}

int playerbyaddress(uint32_t ip, uint16_t port) {
    if (hosting != 1) return 0;
    int id = 0;
    playerlist.each([&](Tpl& p) {
        if (p.ip != ip || p.port != port) return true;
        id = p.id;
        return false;
    });
    return id;
}

Tpl* joinedsender() {
    if (!udppacketcon) return nullptr;
    return Tpl::get(playerbyaddress(udppacketcon->ip, udppacketcon->port));
}

bool fromserver() {
    return udppacketcon && hosting != 1 && udppacketcon->ip == serverip &&
           static_cast<int>(udppacketcon->port) == serverport;
}

bool needs(int n) {
    return udppacket && udppacket->avail() >= n;
}

bool readtext(int width, std::string& out) {
    if (!needs(width)) return false;
    const std::string& d = udppacket->d;
    const size_t at = static_cast<size_t>(udppacket->readpos);
    size_t n = static_cast<uint8_t>(d[at]);
    if (width == 2) n |= static_cast<size_t>(static_cast<uint8_t>(d[at + 1])) << 8;
    if (!needs(width + static_cast<int>(n))) return false;
    out = width == 1 ? udppacket->rsstr() : udppacket->rstr();
    return true;
}

bool playerguard(const Tpl& sender, int msg, int max, int window) {
    const uint32_t ip = udppacketcon ? udppacketcon->ip : sender.ip;
    return Tfloodguard::iguard(static_cast<uint8_t>(sender.id), ip, static_cast<uint8_t>(msg),
                               static_cast<uint8_t>(max), static_cast<uint16_t>(window)) == 1;
}

bool addressguard(int msg, int max, int window) {
    if (!udppacketcon) return false;
    return Tfloodguard::guard(udppacketcon->ip, static_cast<uint8_t>(msg), static_cast<uint8_t>(max),
                              static_cast<uint16_t>(window)) == 1;
}

Tpl* wireplayer(int id) {
    if (id < 1 || id > 32) return nullptr;
    return Tpl::get(id);
}

bool finitefloat(float f) {
    return std::isfinite(f);
}

int clampedint(float f, int lo, int hi) {
    if (!(f == f)) return lo < 0 && hi > 0 ? 0 : lo;
    if (f <= static_cast<float>(lo)) return lo;
    if (f >= static_cast<float>(hi)) return hi;
    return static_cast<int>(f);
}

} // namespace fw
