// The server browser's entries as the receive loops use them: finding or
// adding an entry in a list and copying what a server told.
#include "app/reset.h"
#include "online/serverlist.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

TEST(ServerList, AddFindsOrPutsAnEntry) {
    resetserverlist();
    auto& list = serverlist.lists[sl_online];
    const Tsvref a = Tsv::add(1, 10, list, 1);
    const Tsvref b = Tsv::add(2, 10, list, 1);
    const Tsvref c = Tsv::add(3, 10, list, 0);
    EXPECT_EQ(Tsv::add(1, 10, list, 0), a);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], c);
    EXPECT_EQ(list[2], b);
    EXPECT_EQ(serverlist.getserver(2, 10), b);
    EXPECT_EQ(serverlist.getserver(2, 11), nullptr);
}

TEST(ServerList, CopyKeepsTheAddressAndTheLanMark) {
    Tsv from;
    from.ip = 1;
    from.port = 2;
    from.name = "x";
    from.pl = 5;
    from.ping = 40;
    Tsv to;
    to.ip = 1;
    to.port = 2;
    to.lan = 1;
    Tsv::copy(from, to);
    EXPECT_EQ(to.name, "x");
    EXPECT_EQ(to.pl, 5);
    EXPECT_EQ(to.ping, 40);
    EXPECT_EQ(to.lan, 1);
}

} // namespace
} // namespace fw::testing
