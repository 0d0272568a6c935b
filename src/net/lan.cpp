#include "net/lan.h"

#include "base/reset.h"

namespace fw {

int lanfound;
int lancountdown;

namespace {
uint32_t lantarget; // test seam
} // namespace

// Stand-in: broadcasts the LAN information request (src/net/lan.cpp).
int lanbroadcast() {
    return 0;
}

void test_lantarget(uint32_t ip) {
    lantarget = ip;
}

void resetlan() {
    clearvalues(lanfound, lancountdown, lantarget);
}

} // namespace fw
