// Path helpers: "\" to "/", the case-insensitive look-up of existing names and
// the one check every outside name passes before it touches the file system.
#include "platform/paths.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace fw::paths {

namespace {

char lowerascii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameignoringcase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerascii(a[i]) != lowerascii(b[i])) return false;
    return true;
}

bool exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

bool isfolder(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The entry of `folder` that equals `name` without regard to ASCII case, the
// first in byte order so that the choice does not depend on the directory's
// own order; a folder is required when `wantfolder` is set. Empty when none.
std::string findcaseless(const std::string& folder, const std::string& name, bool wantfolder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::vector<std::string> matches;
    while (dirent* e = ::readdir(dir)) {
        std::string entry = e->d_name;
        if (sameignoringcase(entry, name)) matches.push_back(entry);
    }
    ::closedir(dir);
    std::sort(matches.begin(), matches.end());
    for (const std::string& m : matches)
        if (!wantfolder || isfolder(joined(folder, m))) return m;
    return {};
}

} // namespace

std::string native(const std::string& path) {
    std::string out = path;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string resolve(const std::string& path) {
    std::string n = native(path);
    if (n.empty() || exists(n)) return n;

    std::string out = n[0] == '/' ? "/" : "";
    size_t pos = 0;
    while (pos < n.size()) {
        if (n[pos] == '/') {
            ++pos;
            continue;
        }
        size_t end = n.find('/', pos);
        if (end == std::string::npos) end = n.size();
        std::string comp = n.substr(pos, end - pos);
        // A component followed by more path must be a folder to go on.
        bool last = n.find_first_not_of('/', end) == std::string::npos;
        std::string exact = joined(out, comp);
        if (last ? exists(exact) : isfolder(exact)) {
            out = exact;
        } else if (comp == "." || comp == "..") {
            out = exact;
        } else {
            std::string match = findcaseless(out, comp, !last);
            if (match.empty()) return joined(out, n.substr(pos));
            out = joined(out, match);
        }
        pos = end;
    }
    return out;
}

bool checkedjoin(const std::string& base, const std::string& name, std::string& out) {
    out.clear();
    if (name.empty()) return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) return false;
    }
    if (name[0] == '/' || name[0] == '\\') return false;
    char first = lowerascii(name[0]);
    if (name.size() >= 2 && first >= 'a' && first <= 'z' && name[1] == ':') return false;

    std::string n = native(name);
    size_t pos = 0;
    while (true) {
        size_t end = n.find('/', pos);
        if (end == std::string::npos) end = n.size();
        std::string comp = n.substr(pos, end - pos);
        if (comp.empty() || comp == "..") return false;
        if (end == n.size()) break;
        pos = end + 1;
    }
    out = base.empty() ? n : joined(native(base), n);
    return true;
}

} // namespace fw::paths
