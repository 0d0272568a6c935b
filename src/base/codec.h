// Small codecs for files and network data: the compressed byte bank, the file
// checksum text, the keyed text scrambler and two small text functions.
//
// A byte bank is a std::vector<uint8_t>. A compressed bank is laid out as
//   offset 0, 4 bytes: length of the uncompressed data, unsigned little-endian
//   offset 4, rest:    the data in zlib format (compress, default level)
// Decompression trusts nothing it reads: the stored length is checked against
// the caller's limit before anything is allocated, and the data must inflate
// to exactly that length; anything else gives an empty bank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

using bytebank = std::vector<uint8_t>;

// The compressed form of `data`. Empty only when compression itself fails
// (zlib out of memory, or an input of 4 GiB or more that the header cannot
// describe); an empty input gives a valid bank of its own.
bytebank compressbank(const bytebank& data);
// The data of a compressed bank, or an empty bank when the bank is shorter
// than its header, claims more than `maxsize` bytes, or does not inflate to
// exactly the length it claims.
bytebank uncompressbank(const bytebank& packed, size_t maxsize);
// The same for texts: each character is one byte, each byte one character.
std::string compressbytes(std::string_view text);
std::string uncompressbytes(std::string_view packed, size_t maxsize);

// "size|sum": the file's size in bytes and its byte sum kept between 0 and
// 9999999 (whenever the running sum exceeds 9999999, 9999999 is taken off).
// A missing file gives "-1|0"; one that cannot be read gives its size and 0.
std::string filechecksum(const std::string& path);

// The scrambler's directions: masking moves each character up by a key
// character's code, unmasking moves it back down, both modulo 256, so every
// character round-trips.
enum scramblemodes : int {
    scramble_mask = 0,
    scramble_unmask = 1,
};
// The program's keyed scrambler in a `scramblemodes` direction. The key is
// used cyclically without its last character (a one-character key uses
// that character everywhere). An empty key or another mode gives an empty
// text.
std::string scramble(std::string_view text, std::string_view key, int mode);

// The fixed keys, one per use. Each text that is scrambled by one side and
// read by another uses the same key on both.
inline constexpr std::string_view scramblekey_onlinepassword = "Fw7#pQ2m!zLx9R"; // password file, 14
inline constexpr std::string_view scramblekey_joinpassword = "jP4%kw8";          // join password, 7
inline constexpr std::string_view scramblekey_version = "v3R$iOn5x2";            // join version text, 10
inline constexpr std::string_view scramblekey_playername = "N4m3"; // player names in the join data, 4
inline constexpr std::string_view scramblekey_sprayname = "S9y";   // spray-logo names in the join data, 3
inline constexpr std::string_view scramblekey_rconpassword =
    "Rc0n&Pa55w0rdK3y!8qZ2xT";                                         // remote-control password, 23
inline constexpr std::string_view scramblekey_rconcommand = "cMd#6rT"; // remote-control command, 7

// The characters in reverse order.
std::string reverse(std::string_view text);
// `n` random characters from 0-9, A-Z and a-z (each kind with equal chance);
// empty for `n` below 1.
std::string randomtext(int n);

} // namespace fw
