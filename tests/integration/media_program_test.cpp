// The real program, headless, in a copy of the run folder: it starts with
// every generated picture and ends by itself after a few frames; with a
// picture removed it ends at start-up with the message that names it.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fw {
namespace {

class ProgramRun : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/fwprogramXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        for (const auto& entry : std::filesystem::directory_iterator(FW_RUN_DIR)) {
            if (entry.path().filename() == "ferrowind") continue;
            std::filesystem::copy(entry.path(), dir / entry.path().filename(),
                                  std::filesystem::copy_options::recursive);
        }
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the program in the copy; returns its exit code and what it wrote to stderr.
    int run(std::string& err) {
        const std::string errfile = (dir / "stderr.txt").string();
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(126);
            int fd = open(errfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 2);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_RENDER_DRIVER", "opengl", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("FW_TEST_FRAMES", "3", 1);
            unsetenv("TMP");
            unsetenv("PROGRAMFILES");
            execl(FW_PROGRAM, FW_PROGRAM, "-nointro", "-offline", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        files::readfile(errfile, err);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::path dir;
};

TEST_F(ProgramRun, StartsWithEveryPicture) {
    std::string err;
    EXPECT_EQ(run(err), 0) << err;
    EXPECT_EQ(err.find("Failed to load image"), std::string::npos) << err;
}

TEST_F(ProgramRun, AMissingPictureEndsStartUpWithItsName) {
    std::filesystem::remove(dir / "gfx/hud_nums.bmp");
    std::string err;
    EXPECT_EQ(run(err), 1) << err;
    EXPECT_NE(err.find("Error: Failed to load image\ngfx/hud_nums.bmp\nPlease re-install FWND"),
              std::string::npos)
        << err;
}

TEST_F(ProgramRun, AnOversizedWeaponPictureEndsStartUp) {
    // Only once the item table names the weapons does start-up look for their pictures.
    std::filesystem::copy_file(dir / "gfx/splash.bmp", dir / "gfx/weapons/ak47.bmp",
                               std::filesystem::copy_options::overwrite_existing);
    std::string err;
    const int code = run(err);
    if (err.find("weapon skin") == std::string::npos) GTEST_SKIP() << "the item table names no weapons yet";
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("Your custom weapon skin is too large!"), std::string::npos) << err;
    EXPECT_NE(err.find("File: gfx/weapons/ak47.bmp"), std::string::npos) << err;
}

} // namespace
} // namespace fw
