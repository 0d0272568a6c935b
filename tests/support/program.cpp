#include "support/program.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fw::testing {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The environment every test run of the program gets: the off-screen video
// driver on Mesa's OpenGL, silent audio, Mesa on the program's own thread and
// without a shader cache (see test.sh).
const std::pair<const char*, const char*> headless[] = {
    {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_RENDER_DRIVER", "opengl"},       {"SDL_AUDIODRIVER", "dummy"},
    {"LP_NUM_THREADS", "0"},          {"MESA_SHADER_CACHE_DISABLE", "true"},
};
// Variables that make the program ask whether it really wants to run from
// a temporary or system folder; the copies live in one.
const char* const dropped[] = {"TMP", "PROGRAMFILES"};

int msleft(Clock::time_point deadline) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, 1 << 30));
}

bool bindloopback(int type, int port, int& chosen) {
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t len = sizeof addr;
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    if (ok) chosen = ntohs(addr.sin_port);
    ::close(fd);
    return ok;
}

// The first port the system numbers sockets from itself (a bind to port 0, a
// client's socket), from /proc; 0 when it cannot be read.
int firstephemeralport() {
    std::ifstream in("/proc/sys/net/ipv4/ip_local_port_range");
    int low = 0, high = 0;
    if (!(in >> low >> high) || low < 1 || low > high) return 0;
    return low;
}

} // namespace

int freeport() {
    // Chosen at random below the system's own range where there is room:
    // a port the system numbered itself could be handed to any socket (a
    // client's, another test's) between this choice and the program's own
    // bind, which then lands elsewhere; below the range only another
    // freeport() could pick it, one chance in thousands.
    constexpr int lowest = 10000;
    const int ephemeral = firstephemeralport();
    thread_local std::mt19937 pick(std::random_device{}());
    for (int attempt = 0; attempt < 50; ++attempt) {
        int port = 0, same = 0;
        const int want = ephemeral > lowest + 1000
                             ? std::uniform_int_distribution<int>(lowest, ephemeral - 1)(pick)
                             : 0;
        if (bindloopback(SOCK_DGRAM, want, port) && bindloopback(SOCK_STREAM, port, same)) return port;
    }
    ADD_FAILURE() << "no free loopback port";
    return 0;
}

bool linkrunfolder(const std::string& to) {
    const fs::path from = FW_RUN_DIR;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(from, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), from);
        const std::string name = rel.generic_string();
        if (name == fs::path(FW_PROGRAM).filename() || name == "sys/logs") {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        const fs::path dest = fs::path(to) / rel;
        if (it->is_symlink()) {
            fs::copy_symlink(it->path(), dest, ec);
        } else if (it->is_directory()) {
            fs::create_directory(dest, ec);
        } else if (name.rfind("sys/", 0) == 0) {
            // The settings folder is where the program writes; a copy of its
            // own keeps even a file the program appends to apart.
            fs::copy_file(it->path(), dest, ec);
        } else {
            fs::create_hard_link(it->path(), dest, ec);
            if (ec) fs::copy_file(it->path(), dest, ec);
        }
        if (ec) break;
    }
    if (ec) ADD_FAILURE() << "cannot copy the run folder into " << to << ": " << ec.message();
    return !ec;
}

Process::~Process() {
    end();
    for (int fd : stopfd)
        if (fd >= 0) ::close(fd);
}

void Process::end() {
    if (child > 0 && !reap(false)) {
        ::kill(child, SIGKILL);
        reap(true);
    }
    if (reader.joinable()) {
        // The pipe may stay open in a process the program started; stop
        // reading instead of waiting for its end.
        {
            std::lock_guard<std::mutex> guard(lock);
            outdone = true;
        }
        if (::write(stopfd[1], "x", 1) != 1) {
            // The reader stops at the pipe's end all the same.
        }
        reader.join();
    }
}

void Process::setenv(const std::string& name, const std::string& value) {
    env.emplace_back(name, value);
}

void Process::unsetenv(const std::string& name) {
    unset.push_back(name);
}

bool Process::start(const std::string& exe, const std::vector<std::string>& args, const std::string& folder) {
    if (child > 0) {
        ADD_FAILURE() << "the process was started already";
        return false;
    }
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), args.begin(), args.end());

    // Later entries win: the inherited environment, then the headless
    // variables, then the test's own.
    std::vector<std::pair<std::string, std::string>> vars;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const size_t eq = entry.find('=');
        if (eq != std::string::npos) vars.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
    }
    for (const auto& [name, value] : headless) vars.emplace_back(name, value);
    vars.insert(vars.end(), env.begin(), env.end());
    std::vector<std::string> envp;
    for (size_t i = 0; i < vars.size(); ++i) {
        const std::string& name = vars[i].first;
        const bool later = std::any_of(vars.begin() + static_cast<std::ptrdiff_t>(i) + 1, vars.end(),
                                       [&](const auto& v) { return v.first == name; });
        const bool drop =
            std::any_of(std::begin(dropped), std::end(dropped), [&](const char* d) { return name == d; }) ||
            std::find(unset.begin(), unset.end(), name) != unset.end();
        if (!later && !drop) envp.push_back(name + "=" + vars[i].second);
    }
    std::vector<char*> cargv, cenvp;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    for (std::string& e : envp) cenvp.push_back(e.data());
    cenvp.push_back(nullptr);

    int pipefd[2];
    if (::pipe2(pipefd, O_CLOEXEC) != 0 || ::pipe2(stopfd, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe: " << std::strerror(errno);
        return false;
    }
    const int nullfd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const std::string& where = folder;
    const pid_t parent = ::getpid();
    // Between fork and exec the child may only make async-signal-safe calls:
    // other threads of the test (other programs' readers) hold locks.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Ends with the test process, however that ends. (It is the forking
        // thread whose end counts, so programs are started from the test's
        // own thread.)
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(126);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (::chdir(where.c_str()) != 0 || nullfd < 0 || ::dup2(nullfd, 0) < 0 || ::dup2(pipefd[1], 1) < 0 ||
            ::dup2(pipefd[1], 2) < 0)
            ::_exit(126);
        ::execve(cargv[0], cargv.data(), cenvp.data());
        static const char failed[] = "harness: cannot run the process\n";
        if (::write(2, failed, sizeof failed - 1) < 0) ::_exit(127);
        ::_exit(127);
    }
    ::close(pipefd[1]);
    if (nullfd >= 0) ::close(nullfd);
    if (pid < 0) {
        ::close(pipefd[0]);
        ADD_FAILURE() << "cannot fork: " << std::strerror(errno);
        return false;
    }
    child = pid;
    pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    reader = std::thread([this, fd = pipefd[0]] { readoutput(fd); });
    return true;
}

void Process::readoutput(int fd) {
    char buf[4096];
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopfd[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents != 0) break;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        std::lock_guard<std::mutex> guard(lock);
        out.append(buf, static_cast<size_t>(n));
        changed.notify_all();
    }
    ::close(fd);
    std::lock_guard<std::mutex> guard(lock);
    outdone = true;
    changed.notify_all();
}

bool Process::reap(bool block) {
    if (child <= 0) return true;
    if (ended) return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(child, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    ended = true;
    if (pidfd >= 0) {
        ::close(pidfd);
        pidfd = -1;
    }
    if (r == child && WIFEXITED(status)) {
        result.code = WEXITSTATUS(status);
    } else if (r == child && WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return true;
}

bool Process::running() {
    return child > 0 && !reap(false);
}

bool Process::endby(Clock::time_point deadline) {
    while (!reap(false)) {
        const int left = msleft(deadline);
        if (left == 0) return false;
        // The pid's descriptor becomes readable when the program ends; a
        // kernel without them gets a short poll instead.
        pollfd p{pidfd, POLLIN, 0};
        ::poll(pidfd >= 0 ? &p : nullptr, pidfd >= 0 ? 1 : 0, pidfd >= 0 ? left : std::min(left, 10));
    }
    return true;
}

Exit Process::wait(int timeoutms) {
    if (child <= 0) return result;
    if (!endby(Clock::now() + std::chrono::milliseconds(timeoutms))) {
        ADD_FAILURE() << "the process did not end within " << timeoutms << " ms; killed";
        kill9();
    }
    drain();
    return result;
}

Exit Process::stop(int gracems) {
    if (child <= 0) return result;
    if (!reap(false)) {
        ::kill(child, SIGTERM);
        if (!endby(Clock::now() + std::chrono::milliseconds(gracems))) kill9();
    }
    drain();
    return result;
}

void Process::kill9() {
    ::kill(child, SIGKILL);
    result.killed = true;
    reap(true);
}

void Process::drain() {
    // What the program wrote before it ended is in the pipe already; a
    // process it started may hold the pipe open, so the wait is bounded.
    std::unique_lock<std::mutex> guard(lock);
    changed.wait_for(guard, std::chrono::seconds(5), [this] { return outdone; });
}

bool Process::waituntil(const std::function<bool()>& found, int timeoutms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutms);
    for (;;) {
        const bool over = reap(false);
        if (over) drain();
        if (found()) return true;
        if (over || msleft(deadline) == 0) return false;
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, std::chrono::milliseconds(std::min(msleft(deadline), 20)));
    }
}

bool Process::waitfor(std::string_view text, int timeoutms) {
    return waituntil([&] { return output().find(text) != std::string::npos; }, timeoutms);
}

std::string Process::output() {
    std::lock_guard<std::mutex> guard(lock);
    return out;
}

int listeningport(Process& p) {
    if (!p.waitfor("listening")) return 0;
    const std::string out = p.output();
    const size_t at = out.find("port ");
    if (at == std::string::npos) return 0;
    const size_t end = out.find(" listening", at);
    return end == std::string::npos ? 0 : std::atoi(out.substr(at + 5, end - at - 5).c_str());
}

Program::Program() {
    linkrunfolder(dir.path());
    setenv("GALLIUM_NOOP", "true");
}

Program::~Program() {
    // Before the folder goes, so the program never writes into a removed one.
    end();
}

void Program::remove(std::string_view rel) const {
    std::error_code ec;
    fs::remove_all(at(rel), ec);
}

void Program::autoexec(const std::vector<std::string>& lines) const {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    put("sys/autoexec.cfg", text);
}

bool Program::start(const std::vector<std::string>& args) {
    return Process::start(FW_PROGRAM, args, folder());
}

Exit Program::run(const std::vector<std::string>& args, int timeoutms) {
    if (!start(args)) return {};
    return wait(timeoutms);
}

bool Program::waitfor(std::string_view text, int timeoutms) {
    return waituntil(
        [&] { return output().find(text) != std::string::npos || log().find(text) != std::string::npos; },
        timeoutms);
}

std::string Program::log() const {
    std::vector<fs::path> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(at("sys/logs"), ec))
        if (entry.is_regular_file()) names.push_back(entry.path());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const fs::path& p : names) {
        std::ifstream in(p, std::ios::binary);
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return text;
}

} // namespace fw::testing
