#include "online/updater.h"

#include "base/codec.h"
#include "base/reset.h"
#include "base/text.h"
#include "core/draw.h"
#include "online/httphead.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/paths.h"
#include "platform/sock.h"
#include "platform/sys.h"

#include <sodium.h>

#include <algorithm>
#include <string_view>

namespace fw {

namespace {

// The update server's Ed25519 public key. No update server exists for this
// game, so none is built in and no package verifies.
constexpr std::string_view builtinupdatekey = "";
std::string updatekey;

void resetupdater() {
    clearvalues(updatekey);
}
const resetat registeredupdater(resetstage::console, resetupdater);

std::string_view key() {
    return updatekey.empty() ? builtinupdatekey : std::string_view(updatekey);
}

// One line of progress in the update window, when there is one.
void progress(const std::string& text) {
    if (!gfx::graphicsopen()) return;
    gfx::cls();
    textcenter(text, 200, 20);
    gfx::flip();
}

void damaged(const std::string& text) {
    sys::messagebox("Ferrowind", text, true);
}

// Waits for the connection to be made, at most the stall time.
bool connected(sock::Tcp& tcp) {
    const int32_t start = sys::millisecs();
    while (tcp.state() == sock::Tcp::State::connecting) {
        const int32_t left = updatestallms - (sys::millisecs() - start);
        if (left <= 0) return false;
        tcp.wait(std::min<int32_t>(left, 100), true);
    }
    return tcp.state() == sock::Tcp::State::connected;
}

bool sendall(sock::Tcp& tcp, std::string_view data) {
    const int32_t start = sys::millisecs();
    while (!data.empty()) {
        const int n = tcp.send(data);
        if (n < 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
        if (data.empty()) break;
        if (sys::millisecs() - start > updatestallms) return false;
        tcp.wait(100, true);
    }
    return true;
}

// Reads what comes next into `in` (at most `max` bytes), waiting up to the
// stall time for the first of them: the count, 0 on a stall, -1 at the
// connection's end.
int readsome(sock::Tcp& tcp, std::string& in, size_t max) {
    const int32_t start = sys::millisecs();
    while (true) {
        const int n = tcp.recv(in, max);
        if (n != 0) return n;
        const int32_t left = updatestallms - (sys::millisecs() - start);
        if (left <= 0) return 0;
        tcp.wait(std::min<int32_t>(left, 100), false);
    }
}

// Copies the body of a "200" into `temp`: `rest` (what came behind the
// head) and then the connection's bytes, up to `length`. False on a stall,
// an early end or a failed write.
bool copybody(sock::Tcp& tcp, std::string_view rest, int64_t length, const std::string& temp) {
    constexpr int64_t block = 10240;
    std::string pending(rest.substr(0, static_cast<size_t>(std::min<int64_t>(length, int64_t(rest.size())))));
    int64_t copied = 0;
    while (copied < length) {
        const int64_t want = std::min(block, length - copied);
        while (static_cast<int64_t>(pending.size()) < want) {
            const size_t need = static_cast<size_t>(want) - pending.size();
            if (readsome(tcp, pending, std::min<size_t>(need, 4096)) <= 0) return false;
        }
        if (!files::appendfile(temp, std::string_view(pending).substr(0, static_cast<size_t>(want)))) return false;
        pending.erase(0, static_cast<size_t>(want));
        const int64_t percent = static_cast<int64_t>(double(copied + 1) / double(length) * 100.0);
        copied += want;
        progress("Loading Update ... " + itos(percent) + "%");
    }
    return true;
}

// The size test of a record's operator: true when the new contents of
// `size` bytes replace the existing file of `existing` bytes.
bool replaces(char op, int64_t size, int64_t existing) {
    switch (op) {
    case '*': return false;
    case '>': return size > existing;
    case '<': return size < existing;
    case '}': return size >= existing;
    case '{': return size <= existing;
    case '=': return size == existing;
    default: return true;
    }
}

bool isoperator(char c) {
    return c == '*' || c == '>' || c == '<' || c == '}' || c == '{' || c == '=';
}

// Writes one record's file under `target`, if its name is one of ours and
// its operator lets it. A file that cannot be written is passed over.
void writerecord(const std::string& target, std::string name, const bytebank& contents) {
    char op = 0;
    if (!name.empty() && isoperator(name.back())) {
        op = name.back();
        name.pop_back();
    }
    std::string path;
    if (!paths::checkedjoin(target, name, path)) return;
    if (files::haslink(path)) return;
    const int type = files::filetype(path);
    if (type == files::isfolder) return;
    if (type == files::isfile && !replaces(op, static_cast<int64_t>(contents.size()), files::filesize(path))) return;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !files::createfolder(path.substr(0, slash), true)) return;
    files::writefile(path, std::string_view(reinterpret_cast<const char*>(contents.data()), contents.size()));
}

int32_t readle32(const std::string& data, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(data[at + size_t(i)]);
    return static_cast<int32_t>(v);
}

} // namespace

void test_setupdatekey(const std::string& k) {
    updatekey = k;
}

bool aupsigned(const std::string& package, const std::string& signature) {
    const std::string_view k = key();
    if (k.size() != crypto_sign_PUBLICKEYBYTES || signature.size() != crypto_sign_BYTES) return false;
    if (sodium_init() < 0) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(package.data()), package.size(),
                                       reinterpret_cast<const unsigned char*>(k.data())) == 0;
}

int aupdownload(const std::string& url, const std::string& dest) {
    std::string address = url;
    if (address.rfind("http://", 0) == 0) address.erase(0, 7);
    const std::string temp = dest + ".part";
    int attempts = 0, redirects = 0;
    while (attempts < updateattempts) {
        Httpaddress to;
        if (!splitaddress(address, to)) return 0;
        sock::Tcp tcp;
        const uint32_t ip = sock::lookup(to.hostname);
        if (ip == 0 || !tcp.connect(ip, to.port) || !connected(tcp) || !sendall(tcp, httprequest(to, "AUP"))) {
            ++attempts;
            continue;
        }
        // The head: up to its blank line, the connection's end or the bound.
        std::string in;
        size_t end = std::string::npos;
        while ((end = headend(in)) == std::string::npos) {
            if (in.size() >= maxheadbytes) return 0;
            const int n = readsome(tcp, in, maxheadbytes - in.size());
            if (n == 0) return 0;
            if (n < 0) {
                end = in.size();
                break;
            }
        }
        const Httphead head = readhead(std::string_view(in).substr(0, end));
        const std::string_view rest = std::string_view(in).substr(end);
        if (head.code == "200") {
            if (head.badlength || head.length > maxupdatepackage) return 0;
            files::deletefile(temp);
            if (!files::appendfile(temp, {})) {
                ++attempts;
                continue;
            }
            const bool copied = copybody(tcp, rest, head.length, temp);
            if (!copied || !files::renamefile(temp, dest)) {
                files::deletefile(temp);
                return 0;
            }
            return files::filesize(dest) == head.length ? 1 : 0;
        }
        if (head.code == "301" || head.code == "302" || head.code == "303" || head.code == "307") {
            address = redirectaddress(head.location, to);
            if (address.empty() || ++redirects > maxredirects) return 0;
            continue;
        }
        return 0;
    }
    return 0;
}

int aupunpack(const std::string& package, const std::string& target) {
    progress("Unpacking Update ...");
    std::string data;
    if (!files::readfile(package, data, static_cast<size_t>(maxupdatepackage))) {
        damaged("failed to read aup file");
        return 0;
    }
    std::string signature;
    if (!files::readfile(package + ".sig", signature, crypto_sign_BYTES) || !aupsigned(data, signature)) {
        damaged("aup file is not signed by the update server!");
        return 0;
    }
    // The names are joined to the target by the checked join, which adds
    // the separator itself.
    std::string base = target;
    while (base.size() > 1 && (base.back() == '/' || base.back() == '\\')) base.pop_back();
    size_t pos = 0;
    while (pos < data.size()) {
        if (data.size() - pos < 2) {
            damaged("aup file is damaged (wrapper incomplete)!");
            return 0;
        }
        std::string name;
        while (pos < data.size() && data[pos] != '\n' && data[pos] != '\0') {
            if (data[pos] != '\r') name += data[pos];
            ++pos;
        }
        if (pos < data.size()) ++pos;
        if (data.size() - pos < 4) {
            damaged("aup file is damaged (header missing)!");
            return 0;
        }
        const int32_t length = readle32(data, pos);
        pos += 4;
        if (length <= 0) continue;
        if (data.size() - pos < static_cast<size_t>(length)) {
            damaged("aup file is damaged (data missing)!");
            return 0;
        }
        const bytebank block(data.begin() + std::ptrdiff_t(pos), data.begin() + std::ptrdiff_t(pos) + length);
        pos += static_cast<size_t>(length);
        // A block shorter than its size field, or one that does not inflate
        // to the size it names, is damaged: its file is not written.
        if (block.size() < 4) continue;
        const int32_t claimed = readle32(std::string(block.begin(), block.begin() + 4), 0);
        const bytebank contents = uncompressbank(block, static_cast<size_t>(maxupdatefile));
        if (claimed < 0 || static_cast<int64_t>(contents.size()) != static_cast<int64_t>(claimed)) continue;
        writerecord(base, name, contents);
    }
    return 1;
}

} // namespace fw
