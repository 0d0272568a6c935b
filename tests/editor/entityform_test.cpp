// The entity dialog's form as a mapper meets it: filled from an entity of
// each type, changed in its widgets and stored back; the defaults a freshly
// placed entity gets with the picker it starts; and the decal rebuild.
//
// The widgets are found by where a row puts them (the pooled widget a row
// takes is the form's own business), and the editor is entered as the main
// menu's button enters it.
#include "base/npchealth.h"
#include "base/text.h"
#include "core/media.h"
#include "core/settings.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/entereditor.h"
#include "editor/tools.h"
#include "game/dynobj.h"
#include "game/itemtable.h"
#include "support/gamedriver.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace fw {
namespace {

using lines = std::vector<std::string>;

// The fixture enters the editor and gives the tests ways to place raw entities, find the form's
// widgets by their row and take snapshots of an entity. The form is driven through edentityprops:
// mode 0 fills the widgets from an entity, mode 1 stores them back. Tests change widget values in
// between and then read the entity.
class EntityForm : public testing::GameDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        ASSERT_NO_FATAL_FAILURE(entereditor());
        step(2);
        // No picker may be running, since a click would then finish the picker instead of doing
        // what the test means.
        edpickmode = 0;
    }

    // Adds an entity without the placement defaults or the set-up, so a test sees just the
    // parameters it sets itself. The reference dies with Te::freeall(). Tests that place several
    // entities give them different tiles.
    static Te& place(int typ, int x = 4, int y = 4) {
        Te& e = Te::add();
        e.typ = typ;
        e.x = x;
        e.y = y;
        return e;
    }

    // The one visible widget of a pool at row y (and x, unless -1).
    template <class T, size_t N>
    static std::shared_ptr<T> at(const std::array<std::shared_ptr<T>, N>& pool, int y, int x = -1) {
        // Hidden widgets are passed over, since they may still hold the position of an earlier
        // layout. Finding two matches or none fails the test without stopping it, and none returns
        // null.
        std::shared_ptr<T> found;
        for (const auto& w : pool)
            if (w->visible == 1 && int(w->y) == y && (x < 0 || int(w->x) == x)) {
                EXPECT_FALSE(found) << "two widgets at " << x << "," << y;
                found = w;
            }
        EXPECT_TRUE(found) << "no widget at " << x << "," << y;
        return found;
    }
    // Rows with two inputs side by side, such as a light's angles, need x as well; with y alone
    // both would match and be reported.
    static std::shared_ptr<Tgui_in> input(int y, int x = -1) { return at(entpropinputs, y, x); }
    static std::shared_ptr<Tgui_opt> option(int y) { return at(entpropoptions, y); }
    static std::shared_ptr<Tgui_chk> check(int y, int x = -1) { return at(entpropchecks, y, x); }
    static std::shared_ptr<Tgui_combo> combo(int y) { return at(entpropcombos, y); }

    // The pooled widgets on show, counted by kind: labels, inputs, options,
    // checks, combos, colour, image.
    static std::array<int, 7> shown() {
        // A generic lambda, because the pools are arrays of different widget types.
        auto count = [](const auto& pool) {
            return int(
                std::count_if(pool.begin(), pool.end(), [](const auto& w) { return w->visible == 1; }));
        };
        // Colour and image are single widgets, so their visible flags serve as counts of 0 or 1.
        // The rotation widget and its label are not counted here and are checked on their own.
        return {count(entproplabels), count(entpropinputs),  count(entpropoptions), count(entpropchecks),
                count(entpropcombos), entpropcolor->visible, entpropimage->visible};
    }

    // What the form may change of an entity.
    using fields =
        std::tuple<std::string, std::string, int, int, int, std::array<int, 10>, std::array<std::string, 10>>;
    // The tuple holds copies, so a snapshot taken before a store can be compared with the entity
    // after it.
    static fields of(const Te& e) { return {e.name, e.trigger, e.typ, e.x, e.y, e.ints, e.strs}; }
};

// ---- Filled and stored unchanged --------------------------------------------------------

// Ids the Env_Item combo lists: named items other than those that cannot lie
// on the map.
std::vector<int> placeableitems() {
    // The ids come out in ascending order, the order of the combo, so front() and back() are its
    // first and last entries.
    std::vector<int> ids;
    for (int i = 0; i < int(itemname.size()); ++i)
        if (!itemname[size_t(i)].empty() && i != 50 && i != 55 && i != 63 && i != 70 && i != 71)
            ids.push_back(i);
    return ids;
}
// An id indexes dotname and dotkind alike. Unnamed entries are skipped, and just the kinds 1 and 2
// are offered.
std::vector<int> buildingtypes() {
    std::vector<int> ids;
    for (int i = 0; i < int(dotname.size()); ++i)
        if (!dotname[size_t(i)].empty() && (dotkind[size_t(i)] == 1 || dotkind[size_t(i)] == 2))
            ids.push_back(i);
    return ids;
}

// Random parameters of an entity, within what its form shows faithfully:
// every parameter anything at all, except the few whose rows convert or
// bound them, which take values of their rows' range.
void randomize(Te& e, std::mt19937& rng) {
    // The generator's 32 random bits are turned into an int, so negative and very large values are
    // covered too.
    auto any = [&] { return int(rng()); };
    // Both ends are included, so in(0, 1) gives 0 or 1.
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto text = [&] {
        // Up to 12 printable ASCII characters, spaces included; a length of 0 gives the empty
        // text.
        std::string s;
        for (int n = in(0, 12); n > 0; --n) s += char(in(32, 126));
        return s;
    };
    // The list must not be empty, since the range would then run from 0 to -1. The round-trip test
    // asserts this before it draws.
    auto pick = [&](const std::vector<int>& from) { return from[size_t(in(0, int(from.size()) - 1))]; };
    auto flag = [&](const char* set) { return in(0, 1) == 1 ? std::string(set) : std::string(); };
    // A decimal with two places, such as "-0.05" or "3.40".
    auto decimal = [&] {
        // The sign is written by itself, because -5 / 100 is 0 and would lose it: -5 becomes a =
        // 5, then "-", "0", "." and "05".
        const int v = in(-999, 999), a = v < 0 ? -v : v;
        std::string s;
        if (v < 0) s.assign(1, '-');
        s.append(itos(a / 100)).append(".").append(twodigits(a % 100));
        return s;
    };
    e.name = text();
    e.trigger = text();
    // Everything is filled freely first, and the switch then narrows the parameters whose rows
    // could not give such a value back. A row that starts to convert or bound its parameter needs
    // a case here.
    for (int& v : e.ints) v = any();
    for (std::string& s : e.strs) s = text();
    auto& i = e.ints;
    auto& s = e.strs;
    switch (e.typ) {
    case ent_info_bombspot:
        // Storing raises a negative range to 0, so a negative value would not come back unchanged.
        i[0] = in(0, INT_MAX);
        break;
    case ent_info_animation:
        i[2] = in(0, INT_MAX);
        break;
    case ent_info_noweapons:
        // The row is a check box that shows the opposite of the parameter, so nothing but 0 and 1
        // survives the way there and back.
        i[0] = in(0, 1);
        break;
    case ent_info_nobuildings:
    case ent_info_teamgate:
    case ent_info_noweather:
        // Width and height are stored as at least 1, so smaller values would be changed.
        i[0] = in(1, INT_MAX);
        i[1] = in(1, INT_MAX);
        break;
    case ent_env_item:
        // A combo stores 0 for an id that it does not list, so the id is drawn from the list
        // itself.
        i[0] = pick(placeableitems());
        i[2] = in(0, INT_MAX);
        break;
    case ent_env_sprite:
        // The mask is a number kept as text. Storing writes it anew from its number, so free text
        // would change: " 4 bits" becomes "4".
        s[2] = itos(any());
        // These two marks are stored as "1" or as an empty text, whatever other text they held
        // before.
        s[4] = flag("1");
        s[5] = flag("1");
        break;
    case ent_env_breakable:
    case ent_func_dynwall:
        // The form shows this value plus one and takes the one off again when storing, so the text
        // has to be a plain decimal.
        s[0] = decimal();
        break;
    case ent_env_hurt:
        i[2] = in(1, INT_MAX);
        i[3] = in(1, INT_MAX);
        break;
    case ent_env_object:
        // The combo has seven entries, and the parameter is the index of one.
        i[0] = in(0, 6);
        // The size stays inside the limits of 0.1 and 2, which would otherwise replace it.
        s[0] = std::string("1.").append(twodigits(in(0, 99))); // 1.00 to 1.99
        break;
    case ent_env_building:
        i[0] = pick(buildingtypes());
        break;
    case ent_env_npc:
        // NPC kinds count from 1 while the combo counts from 0, so 0 is not a valid kind.
        i[1] = in(1, 5);
        // The check means the opposite of the parameter, which leaves 0 and 1 as the values that
        // come back.
        i[3] = in(0, 1);
        break;
    case ent_env_light:
        i[0] = in(0, 300);
        // Storing copies the first angle from parameter 4 to 7 and the last from 5 to 8. The pairs
        // must start out equal, or the store itself would change the entity.
        i[4] = i[7] = in(0, 359);
        i[5] = i[8] = in(0, 359);
        break;
    case ent_gen_particles:
        // The colour passes through three parts of 8 bits, so it has to lie within 24 bits, the
        // largest being 16777215.
        s[0] = itos(in(0, 16777215));
        break;
    case ent_func_gameaction:
        i[0] = in(0, 7);
        break;
    case ent_trigger_use:
        i[0] = in(0, 17);
        // A negative delay is stored with its sign removed, so it would not come back as it was.
        i[3] = in(0, INT_MAX);
        break;
    default:
        break;
    }
}

TEST_F(EntityForm, EveryTypeFilledAndStoredUnchangedIsTheSameEntity) {
    ASSERT_FALSE(placeableitems().empty());
    ASSERT_FALSE(buildingtypes().empty());
    // The fixed seed repeats the same values in each run, so a failure can be reproduced. The
    // generator runs on across types and rounds, so adding a type changes what the later ones
    // receive.
    std::mt19937 rng(20121);
    int types = 0;
    for (int typ = 0; typ < entitytypecount; ++typ) {
        if (!entitytypevalid(typ)) continue;
        ++types;
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE(std::string(entname[size_t(typ)]).append(" round ").append(itos(round)));
            // The previous round's entity is freed first; its reference must not be used after
            // this.
            Te::freeall();
            Te& e = place(typ);
            randomize(e, rng);
            // The snapshot has to be taken before the fill, so that a change made by the fill
            // would be noticed as well.
            const fields before = of(e);
            edentityprops(&e, 0);
            edentityprops(&e, 1);
            EXPECT_EQ(of(e), before);
        }
    }
    // The count guards the loop itself: if entitytypevalid turned types away, the test would
    // otherwise pass without looking at them.
    EXPECT_EQ(types, 49) << "every named type";
}

// ---- Conversions ---------------------------------------------------------------------

// One parameter shown in an input and stored back from what the mapper typed.
TEST_F(EntityForm, InputsConvertAndBoundWhatIsTyped) {
    struct Case {
        const char* what;
        int typ;
        int y, x;     // the input's row, and its x (-1 any)
        char kind;    // 'i' ints, 's' strs
        size_t index; // the parameter
        const char *before, *shows, *typed, *stored;
        // 99 lies outside the ten parameters and means that nothing follows. The light's angle
        // cases use it to name the current angle, 7 or 8.
        size_t also = 99; // an integer parameter that follows the stored one
    };
    // Shown and stored differ where a row converts. A transparency of "-0.5" shows as 0.5, one
    // more, and typing 1.0 stores 0.0, one less. The delay -2147483648 has no positive int, so the
    // largest one is stored. 4294967297 is 2 to the 32nd plus 1 and wraps to 1.
    const Case cases[] = {
        {"a light's range above 300", ent_env_light, 32, 356, 'i', 0, "100", "100", "500", "300"},
        {"a light's range below 0", ent_env_light, 32, 356, 'i', 0, "100", "100", "-5", "0"},
        {"a light's first angle below 0", ent_env_light, 82, 356, 'i', 4, "10", "10", "-5", "0", 7},
        {"a light's last angle above 359", ent_env_light, 82, 411, 'i', 5, "359", "359", "400", "359", 8},
        {"a light's angle within the turn", ent_env_light, 82, 411, 'i', 5, "359", "359", "200", "200", 8},
        {"a breakable's empty transparency", ent_env_breakable, 387, 361, 's', 0, "", "1.0", "0.5", "-0.5"},
        {"a breakable fully opaque", ent_env_breakable, 387, 361, 's', 0, "-0.5", "0.5", "1.0", "0.0"},
        {"a dynamic wall's transparency", ent_func_dynwall, 187, 361, 's', 0, "-0.25", "0.75", "0.75",
         "-0.25"},
        {"an object's size above 2", ent_env_object, 57, 361, 's', 0, "1", "1", "3", "2.0"},
        {"an object's size below 0.1", ent_env_object, 57, 361, 's', 0, "1", "1", "0.05", "0.1"},
        {"an object's size within", ent_env_object, 57, 361, 's', 0, "1", "1", "1.50", "1.50"},
        {"an object's size without a number", ent_env_object, 57, 361, 's', 0, "1", "1", "big", "0.1"},
        {"a sprite's mask as a number", ent_env_sprite, 382, 361, 's', 2, "2", "2", " 4 bits", "4"},
        {"a sprite's mask without a number", ent_env_sprite, 382, 361, 's', 2, "2", "2", "", "0"},
        {"a button's negative delay", ent_trigger_use, 242, 361, 'i', 3, "0", "0", "-250", "250"},
        {"a button's most negative delay", ent_trigger_use, 242, 361, 'i', 3, "0", "0", "-2147483648",
         "2147483647"},
        {"a button's largest delay", ent_trigger_use, 242, 361, 'i', 3, "-7", "-7", "2147483647",
         "2147483647"},
        {"a bomb spot's range below 0", ent_info_bombspot, 32, 361, 'i', 0, "500", "500", "-1", "0"},
        {"an area's width below 1", ent_info_nobuildings, 32, 361, 'i', 0, "3", "3", "0", "1"},
        {"a gate's height below 1", ent_info_teamgate, 57, 361, 'i', 1, "3", "3", "-9", "1"},
        {"a hurt area's height below 1", ent_env_hurt, 157, 361, 'i', 3, "3", "3", "0", "1"},
        {"a room's width is not bounded", ent_env_room, 32, 361, 'i', 0, "3", "3", "-4", "-4"},
        {"the weather's particles are not bounded", ent_gen_weather, 232, 361, 'i', 1, "5", "5", "99", "99"},
        {"an animation's negative speed", ent_info_animation, 82, 361, 'i', 2, "5", "5", "-20", "0"},
        {"an item's negative spawn time", ent_env_item, 182, 361, 'i', 2, "5", "5", "-20", "0"},
        {"an NPC's health beside its combo", ent_env_npc, 57, 281, 'i', 2, "100", "100", "250", "250"},
        {"no number stores 0", ent_info_quake, 32, 361, 'i', 0, "3", "3", "strong", "0"},
        {"a number wraps at 32 bits", ent_func_teleport, 57, 361, 'i', 1, "3", "3", "4294967297", "1"},
        {"a message's text", ent_func_message, 32, 281, 's', 0, "hi", "hi", " as typed ", " as typed "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Te::freeall();
        Te& e = place(c.typ);
        if (c.kind == 'i')
            e.ints[c.index] = toint(c.before);
        else
            e.strs[c.index] = c.before;
        // The fill comes first, because it lays out the rows by which the input is then found.
        edentityprops(&e, 0);
        const auto in = input(c.y, c.x);
        ASSERT_TRUE(in);
        EXPECT_EQ(in->txt, c.shows);
        // The text is set directly and not typed, so the conversion under test is the one made on
        // storing, without the input's own key handling.
        in->txt = c.typed;
        edentityprops(&e, 1);
        // Integers are compared as text so that one column of the table serves both kinds of
        // parameter.
        EXPECT_EQ(c.kind == 'i' ? itos(e.ints[c.index]) : e.strs[c.index], c.stored);
        if (c.also != 99) {
            EXPECT_EQ(e.ints[c.also], e.ints[c.index]) << "the current angle follows";
        }
    }
}

// The rows that show a parameter other than as a number in an input.
TEST_F(EntityForm, ChoicesColoursAndChecksConvertTheirParameters) {
    // A case runs as before, fill, shows, change, store, stored. Where change is null, the form is
    // stored just as it was filled, which shows what the conversion alone does.
    struct Case {
        const char* what;
        int typ;
        std::function<void(Te&)> before;
        std::function<void()> shows;  // the filled form
        std::function<void()> change; // the mapper's change, if any
        std::function<void(const Te&)> stored;
    };
    // The cases below capture this lambda and setrgb by reference, so both must outlive the table.
    auto rgb = [] { return std::array<int, 3>{entpropcolor->r, entpropcolor->g, entpropcolor->b}; };
    auto setrgb = [](int r, int g, int b) {
        entpropcolor->r = r;
        entpropcolor->g = g;
        entpropcolor->b = b;
    };
    // A particle colour is red * 65536 + green * 256 + blue: 255, 0, 0 gives 16711680, and 1, 2, 3
    // gives 65536 + 512 + 3 = 66051.
    const Case cases[] = {
        {"particles' white", ent_gen_particles, [](Te& e) { e.strs[0] = "16777215"; },
         [&] {
             EXPECT_EQ(rgb(), (std::array<int, 3>{255, 255, 255}));
         },
         [&] { setrgb(255, 0, 0); }, [](const Te& e) { EXPECT_EQ(e.strs[0], "16711680"); }},
        {"particles' green", ent_gen_particles, [](Te& e) { e.strs[0] = "65280"; },
         [&] {
             EXPECT_EQ(rgb(), (std::array<int, 3>{0, 255, 0}));
         },
         [&] { setrgb(1, 2, 3); }, [](const Te& e) { EXPECT_EQ(e.strs[0], "66051"); }},
        {"particles' colour beyond 24 bits", ent_gen_particles, [](Te& e) { e.strs[0] = "-1"; },
         [&] {
             // -1 has its upper bits set as well. The form keeps the low 24, so white is shown and
             // 16777215 is stored.
             EXPECT_EQ(rgb(), (std::array<int, 3>{255, 255, 255}));
         },
         nullptr, [](const Te& e) { EXPECT_EQ(e.strs[0], "16777215"); }},
        {"a sprite's colour", ent_env_sprite, [](Te& e) { e.ints[5] = 10, e.ints[6] = 20, e.ints[7] = 30; },
         [&] {
             EXPECT_EQ(rgb(), (std::array<int, 3>{10, 20, 30}));
         },
         [&] { setrgb(7, 8, 9); },
         [](const Te& e) {
             // Unlike the particles, a sprite keeps its three colour parts in parameters of their
             // own, 5 to 7.
             EXPECT_EQ((std::array<int, 3>{e.ints[5], e.ints[6], e.ints[7]}), (std::array<int, 3>{7, 8, 9}));
         }},
        {"a sprite's blend mode 1 is Solid", ent_env_sprite, [](Te& e) { e.ints[9] = 1; },
         [] {
             // Blend modes count from 1 and options from 0, so mode 1 selects option 0 and option
             // 5 stores mode 6. Mode 0, the next case, selects nothing and shows as -1.
             EXPECT_EQ(option(207)->sel, 0);
             EXPECT_EQ(option(207)->opt.front(), "Solid");
         },
         [] { option(207)->sel = 5; }, [](const Te& e) { EXPECT_EQ(e.ints[9], 6); }},
        {"a sprite without a blend mode", ent_env_sprite, [](Te& e) { e.ints[9] = 0; },
         [] { EXPECT_EQ(option(207)->sel, -1); }, [] { option(207)->sel = 0; },
         [](const Te& e) { EXPECT_EQ(e.ints[9], 1); }},
        {"a breakable's shadow", ent_env_breakable, [](Te& e) { e.ints[6] = 1; },
         [] { EXPECT_EQ(option(312)->sel, 0); }, [] { option(312)->sel = 2; },
         [](const Te& e) { EXPECT_EQ(e.ints[6], 3); }},
        {"a hostage's look", ent_info_hostage, [](Te& e) { e.ints[1] = 3; },
         [] { EXPECT_EQ(option(32)->opt.at(3), "Native"); }, [] { option(32)->sel = 7; },
         [](const Te& e) { EXPECT_EQ(e.ints[1], 7); }},
        {"old weapons removed", ent_info_noweapons, [](Te& e) { e.ints[0] = 0; },
         [] { EXPECT_EQ(check(227, 161)->state, 1); }, [] { check(227, 161)->state = 0; },
         [](const Te& e) { EXPECT_EQ(e.ints[0], 1); }},
        {"an NPC spawned on start", ent_env_npc, [](Te& e) { e.ints[3] = 1; },
         [] { EXPECT_EQ(check(82, 281)->state, 0); }, [] { check(82, 281)->state = 1; },
         [](const Te& e) { EXPECT_EQ(e.ints[3], 0); }},
        {"a sprite that covers players", ent_env_sprite, [](Te& e) { e.strs[4].assign(1, '1'), e.strs[5].clear(); },
         [] {
             // The two marks are read in opposite ways: "1" in text 4 clears its check, while the
             // empty text 5 also shows a cleared one. Setting both therefore stores an empty text
             // 4 and "1" in text 5.
             EXPECT_EQ(check(232, 16)->state, 0);
             EXPECT_EQ(check(257, 16)->state, 0);
         },
         [] {
             check(232, 16)->state = 1;
             check(257, 16)->state = 1;
         },
         [](const Te& e) {
             EXPECT_EQ(e.strs[4], "");
             EXPECT_EQ(e.strs[5], "1");
         }},
        {"a sprite's marks of any text", ent_env_sprite, [](Te& e) { e.strs[4] = "yes", e.strs[5] = "no"; },
         [] {
             // Any text that is not empty counts as set, even "no", and storing replaces it with
             // "1".
             EXPECT_EQ(check(232, 16)->state, 0);
             EXPECT_EQ(check(257, 16)->state, 1);
         },
         nullptr,
         [](const Te& e) {
             EXPECT_EQ(e.strs[4], "1");
             EXPECT_EQ(e.strs[5], "1");
         }},
        {"an item by its id", ent_env_item, [](Te& e) { e.ints[0] = placeableitems().back(); },
         [] {
             // The title carries the item's id, but setid takes a place in the list: setid(0)
             // below stores the first placeable id, whatever its number is.
             const int id = placeableitems().back();
             EXPECT_EQ(combo(32)->title, itos(id).append(" - ").append(itemname[size_t(id)]));
         },
         [] { combo(32)->setid(0); }, [](const Te& e) { EXPECT_EQ(e.ints[0], placeableitems().front()); }},
        {"an item that cannot lie on the map", ent_env_item, [](Te& e) { e.ints[0] = 50; },
         [] { EXPECT_EQ(combo(32)->title, ""); }, nullptr, [](const Te& e) { EXPECT_EQ(e.ints[0], 0); }},
        {"an NPC kind", ent_env_npc, [](Te& e) { e.ints[1] = 4; },
         [] { EXPECT_EQ(combo(32)->title, "4 - Vortigaunt"); }, [] { combo(32)->setid(4); },
         [](const Te& e) { EXPECT_EQ(e.ints[1], 5); }},
        {"a game action", ent_func_gameaction, [](Te& e) { e.ints[0] = 7; },
         [] { EXPECT_EQ(combo(32)->title, "7 - Load Map X"); }, [] { combo(32)->setid(3); },
         [](const Te& e) { EXPECT_EQ(e.ints[0], 3); }},
        {"an object by index", ent_env_object, [](Te& e) { e.ints[0] = 6; },
         [] { EXPECT_EQ(combo(32)->title, "Street Light (flicker)"); }, [] { combo(32)->setid(1); },
         [](const Te& e) { EXPECT_EQ(e.ints[0], 1); }},
        {"a button by index", ent_trigger_use, [](Te& e) { e.ints[0] = 17; },
         [] { EXPECT_EQ(combo(32)->title, "Green Lighted Alarm"); }, nullptr,
         [](const Te& e) { EXPECT_EQ(e.ints[0], 17); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Te::freeall();
        Te& e = place(c.typ);
        c.before(e);
        edentityprops(&e, 0);
        c.shows();
        // An empty std::function throws when it is called, so the cases without a change have to
        // be skipped.
        if (c.change) c.change();
        edentityprops(&e, 1);
        c.stored(e);
    }
}

// A building's combo lists the buildings, mines and portals; an item's the
// items that can lie on the map.
TEST_F(EntityForm, TheCombosListTheirEntries) {
    Te& item = place(ent_env_item);
    edentityprops(&item, 0);
    lines items;
    // The expected entries are built from the same tables as the combo's, so a new item does not
    // break the test. What is checked is the selection, the order and the "id - name" form.
    for (int id : placeableitems()) items.push_back(itos(id).append(" - ").append(itemname[size_t(id)]));
    EXPECT_EQ(combo(32)->combo, items);
    for (const std::string& entry : combo(32)->combo)
        for (int excluded : {50, 55, 63, 70, 71})
            EXPECT_FALSE(entry.starts_with(itos(excluded).append(" - ")));

    // This fills the same row from another type, so the combo must drop the items and list the
    // buildings instead.
    Te& building = place(ent_env_building, 5, 4);
    edentityprops(&building, 0);
    lines buildings;
    for (int id : buildingtypes()) buildings.push_back(itos(id).append(" - ").append(dotname[size_t(id)]));
    EXPECT_EQ(combo(32)->combo, buildings);
    EXPECT_EQ(combo(32)->x, 281);
    EXPECT_EQ(combo(32)->w, 180);
}

// A combo parameter outside its list, as only a hand-edited map has it,
// shows an empty field, whatever the field showed before, and stores 0.
TEST_F(EntityForm, AComboValueOutsideItsListShowsNothingAndStoresZero) {
    // Both values belong to the same parameter: the first puts a text into the combo, the second
    // must clear it again.
    struct Case {
        int typ;
        size_t index;
        int inside, outside;
    };
    // Most outside values lie just past an end: game actions end at 7, objects at 6 and buttons at
    // 17. NPC kinds run from 1 to 5, so 0 and 6 are out. INT_MIN and INT_MAX test that the lookup
    // copes with the extremes.
    const Case cases[] = {
        {ent_env_item, 0, 1, 50},       {ent_env_item, 0, 1, -1},        {ent_env_item, 0, 1, INT_MIN},
        {ent_env_item, 0, 1, 100},      {ent_env_building, 0, 1, 999},   {ent_env_building, 0, 1, -3},
        {ent_env_npc, 1, 2, 0},         {ent_env_npc, 1, 2, 6},          {ent_env_npc, 1, 2, INT_MIN},
        {ent_func_gameaction, 0, 2, 8}, {ent_func_gameaction, 0, 2, -1}, {ent_env_object, 0, 3, 7},
        {ent_env_object, 0, 3, -1},     {ent_trigger_use, 0, 4, 18},     {ent_trigger_use, 0, 4, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(entname[size_t(c.typ)]).append(" ").append(itos(c.outside)));
        Te::freeall();
        // The valid entity puts a title into the combo first. Without it, an empty title for the
        // second entity could just be the widget's initial state.
        Te& valid = place(c.typ, 2, 2);
        valid.ints[c.index] = c.inside;
        edentityprops(&valid, 0);
        ASSERT_NE(combo(32)->title, "");
        Te& e = place(c.typ, 3, 3);
        e.ints[c.index] = c.outside;
        edentityprops(&e, 0);
        EXPECT_EQ(combo(32)->title, "");
        edentityprops(&e, 1);
        // The NPC kind becomes 0 too, although its parameter normally counts from 1; storing
        // without a selection does not add the one.
        EXPECT_EQ(e.ints[c.index], 0);
    }
}

// ---- The layout -----------------------------------------------------------------------

TEST_F(EntityForm, AFillShowsTheTypesRowsAlone) {
    Te& gate = place(ent_info_teamgate, 7, 9);
    gate.name = "gate";
    gate.trigger = "a,b";
    // The first two numbers are the size and the third is the side let through. The six after
    // them, 1, 0, 1, 0, 0, 1, are the carrier checks read below.
    gate.ints = {2, 3, 1, 1, 0, 1, 0, 0, 1, 0};
    edentityprops(&gate, 0);
    EXPECT_EQ(entpropcoords->title, "Info_TeamGate @ 7|9");
    // The form remembers the tile of the entity it was filled from.
    EXPECT_EQ(ededitx, 7);
    EXPECT_EQ(ededity, 9);
    EXPECT_EQ(entpropname->txt, "gate");
    EXPECT_EQ(entproptrigger->txt, "a,b");
    EXPECT_EQ(entproprot->visible, 0);
    EXPECT_EQ(entproprotlabel->visible, 0);
    // Every row with its own caption, all shown together.
    lines captions;
    // The captions are collected in pool order, so the comparison also fixes that labels are taken
    // row by row from the top.
    for (const auto& l : entproplabels)
        if (l->visible == 1)
            captions.push_back(
                itos(int(l->x)).append(",").append(itos(int(l->y))).append(" ").append(l->title));
    EXPECT_EQ(captions, (lines{"216,32 X Tiles / Area Width:", "216,57 Y Tiles / Area Height:",
                               "216,90 Let Pass:", "216,160 Don't Kill:"}));
    EXPECT_EQ(input(32, 361)->txt, "2");
    EXPECT_EQ(input(57, 361)->txt, "3");
    EXPECT_EQ(input(32)->w, 100);
    EXPECT_EQ(option(92)->x, 291);
    EXPECT_EQ(option(92)->opt, (lines{"Nobody", "Terrorists", "Counter-Terrorists"}));
    EXPECT_EQ(option(92)->sel, 1);
    lines carriers;
    // The carrier checks stand 20 apart, so 160 to 260 gives six; the shared caption "Don't Kill:"
    // stands beside the first.
    for (int y = 160; y <= 260; y += 20) {
        const auto c = check(y, 291);
        carriers.push_back(std::string(c->title).append("=").append(itos(c->state)));
    }
    EXPECT_EQ(carriers, (lines{"Flag Carrier=1", "Bomb Carrier=0", "Defuse Kit Carrier=1", "VIP=0",
                               "Gas Mask Wearer=0", "Night Vision Wearer=1"}));
    // Counting the visible widgets catches leftovers that the checks by position would miss: four
    // captions, two sizes, one option row and six checks.
    EXPECT_EQ(shown(), (std::array<int, 7>{4, 2, 1, 6, 0, 0, 0}));

    // A light: its inputs and colour at x 356, two angles side by side.
    Te& light = place(ent_env_light, 8, 9);
    // Range 120, colour 1, 2, 3, then the angles 10 and 20. The second angle is the one read at x
    // 411.
    light.ints = {120, 1, 2, 3, 10, 20, 5, 0, 0, 0};
    edentityprops(&light, 0);
    EXPECT_EQ(input(32, 356)->w, 105);
    EXPECT_EQ(input(82, 356)->w, 50);
    EXPECT_EQ(input(82, 411)->txt, "20");
    EXPECT_EQ(entpropcolor->visible, 1);
    EXPECT_EQ(int(entpropcolor->x), 356);
    EXPECT_EQ(int(entpropcolor->y), 57);
    EXPECT_EQ(entpropcolor->w, 105);
    // Nothing of the gate's option and check rows may remain: four captions, four inputs and the
    // colour are what a light shows.
    EXPECT_EQ(shown(), (std::array<int, 7>{4, 4, 0, 0, 0, 1, 0}));

    // A spawn point has only its rotation.
    Te& spawn = place(ent_info_ct, 9, 9);
    spawn.ints[0] = 135;
    edentityprops(&spawn, 0);
    EXPECT_EQ(entproprot->visible, 1);
    EXPECT_EQ(entproprotlabel->visible, 1);
    EXPECT_EQ(entproprot->rot, 135);
    // The rotation widget is not among the counted kinds, so a spawn point has to give zeros
    // throughout.
    EXPECT_EQ(shown(), (std::array<int, 7>{}));
    // The angle is stored as the widget holds it; -90 is not turned into 270.
    entproprot->rot = -90;
    edentityprops(&spawn, 1);
    EXPECT_EQ(spawn.ints[0], -90);

    // A decal shows its preview.
    Te& decal = place(ent_env_decal, 10, 9);
    edentityprops(&decal, 0);
    EXPECT_EQ(entpropimage->visible, 1);
    EXPECT_EQ(int(entpropimage->x), 377);
    EXPECT_EQ(int(entpropimage->y), 123);
    EXPECT_EQ(entpropimage->img, decals);
    // The preview shows the frame given by the decal's first parameter, which is 0 for an entity
    // placed without defaults.
    EXPECT_EQ(entpropimage->frame, 0);
    EXPECT_EQ(entproprot->visible, 1);
}

// The first parameter input is the one the dialog addresses: a sprite's
// file with its size in the next two, an NPC's health, a decal's frame.
TEST_F(EntityForm, TheFirstParameterInputIsTheTypesFirstInputRow) {
    Te& sprite = place(ent_env_sprite);
    sprite.strs[0] = "gfx/a.bmp";
    sprite.ints[0] = 16;
    sprite.ints[1] = 8;
    edentityprops(&sprite, 0);
    // Tested by index on purpose, unlike elsewhere in these tests: the order in which rows take
    // their inputs from the pool must not change while code addresses the first ones directly.
    EXPECT_EQ(entpropinputs[0]->txt, "gfx/a.bmp");
    EXPECT_EQ(entpropinputs[1]->txt, "16");
    EXPECT_EQ(entpropinputs[2]->txt, "8");
    Te& npc = place(ent_env_npc, 5, 4);
    npc.ints[2] = 77;
    edentityprops(&npc, 0);
    EXPECT_EQ(entpropinputs[0]->txt, "77");
    // An NPC's first row is a combo, so its first input belongs to the second row, at y 57.
    EXPECT_EQ(int(entpropinputs[0]->y), 57);
    Te& decal = place(ent_env_decal, 6, 4);
    decal.ints[0] = 9;
    edentityprops(&decal, 0);
    EXPECT_EQ(entpropinputs[0]->txt, "9");
}

// Types without rows store their name and trigger alone.
TEST_F(EntityForm, ARescuePointStoresOnlyItsNameAndTrigger) {
    Te& sprite = place(ent_env_sprite, 2, 2);
    edentityprops(&sprite, 0); // a layout with many rows before
    Te& e = place(ent_info_rescuepoint);
    e.ints = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    e.strs[0] = "kept";
    edentityprops(&e, 0);
    EXPECT_EQ(shown(), (std::array<int, 7>{}));
    EXPECT_EQ(entproprot->visible, 0);
    // The whole pool is overwritten, hidden inputs included. If the store still followed the
    // sprite's rows, 99 would turn up in the entity.
    for (const auto& in : entpropinputs) in->txt = "99";
    entpropname->txt = "out";
    entproptrigger->txt = "door";
    edentityprops(&e, 1);
    EXPECT_EQ(e.name, "out");
    EXPECT_EQ(e.trigger, "door");
    EXPECT_EQ(e.ints, (std::array<int, 10>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(e.strs[0], "kept");
}

TEST_F(EntityForm, NoEntityDoesNothing) {
    // The values are set beforehand so that a null entity that still touched the form or the
    // remembered tile would be noticed.
    entpropname->txt = "unchanged";
    ededitx = 3;
    edentityprops(nullptr, 0);
    edentityprops(nullptr, 1);
    edentitydefaults(nullptr);
    EXPECT_EQ(entpropname->txt, "unchanged");
    EXPECT_EQ(ededitx, 3);
}

// A check box filled from a parameter a hand-edited map set to the most
// negative int still toggles.
TEST_F(EntityForm, ACheckFromAnyParameterToggles) {
    Te& e = place(ent_env_sound);
    e.ints[0] = INT_MIN;
    // The dialog is opened, not merely filled, because the click below has to reach a widget in a
    // window on show.
    edentitydialog(e);
    const auto box = check(82, 296);
    ASSERT_TRUE(box);
    // The check box keeps the raw parameter as its state, not just 0 or 1.
    EXPECT_EQ(box->state, INT_MIN);
    click(box->screenx() + 6, box->screeny() + 6);
    // This is what 1 - state gives when wrapped to 32 bits: 1 + 2147483648 becomes -2147483647. In
    // plain int arithmetic that subtraction would overflow, which is undefined.
    EXPECT_EQ(box->state, INT_MIN + 1);
    edentityprops(&e, 1);
    EXPECT_EQ(e.ints[0], INT_MIN + 1);
}

// Storing through the dialog's OK: the rows, then the entity set up again
// (a sprite's picture, a decal's particle).
TEST_F(EntityForm, OkStoresTheFormAndSetsTheEntityUp) {
    Te& e = place(ent_env_sprite, 6, 6);
    edentitydialog(e);
    // The rows are edited in place: the file's name at y 32 and the width below it at y 57.
    input(32)->txt = "gfx/sprites/flare1.bmp";
    input(57)->txt = "64";
    const auto ok = entpropok;
    click(ok->screenx() + ok->w / 2, ok->screeny() + ok->h / 2);
    // OK closes the dialog as well, so the results are read from the entity and no longer from the
    // form.
    EXPECT_EQ(entpropwin.visible, 0);
    EXPECT_EQ(e.strs[0], "gfx/sprites/flare1.bmp");
    EXPECT_EQ(e.ints[0], 64);
    ASSERT_TRUE(e.res) << "the sprite's picture loaded";
}

// ---- Placement defaults ------------------------------------------------------------------

TEST_F(EntityForm, EachTypeGetsItsDefaultsAndStartsItsPicker) {
    using ints = std::array<int, 10>;
    // Lists shorter than ten are filled up with zeros, so {500} also demands that the other nine
    // parameters are 0.
    struct Case {
        int typ;
        ints i;
        std::array<const char*, 2> s; // strs 0 and 1
        int picker, w, h;             // w, h the size picker's parameters
    };
    // Both values are read from the running program, so the expected defaults follow the health
    // table and the wall shadow setting instead of repeating their numbers.
    const int npc = npchealth[1], z = cfg::shadowz_wall;
    // Picker 2 chooses a radius and picker 3 a size. For a size, w and h name the parameters it
    // writes: 0 and 1 for most areas, but 2 and 3 for a hurt area, whose first two mean something
    // else.
    const Case cases[] = {
        {ent_info_bombspot, {500}, {"", ""}, 2, -1, -1},
        {ent_info_quake, {3}, {"", ""}, 0, -1, -1},
        {ent_info_nobuildings, {1, 1}, {"", ""}, 3, 0, 1},
        {ent_info_teamgate, {1, 1}, {"", ""}, 3, 0, 1},
        {ent_info_noweather, {1, 1}, {"", ""}, 3, 0, 1},
        {ent_env_sprite, {32, 32, 0, 0, 0, 255, 255, 255}, {"gfx/fwnd.bmp", "1.0"}, 0, -1, -1},
        {ent_env_sound, {}, {"", "1.0"}, 0, -1, -1},
        {ent_env_decal, {}, {"1.0", ""}, 0, -1, -1},
        {ent_env_breakable, {0, 1, 1, 0, 0, 0, 1}, {"", ""}, 0, -1, -1},
        {ent_env_explode, {50, 50, 1}, {"", ""}, 0, -1, -1},
        {ent_env_hurt, {0, 0, 1, 1}, {"", ""}, 3, 2, 3},
        {ent_env_object, {0, 255, 255, 255}, {"1", "1.0"}, 0, -1, -1},
        {ent_env_building, {1}, {"", ""}, 0, -1, -1},
        {ent_env_npc, {0, 1, npc}, {"", ""}, 0, -1, -1},
        {ent_env_room, {1, 1, z, 125, 125, 125}, {"", ""}, 3, 0, 1},
        {ent_env_light, {100, 255, 255, 255, 0, 359}, {"", ""}, 2, -1, -1},
        {ent_env_lightstripe, {1, 1, 0, 125, 125, 125}, {"", ""}, 3, 0, 1},
        // The set-up unpacks the particles' colour into parameters 6 to 8.
        {ent_gen_particles, {1000, 2000, -1, 1, -1, 1, 255, 255, 255}, {"16777215", ""}, 0, -1, -1},
        {ent_gen_sprites, {0, 255, 255, 255, -1, 1, -1, 1, 0}, {"1.0", ""}, 0, -1, -1},
        {ent_gen_fx, {0, 12, 20, 12, 20, 25}, {"", ""}, 0, -1, -1}, // the set-up's least spawn rate
        {ent_func_teleport, {}, {"", ""}, 1, -1, -1},
        {ent_func_message, {5, 0, 255, 220, 0}, {"", ""}, 0, -1, -1},
        {ent_info_t, {}, {"", ""}, 0, -1, -1},
        {ent_trigger_use, {}, {"", ""}, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(entname[size_t(c.typ)]);
        Te::freeall();
        edpickmode = 0;
        // The picker starts from values that no case sets itself, so a -1 afterwards proves that
        // the defaults left the size parameters alone.
        edpickw = edpickh = -1;
        Te& e = place(c.typ, 6, 7);
        edentitydefaults(&e);
        EXPECT_EQ(e.ints, c.i);
        EXPECT_EQ(e.strs[0], c.s[0]);
        EXPECT_EQ(e.strs[1], c.s[1]);
        // The table holds just the first two texts; the other eight must stay empty for every type
        // in it.
        for (size_t k = 2; k < 10; ++k) EXPECT_EQ(e.strs[k], "");
        EXPECT_EQ(edpickmode, c.picker);
        // Without a picker its tile may still be the one of an earlier case, so it is checked just
        // when one was started.
        if (c.picker != 0) {
            EXPECT_EQ(edpickx, 6);
            EXPECT_EQ(edpicky, 7);
        }
        EXPECT_EQ(edpickw, c.w);
        EXPECT_EQ(edpickh, c.h);
    }
}

// The defaults end with the draw-pass counts, and a placed sprite's
// picture is looked for at once.
TEST_F(EntityForm, TheDefaultsCountTheDrawPasses) {
    Te& nofow = place(ent_info_nofow);
    // The count is cleared after the entity is placed, so the 1 below has to come from the count
    // at the end of the defaults.
    entcount_low = 0;
    edentitydefaults(&nofow);
    EXPECT_EQ(entcount_low, 1);
    Te& dynwall = place(ent_func_dynwall, 5, 4);
    // The parameter is set before the defaults run, so the count that ends them already sees it.
    dynwall.ints[1] = 1;
    edentitydefaults(&dynwall);
    EXPECT_EQ(entcount_mid, 1);
}

// A light placed with a click starts the radius picker, which the next
// click completes.
TEST_F(EntityForm, APlacedLightPicksItsRadiusWithTheNextClick) {
    sidebartab(1);
    // With the camera at 0 a screen position equals a map position, and 6 * 32 + 16 is the middle
    // of tile column 6.
    viewx = viewy = 0;
    sbentlist->sel = "Env_Light";
    click(6 * 32 + 16, 5 * 32 + 16);
    Te* light = Te::get(6, 5);
    // This check is fatal because the lines below read through the pointer.
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->ints[0], 100);
    EXPECT_EQ(edpickmode, 2);
    // The picker measures the straight distance to the entity's middle: 90 * 90 + 120 * 120 =
    // 22500, whose root is 150. The click falls on tile 9, 9, where a new light would appear if
    // the picker did not take it.
    click(6 * 32 + 16 + 90, 5 * 32 + 16 + 120);
    EXPECT_EQ(edpickmode, 0);
    EXPECT_EQ(light->ints[0], 150) << "the distance of the click, 90 across and 120 down";
    EXPECT_EQ(entlist.size(), 1u) << "the click placed nothing";
}

// ---- The decal rebuild -------------------------------------------------------------------

TEST_F(EntityForm, TheDecalRebuildPaintsEachDecalEntityAnew) {
    // Collects the positions of the particles of type 10 from every layer. They are sorted, since
    // the order within the layers is not what is tested.
    auto decalsat = [] {
        std::vector<std::pair<int, int>> at;
        for (Tplist& layer : plists)
            layer.each([&](Tp& p) {
                if (p.typ == 10) at.emplace_back(int(p.x), int(p.y));
            });
        std::sort(at.begin(), at.end());
        return at;
    };
    // Particles left from earlier are dropped, so the positions found belong to the rebuild alone.
    Tp::freeall();
    Te& a = place(ent_env_decal, 2, 3);
    // Frame 4 marks this decal, so it can be recognised after it has moved.
    a.ints[0] = 4;
    place(ent_env_decal, 10, 3);
    // An entity of another type must not get a decal.
    place(ent_info_t, 5, 5);
    edresetupentities();
    EXPECT_EQ(decalsat(),
              (std::vector<std::pair<int, int>>{{2 * 32 + 16, 3 * 32 + 16}, {10 * 32 + 16, 3 * 32 + 16}}));

    // The map moved under one of them, and a stray decal lies elsewhere.
    a.x = 20;
    // The tile is changed directly, without telling the particles, so the painted decal still lies
    // at the old place until the rebuild.
    a.y = 21;
    // No entity stands behind this decal, so the rebuild has to remove it. That shows it clears
    // every decal first, and not just those it painted itself.
    Tp::Create(10, 100, 100, 2);
    edresetupentities();
    EXPECT_EQ(decalsat(),
              (std::vector<std::pair<int, int>>{{10 * 32 + 16, 3 * 32 + 16}, {20 * 32 + 16, 21 * 32 + 16}}));
    // -1 stays if no decal is found at that x, which makes a missing decal fail as well. The x, 20
    // * 32 + 16 = 656, belongs to the moved decal alone.
    int frame = -1;
    for (Tplist& layer : plists)
        layer.each([&](Tp& p) {
            if (p.typ == 10 && int(p.x) == 20 * 32 + 16) frame = p.frame;
        });
    EXPECT_EQ(frame, 4);

    // Storing a decal's form rebuilds them too.
    edentityprops(&a, 0);
    // The input at y 32 is the decal's frame, its first parameter.
    input(32)->txt = "7";
    edentityprops(&a, 1);
    // The result is reset before the second search, or the 4 found earlier could stand in for a
    // missing decal.
    frame = -1;
    for (Tplist& layer : plists)
        layer.each([&](Tp& p) {
            if (p.typ == 10 && int(p.x) == 20 * 32 + 16) frame = p.frame;
        });
    EXPECT_EQ(frame, 7);
    // Still two decals: the store replaced the old one and did not paint the new frame over it.
    EXPECT_EQ(decalsat().size(), 2u);
}

} // namespace
} // namespace fw
