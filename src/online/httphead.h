// The little of HTTP/1.1 that the map downloads and the updater speak: the
// request, the address split into host, port and path, and the reading of
// an answer's head.
//
// Everything here reads text from a web server we do not control, so every
// number is checked and every length bounded: a head longer than
// `maxheadbytes` is refused as a whole, a content length that is negative,
// not a number or beyond 64 bits is marked bad rather than read as 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

// The most an answer's head (status line, headers and the blank line) may
// take; real servers send a few hundred bytes.
constexpr size_t maxheadbytes = 16384;
// Redirects followed for one file before it is given up.
constexpr int maxredirects = 5;

// Where a request goes. The address is given without "http://": the host is
// the part before the first "/", the path the rest beginning with that "/"
// ("/" when there is none). A host "name:port" connects to that port.
struct Httpaddress {
    std::string host;     // the host as it stands, port included, for the Host line
    std::string hostname; // the name to look up
    uint16_t port = 80;
    std::string path;
};
// False when the host is empty or names a port that is not 1..65535.
bool splitaddress(std::string_view address, Httpaddress& out);

// The request for `path` on `host`, each line ended by CR LF and the head by
// an empty line.
std::string httprequest(const Httpaddress& to, std::string_view agent);

// Where the head in `data` ends: the index just past its blank line (CR LF
// CR LF, or LF LF from a careless server), npos while it is not all there.
size_t headend(std::string_view data);

// An answer's head as the downloads read it.
struct Httphead {
    // The three characters after the status line's first space when the line
    // begins with "HTTP/", else empty.
    std::string code;
    // The last "Content-Length" header: `haslength` when there was one,
    // `badlength` when its value is not a whole number from 0 to 2^63 - 1.
    bool haslength = false;
    bool badlength = false;
    int64_t length = 0;
    // The last "Location" header's value.
    std::string location;
};
// Reads a head: the status line, then header lines up to an empty line or
// the end of the text. Header names are compared without regard to case.
Httphead readhead(std::string_view head);

// The address a redirect leads to: an absolute one without its "http://", a
// path ("/x") on the same host as `from`. Empty when there is none.
std::string redirectaddress(const std::string& location, const Httpaddress& from);

} // namespace fw
