// The automatic updater: the copy of the program started with "-update"
// downloads the update package, unpacks it over the installation and starts
// the updated program.
//
// The package is code that will run: it is unpacked only when a detached
// Ed25519 signature (the package's name with ".sig", fetched beside it)
// verifies against the update server's public key built into the program.
// No key is built in, so every update is refused.
#pragma once

#include <cstdint>
#include <string>

namespace fw {

// The largest package downloaded, and the largest file a record of it may
// unpack to (a block is never larger than its file).
constexpr int64_t maxupdatepackage = 256 * 1024 * 1024;
constexpr int64_t maxupdatefile = 64 * 1024 * 1024;
// Connection attempts of one download, and the longest silence in it.
constexpr int updateattempts = 10;
constexpr int updatestallms = 15000;

// Downloads `url` (with or without "http://") into the file `dest`: 1 when a
// "200" answer's body of exactly its announced length was written, 0
// otherwise (and then no file is left). Draws its progress into the update
// window.
int aupdownload(const std::string& url, const std::string& dest);

// Unpacks the package `package` into the folder `target`: 1 when its
// signature verifies and every record was read to the package's end, 0
// (after a message box) when it is unsigned, cannot be read or is damaged.
// Files written before a damaged record stay written.
int aupunpack(const std::string& package, const std::string& target);

// True when `signature` (64 bytes) is the update key's signature of
// `package`.
bool aupsigned(const std::string& package, const std::string& signature);

// Test seam, not a user feature: the public key (32 bytes) the signatures
// are checked against; empty puts back the built-in one.
void test_setupdatekey(const std::string& key);

} // namespace fw
