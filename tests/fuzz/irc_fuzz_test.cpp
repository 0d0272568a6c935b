// The chat's fuzz target driven without libFuzzer: a session as a server
// sends it, lines no server sends, and seeded mutations of them, bounded and
// deterministic, so every build runs it; the coverage-guided run is the
// clang build's irc_fuzz.
#include "app/reset.h"
#include "support/mutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

int ircfuzzinput(const uint8_t* data, size_t size);

namespace fw::testing {
namespace {

int run(const std::string& bytes) {
    return ircfuzzinput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The parts one after the other (by append: GCC's optimiser misreads
// chains of + on temporaries).
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (const std::string_view p : parts) s.append(p);
    return s;
}

std::vector<std::string> seeds() {
    const std::string_view c1("\x01", 1);
    std::string names = ":s 353 me = #fwnd :";
    for (int i = 0; i < 300; ++i) {
        names += "@+n";
        names += std::to_string(i);
        names += ' ';
    }
    std::string longline(9000, 'x');
    return {
        joined({std::string_view("\x02", 1), ":s 001 me :Welcome\r\n:s 376 me :End\r\n:me!~u@h JOIN :#fwnd\r\n",
                ":s 353 me = #fwnd :@peer me +v\r\n:s 366 me #fwnd :End\r\n",
                ":peer!~p@h PRIVMSG #fwnd :hello\r\n:x!~x@h JOIN #fwnd\r\n:x!~x@h NICK :y\r\n",
                ":peer!~p@h KICK #fwnd y :out\r\n:v!~v@h PART #fwnd\r\n:peer!~p@h QUIT :gone\r\n"}),
        joined({std::string_view("\x00", 1), ":p!u@h PRIVMSG me :", c1, "VERSION", c1, "\r\n:p!u@h PRIVMSG me :", c1,
                "PING 1", c1, "\nPING :s\r\n:s 433 * me :in use\r\n"}),
        joined({std::string_view("\x01", 1), ":\r\n:s\r\n::x\r\n:s 353\r\n:s 366\r\n:s KICK\r\n:s NICK\r\n",
                std::string_view("a\0b\r\n", 5), "\r\n\n\n"}),
        joined({std::string_view("\x05", 1), names, "\r\n:s 353 me = #c1 :a b\r\n:s 353 me = #c2 :@c\r\n"}),
        joined({std::string_view("\x03", 1), longline, "\r\n:s NOTICE me :after\r\n"}),
    };
}

// Line ends, separators, marks and the words the client looks for.
const char special[] = {'\r', '\n', ':', ' ', '!', '@', '+', '#', '\0', '\x01', '\xFF', '3'};
const Mutator mutate{std::string_view(special, std::size(special)), 16, 64, 12000};

class IrcFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(IrcFuzz, SeedsAndTheirMutationsStayInBounds) {
    runmutations(seeds(), 20261217, 23, 400, mutate, [](const std::string& s) { run(s); });
    SUCCEED();
}

} // namespace
} // namespace fw::testing
