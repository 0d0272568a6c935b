// Game messages 7 to 32: their receive handlers.
#include "net/recv.h"

namespace fw {

// Stand-in: each handler checks side, sender, length and flood guard and
// calls its event function (src/net/recvgame.cpp). These read nothing and go on.
int recvfire() {
    return recv_ok;
}
int recvattack2() {
    return recv_ok;
}
int recvselectweapon() {
    return recv_ok;
}
int recvposrun() {
    return recv_ok;
}
int recvposwalk() {
    return recv_ok;
}
int recvrot() {
    return recv_ok;
}
int recvposrotrun() {
    return recv_ok;
}
int recvposrotwalk() {
    return recv_ok;
}
int recvsetpos() {
    return recv_ok;
}
int recvreload() {
    return recv_ok;
}
int recvdamage() {
    return recv_ok;
}
int recvignore() {
    return recv_ok;
}
int recvkill() {
    return recv_ok;
}
int recvteam() {
    return recv_ok;
}
int recvspawn() {
    return recv_ok;
}
int recvroundstart() {
    return recv_ok;
}
int recvbuy() {
    return recv_ok;
}
int recvdrop() {
    return recv_ok;
}
int recvcollect() {
    return recv_ok;
}
int recvuse() {
    return recv_ok;
}
int recvprojectile() {
    return recv_ok;
}
int recvspray() {
    return recv_ok;
}
int recvhostage() {
    return recv_ok;
}
int recvprocess() {
    return recv_ok;
}
int recventityevent() {
    return recv_ok;
}
int recvspecpos() {
    return recv_ok;
}

} // namespace fw
