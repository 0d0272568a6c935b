// A fuzz target for what the chat reads from an IRC server: a byte stream
// handed to the client as it would arrive, in chunks, on a connection that
// has joined the game's channel. The first byte of the input chooses the
// size of the chunks. Whatever the bytes, the client must keep its bounds:
// at most `ircmaxchannels` channels of at most `ircmaxusers` users, each
// with a name and the display name its marks give, and a name list in
// order.
//
// The same entry point serves two drivers: libFuzzer (the irc_fuzz program
// of the clang build, which defines FW_FUZZ_ENTRY) and the seeded mutation
// test in irc_fuzz_test.cpp that every build runs.
#include "gui/lists.h"
#include "gui/menuwindows.h"
#include "gui/textbox.h"
#include "online/irc.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const std::string& what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("irc_fuzz: %s\n", what.c_str());
    std::fflush(stdout);
    std::abort();
}

void check(fw::Tirc_server& s) {
    if (s.channels.size() > fw::ircmaxchannels) fail("too many channels");
    if (!s.getchannel("")) fail("the first channel is gone");
    for (const auto& ch : s.channels) {
        if (ch->name.empty()) fail("a channel without a name");
        if (ch->users.size() > fw::ircmaxusers) fail("too many users");
        for (const fw::Tirc_user& u : ch->users) {
            if (u.name.empty() || u.name.size() > fw::ircmaxnick) fail("a user's name of " + std::to_string(u.name.size()));
            const std::string d = u.o == 1 ? "@" + u.name : u.v == 1 ? "+" + u.name : u.name;
            if (u.dname != d) fail("display name " + u.dname + " for " + u.name);
        }
    }
    if (!std::is_sorted(fw::ircnicks->list.begin(), fw::ircnicks->list.end())) fail("the name list is out of order");
}

} // namespace

int ircfuzzinput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The chat window's widgets: the client shows lines and names there.
    if (!fw::irctext) fw::irctext = fw::Tgui_tb::Create(nullptr, 0, 0, 443, 394);
    if (!fw::ircnicks) fw::ircnicks = fw::Tgui_list::Create(nullptr, 0, 0, 150, 394);
    fw::irctext->clear();
    fw::ircnicks->list.clear();
    fw::Tirc_server s;
    s.nick = "me";
    s.addchannel("#fwnd", "@peer me +v");
    const size_t chunk = size_t(data[0]) * 64 + 1;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    while (!rest.empty()) {
        const size_t n = std::min(chunk, rest.size());
        s.test_receive(rest.substr(0, n));
        rest.remove_prefix(n);
        check(s);
    }
    // What is left waits for frames that read nothing more.
    for (int i = 0; i < 64; ++i) s.test_receive({});
    check(s);
    return 0;
}

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return ircfuzzinput(data, size);
}
#endif
