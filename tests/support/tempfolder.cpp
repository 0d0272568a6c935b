#include "support/tempfolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <stdlib.h> // mkdtemp

namespace fw::testing {

namespace fs = std::filesystem;

namespace {

// A death test's child process runs the test again up to its statement and
// usually ends inside it (std::exit), before any destructor; the folders it
// made are removed when it exits instead.
std::vector<std::string>& childfolders() {
    static std::vector<std::string> folders;
    return folders;
}

void removechildfolders() {
    std::error_code ec;
    for (const std::string& folder : childfolders()) fs::remove_all(folder, ec);
}

} // namespace

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "fwtestXXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder from " + tmpl);
    dir = tmpl;
    if (!GTEST_FLAG_GET(internal_run_death_test).empty()) {
        if (childfolders().empty()) std::atexit(removechildfolders);
        childfolders().push_back(dir);
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(dir, ec);
}

std::string TempDir::at(std::string_view rel) const {
    return dir + "/" + std::string(rel);
}

std::string TempDir::put(std::string_view rel, std::string_view bytes) const {
    const fs::path p = at(rel);
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    // Removing first keeps a hard-linked file's other names as they were.
    fs::remove(p, ec);
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) ADD_FAILURE() << "cannot write " << p;
    return p.string();
}

} // namespace fw::testing
