/*
 * Runs a whole program as a child process in a throwaway copy of a run folder and measures its
 * wall and CPU time. The path that runfoldercopy returns can serve as runprogram's folder, which
 * becomes the child's working directory. Given marks, runprogram also watches for those files to
 * appear there and notes the time and the CPU used so far at each.
 */
#include "programrun.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fwbench {

namespace {

namespace fs = std::filesystem;

// A process's CPU time so far (all its threads, user and system), from
// /proc; negative when it cannot be read.
double processcputime(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The program name in parentheses may itself hold spaces or brackets, so the last ')' is the
    // sure anchor: for "42 (a b) S 1", skipping two characters starts the reading at "S", field 3.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // Fields 3 to 13 come before utime (14) and stime (15).
    for (int i = 3; i <= 13 && fields >> field;) ++i;
    double utime = 0, stime = 0;
    if (!(fields >> utime >> stime)) return -1;
    // Both values are in clock ticks: at 100 ticks a second, 150 + 50 gives 2.0 seconds.
    return (utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

} // namespace

std::string runfoldercopy(const std::string& prefix) {
    std::string tmpl = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) return "";
    static std::vector<std::string> made;
    // Registered once, with the first folder. The list is constructed before this, so the handler
    // runs before the list is destroyed.
    if (made.empty())
        std::atexit([] {
            for (const std::string& d : made) {
                std::error_code ec;
                fs::remove_all(d, ec);
            }
        });
    made.push_back(tmpl);
    const fs::path from = FW_RUN_DIR;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), from);
        const std::string name = rel.generic_string();
        if (name == "ferrowind" || name == "sys/logs") {
            // Without this the walk would go on into a skipped folder, whose parent does not exist
            // in the copy.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        const fs::path dest = fs::path(tmpl) / rel;
        // A hard link shares its content with the source, so files under sys/ get copies of their
        // own that can be written to. Elsewhere a link saves the copying, with a real copy where
        // linking fails, as across file systems.
        if (it->is_directory())
            fs::create_directory(dest, ec);
        else if (name.rfind("sys/", 0) == 0)
            fs::copy_file(it->path(), dest, ec);
        else if (fs::create_hard_link(it->path(), dest, ec); ec)
            fs::copy_file(it->path(), dest, ec);
    }
    return ec ? "" : tmpl;
}

Programrun runprogram(const std::string& program, const std::string& folder, const std::vector<std::string>& args,
                      const std::vector<std::string>& env, const std::vector<std::string>& marks) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> ours = {"SDL_VIDEODRIVER=offscreen", "SDL_RENDER_DRIVER=opengl", "SDL_AUDIODRIVER=dummy",
                                     "LP_NUM_THREADS=0", "MESA_SHADER_CACHE_DISABLE=true"};
    ours.insert(ours.end(), env.begin(), env.end());
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = name == "TMP" || name == "PROGRAMFILES";
        // The "=" makes only whole names match.
        for (const std::string& o : ours) replaced = replaced || o.rfind(name + "=", 0) == 0;
        if (!replaced) envs.push_back(entry);
    }
    envs.insert(envs.end(), ours.begin(), ours.end());
    // These point into the strings of argv and envs, which must not change from here on.
    std::vector<char*> cargv, cenvp;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    for (std::string& e : envs) cenvp.push_back(e.data());
    cenvp.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        // A relative program path is resolved after this change of folder. The child leaves
        // through _exit, as the exit handler it inherits would delete the parent's folders.
        if (::chdir(folder.c_str()) != 0 || null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 ||
            ::dup2(null, 2) < 0)
            ::_exit(126);
        ::execve(cargv[0], cargv.data(), cenvp.data());
        ::_exit(127);
    }
    Programrun r;
    if (pid < 0) return r;
    int status = 0;
    rusage use{};
    pid_t got;
    if (marks.empty()) {
        do {
            got = ::wait4(pid, &status, 0, &use);
        } while (got < 0 && errno == EINTR);
    } else {
        for (;;) {
            got = ::wait4(pid, &status, WNOHANG, &use);
            if (got != 0 && !(got < 0 && errno == EINTR)) break;
            // Marks are taken strictly in order, at most one per poll of about a millisecond. If
            // the program ends first, markat stays shorter than marks.
            if (r.markat.size() < marks.size() && fs::exists(fs::path(folder) / marks[r.markat.size()])) {
                r.markcpu.push_back(processcputime(pid));
                r.markat.push_back(std::chrono::steady_clock::now());
            }
            ::usleep(1000);
        }
    }
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpu = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
            double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    r.ok = got == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

} // namespace fwbench
