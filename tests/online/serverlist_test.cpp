// The server browser's entries as the receive loops use them: finding or
// adding an entry in a list, copying what a server told, and the local maps.
#include "app/reset.h"
#include "online/serverlist.h"
#include "platform/files.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>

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

class LocalMaps : public TempFolder {
  protected:
    std::filesystem::path oldcwd;
    void SetUp() override {
        TempFolder::SetUp();
        oldcwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        resetprocess();
    }
    void TearDown() override {
        resetprocess();
        std::filesystem::current_path(oldcwd);
        TempFolder::TearDown();
    }
};

TEST_F(LocalMaps, TheMapsFolderByName) {
    put("maps/dm_yard.map", "x");
    put("maps/De_Dust.MAP", "x");
    put("maps/notes.txt", "x");
    put("maps/.map", "x");
    put("maps/folder.map/inside.map", "x");
    listlocalmaps();
    EXPECT_EQ(localmaps, (std::vector<std::string>{"De_Dust", "dm_yard"}));
    EXPECT_EQ(islocalmap("dm_yard"), 1);
    EXPECT_EQ(islocalmap("de_dust"), 1);
    EXPECT_EQ(islocalmap("notes"), 0);
    EXPECT_EQ(islocalmap(""), 0);
    EXPECT_EQ(islocalmap("folder"), 0);
}

} // namespace
} // namespace fw::testing
