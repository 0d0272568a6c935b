// A fuzz target for what the downloads read from web servers we do not
// control. The first byte chooses:
//   even: the rest is an answer's head and an address: the head reader, the
//         head's end, the address split and the redirect must take any
//         bytes, and what they give must be what the downloads rely on (a
//         code of at most three characters, a length that is 0 when it is
//         bad and never negative, a port in range, a path that starts with
//         "/");
//   odd:  the rest is an update package, signed here with the harness's own
//         key, unpacked into a folder of its own: it must never write beside
//         that folder, whatever its names say.
//
// The same entry point serves two drivers: libFuzzer (the download_fuzz
// program of the clang build, which defines FW_FUZZ_ENTRY) and the seeded
// mutation test in download_fuzz_test.cpp that every build runs.
#include "online/httphead.h"
#include "online/updater.h"

#include <sodium.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h> // mkdtemp

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const std::string& what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("download_fuzz: %s\n", what.c_str());
    std::fflush(stdout);
    std::abort();
}

void head(const std::string& text) {
    const fw::Httphead h = fw::readhead(text);
    if (h.code.size() > 3) fail("code of " + std::to_string(h.code.size()) + " characters");
    if (h.length < 0) fail("negative length");
    if (h.badlength && h.length != 0) fail("a bad length that is not 0");
    const size_t end = fw::headend(text);
    if (end != std::string::npos && (end > text.size() || end < 2)) fail("head end out of the text");
    fw::Httpaddress to;
    if (fw::splitaddress(text, to)) {
        if (to.hostname.empty()) fail("no host name");
        if (to.port == 0) fail("port 0");
        if (to.path.empty() || to.path[0] != '/') fail("path without its slash");
    }
    (void)fw::redirectaddress(h.location, to);
}

// The harness's folder: the package and its signature in it, the target a
// folder below it, and a watched folder beside the target that must stay
// empty.
const fs::path& workfolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "download_fuzz.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) fail("no temporary folder");
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(workfolder(), ec);
        });
        return fs::path(pattern);
    }();
    return folder;
}

void package(const std::string& bytes) {
    static unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    static const bool keys = [] {
        if (sodium_init() < 0) fail("sodium");
        unsigned char seed[crypto_sign_SEEDBYTES] = {7};
        crypto_sign_seed_keypair(pk, sk, seed);
        return true;
    }();
    (void)keys;
    fw::test_setupdatekey(std::string(reinterpret_cast<const char*>(pk), sizeof pk));
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), sk);
    const fs::path work = workfolder();
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work / "in" / "target", ec);
    fs::create_directories(work / "watched", ec);
    std::ofstream(work / "p.aup", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    std::ofstream(work / "p.aup.sig", std::ios::binary).write(reinterpret_cast<const char*>(sig), sizeof sig);
    fw::aupunpack((work / "p.aup").string(), (work / "in" / "target").string());
    for (const auto& e : fs::recursive_directory_iterator(work, ec)) {
        const std::string rel = fs::relative(e.path(), work).generic_string();
        if (rel == "p.aup" || rel == "p.aup.sig" || rel == "in" || rel == "watched" || rel == "in/target") continue;
        if (rel.rfind("in/target/", 0) != 0) fail("wrote " + rel + " outside the target");
    }
}

} // namespace

int downloadfuzzinput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        head(rest);
    else
        package(rest);
    return 0;
}

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return downloadfuzzinput(data, size);
}
#endif
