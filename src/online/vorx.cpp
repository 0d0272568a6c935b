#include "online/vorx.h"

namespace fw {

// Until the online client exists the program starts as if offline.
void vorxstart() {}

int vorxstate = 0;
int vorxcountdown = 0;
int vorxuserid = 0;
std::string vorxloginname;
std::string vorxloginpw;
std::string vorxloggedinname;

void vorxcredentials(const std::string& user, const std::string& password) {
    if (user == vorxloginname && password == vorxloginpw) return;
    vorxstate = 0;
    vorxcountdown = 0;
    vorxloggedinname.clear();
    vorxuserid = 0;
}

} // namespace fw
