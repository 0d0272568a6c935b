#include "online/updater.h"

namespace fw {

// Without the HTTP client and the package reader an update always fails, which the
// update mode reports to the user.
int aupdownload(const std::string&, const std::string&) { return 0; }
int aupunpack(const std::string&, const std::string&) { return 0; }

} // namespace fw
