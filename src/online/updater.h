// The automatic updater: download and unpack the update package.
#pragma once

#include <string>

namespace fw {

// Downloads the update package into `file`; 1 on success.
int aupdownload(const std::string& url, const std::string& file);
// Unpacks the package `file` into `folder`; non-zero on success.
int aupunpack(const std::string& file, const std::string& folder);

} // namespace fw
