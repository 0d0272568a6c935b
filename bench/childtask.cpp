// Child tasks of the benchmark program (see childtask.h).
#include "childtask.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string_view>

#include <sys/wait.h>
#include <unistd.h>

namespace fwbench {

namespace {

constexpr std::string_view flag = "--fw-child=";

std::map<std::string, std::function<int(const std::string&)>>& tasks() {
    static std::map<std::string, std::function<int(const std::string&)>> t;
    return t;
}

} // namespace

bool childtask(const std::string& name, std::function<int(const std::string& arg)> task) {
    tasks()[name] = std::move(task);
    return true;
}

double childpeak(const std::string& name, const std::string& arg) {
    // The child reports its own high-water mark: the one the kernel gives the
    // parent would include the forked copy of the parent before the exec.
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const std::string first = std::string(flag) + name;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        const char* args[] = {"/proc/self/exe", first.c_str(), arg.c_str(), nullptr};
        ::execv(args[0], const_cast<char* const*>(args));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; pid > 0 && (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    char* end = nullptr;
    const double kib = std::strtod(out.c_str(), &end);
    return end == out.c_str() ? -1 : kib * 1024.0;
}

bool runchildtask(int argc, char** argv, int& status) {
    if (argc < 2 || !std::string_view(argv[1]).starts_with(flag)) return false;
    const auto it = tasks().find(std::string(std::string_view(argv[1]).substr(flag.size())));
    status = it == tasks().end() ? 2 : it->second(argc > 2 ? argv[2] : "");
    // The peak resident size of this process in KiB, for childpeak.
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("VmHWM:")) std::printf("%s\n", line.c_str() + 6);
    std::fflush(stdout);
    return true;
}

} // namespace fwbench
