// Effects the host shows everybody: explosions without damage, screen
// shakes, teleports, flashes, fire and smoke. Each is shown here first and
// then, on the host, sent in message 48: byte kind, int a, int b, int c,
// int d, for kinds of 100 and more byte red, byte green, byte blue, for
// kinds of 200 and more a short string. Kind 2 (a shake) goes unreliably
// and only to its player, or to everybody when it names none; the rest go
// reliably to every joined player.
//
// The values come from commands, scripts and servers, so every one is
// bounded before it is shown: the white-out stays within 0..1.3, a shake
// within 0..1000, particle counts within 0..100 and radii and explosion
// sizes within maxeffectsize; an effect placed beyond every map is dropped.
#include "rules/bomb.h"

#include "base/state.h"
#include "core/media.h"
#include "game/dynobj.h"
#include "game/player.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "rules/round.h"
#include "wire/messages.h"
#include "world/freeline.h"
#include "world/particles.h"
#include "world/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace fw {

namespace {

constexpr float maxflash = 1.3f;
constexpr int maxshake = 1000;
constexpr int maxeffectparticles = 100;
// Far beyond the screen: a fire, smoke or explosion larger than this looks
// no different, and the particles' sizes stay small numbers.
constexpr int maxeffectsize = 2000;

float urand(float lo, float hi) {
    return float(sys::rnd(lo, hi));
}

bool onmaps(int x, int y) {
    return std::abs(int64_t(x)) <= int64_t(maxpixelcoord) && std::abs(int64_t(y)) <= int64_t(maxpixelcoord);
}

bool islocal(int id) {
    return localplayer != nullptr && localplayer->id == id;
}

// Raises the white-out by `percent` of full strength, never beyond 1.3.
void flash(double percent) {
    if (!(percent > 0)) return;
    flashalpha = float(std::min<double>(maxflash, double(flashalpha) + percent / 100));
}

void shake(int strength) {
    if (strength == 0) {
        screenshake = 0;
        return;
    }
    const float target = float(std::min(strength, maxshake));
    if (strength > 0 && screenshake < target) screenshake = target;
}

// A flash at map pixel (x, y): it blinds a living local player who has a
// free line to it within sight, fully on screen and by 30 % beyond.
void flashat(int x, int y, int percent) {
    const Tpl* lp = localplayer;
    if (lp == nullptr || lp->health <= 0 || lp->team <= 0) return;
    const double dx = std::fabs(double(lp->x) - x), dy = std::fabs(double(lp->y) - y);
    if (!(dx < 640 && dy < 480)) return;
    if (freeline(lp->x, lp->y, float(x), float(y), 2.0f, 0) != 1) return;
    const bool onscreen = dx <= 325 && dy <= 245;
    flash(onscreen ? double(percent) : 0.3 * percent);
}

// Dynamic object `id`'s centre: the spawn glow of `team` and its sound.
void teleportglow(int id, int team) {
    const Tdo* o = Tdo::get(id);
    if (o == nullptr) return;
    const int x = truncint(double(pixelint(o->x)) + 16), y = truncint(double(pixelint(o->y)) + 16);
    Tp::spawnfx(x, y, team);
    playsoundat(snd_spawn, x, y, 1.0f, 0);
}

// Fire or smoke, plain or coloured: `count` particles at whole random
// angles and distances up to `radius` around (x, y).
void burst(int kind, int x, int y, int count, int radius, int red, int green, int blue) {
    const bool fire = kind == fx_fire || kind == fx_colouredfire;
    const bool coloured = kind >= 100;
    count = std::clamp(count, 0, maxeffectparticles);
    radius = std::clamp(radius, 0, maxeffectsize);
    for (int i = 0; i < count; ++i) {
        const double r = sys::rand(0, 360) * M_PI / 180.0;
        const int dist = sys::rand(0, radius);
        Tp& p = *Tp::Create(fire ? pt_fireglow : pt_smoke, float(x + std::sin(r) * dist), float(y - std::cos(r) * dist), -1);
        if (fire) {
            p.sx = urand(0.1f, 0.3f);
            p.fx = urand(-0.5f, 0.5f);
            p.fy = urand(-0.5f, 0.5f);
            p.a = urand(0.8f, 1.3f);
        } else {
            p.sx = urand(0.5f, 0.9f);
            p.a = urand(0.5f, 0.9f);
            p.fx = urand(-0.25f, 0.25f);
            p.fy = urand(-0.25f, 0.25f);
            if (!coloured) {
                const float shade = float(sys::rand(30, 120));
                p.col[0] = p.col[1] = p.col[2] = shade;
            }
        }
        if (coloured) {
            p.col[0] = float(std::clamp(red, 0, 255));
            p.col[1] = float(std::clamp(green, 0, 255));
            p.col[2] = float(std::clamp(blue, 0, 255));
        }
    }
}

void show(int kind, int a, int b, int c, int d, int red, int green, int blue) {
    switch (kind) {
    case fx_explosion:
        if (onmaps(a, b)) Tp::explosion(a, b, std::clamp(c, 0, maxeffectsize), 5.0f);
        break;
    case fx_shake:
        if (c == 0 || islocal(c)) shake(d);
        break;
    case fx_teleport:
        // The entrance's team colours the glow at both ends.
        if (const Tdo* entrance = Tdo::get(b)) {
            const int team = entrance->team;
            teleportglow(b, team);
            teleportglow(c, team);
        }
        break;
    case fx_flashat:
        if (onmaps(a, b)) flashat(a, b, c);
        break;
    case fx_flash:
        if (a == 0 || islocal(a)) flash(c);
        break;
    case fx_fire:
    case fx_smoke:
    case fx_colouredfire:
    case fx_colouredsmoke:
        if (onmaps(a, b)) burst(kind, a, b, c, d, red, green, blue);
        break;
    default:
        break;
    }
}

// Message 48 `fx`: the effect, with its colour from kind 100 on and its
// text from kind 200 on.
std::string fxmessage(int kind, int a, int b, int c, int d, int red, int green, int blue,
                      const std::string& text) {
    std::string m = wire::write(wire::fx{kind, a, b, c, d});
    if (kind >= 100) wire::write(m, wire::fxcolour{red, green, blue});
    if (kind >= 200) wire::write(m, wire::fxtext{text});
    return m;
}

} // namespace

int fx(int kind, int a, int b, int c, int d, int red, int green, int blue, const std::string& text) {
    show(kind, a, b, c, d, red, green, blue);
    // Only a kind the message's byte can carry goes out.
    if (hosting != 1 || kind < 0 || kind > 255) return 0;
    const std::string m = fxmessage(kind, a, b, c, d, red, green, blue, text);
    if (kind != fx_shake)
        sendtojoined(m, 1);
    else if (c != 0)
        sendtoplayer(c, m, 0);
    else
        sendtojoined(m, 0);
    return 0;
}

} // namespace fw
