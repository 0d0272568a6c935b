// Downloads over HTTP: the files a server offers at web addresses.
#pragma once

#include <string>
#include <vector>

namespace fw {

// One queued download: the address and the local path it is saved to.
struct Thttpjob {
    std::string url;
    std::string path;
};

struct Thttp {
    // Queues the download of `url` into the local file `path`.
    static void addjob(const std::string& url, const std::string& path);
    // As addjob, unless the same download is queued already.
    static void addnewjob(const std::string& url, const std::string& path);
    // 1 while downloads are queued or running.
    static int pending();
    // Cancels every pending download.
    static void reset();
};

// The queued downloads, oldest first.
extern std::vector<Thttpjob> httpjobs;

} // namespace fw
