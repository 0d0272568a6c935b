// Starting other programs, opening web addresses and finding the program's
// own folder. Programs start through posix_spawn with an argument vector and
// never through a shell, so no argument is ever parsed as a command. Started
// processes that finish are collected at the next start, so none lingers as a
// zombie for long and no process-wide signal handler is needed.
#include "platform/latin1.h"
#include "platform/resets.h"
#include "platform/sys.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

extern char** environ;

namespace fw::sys {

namespace {

// The started processes not yet collected. test_reset leaves them: they
// are real processes that still have to be collected.
std::vector<pid_t> children;

void reapchildren() {
    auto done = [](pid_t pid) {
        int status = 0;
        pid_t r;
        do r = waitpid(pid, &status, WNOHANG);
        while (r < 0 && errno == EINTR);
        return r != 0; // finished, or no longer ours to wait for
    };
    children.erase(std::remove_if(children.begin(), children.end(), done), children.end());
}

void closefd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

std::function<bool(const std::vector<std::string>&)> launcher;

} // namespace

bool runprocess(const std::vector<std::string>& args, process* pipes) {
    reapchildren();
    if (args.empty() || args[0].empty()) return false;

    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // fds[i][0] is the read end, fds[i][1] the write end; all close on exec, and
    // the child's ends are duplicated onto 0, 1 and 2, which clears that flag.
    int fds[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
    auto closeall = [&] {
        for (auto& p : fds) {
            closefd(p[0]);
            closefd(p[1]);
        }
    };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipes != nullptr) {
        for (auto& p : fds) {
            if (pipe2(p, O_CLOEXEC) != 0) {
                closeall();
                posix_spawn_file_actions_destroy(&actions);
                return false;
            }
        }
        posix_spawn_file_actions_adddup2(&actions, fds[0][0], 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1][1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[2][1], 2);
    }

    // The child starts with no blocked signals and the default SIGPIPE, even
    // when this program ignores SIGPIPE for its sockets.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, deflt;
    sigemptyset(&none);
    sigemptyset(&deflt);
    sigaddset(&deflt, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &deflt);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        closeall();
        return false;
    }
    children.push_back(pid);
    if (pipes != nullptr) {
        closefd(fds[0][0]);
        closefd(fds[1][1]);
        closefd(fds[2][1]);
        pipes->pid = pid;
        pipes->in = fds[0][1];
        pipes->out = fds[1][0];
        pipes->err = fds[2][0];
    }
    return true;
}

bool openurl(const std::string& url) {
    const std::string schemes[] = {"http://", "https://"};
    bool ok = std::any_of(std::begin(schemes), std::end(schemes), [&](const std::string& s) {
        return url.size() > s.size() && url.compare(0, s.size(), s) == 0;
    });
    if (!ok) return false;
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127) return false;
    }
    std::vector<std::string> args = {"xdg-open", latin1::toutf8(url)};
    return launcher ? launcher(args) : runprocess(args);
}

std::string programfile() {
    std::string buf(256, '\0');
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return "";
        if (static_cast<size_t>(n) < buf.size()) {
            buf.resize(static_cast<size_t>(n));
            return buf;
        }
        if (buf.size() >= (1u << 20)) return "";
        buf.resize(buf.size() * 2);
    }
}

std::string appdir() {
    const std::string file = programfile();
    size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return file.substr(0, slash);
}

void test_setlauncher(std::function<bool(const std::vector<std::string>&)> fn) {
    launcher = std::move(fn);
}

// The system's test reset puts the launcher back; the children stay (above).
const resetat registeredsysprocess(resetstage::platform, test_reset);

} // namespace fw::sys
