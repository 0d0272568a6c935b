/*
 * Spawns the program with both output streams on one pipe, reads that pipe until it closes or time
 * runs out, then reaps the child. runprogram is just startprogram followed by waitprogram; a test
 * that must act while the program runs calls the two itself. Between them the StartedProgram
 * carries the process id and the pipe's read end, and waitprogram closes and clears both.
 */
#include "support/runprogram.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fw {

RunResult runprogram(const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& env, const std::string& rundir,
                     int timeoutms) {
    StartedProgram program = startprogram(args, env, {}, rundir);
    return waitprogram(program, timeoutms);
}

StartedProgram startprogram(const std::vector<std::string>& args,
                            const std::vector<std::pair<std::string, std::string>>& env,
                            const std::vector<std::string>& unset, const std::string& rundir) {
    // Stays at -1 for both fields until the spawn has succeeded; waitprogram returns at once on
    // such a value.
    StartedProgram started;
    int pipefd[2];
    // Close-on-exec, so that no other program started meanwhile holds the
    // pipe open; the copies on the child's 1 and 2 stay open.
    if (pipe2(pipefd, O_CLOEXEC) != 0) return started;

    std::vector<std::string> argv{FW_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers lead into argv's strings, so argv must not change after this.
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    // The first entry of a name is the one a program reads, so a variable
    // given here must take the inherited one's place rather than follow it.
    auto dropped = [&](const std::string& entry) {
        std::string name = entry.substr(0, entry.find('='));
        return std::find(unset.begin(), unset.end(), name) != unset.end() ||
               std::any_of(env.begin(), env.end(), [&](const auto& e) { return e.first == name; });
    };
    std::vector<std::string> envtext;
    for (char** e = environ; *e; ++e)
        if (!dropped(*e)) envtext.emplace_back(*e);
    // Because `unset` filters inherited entries only, a name in both lists is still set.
    for (const auto& [name, value] : env) envtext.push_back(name + "=" + value);
    std::vector<char*> cenv;
    for (auto& e : envtext) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 2);
    // The change of folder happens in the child alone, so the test's own working folder stays as
    // it was.
    posix_spawn_file_actions_addchdir_np(&actions, rundir.c_str());
    pid_t pid = 0;
    int rc = posix_spawn(&pid, FW_PROGRAM, &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, the read in waitprogram would never see the end of the
    // output.
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        return started;
    }
    started.pid = pid;
    started.output = pipefd[0];
    return started;
}

RunResult waitprogram(StartedProgram& program, int timeoutms) {
    RunResult result;
    if (program.pid < 0) return result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutms);
    char buf[4096];
    for (;;) {
        pollfd p{program.output, POLLIN, 0};
        // Worked out afresh on each pass, so a program that keeps printing cannot stretch its
        // deadline.
        int waitms = int(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count());
        if (waitms <= 0) {
            kill(program.pid, SIGKILL);
            break;
        }
        if (poll(&p, 1, waitms) > 0) {
            ssize_t n = read(program.output, buf, sizeof buf);
            // Zero means that no write end is open any more, which is the normal way out of the
            // loop.
            if (n <= 0) break;
            result.output.append(buf, size_t(n));
        }
    }
    close(program.output);
    int status = 0;
    waitpid(program.pid, &status, 0);
    // Death by a signal, the SIGKILL above included, leaves exitcode at -1.
    if (WIFEXITED(status)) result.exitcode = WEXITSTATUS(status);
    program = StartedProgram{};
    return result;
}

} // namespace fw
