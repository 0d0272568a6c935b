/*
 * Turns addresses into requests and the text of web answers into checked fields, without touching
 * a socket or keeping state between calls. An address is split first, and the result feeds both
 * the request text and, later, the resolving of a redirect. For an answer, the end of the head is
 * searched in the bytes gathered so far, and only the part before it is parsed. A redirect yields
 * an address without a scheme, ready to be split again.
 */
#include "online/httphead.h"

#include "base/text.h"

#include <limits>

namespace fw {

namespace {

// A whole number from 0 to INT64_MAX written in decimal digits and nothing
// else, spaces around it allowed.
bool readlength(std::string_view text, int64_t& out) {
    const std::string t = stdtrim(text);
    if (t.empty()) return false;
    int64_t v = 0;
    for (const char c : t) {
        if (c < '0' || c > '9') return false;
        const int d = c - '0';
        // Tested before multiplying, since signed overflow is undefined. With v at
        // 922337203685477580 a next digit 7 still passes and gives the maximum, while 8 is
        // refused.
        if (v > (std::numeric_limits<int64_t>::max() - d) / 10) return false;
        v = v * 10 + d;
    }
    out = v;
    return true;
}

} // namespace

bool splitaddress(std::string_view address, Httpaddress& out) {
    out = Httpaddress{};
    const size_t slash = address.find('/');
    out.host = std::string(address.substr(0, slash));
    out.path = slash == std::string_view::npos ? std::string("/") : std::string(address.substr(slash));
    out.hostname = out.host;
    const size_t colon = out.host.rfind(':');
    if (colon != std::string::npos) {
        const std::string digits = out.host.substr(colon + 1);
        int64_t port = 0;
        // The five-digit bound and the range check keep the cast to 16 bits lossless; "host:"
        // fails for its empty digits. On failure `out` stays partly filled.
        if (digits.empty() || digits.size() > 5 || !readlength(digits, port) || port < 1 || port > 65535)
            return false;
        out.port = static_cast<uint16_t>(port);
        out.hostname = out.host.substr(0, colon);
    }
    return !out.hostname.empty();
}

std::string httprequest(const Httpaddress& to, std::string_view agent) {
    std::string r = "GET ";
    r.append(to.path).append(" HTTP/1.1\r\nHost: ").append(to.host).append("\r\nUser-Agent: ");
    r.append(agent).append("\r\nAccept: */*\r\n\r\n");
    return r;
}

size_t headend(std::string_view data) {
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] != '\n') continue;
        // A line feed that ends an empty line: the one before it ended the
        // last header (with or without its carriage return).
        if (i >= 1 && data[i - 1] == '\n') return i + 1;
        // For "HTTP/1.1 200 OK" and two CR LF pairs, the last line feed is at index 18, so 19 is
        // returned.
        if (i >= 2 && data[i - 1] == '\r' && data[i - 2] == '\n') return i + 1;
    }
    return std::string_view::npos;
}

Httphead readhead(std::string_view head) {
    Httphead h;
    size_t pos = 0;
    bool first = true;
    while (pos < head.size()) {
        size_t end = head.find('\n', pos);
        // A last line without a line feed still counts, as when the server closed early.
        if (end == std::string_view::npos) end = head.size();
        std::string_view line = head.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            first = false;
            if (line.substr(0, 5) == "HTTP/") {
                const size_t space = line.find(' ');
                if (space != std::string_view::npos) h.code = std::string(line.substr(space + 1, 3));
            }
            continue;
        }
        if (line.empty()) break;
        const size_t colon = line.find(": ");
        if (colon == std::string_view::npos) continue;
        const std::string name = lower(line.substr(0, colon));
        const std::string_view value = line.substr(colon + 2);
        if (name == "content-length") {
            h.haslength = true;
            int64_t n = 0;
            h.badlength = !readlength(value, n);
            h.length = h.badlength ? 0 : n;
        } else if (name == "location") {
            h.location = stdtrim(value);
        }
    }
    return h;
}

std::string redirectaddress(const std::string& location, const Httpaddress& from) {
    if (location.empty()) return {};
    // `host` rather than `hostname` keeps the port: "/b" from "example.com:8080" becomes
    // "example.com:8080/b".
    if (location[0] == '/') return from.host + location;
    if (location.rfind("http://", 0) == 0) return location.substr(7);
    return location;
}

} // namespace fw
