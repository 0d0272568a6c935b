// Server messages 234 to 253: their receive handlers.
#include "net/recv.h"

namespace fw {

// Stand-in: each handler checks side, sender, length and flood guard and
// calls its event function (src/net/recvserver.cpp). These read nothing and go on.
int recvhudtxt() {
    return recv_ok;
}
int recvluamenu() {
    return recv_ok;
}
int recvchangesettings() {
    return recv_ok;
}
int recvchangename() {
    return recv_ok;
}
int recvchangemap() {
    return recv_ok;
}
int recvmsg() {
    return recv_ok;
}
int recvnetcon() {
    return recv_ok;
}
int recvpinglist() {
    return recv_ok;
}
int recvplayerjoins() {
    return recv_ok;
}
int recvping() {
    return recv_ok;
}
int recvserverlistping() {
    return recv_ok;
}
int recvinfo() {
    return recv_ok;
}
int recvleave() {
    return recv_ok;
}

} // namespace fw
