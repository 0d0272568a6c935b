#include "net/server.h"

namespace fw {

// Joining and hosting arrive with the network; until then nothing happens.
void setserveraddress(const std::string&) {}
void connect(int) {}
void startserver() {}
void changemap(int, int, const std::string&) {}
void serversettings(int, int, int, const std::string&) {}

} // namespace fw
