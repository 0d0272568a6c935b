// Game messages 33 to 57: their receive handlers.
#include "net/recv.h"

namespace fw {

// Stand-in: each handler checks side, sender, length and flood guard and
// calls its event function (src/net/recvobjects.cpp). These read nothing and go on.
int recvspawnitem() {
    return recv_ok;
}
int recvbuild() {
    return recv_ok;
}
int recvdynobjremove() {
    return recv_ok;
}
int recvdynobjmode() {
    return recv_ok;
}
int recvdynobjhealth() {
    return recv_ok;
}
int recvdynobjdata() {
    return recv_ok;
}
int recvrespawnrequest() {
    return recv_ok;
}
int recvkilldropped() {
    return recv_ok;
}
int recvkillprojectile() {
    return recv_ok;
}
int recvplayerdata() {
    return recv_ok;
}
int recvvote() {
    return recv_ok;
}
int recvmoverun() {
    return recv_ok;
}
int recvmovewalk() {
    return recv_ok;
}
int recvmoverundir() {
    return recv_ok;
}
int recvmovewalkdir() {
    return recv_ok;
}
int recvfx() {
    return recv_ok;
}
int recvdospawn() {
    return recv_ok;
}
int recvportalfire() {
    return recv_ok;
}
int recvdynamicimage() {
    return recv_ok;
}
int recvgroundprojectile() {
    return recv_ok;
}
int recvclientdata() {
    return recv_ok;
}
int recvtween() {
    return recv_ok;
}
int recvkillprojectile2() {
    return recv_ok;
}
int recvweaponimpulse() {
    return recv_ok;
}
int recvflashlight() {
    return recv_ok;
}

} // namespace fw
