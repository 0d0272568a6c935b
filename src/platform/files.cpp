// Files and folders over POSIX. Whole-file writes go through a temporary file
// in the same folder (so the rename cannot cross file systems), created with
// O_EXCL under a name no one else uses, flushed with fsync and renamed over
// the target; any failure removes the temporary and leaves the target alone.
#include "platform/files.h"

#include "platform/paths.h"
#include "platform/resets.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw::files {

namespace {

bool statpath(const std::string& path, struct stat& st) {
    return ::stat(path.c_str(), &st) == 0;
}

// Writes all `n` bytes; `done` tells how many reached the file when it fails.
bool writeall(int fd, const char* p, size_t n, size_t& done) {
    done = 0;
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
        done += static_cast<size_t>(w);
    }
    return true;
}
bool writeall(int fd, const char* p, size_t n) {
    size_t done = 0;
    return writeall(fd, p, n, done);
}

void splitpath(const std::string& path, std::string& folder, std::string& name) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

void syncfolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // best effort: the rename is done either way
    ::close(fd);
}

// Part of each temporary file's name. It has no reset: a name must never
// repeat within the process.
std::atomic<unsigned> tempcounter{0};
Writefault pendingfault = Writefault::none;

// Whether a fault was asked for at this stage of the write; it is used up.
bool faultat(Writefault stage) {
    if (pendingfault != stage) return false;
    pendingfault = Writefault::none;
    return true;
}

char lowerascii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool caselessless(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(lowerascii(a[i]));
        unsigned char y = static_cast<unsigned char>(lowerascii(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

bool removetree(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return false;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(dir);
    bool ok = true;
    for (const std::string& n : names) ok = removetree(path + "/" + n) && ok;
    return ::rmdir(path.c_str()) == 0 && ok;
}

} // namespace

int filetype(const std::string& path) {
    struct stat st;
    if (path.empty() || !statpath(paths::resolve(path), st)) return nofile;
    if (S_ISDIR(st.st_mode)) return isfolder;
    if (S_ISREG(st.st_mode)) return isfile;
    return nofile;
}

int64_t filesize(const std::string& path) {
    struct stat st;
    if (path.empty() || !statpath(paths::resolve(path), st) || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

int64_t filetime(const std::string& path) {
    struct stat st;
    if (path.empty() || !statpath(paths::resolve(path), st)) return -1;
    return static_cast<int64_t>(st.st_mtime);
}

bool readfile(const std::string& path, std::string& out, size_t maxsize) {
    out.clear();
    if (path.empty()) return false;
    int fd = ::open(paths::resolve(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) ||
        (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > maxsize)) {
        ::close(fd);
        return false;
    }
    // Read in place into a buffer of the file's size. A file that grows
    // meanwhile, or one whose size stat cannot tell (a pipe), goes on in
    // chunks, and the limit still holds.
    std::string data(S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0, '\0');
    size_t used = 0;
    bool ok = true;
    while (true) {
        char probe[65536];
        const bool inplace = used < data.size();
        const ssize_t r =
            inplace ? ::read(fd, data.data() + used, data.size() - used) : ::read(fd, probe, sizeof probe);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            ok = r == 0;
            break;
        }
        const size_t got = static_cast<size_t>(r);
        if (!inplace) {
            if (got > maxsize - used) {
                ok = false;
                break;
            }
            data.append(probe, got);
        }
        used += got;
    }
    ::close(fd);
    if (!ok) return false;
    data.resize(used); // a file that shrank meanwhile
    out.swap(data);
    return true;
}

bool writefile(const std::string& path, std::string_view data, int mode) {
    if (path.empty()) return false;
    std::string target = paths::resolve(path);
    std::string folder, name;
    splitpath(target, folder, name);
    if (name.empty()) return false;

    int finalmode = mode;
    struct stat old;
    if (finalmode < 0 && statpath(target, old)) finalmode = static_cast<int>(old.st_mode & 07777);

    // A file that is to be private is private from its first byte.
    mode_t createmode = mode >= 0 ? 0600 : 0666;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp =
            folder + "/." + name + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(tempcounter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createmode);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = writeall(fd, data.data(), data.size()) && !faultat(Writefault::data);
    if (ok && finalmode >= 0) ok = ::fchmod(fd, static_cast<mode_t>(finalmode)) == 0;
    if (ok) ok = ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok) ok = !faultat(Writefault::rename) && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncfolder(folder);
    return true;
}

void test_failnextwrite(Writefault where) {
    pendingfault = where;
}

namespace {
// A fault asked for and not yet met does not outlive the test that asked.
void resetpendingfault() {
    pendingfault = Writefault::none;
}
const resetat registeredpendingfault(resetstage::platform, resetpendingfault);
} // namespace

bool appendfile(const std::string& path, std::string_view data) {
    if (path.empty()) return false;
    int fd = ::open(paths::resolve(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = writeall(fd, data.data(), data.size());
    if (::close(fd) != 0) ok = false;
    return ok;
}

bool haslink(const std::string& path) {
    if (path.empty()) return false;
    const std::string target = paths::resolve(path);
    for (size_t end = target.find('/', 1);; end = target.find('/', end + 1)) {
        const std::string part = end == std::string::npos ? target : target.substr(0, end);
        struct stat st;
        if (!part.empty() && part.back() != '/') {
            // Nothing further down exists once a part is missing.
            if (::lstat(part.c_str(), &st) != 0) return false;
            if (S_ISLNK(st.st_mode)) return true;
        }
        if (end == std::string::npos) return false;
    }
}

bool createfolder(const std::string& path, bool parents) {
    if (path.empty()) return false;
    std::string target = paths::resolve(path);
    if (parents) {
        // Make each missing folder from the top down; a part that exists as
        // a file stops the walk at its mkdir.
        for (size_t pos = target.find('/', 1); pos != std::string::npos; pos = target.find('/', pos + 1)) {
            std::string part = target.substr(0, pos);
            if (part.empty() || part.back() == '/') continue;
            struct stat st;
            if (!statpath(part, st)) ::mkdir(part.c_str(), 0777);
        }
    }
    if (::mkdir(target.c_str(), 0777) == 0) return true;
    struct stat st;
    return errno == EEXIST && statpath(target, st) && S_ISDIR(st.st_mode);
}

bool deletefile(const std::string& path) {
    if (path.empty()) return false;
    std::string target = paths::resolve(path);
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(target.c_str()) == 0;
}

bool renamefile(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) return false;
    return ::rename(paths::resolve(from).c_str(), paths::resolve(to).c_str()) == 0;
}

bool deletefolder(const std::string& path, bool recursive) {
    if (path.empty()) return false;
    std::string target = paths::resolve(path);
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (!recursive) return ::rmdir(target.c_str()) == 0;
    return removetree(target);
}

bool copyfile(const std::string& from, const std::string& to) {
    std::string source = paths::resolve(from);
    struct stat st;
    if (from.empty() || !statpath(source, st) || !S_ISREG(st.st_mode)) return false;
    std::string data;
    if (!readfile(source, data)) return false;
    return writefile(to, data, static_cast<int>(st.st_mode & 07777));
}

std::vector<std::string> listfolder(const std::string& path) {
    std::vector<std::string> names;
    if (path.empty()) return names;
    DIR* dir = ::opendir(paths::resolve(path).c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), caselessless);
    return names;
}

std::string nextline(const std::string& data, size_t& pos) {
    const size_t n = data.size();
    if (pos >= n) return {};
    const char* begin = data.data() + pos;
    size_t len = 0;
    while (pos + len < n && begin[len] != '\n' && begin[len] != '\0') ++len;
    std::string line(begin, len);
    if (std::memchr(line.data(), '\r', len)) std::erase(line, '\r');
    pos += len < n - pos ? len + 1 : len;
    return line;
}

bool LineReader::open(const std::string& path) {
    close();
    opened = readfile(path, data);
    return opened;
}

std::string LineReader::readline() {
    return nextline(data, pos);
}

void LineReader::close() {
    data.clear();
    pos = 0;
    opened = false;
}

LineWriter::~LineWriter() {
    close();
}

bool LineWriter::open(const std::string& p, bool appending, int mode) {
    close();
    if (p.empty()) return false;
    path = paths::resolve(p);
    append = appending;
    filemode = mode;
    failed = false;
    buffer.clear();
    if (append) {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (fd < 0) return false;
    }
    opened = true;
    return true;
}

Openresult LineWriter::openappend(const std::string& p, bool fresh) {
    close();
    if (p.empty()) return Openresult::failed;
    path = paths::resolve(p);
    append = true;
    filemode = -1;
    failed = false;
    torn = false;
    buffer.clear();
    // Without blocking: a pipe at the name would wait for a reader for ever.
    const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (fresh ? O_CREAT | O_EXCL : 0);
    fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST || error == ELOOP || error == EISDIR || error == ENXIO) return Openresult::taken;
        return !fresh && error == ENOENT ? Openresult::missing : Openresult::failed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fd = -1;
        return Openresult::taken;
    }
    opened = true;
    return Openresult::opened;
}

bool LineWriter::stillat() const {
    if (!opened || !append) return false;
    struct stat mine, named;
    if (::fstat(fd, &mine) != 0 || ::lstat(path.c_str(), &named) != 0) return false;
    return S_ISREG(named.st_mode) && mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

int64_t LineWriter::size() const {
    struct stat st;
    if (!opened || !append || ::fstat(fd, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool LineWriter::write(std::string_view text) {
    if (!opened) return false;
    if (append) {
        // A torn line is ended in the same write as the next text, so that
        // nothing another writer appends can come between the two.
        std::string ended;
        if (torn) {
            ended = "\r\n";
            ended.append(text);
            text = ended;
        }
        size_t done = 0;
        bool ok = false;
        if (faultat(Writefault::appendtorn))
            writeall(fd, text.data(), text.size() / 2, done);
        else if (!faultat(Writefault::append))
            ok = writeall(fd, text.data(), text.size(), done);
        if (!ok) {
            failed = true;
            if (done > 0) torn = true;
            return false;
        }
        torn = false;
    } else {
        buffer.append(text);
    }
    return true;
}

bool LineWriter::writeline(std::string_view text) {
    if (!opened) return false;
    if (append) {
        // One write per line, so a line is never split by a stop between calls.
        std::string line(text);
        line += "\r\n";
        return write(line);
    }
    buffer.append(text);
    buffer += "\r\n";
    return true;
}

bool LineWriter::close() {
    if (!opened) return false;
    opened = false;
    bool ok = !failed;
    if (append) {
        if (::close(fd) != 0) ok = false;
        fd = -1;
    } else {
        ok = writefile(path, buffer, filemode) && ok;
    }
    buffer.clear();
    buffer.shrink_to_fit();
    return ok;
}

} // namespace fw::files
