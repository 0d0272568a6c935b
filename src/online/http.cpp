#include "online/http.h"

#include "base/reset.h"

namespace fw {

std::vector<Thttpjob> httpjobs;

// Stand-in: queues the download and starts it when a connection is free
// (src/online/http.cpp). Nothing is downloaded yet: the job stays queued.
void Thttp::addjob(const std::string& url, const std::string& path) {
    httpjobs.push_back({url, path});
}
void Thttp::addnewjob(const std::string& url, const std::string& path) {
    for (const Thttpjob& j : httpjobs)
        if (j.url == url && j.path == path) return;
    addjob(url, path);
}
int Thttp::pending() {
    return httpjobs.empty() ? 0 : 1;
}
// Stand-in: cancels the queued and running downloads and closes their
// connections (src/online/http.cpp).
void Thttp::reset() {
    clearvalues(httpjobs);
}
const resetat registeredhttp(resetstage::console, Thttp::reset);

} // namespace fw
