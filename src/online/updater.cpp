#include "online/updater.h"

namespace fw {

// Stand-in: downloads the update package over HTTP into `file`
// (src/online/updater.cpp). This one fails, which the update mode reports to
// the user.
int aupdownload(const std::string&, const std::string&) { return 0; }
// Stand-in: unpacks the update package into `folder`
// (src/online/updater.cpp). This one fails.
int aupunpack(const std::string&, const std::string&) { return 0; }

} // namespace fw
