#include "base/reclist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw {
namespace {

// A record that counts its destructions and can be read after it was freed,
// so AddressSanitizer catches any read of released memory.
struct Rec {
    explicit Rec(int i, std::string n = "") : id(i), name(std::move(n)) {}
    ~Rec() { ++destroyed; }
    int id;
    std::string name;
    static inline int destroyed = 0;
};

std::shared_ptr<Rec> rec(int id) {
    return std::make_shared<Rec>(id, "rec" + std::to_string(id));
}

std::vector<int> ids(reclist<Rec>& list) {
    std::vector<int> out;
    list.each([&](Rec& r) { out.push_back(r.id); });
    return out;
}

class RecList : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 1; i <= 5; ++i) list.add(rec(i));
        Rec::destroyed = 0;
    }
    reclist<Rec> list;
};

TEST_F(RecList, KeepsOrderAndFindsById) {
    EXPECT_EQ(ids(list), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(list.size(), 5u);
    ASSERT_NE(list.get(3), nullptr);
    EXPECT_EQ(list.get(3)->name, "rec3");
    EXPECT_EQ(list.get(9), nullptr);

    Rec* three = list.get(3);
    EXPECT_TRUE(list.free(three));
    EXPECT_FALSE(list.free(three)); // once only
    EXPECT_FALSE(list.free(nullptr));
    EXPECT_EQ(Rec::destroyed, 1); // no walk running: gone at once
    EXPECT_EQ(list.get(3), nullptr);
    EXPECT_EQ(ids(list), (std::vector<int>{1, 2, 4, 5}));

    list.make(7, "seven");
    EXPECT_EQ(list.get(7)->name, "seven");
    EXPECT_EQ(ids(list), (std::vector<int>{1, 2, 4, 5, 7}));
}

// The walk frees the record it is on, the record after it, and (from a
// nested walk) the record the outer walk is holding. Each stays readable
// until the outermost walk ends; none is found or visited after its free.
TEST_F(RecList, FreeingDuringWalksIsSafe) {
    std::vector<int> visited;
    list.each([&](Rec& r) {
        visited.push_back(r.id);
        if (r.id == 2) {
            EXPECT_TRUE(list.free(&r));          // the current one
            EXPECT_TRUE(list.free(list.get(3))); // the next one
            EXPECT_EQ(list.get(2), nullptr);     // lookups no longer find them
            EXPECT_EQ(list.get(3), nullptr);
            EXPECT_FALSE(list.live(&r));
            EXPECT_EQ(list.size(), 3u);
            EXPECT_EQ(r.name, "rec2"); // still readable
        }
        if (r.id == 4) {
            // A nested walk frees the record the outer walk is holding.
            list.each([&](Rec& inner) {
                if (inner.id == 4) list.free(&inner);
            });
            EXPECT_EQ(r.name, "rec4");
            EXPECT_EQ(list.get(4), nullptr);
        }
        EXPECT_EQ(Rec::destroyed, 0); // nothing released while the walk runs
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(Rec::destroyed, 3);
    EXPECT_EQ(ids(list), (std::vector<int>{1, 5}));
}

// A record freed from a walk of another list stays valid for the caller
// that looked it up, until that walk ends.
TEST_F(RecList, RecordFreedDuringAnotherListsWalkStaysValid) {
    reclist<Rec> shots;
    shots.add(rec(100));
    shots.each([&](Rec&) {
        Rec* shooter = list.get(1);
        list.free(shooter); // say, the shooter is kicked
        EXPECT_EQ(shooter->name, "rec1");
        EXPECT_EQ(Rec::destroyed, 0);
    });
    EXPECT_EQ(Rec::destroyed, 1);
    EXPECT_EQ(list.get(1), nullptr);
}

TEST_F(RecList, RecordsAddedDuringAWalkAreVisited) {
    std::vector<int> visited;
    list.each([&](Rec& r) {
        visited.push_back(r.id);
        if (r.id == 5) list.add(rec(6));
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(RecList, FreeAllDuringAWalkEndsIt) {
    std::vector<int> visited;
    list.each([&](Rec& r) {
        visited.push_back(r.id);
        if (r.id == 2) {
            list.freeall();
            EXPECT_TRUE(list.empty());
            EXPECT_EQ(r.id, 2);
            list.add(rec(8)); // a new record after the free still counts
        }
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 8}));
    EXPECT_EQ(Rec::destroyed, 5);
    EXPECT_EQ(ids(list), (std::vector<int>{8}));
    list.freeall();
    EXPECT_EQ(Rec::destroyed, 6);
}

TEST_F(RecList, WalkStopsWhenToldAndSharedRecordsOutliveTheirFree) {
    int seen = 0;
    list.each([&](Rec& r) {
        ++seen;
        return r.id != 3;
    });
    EXPECT_EQ(seen, 3);

    std::shared_ptr<Rec> kept = list.share(list.get(4));
    ASSERT_TRUE(kept);
    list.free(kept.get());
    EXPECT_EQ(Rec::destroyed, 0);
    EXPECT_EQ(list.share(kept.get()), nullptr);
    kept.reset();
    EXPECT_EQ(Rec::destroyed, 1);
}

TEST_F(RecList, SameIdTwiceFindsTheNewerUntilItIsFreed) {
    Rec& again = list.make(2, "second two");
    EXPECT_EQ(list.get(2), &again);
    list.free(&again);
    EXPECT_EQ(list.get(2), nullptr);
    EXPECT_EQ(ids(list), (std::vector<int>{1, 2, 3, 4, 5}));
}

// Destructors may use the lists: here a record takes its partner with it.
struct Linked {
    Linked(int i, int p) : id(i), partner(p) {}
    int id;
    int partner;
    static inline reclist<Linked>* owner = nullptr;
    ~Linked() {
        if (partner && owner) owner->free(owner->get(partner));
    }
};

TEST(RecListDestructors, MayFreeOtherRecordsOfTheSameList) {
    reclist<Linked> list;
    Linked::owner = &list;
    list.make(1, 2);
    list.make(2, 3);
    list.make(3, 0);
    list.make(4, 0);
    list.each([&](Linked& l) {
        if (l.id == 1) list.free(&l);
    });
    EXPECT_EQ(list.size(), 1u);
    EXPECT_NE(list.get(4), nullptr);
    list.free(list.get(4));
    EXPECT_TRUE(list.empty());
    Linked::owner = nullptr;
}

// Lists of records without ids work the same, without lookups by id.
struct Particle {
    float x = 0;
};

TEST(RecListWithoutIds, WalksAndFrees) {
    reclist<Particle> list;
    for (int i = 0; i < 4; ++i) list.make(Particle{float(i)});
    list.each([&](Particle& p) {
        if (p.x >= 2) list.free(&p);
    });
    EXPECT_EQ(list.size(), 2u);
    float sum = 0;
    list.each([&](Particle& p) { sum += p.x; });
    EXPECT_EQ(sum, 1.0f);
}

} // namespace
} // namespace fw
