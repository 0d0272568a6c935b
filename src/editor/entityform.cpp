// The entity dialog's form, the defaults of a freshly placed entity and the
// decal rebuild.
//
// Every entity type lays its rows out on the dialog's shared widgets in its
// own way. One description per type serves both directions: filling places
// each row's widgets and shows the parameter, storing walks the same rows in
// the same order, takes the same widgets and writes the parameters back, so
// the two cannot drift apart. Rows take the pooled widgets of their kind in
// order, so the first input row of a type is the first parameter input,
// which the dialog's file browser, sprite size and decal preview address.
#include "base/npchealth.h"
#include "base/text.h"
#include "core/media.h"
#include "core/settings.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/tools.h"
#include "game/dynobj.h"
#include "game/itemtable.h"
#include "gui/lists.h"
#include "world/entities.h"
#include "world/particles.h"
#include "world/tilefx.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fw {

namespace {

using texts = std::vector<std::string>;

// ---- The conversions of the stored values --------------------------------------------

// A stored integer: the typed value, widened so that no bound overflows.
using Tbound = std::function<int(int64_t)>;

// A flag kept as a text parameter: "1" when set, empty when clear, built by
// assigning a character (GCC 12 misreads a literal's assignment at -O3).
void flagtext(std::string& text, bool set) {
    if (set)
        text.assign(1, '1');
    else
        text.clear();
}

int unbounded(int64_t v) {
    return int(v);
}
Tbound atleast(int lo) {
    return [lo](int64_t v) { return int(std::max<int64_t>(lo, v)); };
}
Tbound within(int lo, int hi) {
    return [lo, hi](int64_t v) { return int(std::clamp<int64_t>(v, lo, hi)); };
}
// The absolute value of the most negative int does not fit an int: it is
// taken in 64 bits and held to the largest int.
int absolute(int64_t v) {
    return int(std::min<int64_t>(v < 0 ? -v : v, INT_MAX));
}

// An option shown one below its parameter (the parameter counts from 1);
// wrapping, so every parameter comes back as it was.
int minusone(int v) {
    return int(uint32_t(v) - 1u);
}
int plusone(int v) {
    return int(uint32_t(v) + 1u);
}

// Env_Object's size: a number below 0.1 is stored as "0.1", one above 2.0
// as "2.0", any other text as typed.
std::string objectsize(const std::string& text) {
    const double v = todouble(text);
    if (v < 0.1) return "0.1";
    if (v > 2.0) return "2.0";
    return text;
}

// ---- The entries of the combo boxes ------------------------------------------------------

// Items that cannot be placed on the map.
constexpr std::array<int, 5> unplaceableitems = {50, 55, 63, 70, 71};

// The entry of item id i, "" for an id without one.
std::string itementry(int64_t i) {
    if (i < 0 || i >= int64_t(itemname.size())) return "";
    const std::string& name = itemname[size_t(i)];
    if (name.empty() ||
        std::find(unplaceableitems.begin(), unplaceableitems.end(), i) != unplaceableitems.end())
        return "";
    return itos(i) + " - " + name;
}

// The entry of object type i when it is a building, mine or portal.
std::string buildingentry(int64_t i) {
    if (i < 0 || i >= int64_t(dotname.size())) return "";
    const std::string& name = dotname[size_t(i)];
    const int kind = dotkind[size_t(i)];
    if (name.empty() || (kind != dokind_building && kind != dokind_mine)) return "";
    return itos(i) + " - " + name;
}

texts entries(size_t count, std::string (*entry)(int64_t)) {
    texts out;
    for (size_t i = 0; i < count; ++i)
        if (std::string text = entry(int64_t(i)); !text.empty()) out.push_back(std::move(text));
    return out;
}

const texts npckindentries = {"1 - Zombie", "2 - Headcrab", "3 - Snark", "4 - Vortigaunt", "5 - Soldier"};
const texts gameactions = {
    "0 - Round Draw",  "1 - T Win",        "2 - CT Win",        "3 - Round Restart in X Sec",
    "4 - Kill all Ts", "5 - Kill all CTs", "6 - Kill everyone", "7 - Load Map X"};
const texts objects = {"Palm", "Tree", "Alarm", "Sink", "Toilet", "Street Light", "Street Light (flicker)"};
const texts buttons = {
    "None/Invisible", "Gray+Broad",        "Gray+Small",         "Black",        "Knob",
    "Red+Small",      "Pipe+Valve",        "Glass Covered",      "Valve",        "Lever A",
    "Lever B",        "Lighted Red",       "Lighted Green",      "Lighted Blue", "Lighted Yellow",
    "Lighted White",  "Red Lighted Alarm", "Green Lighted Alarm"};
const texts triggeredby = {"Everyone", "Ts only", "CTs only"};

// The entry of a list by index, "" outside it.
std::string entryat(const texts& list, int64_t i) {
    return i >= 0 && i < int64_t(list.size()) ? list[size_t(i)] : std::string();
}

// ---- The form --------------------------------------------------------------------------

// One pass over an entity's rows: filling (storing false) places each row's
// widgets and shows the parameter; storing reads the same widgets back.
class Tform {
  public:
    explicit Tform(bool storing) : storing(storing) {}

    // The rotation dial holds the parameter.
    void rotation(int& p) {
        if (!storing) {
            entproprotlabel->visible = 1;
            entproprot->visible = 1;
            entproprot->rot = p;
        } else {
            p = entproprot->rot;
        }
    }

    void label(int y, const std::string& caption, int x = 216) {
        if (const auto l = take(entproplabels, labels); l && !storing) l->reset(caption, float(x), float(y));
    }

    // A text input that shows `show()` and stores through `keep`.
    void input(int y, int x, int w, const std::function<std::string()>& show,
               const std::function<void(const std::string&)>& keep) {
        const auto in = take(entpropinputs, inputs);
        if (!in) return;
        if (!storing) {
            in->reset(float(x), float(y), w, 20);
            in->txt = show();
        } else {
            keep(in->txt);
        }
    }
    void intinput(int y, int& p, const Tbound& bound = unbounded, int x = 361, int w = 100) {
        input(
            y, x, w, [&] { return itos(p); }, [&](const std::string& s) { p = bound(toint(s)); });
    }
    void textinput(int y, std::string& p, int x = 361, int w = 100) {
        input(
            y, x, w, [&] { return p; }, [&](const std::string& s) { p = s; });
    }
    // A row of a caption and an input.
    void introw(int y, const std::string& caption, int& p, const Tbound& bound = unbounded, int x = 361,
                int w = 100) {
        label(y, caption);
        intinput(y, p, bound, x, w);
    }
    void textrow(int y, const std::string& caption, std::string& p, int x = 361, int w = 100) {
        label(y, caption);
        textinput(y, p, x, w);
    }

    // An option group whose chosen index is `show()`, stored through `keep`.
    void option(int y, int x, const texts& captions, const std::function<int()>& show,
                const std::function<void(int)>& keep) {
        const auto o = take(entpropoptions, options);
        if (!o) return;
        if (!storing) {
            o->reset(captions, float(x), float(y));
            o->sel = show();
        } else {
            keep(o->sel);
        }
    }
    void option(int y, int x, const texts& captions, int& p) {
        option(
            y, x, captions, [&] { return p; }, [&](int sel) { p = sel; });
    }
    void optrow(int y, const std::string& caption, int x, const texts& captions, int& p) {
        label(y, caption);
        option(y, x, captions, p);
    }

    // A check box ticked by `show()`, stored through `keep` with 1 ticked.
    void check(int y, int x, const std::string& caption, const std::function<bool()>& show,
               const std::function<void(bool)>& keep) {
        const auto c = take(entpropchecks, checks);
        if (!c) return;
        if (!storing) {
            c->reset(caption, float(x), float(y));
            c->state = show() ? 1 : 0;
        } else {
            keep(c->state == 1);
        }
    }
    // A check box whose state is the parameter itself.
    void check(int y, int x, const std::string& caption, int& p) {
        const auto c = take(entpropchecks, checks);
        if (!c) return;
        if (!storing) {
            c->reset(caption, float(x), float(y));
            c->state = p;
        } else {
            p = c->state;
        }
    }

    // A combo box at x 281, 180 wide, showing `show()` and storing its shown
    // text through `keep`.
    void combo(int y, const texts& list, const std::function<std::string()>& show,
               const std::function<void(const std::string&)>& keep) {
        const auto c = take(entpropcombos, combos);
        if (!c) return;
        if (!storing) {
            c->reset(list, 281, float(y), 180);
            c->title = show();
        } else {
            keep(c->title);
        }
    }
    // By index: the entry of the parameter, or an empty field for a
    // parameter outside the list, which stores 0.
    void combobyindex(int y, const texts& list, int& p) {
        combo(
            y, list, [&] { return entryat(list, p); },
            [&](const std::string& shown) { p = std::max(0, selindex(list, shown)); });
    }
    // By text: the field's text read as an integer.
    void combobytext(int y, const texts& list, const std::function<std::string()>& show, int& p) {
        combo(y, list, show, [&](const std::string& shown) { p = toint(shown); });
    }

    // The colour box on the row's y: red, green and blue.
    void colour(int y, const std::function<std::array<int, 3>()>& show,
                const std::function<void(const std::array<int, 3>&)>& keep, int x = 361, int w = 100) {
        if (colours++ != 0) return; // one colour box
        if (!storing) {
            entpropcolor->reset(float(x), float(y), w, 20);
            const auto rgb = show();
            entpropcolor->r = rgb[0];
            entpropcolor->g = rgb[1];
            entpropcolor->b = rgb[2];
        } else {
            keep({entpropcolor->r, entpropcolor->g, entpropcolor->b});
        }
    }
    // Three consecutive parameters as red, green and blue.
    void colourrow(int y, const std::string& caption, std::array<int, 10>& ints, size_t first, int x = 361,
                   int w = 100) {
        label(y, caption);
        colour(
            y,
            [&] {
                return std::array<int, 3>{ints[first], ints[first + 1], ints[first + 2]};
            },
            [&](const std::array<int, 3>& rgb) {
                for (size_t i = 0; i < 3; ++i) ints[first + i] = rgb[i];
            },
            x, w);
    }

    // The decal preview; the editor frame keeps its frame current.
    void decalpreview(int x, int y) {
        if (storing) return;
        entpropimage->reset(decals, float(x), float(y));
        entpropimage->frame = 0;
    }

    bool storing;

  private:
    // The pool's next widget of a kind; none once a type used them all.
    template <class T, size_t N>
    static std::shared_ptr<T> take(const std::array<std::shared_ptr<T>, N>& pool, size_t& used) {
        return used < N ? pool[used++] : nullptr;
    }

    size_t labels = 0, inputs = 0, options = 0, checks = 0, combos = 0, colours = 0;
};

// The two rows of an area's size in tiles, each at least 1.
void arearows(Tform& f, Te& e) {
    f.introw(32, "X Tiles / Area Width:", e.ints[0], atleast(1));
    f.introw(57, "Y Tiles / Area Height:", e.ints[1], atleast(1));
}

// The transparency of a breakable or a dynamic wall, whose parameter holds
// the transparency minus 1, so that an empty or zero parameter is opaque.
void opacityinput(Tform& f, int y, std::string& p) {
    f.label(y, "Transp. (0.0-1.0):");
    f.input(
        y, 361, 100, [&] { return decshift(p, 1); }, [&](const std::string& s) { p = decshift(s, -1); });
}

// The rows of each type, in the order their widgets are taken.
void rows(Tform& f, Te& e) {
    auto& i = e.ints;
    auto& s = e.strs;
    switch (e.typ) {
    case ent_info_t:
    case ent_info_ct:
    case ent_info_vip:
        f.rotation(i[0]);
        break;
    case ent_info_hostage:
        f.rotation(i[0]);
        // Left of the other groups, so that the longest look ends within the window.
        f.optrow(32, "Look:", 266,
                 {"White Scientist", "Guy, Orange Suit", "Black Scientist", "Native",
                  "Black Guy, Orange Suit", "Brown Hair Scientist", "Gray Hair Scientist", "Bald Scientist"},
                 i[1]);
        break;
    case ent_info_bombspot:
        f.introw(32, "Explosion Range:", i[0], atleast(0));
        break;
    case ent_info_animation:
        f.introw(32, "Start Tile/Frame #:", i[0]);
        f.introw(57, "End Tile/Frame #:", i[1]);
        f.introw(82, "Anim. Speed (ms):", i[2], atleast(0));
        break;
    case ent_info_storm:
        f.rotation(i[0]);
        f.introw(32, "Storm Speed:", i[1]);
        break;
    case ent_info_tilefx:
        f.introw(32, "Tile/Frame #:", i[0]);
        f.optrow(
            57, "Effect:", 361,
            {"Scrolling", "Distortion 1", "Distortion 2", "Distortion 3", "Waves 1", "Waves 2", "Waves 3"},
            i[1]);
        f.introw(282, "Scroll X:", i[2]);
        f.introw(307, "Scroll Y:", i[3]);
        break;
    case ent_info_noweapons:
        f.label(227, "Remove:", 16);
        f.check(
            227, 161, "Remove old weapons", [&] { return i[0] == 0; },
            [&](bool ticked) { i[0] = ticked ? 0 : 1; });
        break;
    case ent_info_quake:
        f.introw(32, "Quake Power:", i[0]);
        break;
    case ent_info_ctf_flag:
        f.optrow(32, "Flag Type:", 291, {"Red Flag (T)", "Blue Flag (CT)"}, i[0]);
        break;
    case ent_info_dom_point:
        f.optrow(32, "Ini. State:", 291, {"Not dominated", "Dominated by Ts", "Dominated by CTs"}, i[0]);
        f.optrow(112, "Min Pl.:", 291, {"1 Player", "2 Players", "3 Players"}, i[1]);
        break;
    case ent_info_nobuildings:
        arearows(f, e);
        f.label(92, "Mines/Portals:");
        f.check(92, 361, "Allow", i[2]);
        break;
    case ent_info_teamgate: {
        arearows(f, e);
        f.label(90, "Let Pass:");
        f.option(92, 291, {"Nobody", "Terrorists", "Counter-Terrorists"}, i[2]);
        f.label(160, "Don't Kill:");
        const char* carriers[] = {"Flag Carrier", "Bomb Carrier",    "Defuse Kit Carrier",
                                  "VIP",          "Gas Mask Wearer", "Night Vision Wearer"};
        for (size_t k = 0; k < 6; ++k) f.check(160 + 20 * int(k), 291, carriers[k], i[3 + k]);
        break;
    }
    case ent_info_noweather:
        arearows(f, e);
        break;
    case ent_env_item:
        f.label(32, "Item ID:");
        f.combobytext(
            32, entries(itemname.size(), itementry), [&] { return itementry(i[0]); }, i[0]);
        f.label(77, "Spawn:");
        f.option(77, 281, {"One Time (1)", "Instant/Infinite", "Every X Sec.", "On Trigger only"}, i[1]);
        f.introw(182, "X (Sec.):", i[2], atleast(0));
        break;
    case ent_env_sprite:
        f.rotation(i[4]);
        f.textrow(32, "Image File:", s[0]);
        f.introw(57, "X Size:", i[0]);
        f.introw(82, "Y Size:", i[1]);
        f.introw(107, "X Offset:", i[2]);
        f.introw(132, "Y Offset:", i[3]);
        f.textrow(157, "Transp. (0.0-1.0):", s[1]);
        f.colourrow(182, "Color:", i, 5);
        f.label(207, "Blend Mode:");
        f.option(
            207, 361, {"Solid", "Masked", "Light", "Shade", "Auto", "Grayscale"},
            [&] { return minusone(i[9]); }, [&](int sel) { i[9] = plusone(sel); });
        f.textrow(332, "Rot. Speed:", s[3]);
        f.introw(357, "(FX Mode:)", i[8]);
        f.label(382, "(Mask (0,2,4):)");
        f.input(
            382, 361, 100, [&] { return s[2]; }, [&](const std::string& t) { s[2] = itos(toint(t)); });
        f.check(
            232, 16, "Sprite covers pl.", [&] { return s[4].empty(); },
            [&](bool ticked) { flagtext(s[4], !ticked); });
        f.check(
            257, 16, "Hide if Nightvision is on", [&] { return !s[5].empty(); },
            [&](bool ticked) { flagtext(s[5], ticked); });
        break;
    case ent_env_sound:
        f.textrow(32, "Sound File:", s[0]);
        f.textrow(57, "Volume (0.0-1.0):", s[1]);
        f.label(82, "Play:");
        f.check(82, 296, "Only when triggered", i[0]);
        f.label(107, "Loop:");
        f.check(107, 296, "Do NOT loop", i[1]);
        f.label(132, "Location:");
        f.check(132, 296, "Play everywhere", i[2]);
        break;
    case ent_env_decal:
        f.rotation(i[4]);
        f.introw(32, "Decal Frame:", i[0]);
        f.colourrow(57, "Color:", i, 1);
        f.textrow(82, "Transp. (0.0-1.0):", s[0]);
        f.decalpreview(377, 123);
        break;
    case ent_env_breakable:
        f.introw(32, "Tile/Frame #:", i[0]);
        f.introw(57, "Health:", i[1]);
        f.optrow(92, "Material:", 361, {"Wood", "Stone", "Metal", "Flesh", "Glass", "Nothing"}, i[2]);
        f.label(227, "Explode:");
        f.check(227, 361, "Explode", i[3]);
        f.introw(252, "Explosion Range:", i[4]);
        f.introw(277, "Explosion Power:", i[5]);
        f.label(312, "Shadow Type:");
        f.option(
            312, 361, {"Wall", "None", "Obstacle"}, [&] { return minusone(i[6]); },
            [&](int sel) { i[6] = plusone(sel); });
        opacityinput(f, 387, s[0]);
        break;
    case ent_env_explode:
        f.introw(32, "Explosion Range:", i[0]);
        f.introw(57, "Explosion Power:", i[1]);
        f.label(82, "Movement:");
        f.check(82, 361, "don't explode", i[2]);
        break;
    case ent_env_hurt:
        f.introw(32, "Damage per Sec.:", i[0]);
        f.optrow(57, "Damage on:", 361, {"Time", "Movement", "Both"}, i[1]);
        f.introw(132, "X Tiles / Area Width:", i[2], atleast(1));
        f.introw(157, "Y Tiles / Area Height:", i[3], atleast(1));
        break;
    case ent_env_image:
        f.textrow(32, "Image File:", s[0]);
        f.introw(57, "X Offset:", i[0]);
        f.introw(82, "Y Offset:", i[1]);
        f.check(127, 216, "Image covers pl.", i[2]);
        break;
    case ent_env_object:
        f.rotation(i[4]);
        f.label(32, "Object:");
        f.combobyindex(32, objects, i[0]);
        f.label(57, "Size (0.1-2.0):");
        f.input(
            57, 361, 100, [&] { return s[0]; }, [&](const std::string& t) { s[0] = objectsize(t); });
        f.colourrow(82, "Color:", i, 1);
        f.textrow(107, "Transp. (0.0-1.0):", s[1]);
        break;
    case ent_env_building:
        f.rotation(i[2]);
        f.label(32, "Building:");
        f.combobytext(
            32, entries(dotname.size(), buildingentry), [&] { return buildingentry(i[0]); }, i[0]);
        f.label(77, "Team:");
        f.option(77, 281, {"Neutral / Yellow", "T / Red", "CT / Blue"}, i[1]);
        break;
    case ent_env_npc:
        f.rotation(i[0]);
        f.label(32, "Type:");
        f.combobytext(
            32, npckindentries, [&] { return entryat(npckindentries, int64_t(i[1]) - 1); }, i[1]);
        f.introw(57, "Health:", i[2], unbounded, 281);
        f.label(82, "Spawn:");
        f.check(
            82, 281, "Spawn on start", [&] { return i[3] == 0; },
            [&](bool ticked) { i[3] = ticked ? 0 : 1; });
        break;
    case ent_env_room:
        f.introw(32, "X Tiles / Area Width:", i[0]);
        f.introw(57, "Y Tiles / Area Height:", i[1]);
        f.introw(82, "Shadow Height (Z):", i[2]);
        f.colourrow(107, "Color:", i, 3);
        f.check(142, 216, "Darken walls at edges", i[6]);
        break;
    case ent_env_light:
        f.introw(32, "Light Range:", i[0], within(0, 300), 356, 105);
        f.colourrow(57, "Color:", i, 1, 356, 105);
        f.label(82, "Angle from to:");
        f.intinput(82, i[4], within(0, 359), 356, 50);
        f.intinput(82, i[5], within(0, 359), 411, 50);
        f.introw(107, "Rotation Speed:", i[6], unbounded, 356, 105);
        // The light's current angle range starts at the configured one.
        if (f.storing) {
            i[7] = i[4];
            i[8] = i[5];
        }
        break;
    case ent_env_lightstripe:
        f.introw(32, "X Tiles / Area Width:", i[0]);
        f.introw(57, "Y Tiles / Area Height:", i[1]);
        f.optrow(82, "Direction:", 361, {"top", "right", "bottom", "left"}, i[2]);
        f.colourrow(162, "Color:", i, 3);
        break;
    case ent_gen_particles:
        f.introw(32, "Lifetime Min.:", i[0]);
        f.introw(57, "Lifetime Max.:", i[1]);
        f.introw(82, "X Speed Min.:", i[2]);
        f.introw(107, "X Speed Max.:", i[3]);
        f.introw(132, "Y Speed Min.:", i[4]);
        f.introw(157, "Y Speed Max.:", i[5]);
        f.label(182, "Color:");
        // The colour packed into one number, red in the highest byte.
        f.colour(
            182,
            [&] {
                const uint32_t v = uint32_t(toint(s[0]));
                return std::array<int, 3>{int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)};
            },
            [&](const std::array<int, 3>& rgb) {
                s[0] = itos(int64_t(rgb[0]) * 65536 + int64_t(rgb[1]) * 256 + rgb[2]);
            });
        break;
    case ent_gen_sprites:
        f.introw(32, "Sprite Frame:", i[0]);
        f.introw(57, "X Speed Min.:", i[4]);
        f.introw(82, "X Speed Max.:", i[5]);
        f.introw(107, "Y Speed Min.:", i[6]);
        f.introw(132, "Y Speed Max.:", i[7]);
        f.colourrow(157, "Color:", i, 1);
        f.introw(182, "Sprite Type:", i[8]);
        f.textrow(207, "Transp. (0.0-1.0):", s[0]);
        break;
    case ent_gen_weather:
        f.optrow(32, "Weather Type:", 361, {"Rain", "Snow", "Fog", "Dust", "Smog", "Thunder"}, i[0]);
        f.introw(232, "Particles (1-30):", i[1]);
        break;
    case ent_gen_fx:
        f.optrow(32, "Effect Type:", 361, {"Waves", "Smoke", "Fire", "Steam"}, i[0]);
        f.introw(232, "X Range Min.:", i[1]);
        f.introw(257, "X Range Max.:", i[2]);
        f.introw(282, "Y Range Min.:", i[3]);
        f.introw(307, "Y Range Max.:", i[4]);
        f.introw(332, "Spawn Rate (ms):", i[5]);
        break;
    case ent_func_teleport:
        f.introw(32, "Target X Tile:", i[0]);
        f.introw(57, "Target Y Tile:", i[1]);
        break;
    case ent_func_dynwall:
        f.introw(32, "Tile/Frame #:", i[0]);
        f.label(72, "Behavior:");
        // Further left than the other types' groups: the longest behaviour
        // would run past the window's edge from there.
        f.option(75, 291, {"Wall", "Obstacle", "Wall w/o Shdw.", "Obstacle w/o Shdw.", "Floor+Tile Behavior"},
                 i[1]);
        opacityinput(f, 187, s[0]);
        f.check(227, 216, "Close only if not blocked", i[2]);
        break;
    case ent_func_message:
        f.textrow(32, "Msg:", s[0], 281, 180);
        f.introw(57, "Display X Sec.:", i[0]);
        f.optrow(82, "Position:", 361, {"Center", "Left (Chat)"}, i[1]);
        f.colourrow(157, "Color:", i, 2);
        break;
    case ent_func_gameaction:
        f.label(32, "Action:");
        f.combobytext(
            32, gameactions, [&] { return entryat(gameactions, i[0]); }, i[0]);
        f.textrow(57, "X:", s[0], 281, 180);
        break;
    case ent_trigger_move:
    case ent_trigger_hit:
        f.label(32, "Triggered by:");
        f.option(35, 316, triggeredby, i[0]);
        break;
    case ent_trigger_use:
        f.label(32, "Button:");
        f.combobyindex(32, buttons, i[0]);
        f.label(72, "Alignment:");
        f.option(75, 316, {"Top", "Bottom", "Left", "Right"}, i[1]);
        f.label(172, "Triggered by:");
        f.option(175, 316, triggeredby, i[2]);
        f.introw(242, "Re-Use Delay (ms):", i[3], absolute);
        break;
    case ent_trigger_delay:
        f.introw(32, "Delay (sec.):", i[0]);
        break;
    default: // only the name and the trigger
        break;
    }
}

// What a stored type changes besides its parameters.
void afterstore(Te& e) {
    switch (e.typ) {
    case ent_info_animation:
    case ent_info_tilefx:
        Ttilefx::ini();
        break;
    case ent_env_sprite:
    case ent_env_sound:
    case ent_env_image:
        e.setup(0);
        break;
    case ent_env_decal:
        edresetupentities();
        break;
    default:
        break;
    }
}

// Whether initdialogs built the form's widgets.
bool formbuilt() {
    auto all = [](const auto& pool) {
        return std::all_of(pool.begin(), pool.end(), [](const auto& w) { return w != nullptr; });
    };
    return entpropcoords && entproprotlabel && entpropname && entproptrigger && entproprot && entpropcolor &&
           entpropimage && all(entproplabels) && all(entpropinputs) && all(entpropoptions) &&
           all(entpropchecks) && all(entpropcombos);
}

// How far down a widget of the form reaches from its top, as it draws.
int formheight(const Tgui& g) {
    switch (g.typ) {
    case gui_opt:
        return 20 * int(static_cast<const Tgui_opt&>(g).opt.size()) - 4;
    case gui_lbl:
    case gui_chk:
        return 16;
    case gui_rot:
        return 100;
    default:
        return g.h;
    }
}

// The rows keep the places their types give them; a caption longer than the
// room it has, up to the next widget on its row or else to the window's
// inner edge, is squeezed into that room by its label or check box, so that
// it never runs under a box or out of the window.
void fitcaptions() {
    constexpr int gap = 4;
    const int edge = entpropwin.w - 16;
    auto overlap = [](const Tgui& a, const Tgui& b) {
        return a.y < b.y + float(formheight(b)) && b.y < a.y + float(formheight(a));
    };
    auto fit = [&](Tgui& caption) {
        if (caption.visible != 1) return;
        float room = float(edge) - caption.x;
        for (const auto& other : entpropwin.childs)
            if (other.get() != &caption && other->visible == 1 && other->x > caption.x && overlap(caption, *other))
                room = std::min(room, other->x - caption.x - gap);
        caption.w = std::max(1, int(room));
    };
    for (const auto& l : entproplabels) fit(*l);
    for (const auto& c : entpropchecks) fit(*c);
}

void hidepool() {
    entproprotlabel->visible = 0;
    entproprot->visible = 0;
    for (const auto& l : entproplabels) l->visible = 0;
    for (const auto& in : entpropinputs) in->visible = 0;
    for (const auto& o : entpropoptions) o->visible = 0;
    for (const auto& c : entpropchecks) c->visible = 0;
    for (const auto& c : entpropcombos) c->visible = 0;
    entpropcolor->visible = 0;
    entpropimage->visible = 0;
}

// Starts a picker on the map for the entity.
void startpicker(const Te& e, int mode) {
    edpickmode = mode;
    edpickx = e.x;
    edpicky = e.y;
}
// The size picker writes the picked width and height into parameters w and h.
void startsizepicker(const Te& e, int w, int h) {
    startpicker(e, 3);
    edpickw = w;
    edpickh = h;
}

} // namespace

void edentityprops(Te* entity, int flag) {
    if (!entity) return;
    Te& e = *entity;
    if (!formbuilt()) return;
    Tform form(flag != 0);
    if (!form.storing) {
        hidepool();
        const std::string type = entitytypevalid(e.typ) ? entname[size_t(e.typ)] : std::string();
        entpropcoords->title = type + " @ " + itos(e.x) + "|" + itos(e.y);
        ededitx = e.x;
        ededity = e.y;
        entpropname->txt = e.name;
        entproptrigger->txt = e.trigger;
        rows(form, e);
        fitcaptions();
        return;
    }
    e.name = entpropname->txt;
    e.trigger = entproptrigger->txt;
    rows(form, e);
    afterstore(e);
    Te::updatelevels();
}

void edentitydefaults(Te* entity) {
    if (!entity) return;
    Te& e = *entity;
    auto& i = e.ints;
    auto& s = e.strs;
    auto fill = [&](size_t first, size_t last, int v) {
        for (size_t k = first; k <= last; ++k) i[k] = v;
    };
    switch (e.typ) {
    case ent_info_bombspot:
        i[0] = 500;
        startpicker(e, 2);
        break;
    case ent_info_quake:
        i[0] = 3;
        break;
    case ent_info_nobuildings:
    case ent_info_teamgate:
    case ent_info_noweather:
        i[0] = i[1] = 1;
        startsizepicker(e, 0, 1);
        break;
    case ent_env_sprite:
        s[0] = "gfx/fwnd.bmp";
        s[1] = "1.0";
        i[0] = i[1] = 32;
        fill(5, 7, 255);
        break;
    case ent_env_sound:
        s[1] = "1.0";
        break;
    case ent_env_decal:
        s[0] = "1.0";
        break;
    case ent_env_breakable:
        i[1] = i[2] = i[6] = 1;
        break;
    case ent_env_explode:
        i[0] = i[1] = 50;
        i[2] = 1;
        break;
    case ent_env_hurt:
        i[2] = i[3] = 1;
        startsizepicker(e, 2, 3);
        break;
    case ent_env_object:
        i[0] = 0;
        s[0].assign(1, '1'); // GCC 12 misreads the assignment of a one-letter literal at -O3
        fill(1, 3, 255);
        s[1] = "1.0";
        break;
    case ent_env_building:
        i[0] = 1;
        break;
    case ent_env_npc:
        i[1] = 1;
        i[2] = npchealth[1];
        break;
    case ent_env_room:
        i[0] = i[1] = 1;
        i[2] = cfg::shadowz_wall;
        fill(3, 5, 125);
        startsizepicker(e, 0, 1);
        break;
    case ent_env_light:
        i[0] = 100;
        fill(1, 3, 255);
        i[4] = 0;
        i[5] = 359;
        startpicker(e, 2);
        break;
    case ent_env_lightstripe:
        i[0] = i[1] = 1;
        i[2] = 0;
        fill(3, 5, 125);
        startsizepicker(e, 0, 1);
        break;
    case ent_gen_particles:
        i[0] = 1000;
        i[1] = 2000;
        i[2] = i[4] = -1;
        i[3] = i[5] = 1;
        s[0] = "16777215";
        break;
    case ent_gen_sprites:
        i[0] = 0;
        i[4] = i[6] = -1;
        i[5] = i[7] = 1;
        fill(1, 3, 255);
        i[8] = 0;
        s[0] = "1.0";
        break;
    case ent_gen_fx:
        i[1] = i[3] = 12;
        i[2] = i[4] = 20;
        break;
    case ent_func_teleport:
        startpicker(e, 1);
        break;
    case ent_func_message:
        i[0] = 5;
        i[2] = 255;
        i[3] = 220;
        i[4] = 0;
        break;
    default:
        break;
    }
    e.setup(0);
    Te::updatelevels();
}

void edresetupentities() {
    Tp::freetype(pt_decal);
    entlist.each([](Te& e) {
        if (e.typ == ent_env_decal) e.setup(0);
    });
}

} // namespace fw
