// The test binary's entry point.
//
// Death tests run their statement in a child process. The default ("fast")
// style forks the test process as it is, and a child that inherits an open
// OpenGL context (or Mesa's threads, when LP_NUM_THREADS is not set) can hang
// inside the driver. The "threadsafe" style starts the binary afresh for the
// one death test instead, so no graphics state ever crosses a fork; it costs
// one more process start per death test. A --gtest_death_test_style on the
// command line still wins.
//
// Tests write only into their own temporary folders: the build's run folder
// is what every test and the real program start from, so a test that writes
// there changes the tests after it. The run folder's listing (names, sizes
// and modification times; a few hundred entries) is taken before the tests
// and compared after them, and a change fails the run with its names.
//
// Nearly every test opens graphics and closes them at its end; the window
// and its renderer are kept between the tests of one process
// (gfx::test_keepwindow), so that the GL driver's shaders are not compiled
// again for each: everything of ours on the renderer is still made afresh.
#include "platform/gfx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Each entry below the folder by its relative name: "dir", "link" or the
// file's size and modification time.
std::map<std::string, std::string> listing(const fs::path& root) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& e = *it;
        const std::string rel = fs::relative(e.path(), root, ec).string();
        if (e.is_symlink(ec))
            out[rel] = "link";
        else if (e.is_directory(ec))
            out[rel] = "dir";
        else
            out[rel] = std::to_string(e.file_size(ec)) + " bytes, time " +
                       std::to_string(e.last_write_time(ec).time_since_epoch().count());
    }
    return out;
}

class RunFolderUnchanged : public ::testing::Environment {
  public:
    void SetUp() override { before = listing(FW_RUN_DIR); }
    void TearDown() override {
        const std::map<std::string, std::string> after = listing(FW_RUN_DIR);
        std::string changes;
        for (const auto& [name, what] : after) {
            const auto was = before.find(name);
            if (was == before.end())
                changes += "\n  added " + name;
            else if (was->second != what)
                changes += "\n  changed " + name;
        }
        for (const auto& [name, what] : before)
            if (after.count(name) == 0) changes += "\n  removed " + name;
        if (!changes.empty())
            ADD_FAILURE() << "the tests changed the run folder " FW_RUN_DIR " (tests write only into their "
                             "own temporary folders):"
                          << changes;
    }

  private:
    std::map<std::string, std::string> before;
};

} // namespace

int main(int argc, char** argv) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::InitGoogleTest(&argc, argv);
    fw::gfx::test_keepwindow(true);
    // A death test's child runs one statement and ends inside it; the
    // parent checks the folder.
    if (GTEST_FLAG_GET(internal_run_death_test).empty())
        ::testing::AddGlobalTestEnvironment(new RunFolderUnchanged);
    return RUN_ALL_TESTS();
}
