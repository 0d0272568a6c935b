// The players' per-frame pass: each player's frame (his counters and the
// host's rules of it, which the rules own: rules/playerframe.cpp), then the
// drawing of the living players in a team and last their flashlights'
// lights.
//
// A player's frame may free players (an idle kick, a kill); the player list
// is a record list, and the pass goes on with a player only while his frame
// says he is still listed.
#include "base/angles.h"
#include "base/color.h"
#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/gamerules.h"
#include "game/itemmedia.h"
#include "game/items.h"
#include "game/netsend.h"
#include "game/player.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "world/fog.h"
#include "world/freeline.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"
#include "world/maprefresh.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fw {

namespace {

// Player angles are degrees with 0 pointing up the screen and growing clockwise, so a step of d
// along an angle is (d * dsin, -d * dcos): 90 gives (d, 0). Where the signs are swapped below, the
// step goes backwards.
double dsin(double deg) {
    return std::sin(deg * degtorad);
}
double dcos(double deg) {
    return std::cos(deg * degtorad);
}

// The body frame by the held weapon and the hand.
int bodyframe(const Tpl& p) {
    const int hand = cfg::lefthand != 0 ? 1 : 0;
    // The reload animation wins over everything, bare hands included.
    if (p.reloadani > 0) return 3;
    // Must stay ahead of the type tests, which read through the weapon pointer.
    if (p.reload == 1 || p.weapon == nullptr) return hand;
    const int typ = p.weapon->typ;
    if (typ < 10) return 3;
    if (typ == it_claw) return 2;
    if (typ >= 50 && typ <= 89) return hand;
    return 4 + hand;
}

// Each of teams 1 and 2 owns four skins in a row, so look 2 is skin 2 in team 1 and skin 6 in team
// 2. The index is only right for a look of 0 to 3, which drawplayer enforces before calling.
const gfx::ImageRef* bodyimage(const Tpl& p) {
    switch (p.team) {
    case 1:
        return cfg::sv_gamemode[1] == gm_zombies ? &zombieimg : &playerskins[p.look];
    case 2:
        return &playerskins[4 + p.look];
    case 3:
        return &playerskins[8];
    default:
        return nullptr;
    }
}

const gfx::ImageRef& itemimg(int typ) {
    // Static because a reference to it is returned; callers test the image for emptiness before
    // they draw.
    static const gfx::ImageRef none;
    return typ >= 0 && typ < itemtypecount ? itemimage[typ] : none;
}

// Alpha is deliberately not part of this: whoever changes it has to set it back.
void reset() {
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setcolor(255, 255, 255);
    gfx::setblend(gfx::Blend::Alpha);
}

// Draws the held item `d` pixels ahead along `rot`.
void drawahead(const gfx::ImageRef& img, int sx, int sy, double rot, double d) {
    gfx::drawimage(img, float(sx + d * dsin(rot)), float(sy - d * dcos(rot)));
}

void drawheld(const Tpl& p, int sx, int sy, double rot) {
    if (p.weapon == nullptr) return;
    const int typ = p.weapon->typ;
    const gfx::ImageRef& img = itemimg(typ);
    if (!img) return;
    // A type outside the table got the empty image and has already returned, so it can index
    // directly here.
    const int slot = itemslot[size_t(typ)];
    gfx::setrotation(float(rot));
    if (slot == 4) {
        drawahead(img, sx, sy, rot, 12.5);
    } else if (slot == 3) {
        if (cfg::lefthand != 0) gfx::setscale(-1, 1);
        drawahead(img, sx, sy, rot, 16.5);
    } else if (slot == 6) {
        // Only the local player sees the remote, and only once ammoin is 0; for everyone else the
        // item itself stays in the hand.
        if (p.weapon->ammoin > 0 || &p != localplayer)
            drawahead(img, sx, sy, rot, 16.5);
        else
            drawahead(remoteimg, sx, sy, rot, 13.5);
    } else {
        const gfx::ImageRef* shown = &img;
        if (p.weapon->mode > 0 && typ == it_usp) shown = &uspsilencedimg;
        if (p.weapon->mode > 0 && typ == it_m4a1) shown = &m4a1silencedimg;
        drawahead(*shown, sx, sy, rot, 16.5);
    }
    reset();
}

void drawequipment(const Tpl& p, int sx, int sy, double rot) {
    if (p.bomb == 1) {
        gfx::setrotation(float(rot - 10));
        gfx::drawimage(equipmentimg, float(sx), float(sy), 0);
    } else if (p.defuse != 0) {
        gfx::setrotation(float(rot));
        gfx::drawimage(equipmentimg, float(sx), float(sy), 1);
    }
    gfx::setrotation(float(rot));
    if (p.gasmask != 0 && itemimg(60)) gfx::drawimage(itemimg(60), float(sx), float(sy));
    if (p.nv != 0) {
        gfx::drawimage(equipmentimg, float(sx), float(sy), 2);
        // The glow flickers with a random alpha, and reset leaves alpha alone, so the caller's
        // value is kept here and restored after the loop.
        const float a = gfx::getalpha();
        gfx::setblend(gfx::Blend::Light);
        gfx::setcolor(0, 255, 0);
        gfx::setscale(0.7f, 0.7f);
        gfx::setrotation(float(p.rot) * 3);
        gfx::setalpha(float(sys::rnd(0.2, 0.5)));
        // Two glows just behind the centre, placed by p.rot without the body's sway: facing up,
        // they lie about 2.8 pixels left and right and 5.3 below it.
        for (const double side : {-28.0, 28.0})
            gfx::drawimage(flareimg, float(sx - 6 * dsin(p.rot + side)), float(sy + 6 * dcos(p.rot + side)));
        gfx::setalpha(a);
    }
    reset();
}

// Step 8: the living player in a team on screen. True when his flashlight
// shines this frame.
bool drawplayer(Tpl& p) {
    p.fog = fowactive != 0 ? infow(wholeint(p.x), wholeint(p.y)) : 0;
    if (p.fog != 0) return false;
    // Corrected in the record itself, so the skin index stays inside the team's block.
    if (p.look < 0 || p.look > 3) p.look = 0;
    const gfx::ImageRef* body = bodyimage(p);
    if (body == nullptr) return false; // a team byte out of range shows nothing

    // A stealth wearer pulses between 0.05 and 0.15; clockms / 10 serves as degrees, so the pulse
    // repeats every 1800 of clockms.
    const float basealpha =
        p.armor == armour_stealth ? float(0.05 + std::fabs(dsin(double(clockms / 10))) * 0.1) : 1.0f;
    int sx = wholeint(double(p.x) - viewx), sy = wholeint(double(p.y) - viewy);
    // Recoil shifts the drawn figure against its facing: at rot 90 and recoil 3 it moves 3 pixels
    // left. The position in the record is untouched, so the light and the ripples do not jump.
    if (cfg::recoil != 0) {
        sx = wholeint(sx - dsin(p.rot) * p.recoil);
        sy = wholeint(sy + dcos(p.rot) * p.recoil);
    }

    reset();
    if (cfg::playershadows != 0 && cfg::shadows > 0) {
        gfx::setblend(gfx::Blend::Shade);
        gfx::setcolor(0, 0, 0);
        gfx::setalpha(float(cfg::shadows) / 100.0f * basealpha);
        gfx::setscale(1.5f, 1.5f);
        gfx::drawimage(shadowimg, float(sx), float(sy));
        reset();
    }

    // Tpl::move advances the sway only while this is 0 and then sets it, so clearing it here
    // allows one sway step per drawn frame, however many moves arrive.
    p.movedframe = 0;
    gfx::setalpha(basealpha);
    // Standing still brings the feet and the sway back to their start, so the body points exactly
    // along p.rot.
    if (p.lastmove <= 0) {
        p.feetframe = 0;
        p.rotoffset = 0;
    } else if (basealpha > 0.7f) {
        // A stealth wearer's alpha never passes 0.15, so his legs are left out.
        gfx::setrotation(float(p.feetrot));
        gfx::drawimage(legsimg, float(sx - 5 * dsin(p.rot)), float(sy + 5 * dcos(p.rot)), p.feetframe);
        gfx::setrotation(0);
    }

    // rotoffset is the phase of a sway of up to 6 degrees either way. Running adds 10 per step, a
    // full cycle in 36 steps; walking adds 5 and takes 72.
    double rot = cfg::wiggle != 0 ? p.rot + 6 * dsin(p.rotoffset) : p.rot;
    // The slash swings body and held item together: a knifeslash of 5 turns them 30 degrees,
    // mirrored for the left hand.
    if (p.knifeslash > 0) rot += (cfg::lefthand != 0 ? -6.0 : 6.0) * p.knifeslash;
    gfx::setrotation(float(rot));
    gfx::drawimage(*body, float(sx), float(sy), bodyframe(p));

    // The stealth suit is not drawn over its wearer.
    if (specialarmour(p.armor) && p.armor != armour_stealth && itemimg(armouritem(p.armor))) {
        gfx::drawimage(itemimg(armouritem(p.armor)), float(sx), float(sy));
    }
    drawheld(p, sx, sy, rot);
    gfx::setalpha(basealpha);
    drawequipment(p, sx, sy, rot);
    gfx::setalpha(basealpha);

    if (p.flag > 0) {
        // The carrier shows the other side's flag, hung 7 pixels behind him.
        const gfx::ImageRef& flag = itemimg(p.team == 1 ? 71 : 70);
        gfx::setscale(0.8f, 0.8f);
        gfx::setrotation(float(rot + 160));
        if (flag) gfx::drawimage(flag, float(sx - 7 * dsin(p.rot)), float(sy + 7 * dcos(p.rot)));
        reset();
        gfx::setalpha(basealpha);
    }

    bool lit = false;
    if (p.flashlight == 1 && cfg::mp_flashlight[1] != 0 && !(p.team == 1 && cfg::sv_gamemode[1] == gm_zombies)) {
        gfx::setblend(gfx::Blend::Light);
        gfx::setalpha(0.4f * basealpha);
        gfx::setcolor(255, 255, 200);
        gfx::setrotation(float(-rot / 5));
        drawahead(flareimg, sx, sy, rot, 9);
        reset();
        lit = true;
    }

    // The default of -1 keeps a position off the map from counting as water.
    if (cfg::particles > 0 && maptile.get(wholeint(p.x / 32), wholeint(p.y / 32), -1) == mode_floor_water) {
        const int jx = sys::rand(-5, 5), jy = sys::rand(-5, 5);
        Tp* w = Tp::Create(pt_ripple, float(p.x + jx), float(p.y + jy), -1);
        w->a = float(sys::rnd(0.2, 0.4));
        w->sx = float(sys::rnd(0.1, 0.2));
    }

    if (p.rsarmor > 0) {
        gfx::setblend(gfx::Blend::Light);
        gfx::setscale(0.5f, 0.5f);
        if (p.team == 1)
            gfx::setcolor(255, 0, 0);
        else
            gfx::setcolor(0, 0, 255);
        // Full strength from 10 upwards, then fading: 4 gives 0.4.
        gfx::setalpha(std::min(1.0f, float(p.rsarmor) / 10.0f));
        gfx::drawimage(flare3img, float(sx), float(sy));
        reset();
    }

    if (cfg::debuglag == 1) {
        gfx::setcolor(255, 0, 0);
        gfx::setalpha(0.3f);
        for (const Tpln& n : p.nodes)
            gfx::drawrectoutline(float(n.x - viewx - 12), float(n.y - viewy - 12), 24, 24);
        reset();
    }
    gfx::setalpha(1);
    return lit;
}

// Step 9: the player's flashlight follows him, or goes out.
void placelight(const Tpl& p, bool lit) {
    if (p.id < 1 || p.id >= int(playerlights.size())) return;
    const std::shared_ptr<TLightSource>& light = playerlights[size_t(p.id)];
    if (!light) return;
    if (lit) {
        light->Move(wholeint(p.x), wholeint(p.y));
        // A cone 50 degrees wide, centred on p.rot - 90 because the light's angles start a quarter
        // turn away from the player's. Both ends shift together so that `to` stays above `from`:
        // rot 0 gives 245 to 295, rot 100 gives 345 to 395.
        int from = wholeint(p.rot - 115), to = wholeint(p.rot - 65);
        while (from < 0) {
            from += 360;
            to += 360;
        }
        light->SetAngle(from, to);
    }
    light->SetState(lit ? 1 : 0);
}

} // namespace

void Tpl::draw() {
    playerlist.each([](Tpl& p) {
        // After a false result the player may no longer be listed, so nothing of him is touched.
        if (!gamerules.playerframe(p)) return;
        const bool lit = p.team > 0 && p.health > 0 && drawplayer(p);
        // Runs for the dead, the teamless and the fogged too, since this is what switches their
        // light off.
        placelight(p, lit);
    });
    reset();
    gfx::setalpha(1);
}

int Tpl::drawflashlight(int r) {
    if (r <= 0) return 0; // no square to light, and no radius to divide by
    gfx::setblend(gfx::Blend::Light);
    gfx::setcolor(255, 255, 0);
    const int cx = wholeint(x), cy = wholeint(y);
    // 64-bit counters, because centre plus radius could overflow an int.
    for (int64_t i = int64_t(cx) - r; i <= int64_t(cx) + r; ++i) {
        for (int64_t j = int64_t(cy) - r; j <= int64_t(cy) + r; ++j) {
            const double dx = double(i) - x, dy = double(j) - y;
            const int c = wholeint(std::sqrt(dx * dx + dy * dy));
            // Brightness falls off linearly from the centre: with r 10, a pixel 5 away gets 0.5.
            gfx::setalpha(float(r - c) / float(r));
            gfx::plot(float(i - viewx), float(j - viewy));
        }
    }
    reset();
    gfx::setalpha(1);
    return 0;
}

} // namespace fw
