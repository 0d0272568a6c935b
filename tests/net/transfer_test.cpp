// File transfers to joining clients: the host's offer, the requests it
// takes, the chunks its pump sends at the set rate; the client's check of an
// offer, its requests, and what it saves of the data it receives, also when
// the server is hostile.
#include "support/netfixture.h"

#include "base/color.h"
#include "base/standins.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "net/transfer.h"
#include "world/map.h"
#include "world/resources.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    auto p = Tudp_p::Create();
    p->append(packet);
    transfermessage m;
    if (p->rbyte() != 252 || p->rbyte() != 50) return m;
    m.kind = p->rbyte();
    if (m.kind == 1 || m.kind == 2) {
        m.count = p->rshort();
        for (int i = 0; i < m.count && p->avail() > 0; ++i) m.list.push_back(p->rsstr());
        return m;
    }
    m.name = p->rsstr();
    if (m.kind == 5) m.total = p->rint();
    const int n = p->rint();
    if (n > 0 && n <= p->avail()) m.bytes = p->d.substr(static_cast<size_t>(p->readpos), static_cast<size_t>(n));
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
    p->wbyte(252);
    p->wbyte(50);
    p->append(fields);
    udppacket = p;
    udppacketcon = from;
    udppacket->rbyte();
    udppacket->rbyte();
    transfermsg();
}

// A list message's fields: sub-kind, count, names.
std::string listfields(int kind, int count, const names& list) {
    auto p = Tudp_p::Create();
    p->wbyte(kind);
    p->wshort(count);
    for (const std::string& n : list) p->wsstr(n);
    return p->d;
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
        sv_maptransfer[1] = 1;
        sv_map[1] = "arena";
        mapname = "arena";
        tileset = "stone.png";
        back_img = "sky.jpg";
        mapbank = bankof(3000, 1);
        txtbank = bankof(40, 2);
        tilesetbank = bankof(900, 3);
        backbank = bankof(950, 4);
        transfer_speed = 20;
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
            EXPECT_EQ(sent[0], std::string(wire(252).b(2).b(0).b(2).ss("arena")));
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
        transfer_speed = 10; // one message a pump call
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
        transfer_speed = r.speed;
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
    transfer_speed = 5;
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
    transfer_speed = 10;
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
    EXPECT_EQ(takepackets(con(2)), names{std::string(wire(252).b(2).b(0).b(2).ss("arena"))});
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

} // namespace
} // namespace fw::testing
