// Starting a server and joining one.
#pragma once

#include <string>

namespace fw {

// Sets the address (host or host:port) that the next connect joins.
void setserveraddress(const std::string& address);
// Joins the server set by setserveraddress.
void connect(int mode);
// Starts hosting on the configured map.
void startserver();

} // namespace fw
