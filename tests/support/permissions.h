// File permissions that bind the test even when it runs as the superuser,
// as CI does. While a PermissionsBind lives, the calling thread works without
// the capabilities that let the superuser read, write and search past a
// file's mode bits, so a file with no read bit cannot be read, whoever runs
// the test. For an ordinary user nothing changes.
#pragma once

#include <linux/capability.h>

namespace fw::testing {

class PermissionsBind {
  public:
    PermissionsBind();  // fails the test when the capabilities cannot be dropped
    ~PermissionsBind(); // gives them back
    PermissionsBind(const PermissionsBind&) = delete;
    PermissionsBind& operator=(const PermissionsBind&) = delete;

  private:
    __user_cap_data_struct saved[2]{};
    bool dropped = false;
};

} // namespace fw::testing
