// File transfers to joining clients: the host's offer, the requests it
// takes, the chunks its pump sends at the set rate; the client's check of an
// offer, its requests, and what it saves of the data it receives, also when
// the server is hostile.
#include "net/joinstate.h"
#include "support/allocwatch.h"
#include "support/netfixture.h"
#include "support/tempfolder.h"

#include "base/codec.h"
#include "base/color.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "gui/menuwindows.h"
#include "net/netstate.h"
#include "net/transfer.h"
#include "online/http.h"
#include "online/joinmenu.h"
#include "platform/files.h"
#include "platform/sys.h"
#include "support/calllog.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/resources.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using names = std::vector<std::string>;

// One step-50 message as the wire carries it.
struct transfermessage {
    int kind = 0;
    int count = -1;  // lists: the count
    names list;      // lists: the names
    std::string name; // data: the file
    int total = -1;   // data, sub-kind 5: the announced size
    std::string bytes; // data: the chunk
};

// Reads the step-50 message at the front of a packet's bytes; kind 0 when
// the packet holds something else.
transfermessage readtransfer(const std::string& packet) {
    transfermessage m;
    msgs::reader r{packet, 1};
    msgs::join head;
    msgs::transfer kind;
    if (packet.empty() || uint8_t(packet[0]) != msgs::id(msgs::msg::join) || !msgs::read(r, head) ||
        head.step != msgs::joinstep_transfer || !msgs::read(r, kind))
        return m;
    m.kind = kind.kind;
    if (m.kind == msgs::transfer_offer || m.kind == msgs::transfer_request) {
        msgs::transfernames list;
        msgs::read(r, list);
        m.count = list.count;
        msgs::transfername name;
        for (int i = 0; i < m.count && msgs::read(r, name); ++i) m.list.push_back(name.name);
        return m;
    }
    int n = 0;
    if (m.kind == msgs::transfer_start) {
        msgs::transferstart start;
        msgs::read(r, start);
        m.name = start.name;
        m.total = start.total;
        n = start.count;
    } else {
        msgs::transferpart part;
        msgs::read(r, part);
        m.name = part.name;
        n = part.count;
    }
    if (n > 0 && static_cast<size_t>(n) <= r.avail()) m.bytes = packet.substr(r.at, static_cast<size_t>(n));
    return m;
}

// Every packet queued on the connection, each on its own, then forgotten.
names takepackets(const std::shared_ptr<Tudp_con>& con) {
    names out;
    for (const auto& p : con->out) out.push_back(p->d);
    con->out.clear();
    con->lp = nullptr;
    con->sent.clear();
    return out;
}

// Hands a step-50 message (its fields after the step byte) to transfermsg
// as a packet from `from`.
void handtransfer(const std::string& fields, const std::shared_ptr<Tudp_con>& from) {
    auto p = Tudp_p::Create();
    p->append(joinstep(msgs::joinstep_transfer) + fields);
    udppacket = p;
    udppacketcon = from;
    udppacket->rbyte();
    udppacket->rbyte();
    transfermsg();
}

// A list message's fields: sub-kind, count, names.
std::string listfields(int kind, int count, const names& list) {
    std::string m = writewith(msgs::transfer{kind}, msgs::transfernames{count});
    for (const std::string& n : list) msgs::write(m, msgs::transfername{n});
    return m;
}

bytebank bankof(size_t n, uint8_t seed = 1) {
    bytebank b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

bool printed(const std::string& line) {
    return std::find(conlines.begin(), conlines.end(), line) != conlines.end();
}

// ---- The host -------------------------------------------------------------

// A hosted map "arena" with its text file, tileset and background, and a
// joining remote player 2 whose connection queues what it is sent.
struct TransferHost : ::testing::Test {
    void SetUp() override {
        objectmap(8, 8, 100000, 1);
        udp_partsize = 0; // one message, one packet: the tests read them whole
        cfg::sv_maptransfer[1] = 1;
        cfg::sv_map[1] = "arena";
        mapname = "arena";
        tileset = "stone.png";
        back_img = "sky.jpg";
        mapbank = bankof(3000, 1);
        txtbank = bankof(40, 2);
        tilesetbank = bankof(900, 3);
        backbank = bankof(950, 4);
        cfg::transfer_speed = 20;
        joining(2);
        conlines.clear();
    }
    void TearDown() override { resetprocess(); }

    // A remote player in the middle of its join.
    static Tpl& joining(int id) {
        Tpl& p = joinedplayer(id);
        p.net_mode = 0;
        return p;
    }
    static std::shared_ptr<Tudp_con> con(int id) { return Tudp_con::Get(sock::loopback, peerport(id), 1); }

    static void resource(const std::string& file, size_t buffer) {
        auto r = std::make_shared<Tres>();
        r->file = file;
        r->buffer = bankof(buffer, 9);
        reslist.add(r);
    }

    // Player `id` at setting `setting` is offered the files (the map file
    // with `mapflag` 1) and asks for `wanted`, closing with `last`.
    static void offerandrequest(int id, int setting, const names& wanted, int last, int mapflag = 1) {
        Tpl::get(id)->transfersetting = setting;
        udppacketcon = con(id);
        starttransfer(mapflag);
        takepackets(con(id));
        if (!wanted.empty()) handtransfer(listfields(2, static_cast<int>(wanted.size()), wanted), con(id));
        handtransfer(listfields(2, last, {}), con(id));
    }

    // The messages of one pump call per 100 ms until nothing is left to
    // send or `calls` calls were made, with the connection emptied after
    // each call so that it never holds the pump back.
    static std::vector<transfermessage> pump(int id, int calls) {
        std::vector<transfermessage> out;
        for (int i = 0; i < calls && !translist.empty(); ++i) {
            clockms += 100;
            transferpump();
            for (const std::string& p : takepackets(con(id))) out.push_back(readtransfer(p));
        }
        return out;
    }
};

TEST_F(TransferHost, SizeLimitsAndPairCounts) {
    const std::vector<std::pair<int, int>> limits = {
        {0, 104857600}, {1, 104857600}, {2, 104857600}, {3, 104857600}, {4, 51200},  {5, 102400},
        {6, 256000},    {7, 512000},    {8, 1048576},   {9, 2097152},   {10, 3145728}, {11, 104857600}};
    for (const auto& [setting, limit] : limits) EXPECT_EQ(sizelimit(setting), limit) << setting;
    EXPECT_EQ(countpairs({}), 0);
    EXPECT_EQ(countpairs({"gfx/a.png", "http://h/a.png>gfx/a.png", "x>y", "maps/b.map"}), 2);
}

// Which resources a setting is offered, and the line for each one left out.
TEST_F(TransferHost, OfferFollowsTheClientsSetting) {
    resource("gfx/ok.png", 100);
    resource("sfx/shot.wav", 100);
    resource("gfx/big.bmp", 51200);
    resource("gfx/fits.bmp", 51199);
    resource("gfx/nobuffer.png", 0);
    transferlist = {"gfx/listed.png", "http://127.0.0.1/a.png>gfx/a.png"};
    const std::string cant = color_red + "NET: Can't send resource file '";
    const names mapfiles = {"gfx/backgrounds/sky.jpg", "maps/arena.txt", "gfx/tiles/stone.png"};
    struct row {
        int setting;
        int mapflag;
        names resources; // offered after the map's own files
        names lines;     // printed about the resources
    };
    const std::vector<row> rows = {
        {1, 1, {"gfx/ok.png", "sfx/shot.wav", "gfx/big.bmp", "gfx/fits.bmp", "maps/arena.map",
                "http://127.0.0.1/a.png>gfx/a.png"},
         {cant + "gfx/nobuffer.png' (unbuffered)"}},
        {2, 0, {"gfx/ok.png", "gfx/big.bmp", "gfx/fits.bmp", "http://127.0.0.1/a.png>gfx/a.png"},
         {cant + "sfx/shot.wav' (client accepts images only)"}},
        {3, 1, {"sfx/shot.wav", "maps/arena.map", "http://127.0.0.1/a.png>gfx/a.png"},
         {cant + "gfx/ok.png' (client accepts sounds only)", cant + "gfx/big.bmp' (client accepts sounds only)"}},
        {4, 1, {"gfx/ok.png", "sfx/shot.wav", "gfx/fits.bmp", "maps/arena.map", "http://127.0.0.1/a.png>gfx/a.png"},
         {cant + "gfx/big.bmp' (exceeds client size limits)"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.setting);
        conlines.clear();
        Tpl::get(2)->transfersetting = r.setting;
        udppacketcon = con(2);
        starttransfer(r.mapflag);
        names offered;
        for (const std::string& p : takepackets(con(2))) {
            const transfermessage m = readtransfer(p);
            ASSERT_EQ(m.kind, 1);
            offered.insert(offered.end(), m.list.begin(), m.list.end());
        }
        names expected = mapfiles;
        expected.insert(expected.end(), r.resources.begin(), r.resources.end());
        EXPECT_EQ(offered, expected);
        EXPECT_EQ(Tpl::get(2)->transferoffer, expected);
        for (const std::string& line : r.lines) EXPECT_TRUE(printed(line)) << line;
        EXPECT_TRUE(printed("Starting transfer to Player 2 (files: " + itos(int64_t(expected.size())) + ") ..."));
    }

    // Setting 0 is offered nothing; a sender who is no player gets setting 1.
    conlines.clear();
    Tpl::get(2)->transfersetting = 0;
    starttransfer(1);
    const names empty = takepackets(con(2));
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(readtransfer(empty[0]).count, 0);
    EXPECT_TRUE(printed("Starting transfer to Player 2 (files: 0) ..."));
    auto stranger = strangercon();
    udppacketcon = stranger;
    starttransfer(0);
    EXPECT_EQ(takepackets(stranger).size(), 2u);
    EXPECT_TRUE(printed("Starting transfer (files: 8) ..."));
}

TEST_F(TransferHost, OfferWithoutBuffersSaysSo) {
    backbank.clear();
    tilesetbank.clear();
    mapbank.clear();
    txtbank.clear();
    udppacketcon = con(2);
    Tpl::get(2)->transfersetting = 1;
    starttransfer(1);
    EXPECT_TRUE(printed(color_red + "NET: Can't send background file (unbuffered)"));
    EXPECT_TRUE(printed(color_red + "NET: Can't send tileset file (unbuffered)"));
    EXPECT_TRUE(printed(color_red + "NET: Can't send map file (unbuffered)"));
    EXPECT_TRUE(Tpl::get(2)->transferoffer.empty());
}

// 25 names leave in packets of 10, 10 and 5, then the closing packet.
TEST_F(TransferHost, OfferTravelsInPacketsOfTen) {
    for (int i = 0; i < 22; ++i) resource("gfx/r" + itos(i) + ".png", 10);
    udppacketcon = con(2);
    Tpl::get(2)->transfersetting = 1;
    starttransfer(0);
    std::vector<int> counts;
    size_t names = 0;
    for (const std::string& p : takepackets(con(2))) {
        const transfermessage m = readtransfer(p);
        counts.push_back(m.count);
        names += m.list.size();
    }
    EXPECT_EQ(counts, (std::vector<int>{10, 10, 5, 0}));
    EXPECT_EQ(names, 25u);
}

// Only offered names are taken, each once; the closing count decides
// between a transfer, the answer at once and the wait for the client's own
// downloads.
TEST_F(TransferHost, RequestsTakeOfferedNamesOnly) {
    struct row {
        const char* what;
        names asked;
        int last;
        names queued; // the transfer's files; none: no transfer
        bool answered;
        int http;
    };
    const std::vector<row> rows = {
        {"files", {"maps/arena.map", "sys/autoexec.cfg", "maps/arena.txt", "maps/arena.map"}, 0,
         {"maps/arena.map", "maps/arena.txt"}, false, 0},
        {"files and downloads", {"maps/arena.txt"}, 1000, {"maps/arena.txt"}, false, 1},
        {"nothing offered asked", {"../../etc/passwd", "bots/x.lua"}, 0, {}, true, 0},
        {"nothing, downloads", {}, 1000, {}, false, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        offerandrequest(2, 1, r.asked, r.last);
        Tpl& p = *Tpl::get(2);
        EXPECT_EQ(p.transfer, r.queued);
        EXPECT_EQ(p.httptransfer, r.http);
        EXPECT_EQ(Ttrans::hastransfer(2), r.queued.empty() ? 0 : 1);
        if (Ttrans* t = translist.get(2)) {
            EXPECT_EQ(t->files, r.queued);
        }
        const names sent = takepackets(con(2));
        if (r.answered) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0],
                      joinstep(msgs::joinstep_answer, msgs::joincode{0}, msgs::joinaccepted{2, "arena"}));
            EXPECT_TRUE(printed("Player 2 needs or accepts no files."));
        } else {
            EXPECT_TRUE(sent.empty());
        }
        EXPECT_EQ(p.transferdone, r.queued.empty() && r.last == 1000 ? 0 : 1);
        if (r.queued.size() == 2) {
            EXPECT_TRUE(printed("Player 2 needs 2 files. Starting to send files..."));
        } else if (r.queued.size() == 1) {
            EXPECT_TRUE(printed("Player 2 needs 1 file. Starting to send file..."));
        }
    }
}

// A second request after the first was served makes no new transfer.
TEST_F(TransferHost, OneTransferPerPlayer) {
    offerandrequest(2, 1, {"maps/arena.txt"}, 0);
    Ttrans::free(2);
    EXPECT_EQ(Ttrans::hastransfer(2), 0);
    handtransfer(listfields(2, 1, {"maps/arena.map"}), con(2));
    handtransfer(listfields(2, 0, {}), con(2));
    EXPECT_EQ(Ttrans::hastransfer(2), 0);
    EXPECT_EQ(takepackets(con(2)).size(), 1u); // the join answer again
}

// The chunks of files of 900, 950 and 2000 packed bytes, then the join
// answer; the bytes arrive as the buffer holds them.
TEST_F(TransferHost, ChunksOfEachFileSize) {
    struct row {
        size_t size;
        std::vector<std::pair<int, size_t>> messages; // sub-kind, chunk length
    };
    const std::vector<row> rows = {
        {900, {{5, 900}, {7, 0}}},
        {950, {{5, 950}, {7, 0}}},
        {2000, {{5, 950}, {6, 950}, {7, 100}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.size);
        SetUp();
        cfg::transfer_speed = 10; // one message a pump call
        mapbank = bankof(r.size, 5);
        offerandrequest(2, 1, {"maps/arena.map"}, 0);
        const std::vector<transfermessage> got = pump(2, 20);
        ASSERT_EQ(got.size(), r.messages.size() + 1);
        std::string bytes;
        for (size_t i = 0; i < r.messages.size(); ++i) {
            EXPECT_EQ(got[i].kind, r.messages[i].first);
            EXPECT_EQ(got[i].name, "maps/arena.map");
            EXPECT_EQ(got[i].bytes.size(), r.messages[i].second);
            bytes += got[i].bytes;
        }
        EXPECT_EQ(got[0].total, int(r.size));
        EXPECT_EQ(bytes, std::string(mapbank.begin(), mapbank.end()));
        EXPECT_EQ(got.back().kind, 0); // the join answer, not a transfer message
        EXPECT_EQ(Ttrans::hastransfer(2), 0);
        EXPECT_TRUE(printed("Sending 'maps/arena.map' to Player 2..."));
    }
}

// A queued name with no buffer is refused and the next one is sent.
TEST_F(TransferHost, NameWithoutBufferIsSkipped) {
    transferlist = {"http://127.0.0.1/a.png>gfx/a.png"};
    offerandrequest(2, 1, {"http://127.0.0.1/a.png>gfx/a.png", "maps/arena.txt"}, 0);
    const std::vector<transfermessage> got = pump(2, 20);
    EXPECT_TRUE(printed(color_red + "NET: Transmission of 'http://127.0.0.1/a.png>gfx/a.png' not allowed (not part "
                                    "of the map)"));
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].kind, 5);
    EXPECT_EQ(got[0].name, "maps/arena.txt");
}

// At most transfer_speed messages a second, at most a tenth of them (rounded
// up) per 100 ms, and none while the connection is backed up.
TEST_F(TransferHost, RateFollowsTransferSpeed) {
    struct row {
        int speed;
        int pertick;
    };
    for (const row& r : std::vector<row>{{20, 2}, {25, 3}, {5, 1}}) {
        SCOPED_TRACE(r.speed);
        SetUp();
        cfg::transfer_speed = r.speed;
        mapbank = bankof(950 * 200, 6);
        offerandrequest(2, 1, {"maps/arena.map"}, 0);
        std::vector<int> persecond(3, 0);
        int most = 0;
        const int32_t start = clockms;
        for (int step = 0; step < 300; ++step) {
            clockms = start + step * 10;
            transferpump();
            const int n = static_cast<int>(takepackets(con(2)).size());
            most = std::max(most, n);
            persecond[size_t(step / 100)] += n;
        }
        EXPECT_LE(most, r.pertick);
        for (int n : persecond) EXPECT_EQ(n, r.speed);
    }

    // Backed up: 2 x transfer_speed packets waiting hold the transfer.
    cfg::transfer_speed = 5;
    for (int i = 0; i < 10; ++i) con(2)->Createpacket(1, 1)->wbyte(1);
    clockms += 1000;
    transferpump();
    EXPECT_EQ(con(2)->out.size(), 10u);
    takepackets(con(2));
    clockms += 1000;
    transferpump();
    EXPECT_EQ(con(2)->out.size(), 1u);
}

// A transfer that waits for its client's own downloads lets the next one
// be served; it ends once the client reports them done.
TEST_F(TransferHost, WaitingForDownloadsHoldsNobodyUp) {
    joining(3);
    cfg::transfer_speed = 10;
    offerandrequest(2, 1, {"maps/arena.txt"}, 1000);
    offerandrequest(3, 1, {"maps/arena.txt"}, 0);
    std::vector<transfermessage> two, three;
    for (int i = 0; i < 20; ++i) {
        clockms += 100;
        transferpump();
        for (const std::string& p : takepackets(con(2))) two.push_back(readtransfer(p));
        for (const std::string& p : takepackets(con(3))) three.push_back(readtransfer(p));
    }
    ASSERT_EQ(two.size(), 2u); // the file; no answer while its downloads run
    EXPECT_EQ(two[1].kind, 7);
    EXPECT_EQ(Ttrans::hastransfer(2), 1);
    ASSERT_EQ(three.size(), 3u); // the file, then the answer
    EXPECT_EQ(three[2].kind, 0);
    EXPECT_EQ(Ttrans::hastransfer(3), 0);

    Tpl::get(2)->httptransfer = 0;
    clockms += 100;
    transferpump();
    EXPECT_EQ(takepackets(con(2)),
              names{joinstep(msgs::joinstep_answer, msgs::joincode{0}, msgs::joinaccepted{2, "arena"})});
    EXPECT_EQ(Ttrans::hastransfer(2), 0);
}

// A transfer whose player is gone is dropped instead of holding the pump.
TEST_F(TransferHost, TransferOfAPlayerWhoIsGoneIsDropped) {
    joining(3);
    offerandrequest(2, 1, {"maps/arena.txt"}, 0);
    offerandrequest(3, 1, {"maps/arena.txt"}, 0);
    Tpl::free(2);
    const std::vector<transfermessage> got = pump(3, 20);
    EXPECT_EQ(Ttrans::hastransfer(2), 0);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].kind, 5);
}

// A count larger than the names that follow reads what is there and drops
// the rest of the packet.
TEST_F(TransferHost, RequestCountBoundedByTheBytes) {
    udppacketcon = con(2);
    Tpl::get(2)->transfersetting = 1;
    starttransfer(1);
    handtransfer(listfields(2, 999, {"maps/arena.map", "maps/arena.txt"}) +
                     cutshort(msgs::write(msgs::transfername{"abcde"}), 3),
                 con(2));
    EXPECT_EQ(Tpl::get(2)->transfer, (names{"maps/arena.map", "maps/arena.txt"}));
    EXPECT_GE(udppacket->readpos, udppacket->size());
    handtransfer(cutshort(listfields(2, 1, {}), 1), con(2));
    EXPECT_GE(udppacket->readpos, udppacket->size());
}

TEST_F(TransferHost, OtherSubKindsAreInvalidAtTheHost) {
    for (int kind : {1, 5, 7, 9}) {
        conlines.clear();
        handtransfer(listfields(kind, 1, {"maps/arena.map"}), con(2));
        EXPECT_TRUE(printed(color_orange + "NET: Received invalid transfer data (127.0.0.1:40002)")) << kind;
        EXPECT_TRUE(Tpl::get(2)->transfer.empty());
    }
}

TEST_F(TransferHost, FreeAndFreeAllEndTransfers) {
    joining(3);
    offerandrequest(2, 1, {"maps/arena.txt"}, 0);
    offerandrequest(3, 1, {"maps/arena.txt"}, 0);
    Ttrans::free(2);
    EXPECT_EQ(Ttrans::hastransfer(2), 0);
    EXPECT_EQ(Ttrans::hastransfer(3), 1);
    Ttrans::freeall();
    EXPECT_TRUE(translist.empty());
}

// ---- The client -----------------------------------------------------------

// A client joining the server at 127.0.0.1, run in a folder "run" of its
// own beside a folder "outside" that nothing may reach.
struct TransferClient : TempFolder {
    std::shared_ptr<Tudp_con> server;
    std::filesystem::path oldcwd;

    void SetUp() override {
        TempFolder::SetUp();
        resetprocess();
        oldcwd = std::filesystem::current_path();
        std::filesystem::create_directories(temp.at("run"));
        std::filesystem::create_directories(temp.at("outside"));
        std::filesystem::current_path(temp.at("run"));
        udp_partsize = 0;
        server = asclient();
        cfg::download = 1;
        joinmode = 0;
        joinstate.mapname = "Arena"; // the map being joined
        conlines.clear();
        calllog::lines.clear();
    }
    void TearDown() override {
        resetprocess();
        std::filesystem::current_path(oldcwd);
        TempFolder::TearDown();
    }

    void offer(const names& entries) {
        handtransfer(listfields(1, static_cast<int>(entries.size()), entries), server);
        handtransfer(listfields(1, 0, {}), server);
    }
    // The names the client asked for, and the closing count of its request.
    std::pair<names, int> request() {
        names asked;
        int last = -1;
        for (const std::string& p : takepackets(server)) {
            const transfermessage m = readtransfer(p);
            if (m.kind != 2) continue;
            if (m.count == 0 || m.count == 1000) last = m.count;
            else asked.insert(asked.end(), m.list.begin(), m.list.end());
        }
        return {asked, last};
    }

    // Stands for the size of the bytes sent as a file's announced total.
    static constexpr int truesize = INT32_MIN;

    // One data message as the server writes it.
    void data(int kind, const std::string& name, const std::string& bytes, int total = truesize) {
        const int size = static_cast<int>(bytes.size());
        std::string m = msgs::write(msgs::transfer{kind});
        if (kind == msgs::transfer_start)
            msgs::write(m, msgs::transferstart{name, total == truesize ? size : total, size});
        else
            msgs::write(m, msgs::transferpart{name, size});
        handtransfer(m + bytes, server);
    }
    // A whole file as the server sends it: its packed bytes in chunks.
    void sendfile(const std::string& name, const std::string& packed, int total = truesize) {
        const size_t first = std::min<size_t>(packed.size(), 950);
        data(5, name, packed.substr(0, first), total == truesize ? static_cast<int>(packed.size()) : total);
        size_t at = first;
        while (packed.size() - at > 950) {
            data(6, name, packed.substr(at, 950));
            at += 950;
        }
        data(7, name, packed.substr(at));
    }
    static std::string packed(const std::string& content) { return compressbytes(content); }
    // Saved files are recorded in the settings folder's download list, with
    // the date fixed, and shown in the downloads window's list.
    void recorddownloads() {
        std::filesystem::create_directories(temp.at("run/sys/core"));
        std::filesystem::remove(temp.at("run/sys/core/dls.cache"));
        sys::test_setdatetime("13 Dec 2026", "12:00:00");
        if (!downloadswin) downloadswin = Tgui_win::Create("downloads", 0, 0, 430, 460);
        if (!downloadslist) downloadslist = Tgui_list::Create(downloadswin.get(), 16, 35, 398, 384);
        downloadslist->list.clear();
    }

    std::string contents(const std::string& rel) const {
        std::ifstream in(temp.at("run/" + rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every file and link below a folder, relative to it, sorted; but for
    // the console's own log.
    names listing(const std::string& folder) const {
        names out;
        const std::filesystem::path root = temp.at(folder);
        for (auto it = std::filesystem::recursive_directory_iterator(root);
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            const std::string rel = it->path().lexically_relative(root).string();
            if ((!it->is_directory() || it->is_symlink()) && rel.rfind("sys/logs/", 0) != 0) out.push_back(rel);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The folder rules take exact extensions and checked lower-case names.
TEST_F(TransferClient, ReceivedPathRules) {
    struct row {
        std::string name;
        int address;
        int setting;
        std::string saved; // empty: refused
    };
    const std::vector<row> rows = {
        {"maps/Arena.MAP", 0, 1, "maps/arena.map"},
        {"maps\\arena.txt", 0, 1, "maps/arena.txt"},
        {"maps/arena.lua", 0, 1, "maps/arena.lua"},
        {"maps/arena.cfg", 0, 1, ""},
        {"maps/arena", 0, 1, ""},
        // Only the joined map's own files: another map's script would run
        // when this program hosts it.
        {"maps/dm_yard.lua", 0, 1, ""},
        {"maps/dm_yard.map", 0, 1, ""},
        {"maps/arena.lua.lua", 0, 1, ""},
        {"maps/sub/arena.lua", 0, 1, ""},
        {"maps/dm_yard.lua", 1, 1, ""},
        // The player's own logos are never a server's to write.
        {"logos/0.bmp", 0, 1, ""},
        {"LOGOS\\a.bmp", 0, 1, ""},
        {"logos/a.png", 1, 1, ""},
        {"gfx/logos/0.bmp", 0, 1, "gfx/logos/0.bmp"},
        {"gfx/tiles/stone.PNG", 0, 1, "gfx/tiles/stone.png"},
        {"gfx/backgrounds/sky.jpeg", 0, 1, "gfx/backgrounds/sky.jpeg"},
        {"gfx/tiles/stone.wav", 0, 1, ""},
        {"gfx/tiles/stone.pn", 0, 1, ""},
        {"gfx/tiles/stone.g,j", 0, 1, ""},
        {"gfx/tiles/stone.", 0, 1, ""},
        {"sfx/weapons/m4.wav", 0, 2, "sfx/weapons/m4.wav"},
        {"sfx/weapons/m4.ogg", 1, 1, "sfx/weapons/m4.ogg"},
        {"sfx/weapons/m4.ogg", 1, 2, ""},
        {"sfx/weapons/m4_clip.wav", 0, 1, ""},
        {"sfx/weapons/m4.png", 0, 1, ""},
        {"gfx/sprites/a.bmp", 0, 1, "gfx/sprites/a.bmp"},
        {"sfx/a.ogg", 0, 1, "sfx/a.ogg"},
        {"sys/autoexec.cfg", 0, 1, ""},
        {"bots/evil.lua", 0, 1, ""},
        {"/etc/a.png", 0, 1, ""},
        {"\\a.png", 0, 1, ""},
        {"C:/a.png", 0, 1, ""},
        {"../a.png", 0, 1, ""},
        {"gfx/../../a.png", 0, 1, ""},
        {"gfx\\..\\..\\a.png", 0, 1, ""},
        {"./gfx/a.png", 0, 1, ""},
        {"gfx/./a.png", 0, 1, ""},
        {"gfx//a.png", 0, 1, ""},
        {std::string("gfx/a\x01.png"), 0, 1, ""},
        {"", 0, 1, ""},
    };
    for (const row& r : rows) {
        cfg::download = r.setting;
        std::string out = "unchanged";
        EXPECT_EQ(receivedpath(r.name, r.address, out), !r.saved.empty()) << r.name;
        EXPECT_EQ(out, r.saved) << r.name;
    }
    // Before a join names its map, no map file is taken at all.
    joinstate.mapname.clear();
    std::string out;
    EXPECT_FALSE(receivedpath("maps/arena.map", 0, out));
}

// The joined map's script is taken only while the map's own file is new to
// the player in this join: never beside a map he had before the join
// (under the server's spelling or in lower case), never when the map goes
// to the temporary copy, and by a download pair no more than by the game
// connection.
TEST_F(TransferClient, TheMapsScriptOnlyWithANewMap) {
    struct row {
        const char* had; // the map file the player has; empty: none
        int mode;
        int address;
        bool fits;
    };
    const std::vector<row> rows = {
        {"", 0, 0, true},
        {"", 2, 0, true},
        {"", 0, 1, true},
        {"", 1, 0, false},
        {"maps/arena.map", 0, 0, false},
        {"maps/Arena.map", 0, 0, false},
        {"maps/arena.map", 2, 0, false},
        {"maps/arena.map", 0, 1, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.had) + " mode " + itos(r.mode) + " address " + itos(r.address));
        std::filesystem::remove_all("maps");
        if (*r.had) put(std::string("run/") + r.had, "map");
        joinmode = r.mode;
        std::string out;
        EXPECT_EQ(receivedpath("maps/Arena.lua", r.address, out), r.fits);
        EXPECT_EQ(out, r.fits ? "maps/arena.lua" : "");
        // The map's other files stay the join's to take.
        EXPECT_TRUE(receivedpath("maps/arena.txt", r.address, out));
    }
}

// A server cannot plant a script beside a map that came with the program:
// the offered script is not asked for, a pair for it is not downloaded,
// and sent anyway it is not written; nor when the player lets servers
// replace his maps.
TEST_F(TransferClient, NoScriptIsPlantedBesideAMapThePlayerHad) {
    joinstate.mapname = "dm_yard";
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        std::filesystem::remove_all("maps");
        put("run/maps/dm_yard.map", "the shipped map");
        joinmode = mode;
        transferlist.clear();
        Thttp::reset();
        conlines.clear();
        offer({"maps/dm_yard.lua", "http://127.0.0.1/evil.lua>maps/dm_yard.lua", "maps/dm_yard.map"});
        EXPECT_TRUE(printed("Checking 'maps/dm_yard.lua': Does not exist and does not fit conditions! Do not request!"));
        EXPECT_TRUE(httpjobs.empty());
        EXPECT_EQ(transferlist, mode == 2 ? names{"maps/dm_yard.map"} : names{});
        // A server that sends it all the same.
        transferlist.push_back("maps/dm_yard.lua");
        sendfile("maps/dm_yard.map", packed("the server's map"));
        sendfile("maps/dm_yard.lua", packed("parse('rcon_password x')"));
        EXPECT_TRUE(printed(color_red + "NET: Transmission of 'maps/dm_yard.lua' failed (path is not allowed)"));
        EXPECT_EQ(listing("run/maps"), names{"dm_yard.map"});
        EXPECT_EQ(contents("maps/dm_yard.map"), mode == 2 ? "the server's map" : "the shipped map");
    }
}

// A map new to the player brings its script. The script comes first in the
// server's order; it is written once the map is, and not at all when the
// map does not come in that join.
TEST_F(TransferClient, AScriptWaitsForItsMap) {
    recorddownloads();
    offer({"maps/arena.lua", "maps/arena.map"});
    EXPECT_EQ(transferlist, (names{"maps/arena.lua", "maps/arena.map"}));
    sendfile("maps/arena.lua", packed("-- script"));
    EXPECT_EQ(files::filetype("maps/arena.lua"), files::nofile);
    sendfile("maps/arena.map", packed("the map"));
    EXPECT_EQ(contents("maps/arena.map"), "the map");
    EXPECT_EQ(contents("maps/arena.lua"), "-- script");
    EXPECT_EQ(downloadslist->list, (names{"[13 Dec 2026] maps/arena.map", "[13 Dec 2026] maps/arena.lua"}));

    // The other order writes the script at once.
    std::filesystem::remove_all("maps");
    freemap();
    joinstate.mapname = "arena";
    offer({"maps/arena.lua", "maps/arena.map"});
    sendfile("maps/arena.map", packed("the map"));
    sendfile("maps/arena.lua", packed("-- script"));
    EXPECT_EQ(listing("run/maps"), (names{"arena.lua", "arena.map"}));

    // The map never comes: the next join answer frees the join's map, and
    // the script goes with it; a map that comes later brings no script.
    std::filesystem::remove_all("maps");
    freemap();
    joinstate.mapname = "arena";
    offer({"maps/arena.lua", "maps/arena.map"});
    sendfile("maps/arena.lua", packed("-- script"));
    freemap();
    joinstate.mapname = "arena";
    transferlist = {"maps/arena.map"};
    sendfile("maps/arena.map", packed("the map"));
    EXPECT_EQ(listing("run/maps"), names{"arena.map"});
}

// What the client asks for under its setting and join mode, and what it
// downloads itself.
TEST_F(TransferClient, OfferCheck) {
    put("run/maps/arena.map", "map");
    const names offered = {"maps/arena.txt", "maps/arena.map", "sfx/weapons/m4_clip.wav", "gfx/a.png",
                           "http://127.0.0.1/b.png>gfx/b.png", "http://127.0.0.1/c.wav > sfx/c.wav",
                           "http://127.0.0.1/d.png>../d.png"};
    const std::string check = "Checking '";
    struct row {
        int setting;
        int mode;
        names asked;
        std::vector<std::pair<std::string, std::string>> jobs;
        names lines;
    };
    const std::vector<row> rows = {
        {1, 0, {"maps/arena.txt", "gfx/a.png"},
         {{"http://127.0.0.1/b.png", "gfx/b.png"}, {"http://127.0.0.1/c.wav", "sfx/c.wav"}},
         {check + "maps/arena.txt': Does not exist. Request transfer!", check + "maps/arena.map': Already exists.",
          check + "sfx/weapons/m4_clip.wav': Does not exist and does not fit conditions! Do not request!",
          "Requesting 2 files from server..."}},
        {1, 1, {"maps/arena.txt", "maps/arena.map", "gfx/a.png"},
         {{"http://127.0.0.1/b.png", "gfx/b.png"}, {"http://127.0.0.1/c.wav", "sfx/c.wav"}},
         {check + "maps/arena.map': Already exists. Request transfer (temporary)!"}},
        {3, 2, {"maps/arena.txt", "maps/arena.map", "gfx/a.png"},
         {{"http://127.0.0.1/c.wav", "sfx/c.wav"}},
         {check + "maps/arena.map': Already exists. Request transfer (overwrite)!"}},
        {2, 0, {"maps/arena.txt", "gfx/a.png"}, {{"http://127.0.0.1/b.png", "gfx/b.png"}}, {}},
        {0, 1, {"maps/arena.map"}, {}, {"Requesting 1 file from server..."}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.setting * 10 + r.mode);
        transferlist.clear();
        Thttp::reset();
        conlines.clear();
        cfg::download = r.setting;
        joinmode = r.mode;
        offer(offered);
        EXPECT_EQ(transferlist, r.asked);
        std::vector<std::pair<std::string, std::string>> jobs;
        for (const Thttp& j : httpjobs) jobs.emplace_back(j.file_url, j.file_dest);
        EXPECT_EQ(jobs, r.jobs);
        const auto [asked, last] = request();
        EXPECT_EQ(asked, r.asked);
        EXPECT_EQ(last, r.jobs.empty() ? 0 : 1000);
        for (const std::string& line : r.lines) EXPECT_TRUE(printed(line)) << line;
        EXPECT_EQ(joinstate.dlftotal, int(r.asked.size()));
    }
}

// 25 names go out in packets of 10, 10 and 5, then the closing packet.
TEST_F(TransferClient, RequestTravelsInPacketsOfTen) {
    names offered;
    for (int i = 0; i < 25; ++i) offered.push_back("gfx/r" + itos(i) + ".png");
    offer(offered);
    std::vector<int> counts;
    for (const std::string& p : takepackets(server)) counts.push_back(readtransfer(p).count);
    EXPECT_EQ(counts, (std::vector<int>{10, 10, 5, 0}));
    EXPECT_TRUE(printed("Requesting 25 files from server..."));
}

// A count larger than the names that follow reads only what is there.
TEST_F(TransferClient, OfferCountBoundedByTheBytes) {
    handtransfer(listfields(1, 65535, {"gfx/a.png", "gfx/b.png"}) +
                     cutshort(msgs::write(msgs::transfername{"gfx/c.png"}), 6),
                 server);
    EXPECT_EQ(transferlist, (names{"gfx/a.png", "gfx/b.png"}));
    EXPECT_GE(udppacket->readpos, udppacket->size());
    EXPECT_TRUE(takepackets(server).empty());
}

// Files arrive in chunks and are saved under their lower-case names, in
// folders made on the way; the dialog shows the progress.
TEST_F(TransferClient, ReceivesAndSavesRequestedFiles) {
    recorddownloads();
    offer({"gfx/Sprites/Tree.PNG", "maps/arena.txt"});
    std::string image(3000, 'i');
    uint32_t x = 2463534242u;
    for (char& c : image) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    const std::string packedimage = packed(image);
    ASSERT_GT(packedimage.size(), 1900u);
    const int total = static_cast<int>(packedimage.size());
    data(5, "gfx/Sprites/Tree.PNG", packedimage.substr(0, 950), total);
    EXPECT_EQ(recvlist.size(), 1u);
    EXPECT_TRUE(printed("Downloading 'gfx/Sprites/Tree.PNG' from server..."));
    EXPECT_EQ(joinstate.dlfile, "gfx/Sprites/Tree.PNG");
    EXPECT_FLOAT_EQ(joinstate.dlperc, 950.0f / float(total));
    EXPECT_EQ(joinstate.dlprog, "0/" + itos(total / 1024) + " kb - " + itos(int(950.0f / float(total) * 100)) + " %");
    EXPECT_EQ(joinstate.dlfnum, 1);
    size_t at = 950;
    while (packedimage.size() - at > 950) {
        data(6, "gfx/Sprites/Tree.PNG", packedimage.substr(at, 950));
        at += 950;
    }
    data(7, "gfx/Sprites/Tree.PNG", packedimage.substr(at));
    EXPECT_EQ(contents("gfx/sprites/tree.png"), image);
    EXPECT_FLOAT_EQ(joinstate.dlperc, 1.0f);
    EXPECT_TRUE(printed("Created directory 'gfx' for received files"));
    EXPECT_TRUE(printed("Created directory 'gfx/sprites' for received files"));
    EXPECT_TRUE(recvlist.empty());

    sendfile("maps/arena.txt", packed("briefing"));
    EXPECT_EQ(contents("maps/arena.txt"), "briefing");
    EXPECT_EQ(joinstate.dlfnum, 2);
    EXPECT_EQ(joinstate.dlftotal, 2);
    EXPECT_EQ(contents("sys/core/dls.cache"), "13 Dec 2026gfx/sprites/tree.png\r\n13 Dec 2026maps/arena.txt\r\n");
    EXPECT_EQ(downloadslist->list, (names{"[13 Dec 2026] gfx/sprites/tree.png", "[13 Dec 2026] maps/arena.txt"}));
}

// Every file asked for ends, saved or not: a file over the client's limit
// (the server offers the map's own files whatever the limit), one that
// cannot be written, one the server passes over. Once the last is over the
// join goes on to its own downloads (and the server decides what a missing
// file means), but for a map that could not be written, which ends the
// join on its page.
TEST_F(TransferClient, EveryFileAskedForEndsTheTransfer) {
    const std::string tiles = "gfx/tiles/big.png", map = "maps/arena.map";
    const std::string fail = color_red + "NET: Transmission of '";
    const int over = 300000; // past the 250 KB of setting 6
    struct row {
        const char* what;
        names offered;
        std::function<void(TransferClient&)> send;
        bool ended;       // every file asked for is over
        std::string line; // printed; empty: none expected
        int page;
        names saved;
    };
    const std::vector<row> rows = {
        {"a tileset over the limit, then the map", {tiles, map},
         [&](TransferClient& t) {
             t.sendfile(tiles, packed("tiles"), over);
             EXPECT_FALSE(joinstate.transferover());
             t.sendfile(map, packed("map"));
         },
         true, fail + tiles + "' failed (file too large)", 10, {"arena.map"}},
        {"a map over the limit", {map}, [&](TransferClient& t) { t.data(5, map, "", over); }, true,
         fail + map + "' failed (file too large)", 10, {}},
        {"a tileset that cannot be written", {tiles, map},
         [&](TransferClient& t) {
             std::filesystem::create_directories(tiles);
             t.sendfile(tiles, packed("tiles"));
             t.sendfile(map, packed("map"));
         },
         true, fail + tiles + "' failed (file exists)", 10, {"arena.map"}},
        {"a map that cannot be written", {tiles, map},
         [&](TransferClient& t) {
             t.sendfile(tiles, packed("tiles"));
             std::filesystem::create_directories(map);
             t.sendfile(map, packed("map"));
         },
         true, fail + map + "' failed (file exists)", 2, {}},
        {"a file the server passes over", {tiles, map},
         [&](TransferClient& t) { t.sendfile(map, packed("map")); }, true, "", 10, {"arena.map"}},
        {"the last file still to come", {tiles, map},
         [&](TransferClient& t) { t.sendfile(tiles, packed("tiles")); }, false, "", 10, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::filesystem::remove_all("gfx");
        std::filesystem::remove_all("maps");
        transferlist.clear();
        Thttp::reset();
        joinstate.mapdownload();
        conlines.clear();
        cfg::download = 6;
        names offered = r.offered;
        offered.push_back("http://127.0.0.1:1/x.png>gfx/x.png");
        offer(offered);
        ASSERT_EQ(transferlist, r.offered);
        EXPECT_FALSE(joinstate.transferover());
        EXPECT_FALSE(joinhttpview());
        r.send(*this);
        EXPECT_EQ(joinstate.transferover(), r.ended);
        EXPECT_EQ(joinhttpview(), r.ended && r.page == 10);
        if (!r.line.empty()) {
            EXPECT_TRUE(printed(r.line)) << r.line;
        }
        EXPECT_EQ(joinstate.menu, r.page);
        if (r.page == 2) {
            EXPECT_EQ(joinstate.error, 103);
        }
        if (r.ended && r.page == 10) {
            EXPECT_EQ(joinstate.dlfnum, int(r.offered.size()) - (r.line.empty() ? 1 : 0));
            EXPECT_EQ(joinstate.dlftotal, int(r.offered.size()));
        }
        names saved;
        if (std::filesystem::is_directory("maps"))
            for (const auto& e : std::filesystem::directory_iterator("maps"))
                if (e.is_regular_file()) saved.push_back(e.path().filename().string());
        EXPECT_EQ(saved, r.saved);
        Ttrans_recv::freeall();
    }
}

// The map under each join mode: a temporary copy, a replaced map, or a map
// that stays (and the join ends).
TEST_F(TransferClient, MapUnderEachJoinMode) {
    struct row {
        int mode;
        std::string arena; // maps/arena.map afterwards
        std::string temp;  // maps/temp.map afterwards
        bool recorded;
        bool failed;
    };
    const std::vector<row> rows = {
        {1, "old", "new", false, false},
        {2, "new", "", true, false},
        {0, "old", "", false, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.mode);
        std::filesystem::remove_all("maps");
        put("run/maps/arena.map", "old");
        recorddownloads();
        conlines.clear();
        joinmode = r.mode;
        joinstate.mapname = "arena";
        transferlist = {"maps/arena.map"}; // as if asked for
        sendfile("maps/arena.map", packed("new"));
        EXPECT_EQ(contents("maps/arena.map"), r.arena);
        EXPECT_EQ(contents("maps/temp.map"), r.temp);
        EXPECT_EQ(contents("sys/core/dls.cache"), r.recorded ? "13 Dec 2026maps/arena.map\r\n" : "");
        EXPECT_EQ(downloadslist->list, r.recorded ? names{"[13 Dec 2026] maps/arena.map"} : names{});
        EXPECT_EQ(printed(color_red + "ERROR: Map file is crucial for playing. Failed to join server!"), r.failed);
        EXPECT_EQ(joinstate.menu == 2 && joinstate.error == 103, r.failed);
        EXPECT_EQ(printed("Saving map 'maps/arena.map' as 'maps/temp.map' (temporary mode)"), r.mode == 1);
        joinstate.reset();
    }
}

// Announced totals, chunks without a start or past their total, short
// chunks, a start that replaces its record, and bad packed data.
TEST_F(TransferClient, ReceivedDataIsBounded) {
    const std::string fail = color_red + "NET: Transmission of '";
    transferlist = {"gfx/a.png"};
    const std::string good = packed("picture");
    struct row {
        const char* what;
        int setting;
        std::function<void(TransferClient&)> send;
        std::string line; // printed; empty: none expected
        bool saved;
    };
    const std::vector<row> rows = {
        {"total above the setting's limit", 4,
         [&](TransferClient& t) { t.sendfile("gfx/a.png", good, 51201); },
         fail + "gfx/a.png' failed (file too large)", false},
        {"total at the setting's limit", 4, [&](TransferClient& t) { t.sendfile("gfx/a.png", good, 51200); },
         "", true},
        {"total above the hard cap", 1,
         [&](TransferClient& t) { t.sendfile("gfx/a.png", good, maxtransfersize + 1); },
         fail + "gfx/a.png' failed (file too large)", false},
        {"negative total", 1, [&](TransferClient& t) { t.sendfile("gfx/a.png", good, -5); },
         fail + "gfx/a.png' failed (file too large)", false},
        {"more bytes than announced", 1,
         [&](TransferClient& t) { t.sendfile("gfx/a.png", good, int(good.size()) - 1); },
         fail + "gfx/a.png' failed (more data than announced)", false},
        {"chunks without a start", 1,
         [&](TransferClient& t) {
             t.data(6, "gfx/a.png", good);
             t.data(7, "gfx/a.png", "");
         },
         fail + "gfx/a.png' failed (no bank created)", false},
        {"a new start replaces the record", 1,
         [&](TransferClient& t) {
             t.data(5, "gfx/a.png", "garbage", 100);
             t.sendfile("gfx/a.png", good);
         },
         "", true},
        {"a chunk shorter than its length", 1,
         [&](TransferClient& t) {
             t.data(5, "gfx/a.png", good.substr(0, 4), int(good.size()));
             handtransfer(writewith(msgs::transfer{msgs::transfer_last},
                                    msgs::transferpart{"gfx/a.png", int(good.size())}) +
                              good.substr(4, 2),
                          t.server);
         },
         "", false},
        {"fewer than 4 bytes", 1, [&](TransferClient& t) { t.sendfile("gfx/a.png", "ab"); },
         fail + "gfx/a.png' failed (no data received)", false},
        {"data that does not unpack", 1,
         [&](TransferClient& t) { t.sendfile("gfx/a.png", good.substr(0, 4) + "junkjunk"); },
         fail + "gfx/a.png' failed (failed to uncompress data)", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::filesystem::remove_all("gfx");
        conlines.clear();
        cfg::download = r.setting;
        r.send(*this);
        if (!r.line.empty()) {
            EXPECT_TRUE(printed(r.line));
        }
        EXPECT_EQ(contents("gfx/a.png"), r.saved ? "picture" : "");
        Ttrans_recv::freeall();
    }
}

// Sub-kinds a client does not know are reported and the packet dropped.
TEST_F(TransferClient, OtherSubKindsAreInvalidAtAClient) {
    for (int kind : {0, 2, 3, 8}) {
        conlines.clear();
        handtransfer(listfields(kind, 1, {"gfx/a.png"}), server);
        EXPECT_TRUE(printed(color_orange + "NET: Received invalid transfer data (127.0.0.1:36963)")) << kind;
        EXPECT_EQ(udppacket->avail(), 0);
    }
}

// A zlib stream of `size` zero bytes behind the bank header, made piece by
// piece so that the test itself never holds them.
std::string zerobomb(uint64_t size, uint32_t declared) {
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::string out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((declared >> (8 * i)) & 0xFF));
    std::vector<unsigned char> zeros(1 << 20, 0), buf(1 << 16);
    uint64_t left = size;
    int flush = Z_NO_FLUSH;
    do {
        const uInt n = static_cast<uInt>(std::min<uint64_t>(left, zeros.size()));
        z.next_in = zeros.data();
        z.avail_in = n;
        left -= n;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = buf.data();
            z.avail_out = static_cast<uInt>(buf.size());
            deflate(&z, flush);
            out.append(reinterpret_cast<const char*>(buf.data()), buf.size() - z.avail_out);
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return out;
}

// A hostile server offers and sends names that lead out of the run folder
// or into its system files, through links, never asked for, or announced
// and packed to a gigabyte: afterwards the run folder holds the files asked
// for and nothing else, nothing reached the folder beside it, and no large
// allocation was made.
TEST_F(TransferClient, HostileServerWritesNothingElse) {
    std::filesystem::create_directories("gfx");
    std::filesystem::create_directories("sfx");
    std::filesystem::create_symlink("../../outside", "gfx/tiles");
    std::filesystem::create_symlink("../../outside/boom.wav", "sfx/boom.wav");
    const names before = listing("run");

    const std::string bomb = zerobomb(uint64_t(1) << 30, 1u << 30);
    const std::string liar = zerobomb(uint64_t(64) << 20, 1000);
    ASSERT_LT(bomb.size(), size_t(4) << 20);
    const bool watching = allocwatch::available();
    allocwatch watch;

    const names hostile = {"/tmp/abs.png", "C:/win.png", "../up.png", "gfx/../../up.png", "gfx\\..\\..\\up.png",
                           "sys/autoexec.cfg", "bots/evil.lua", "gfx/tiles/evil.png", "sfx/boom.wav",
                           "http://127.0.0.1/p.png>../pair.png", "http://127.0.0.1/q.png>/tmp/q.png"};
    const names fine = {"maps/arena.map", "gfx/ok.png", "gfx/huge.png", "gfx/bomb.png", "gfx/liar.png"};
    names all = hostile;
    all.insert(all.end(), fine.begin(), fine.end());
    offer(all);
    EXPECT_TRUE(httpjobs.empty());

    const std::string small = packed("data");
    for (const std::string& name : hostile) sendfile(name, small);
    sendfile("gfx/never.png", small);
    sendfile("maps/arena.map", packed("the map"));
    sendfile("gfx/ok.png", packed("ok"));
    // A gigabyte announced: refused at the start, its chunks go nowhere.
    data(5, "gfx/huge.png", small, 1 << 30);
    for (int i = 0; i < 20; ++i) data(6, "gfx/huge.png", std::string(950, 'x'));
    data(7, "gfx/huge.png", "");
    sendfile("gfx/bomb.png", bomb);
    sendfile("gfx/liar.png", liar);

    if (watching) {
        EXPECT_GT(watch.largest(), 0u); // the watch saw the chunks' buffers
        EXPECT_LT(watch.largest(), size_t(8) << 20);
    }
    names expected = before;
    expected.push_back("gfx/ok.png");
    expected.push_back("maps/arena.map");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing("run"), expected);
    EXPECT_TRUE(listing("outside").empty());
    EXPECT_EQ(contents("maps/arena.map"), "the map");
    EXPECT_EQ(contents("gfx/ok.png"), "ok");
    EXPECT_TRUE(printed(color_red + "NET: Transmission of 'gfx/huge.png' failed (file too large)"));
    EXPECT_TRUE(printed(color_red + "NET: Transmission of 'gfx/bomb.png' failed (file too large)"));
    EXPECT_TRUE(printed(color_red + "NET: Transmission of 'gfx/liar.png' failed (failed to uncompress data)"));
    EXPECT_TRUE(printed(color_red + "NET: Transmission of 'gfx/tiles/evil.png' failed (path leads through a link)"));
    EXPECT_TRUE(printed(color_red + "NET: Transmission of 'sfx/boom.wav' failed (path leads through a link)"));
    EXPECT_TRUE(printed(color_red + "NET: Transmission of 'gfx/never.png' failed (not requested)"));
    EXPECT_TRUE(recvlist.empty());
}

// Both halves in one process: what the host's offer and pump write is what
// the client reads, and a client without the map's files ends up with them
// byte for byte, then gets the join answer.
TEST_F(TransferClient, HostAndClientRoundTrip) {
    std::string map(5000, 'm'), sound(1200, 's');
    for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<char>(i * i + 7);
    for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<char>(i * 13);
    const std::string packedmap = packed(map), packedsound = packed(sound);

    // The host's side: a map with its file and one sound resource.
    const auto host = [&] {
        hosting = 1;
        cfg::sv_maptransfer[1] = 1;
    };
    const auto client = [&] { hosting = 0; };
    host();
    cfg::sv_map[1] = "duel";
    mapname = "duel";
    joinstate.mapname = "duel";
    mapbank.assign(packedmap.begin(), packedmap.end());
    auto r = std::make_shared<Tres>();
    r->file = "sfx/Duel/Bell.wav";
    r->buffer.assign(packedsound.begin(), packedsound.end());
    reslist.add(r);
    cfg::transfer_speed = 50;
    Tpl& p = joinedplayer(2);
    p.net_mode = 0;
    p.transfersetting = 1;
    const std::shared_ptr<Tudp_con> player = p.con;

    udppacketcon = player;
    starttransfer(1);
    client();
    for (const std::string& packet : takepackets(player)) handtransfer(packet.substr(2), server);
    EXPECT_EQ(transferlist, (names{"sfx/Duel/Bell.wav", "maps/duel.map"}));
    host();
    for (const std::string& packet : takepackets(server)) handtransfer(packet.substr(2), player);
    ASSERT_EQ(Ttrans::hastransfer(2), 1);

    names answers;
    for (int i = 0; i < 50 && Ttrans::hastransfer(2) == 1; ++i) {
        host();
        clockms += 100;
        transferpump();
        client();
        for (const std::string& packet : takepackets(player)) {
            if (readtransfer(packet).kind == 0) answers.push_back(packet);
            else handtransfer(packet.substr(2), server);
        }
    }
    EXPECT_EQ(contents("maps/duel.map"), map);
    EXPECT_EQ(contents("sfx/duel/bell.wav"), sound);
    EXPECT_EQ(answers,
              names{joinstep(msgs::joinstep_answer, msgs::joincode{0}, msgs::joinaccepted{2, "duel"})});
    EXPECT_EQ(joinstate.dlfnum, 2);
    EXPECT_TRUE(recvlist.empty());
}

} // namespace
} // namespace fw::testing
