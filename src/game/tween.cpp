/*
 * Animates image objects and HUD texts by moving their fields from a start to an end value over
 * time. A positive target means an image, held by weak reference; zero or below means the HUD text
 * slot of the negated number. receive parses a message, has addtween replace whatever conflicts on
 * that target, then fills in the values, starting from the target's present state. update applies
 * the elapsed fraction to each record and frees those that are done or have lost their target,
 * while message writes a running tween back out in the layout receive reads.
 */
#include "game/tween.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "game/dynobj.h"
#include "game/hudtext.h"
#include "game/wirevalue.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "wire/take.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace fw {

reclist<Ttween> tweenlist;

namespace {

// Whole pixels of a float that may come from anywhere; NaN gives 0.
int wholepixels(float v) {
    if (!(v == v)) return 0;
    // Converting a float outside the int range is undefined, so the value is held to a billion
    // either way first.
    return static_cast<int>(std::clamp(v, -1.0e9f, 1.0e9f));
}

// Two modes conflict when both write the position or both write the rotation. The last test is a
// numeric range, so the order of the tw_ constants matters: one inserted between tw_moveturn and
// tw_spin would count as turning.
bool conflicts(int a, int b) {
    if (a == b) return true;
    if ((a == tw_move || a == tw_moveturn) && (b == tw_move || b == tw_moveturn)) return true;
    return a >= tw_moveturn && a <= tw_spin && b >= tw_moveturn && b <= tw_spin;
}

float lerp(const std::array<float, 2>& v, float f) {
    return v[0] * (1 - f) + v[1] * f;
}

// The cast drops the fraction: from 0 to 255 at f = 0.5 gives 127.
int lerpbyte(const std::array<uint8_t, 2>& v, float f) {
    return static_cast<int>(float(v[0]) * (1 - f) + float(v[1]) * f);
}

// The slot's text with its colour prefix (if any) replaced.
std::string recolored(const std::string& text, int r, int g, int b) {
    // Positions count from 1: the colour character, then three digits per channel at 2, 5 and 8,
    // so the text itself starts at 11.
    const std::string rest = !text.empty() && text[0] == colorchar ? mid(text, 11) : text;
    return colorprefix(r, g, b) + rest;
}

// The number in characters pos..pos+2 of a colour prefix, as a byte.
uint8_t prefixpart(const std::string& text, int pos) {
    return static_cast<uint8_t>(std::clamp(toint(mid(text, pos, 3)), 0, 255));
}

// Applies an image tween's values for fraction f; false when its mode is
// not one an image has.
bool applyimage(const Ttween& tw, Tdo& o, float f) {
    switch (tw.mode) {
    case tw_move:
    case tw_moveturn:
        o.x = tw.x[0] + f * (tw.x[1] - tw.x[0]);
        o.y = tw.y[0] + f * (tw.y[1] - tw.y[0]);
        if (tw.mode == tw_moveturn) o.rot = tw.rot[0] + f * angledelta(tw.rot[0], tw.rot[1]);
        return true;
    case tw_turn:
        o.rot = tw.rot[0] + f * angledelta(tw.rot[0], tw.rot[1]);
        return true;
    case tw_spin:
        // Here rot[1] is a step added on every update, not an end angle, so f plays no part.
        o.rot += tw.rot[1];
        return true;
    case tw_alpha:
        o.alpha = lerp(tw.alpha, f);
        return true;
    case tw_colour:
        o.color = {lerpbyte(tw.r, f), lerpbyte(tw.g, f), lerpbyte(tw.b, f)};
        return true;
    case tw_scale:
        o.scalex = lerp(tw.sx, f);
        o.scaley = lerp(tw.sy, f);
        return true;
    default:
        return false;
    }
}

// Applies a HUD text tween's values; false for modes a text does not have.
bool applyhudtext(const Ttween& tw, Thudtext& s, float f) {
    switch (tw.mode) {
    case tw_move:
        s.x = wholepixels(tw.x[0] + f * (tw.x[1] - tw.x[0]));
        s.y = wholepixels(tw.y[0] + f * (tw.y[1] - tw.y[0]));
        return true;
    case tw_alpha:
        s.alpha = lerp(tw.alpha, f);
        return true;
    case tw_colour:
        // An empty text stays empty instead of becoming a bare prefix; the tween still runs on.
        if (!s.text.empty())
            s.text = recolored(s.text, lerpbyte(tw.r, f), lerpbyte(tw.g, f), lerpbyte(tw.b, f));
        return true;
    default:
        return false;
    }
}

} // namespace

// A record can outlive its place in dolist while someone shares it, so a successful lock is not
// enough and the list is asked too.
Tdo* Ttween::object() const {
    auto o = dobj.lock();
    return o && dolist.live(o.get()) ? o.get() : nullptr;
}

// Returns null when a positive target has no listed image behind it. Otherwise the new record has
// only target, mode and timer set; the caller must fill in duration and values before the next
// update.
Ttween* Ttween::addtween(Tdo* obj, int mode, int target) {
    // Minus INT_MIN has no int: no slot can be meant.
    if (target == INT_MIN) return nullptr;
    std::shared_ptr<Tdo> held;
    if (target > 0) {
        held = obj != nullptr ? dolist.share(obj) : nullptr;
        if (!held || held->typ != do_image) return nullptr;
    }
    tweenlist.each([&](Ttween& other) {
        // Images are compared by object, because receive stores 1 as the target for all of them;
        // texts are compared by slot number.
        const bool same = target > 0 ? other.hudtext > 0 && other.object() == held.get() : other.hudtext == target;
        if (same && conflicts(other.mode, mode)) freetween(other);
    });
    auto tw = std::make_shared<Ttween>();
    tw->dobj = held;
    tw->hudtext = target;
    tw->mode = mode;
    // Serves as the start stamp: update and message subtract its time from clockms.
    tw->t = Ttimer::set(0);
    return &tweenlist.add(tw);
}

// The record may be destroyed here, so callers must not touch the reference afterwards.
void Ttween::freetween(Ttween& tween) {
    tween.dobj.reset();
    Ttimer::free(tween.t);
    tweenlist.free(&tween);
}

void Ttween::freehudtext(int slot) {
    tweenlist.each([&](Ttween& other) {
        // Slot 3 is stored as -3. Negating in 64 bits keeps even INT_MIN from overflowing.
        if (other.hudtext <= 0 && -static_cast<int64_t>(other.hudtext) == slot) freetween(other);
    });
}

void Ttween::freeobject(const Tdo* obj) {
    tweenlist.each([&](Ttween& other) {
        // Compares the locked pointer rather than object(), so it also matches an object that has
        // already left dolist.
        if (other.hudtext > 0 && other.dobj.lock().get() == obj) freetween(other);
    });
}

void Ttween::update() {
    tweenlist.each([](Ttween& tw) {
        const int32_t elapsed = tw.t ? clocksub(clockms, tw.t->time) : 0;
        // A tween without length jumps to its end values.
        const float f = tw.duration > 0 ? std::clamp(float(elapsed) / float(tw.duration), 0.0f, 1.0f) : 1.0f;
        // Strictly greater: at exactly the full duration the end values are applied, and a later
        // update frees the tween.
        const bool over = elapsed > tw.duration;
        if (tw.hudtext > 0) {
            Tdo* o = tw.object();
            // The values are applied before the end is tested, so a late update still lands on the
            // end: 520 ms into a 500 ms tween, f is 1, then the tween is freed. A spin has
            // duration 0 and would end at once without its exemption.
            if (o == nullptr || !applyimage(tw, *o, f) || (over && tw.mode != tw_spin)) freetween(tw);
            return;
        }
        const int64_t slot = -static_cast<int64_t>(tw.hudtext);
        // The bound must be tested first, since it guards the index into hudtexts.
        if (slot >= hudtextslots || !applyhudtext(tw, hudtexts[size_t(slot)], f) || over) freetween(tw);
    });
}

std::string Ttween::message() const {
    int target = hudtext;
    if (hudtext > 0) {
        const Tdo* o = object();
        if (o == nullptr) conmsg2(color_red + "ERROR: Sending invalid tween data! oops!");
        target = o != nullptr ? o->id : 0;
    }
    std::string m = wire::write(wire::tween{mode, target});
    if (mode != tw_spin) {
        // Sends the time left, not the full length: 1500 ms into a 2000 ms tween gives 500, and an
        // overdue one gives 1. Only end values follow, as the receiver starts from its own state.
        const int64_t left = int64_t(duration) - (t ? clocksub(clockms, t->time) : 0);
        wire::write(m, wire::tweentime{static_cast<int32_t>(std::clamp<int64_t>(left, 1, INT_MAX))});
    }
    switch (mode) {
    case tw_move:
        wire::write(m, wire::tweenpair{x[1], y[1]});
        break;
    case tw_moveturn:
        wire::write(m, wire::tweentriple{x[1], y[1], rot[1]});
        break;
    case tw_turn:
    case tw_spin:
        wire::write(m, wire::tweenvalue{rot[1]});
        break;
    case tw_alpha:
        wire::write(m, wire::tweenvalue{alpha[1]});
        break;
    case tw_colour:
        wire::write(m, wire::tweencolour{r[1], g[1], b[1]});
        break;
    case tw_scale:
        wire::write(m, wire::tweenpair{sx[1], sy[1]});
        break;
    default:
        break;
    }
    return m;
}

// Returns 1 for an incomplete body and 0 otherwise, even when no tween was started. The fields
// must be taken in the order message writes them.
int Ttween::receive(Tudp_p& p) {
    // The body first, whole: an incomplete one starts nothing.
    wire::tween head;
    if (!wire::take(p, head)) return 1;
    const int mode = head.mode;
    int target = head.target;
    int time = 0;
    float v1 = 0, v2 = 0, v3 = 0;
    std::array<uint8_t, 3> rgb{};
    if (mode != tw_spin && mode <= tw_scale) {
        wire::tweentime left;
        if (!wire::take(p, left)) return 1;
        time = left.time;
    }
    switch (mode) {
    case tw_move:
    case tw_scale: {
        wire::tweenpair v;
        if (!wire::take(p, v)) return 1;
        v1 = v.a;
        v2 = v.b;
        break;
    }
    case tw_moveturn: {
        wire::tweentriple v;
        if (!wire::take(p, v)) return 1;
        v1 = v.a;
        v2 = v.b;
        v3 = v.c;
        break;
    }
    case tw_turn:
    case tw_spin:
    case tw_alpha: {
        wire::tweenvalue v;
        if (!wire::take(p, v)) return 1;
        v1 = v.a;
        break;
    }
    case tw_colour: {
        wire::tweencolour v;
        if (!wire::take(p, v)) return 1;
        rgb = {uint8_t(v.red), uint8_t(v.green), uint8_t(v.blue)};
        break;
    }
    default:
        break;
    }

    Tdo* obj = target > 0 ? dolist.get(target) : nullptr;
    // On the wire a positive target is the object's id; locally dobj identifies the image, and
    // message looks the id up again.
    if (target > 0) target = 1;
    Ttween* tw = addtween(obj, mode, target);
    if (tw == nullptr) return 0; // not here: the body is read and dropped

    // Start values: the image's, a blank record's, or the HUD text slot's.
    Tdo blank;
    const Tdo& from = obj != nullptr && target == 1 ? *obj : blank;
    // Nothing resets the target when its old tween is freed, so an image stopped at x = 150 on its
    // way from 100 to 200 moves on from 150 without a jump.
    float x0 = from.x, y0 = from.y, a0 = from.alpha;
    std::array<int, 3> c0 = from.color;
    // Keeps the index inside hudtexts; a slot beyond it starts from blank values, and the next
    // update frees its tween.
    if (target <= 0 && target > -hudtextslots) {
        const Thudtext& s = hudtexts[size_t(-target)];
        x0 = float(s.x);
        y0 = float(s.y);
        a0 = s.alpha;
        c0 = {255, 220, 0};
        if (!s.text.empty() && s.text[0] == colorchar)
            c0 = {prefixpart(s.text, 2), prefixpart(s.text, 5), prefixpart(s.text, 8)};
    }
    // Zero or a negative time needs no special case, as update then uses f = 1.
    tw->duration = time;
    switch (mode) {
    case tw_move:
    case tw_moveturn:
        tw->x = {x0, wirefloat(v1, -maxwirepos, maxwirepos)};
        tw->y = {y0, wirefloat(v2, -maxwirepos, maxwirepos)};
        if (mode == tw_moveturn) tw->rot = {from.rot, wirefloat(v3, -maxwirerot, maxwirerot)};
        break;
    case tw_turn:
        tw->rot = {from.rot, wirefloat(v1, -maxwirerot, maxwirerot)};
        break;
    case tw_spin:
        tw->duration = 0;
        tw->rot[1] = wirefloat(v1, -maxwirestep, maxwirestep);
        break;
    case tw_alpha:
        tw->alpha = {a0, wirefloat(v1, 0, 1)};
        break;
    case tw_colour:
        // Object colours are plain ints, so they are clamped before narrowing, which would
        // otherwise wrap 256 to 0.
        tw->r = {static_cast<uint8_t>(std::clamp(c0[0], 0, 255)), rgb[0]};
        tw->g = {static_cast<uint8_t>(std::clamp(c0[1], 0, 255)), rgb[1]};
        tw->b = {static_cast<uint8_t>(std::clamp(c0[2], 0, 255)), rgb[2]};
        break;
    case tw_scale:
        tw->sx = {from.scalex, wirefloat(v1, -maxwirescale, maxwirescale)};
        tw->sy = {from.scaley, wirefloat(v2, -maxwirescale, maxwirescale)};
        break;
    default:
        break;
    }
    return 0;
}

void resettweens() {
    clearvalues(tweenlist);
}
// Defined below tweenlist, so within this unit the list is constructed first.
const resetat registeredtweens(resetstage::records, resettweens);

} // namespace fw
