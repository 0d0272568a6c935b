/*
 * Saves the calling thread's capability sets, applies a reduced copy and later restores the saved
 * one, so an object must be destroyed on the thread that made it.
 */
#include "support/permissions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/syscall.h>
#include <unistd.h>

namespace fw::testing {

namespace {

// Capabilities are per thread; the raw calls change only the caller's.
__user_cap_header_struct header() {
    return {_LINUX_CAPABILITY_VERSION_3, 0};
}

} // namespace

PermissionsBind::PermissionsBind() {
    __user_cap_header_struct h = header();
    if (::syscall(SYS_capget, &h, saved) != 0) {
        ADD_FAILURE() << "capget: " << std::strerror(errno);
        return;
    }
    __user_cap_data_struct less[2] = {saved[0], saved[1]};
    // Only the effective set shrinks; the permitted set keeps both bits, which lets the destructor
    // raise them again. Both are numbered below 32, so the first word holds them.
    less[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    dropped = ::syscall(SYS_capset, &h, less) == 0;
    if (!dropped) ADD_FAILURE() << "capset: " << std::strerror(errno);
}

PermissionsBind::~PermissionsBind() {
    __user_cap_header_struct h = header();
    if (dropped && ::syscall(SYS_capset, &h, saved) != 0) ADD_FAILURE() << "capset: " << std::strerror(errno);
}

} // namespace fw::testing
