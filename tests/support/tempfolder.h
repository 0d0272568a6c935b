// Temporary folders for tests: a fresh folder under the system's temporary
// folder (TMPDIR or /tmp), removed with everything in it when it goes. Tests
// use TempDir where they need a folder inside a test body or a helper, and
// derive from TempFolder when every test of a fixture works in one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fw::testing {

class TempDir {
  public:
    // Throws when no folder can be made, which fails the test that asked:
    // going on with an empty path would write into the root folder.
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return dir; }
    // path() + "/" + rel
    std::string at(std::string_view rel) const;
    // Writes `bytes` to `rel` below the folder, making the folders on the way
    // (a file already there is replaced, never written through), and returns
    // the file's path.
    std::string put(std::string_view rel, std::string_view bytes) const;

  private:
    std::string dir;
};

class TempFolder : public ::testing::Test {
  protected:
    std::string put(std::string_view rel, std::string_view bytes) const { return temp.put(rel, bytes); }

    TempDir temp;
    const std::string dir = temp.path();
};

} // namespace fw::testing
