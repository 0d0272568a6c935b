#include "support/runprogram.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fw {

RunResult runprogram(const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& env, const std::string& rundir,
                     int timeoutms) {
    RunResult result;
    int pipefd[2];
    if (pipe(pipefd) != 0) return result;

    std::vector<std::string> argv{FW_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    std::vector<std::string> envtext;
    for (char** e = environ; *e; ++e) envtext.emplace_back(*e);
    for (const auto& [name, value] : env) envtext.push_back(name + "=" + value);
    std::vector<char*> cenv;
    for (auto& e : envtext) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    posix_spawn_file_actions_addchdir_np(&actions, rundir.c_str());
    pid_t pid = 0;
    int rc = posix_spawn(&pid, FW_PROGRAM, &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        return result;
    }

    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutms);
    char buf[4096];
    for (;;) {
        pollfd p{pipefd[0], POLLIN, 0};
        int waitms = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                             .count());
        if (waitms <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        if (poll(&p, 1, waitms) > 0) {
            ssize_t n = read(pipefd[0], buf, sizeof buf);
            if (n <= 0) break;
            result.output.append(buf, size_t(n));
        }
    }
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitcode = WEXITSTATUS(status);
    return result;
}

} // namespace fw
