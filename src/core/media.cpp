// Fonts, images and sounds of start-up, the per-weapon media, the loading
// screen and the splash.
//
// The images load by the shared image table (core/imagetable.h), each with
// the mask colour and handle mode of its entry; the sounds by the table
// below, in the same order as the files are listed. The drawing layer's mask
// colour and centre-handle switch are global states: start-up leaves centre
// handles off, and the mask colour black after the splash ran, else magenta.
#include "core/media.h"

#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/cmdline.h"
#include "core/draw.h"
#include "core/imagetable.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/gfx_load.h"
#include "platform/input.h"
#include "platform/sys.h"

#include <cstdlib>

namespace fw {

// Set by loadfonts. loadingscreen and splash both draw with fontbig, so the fonts have to be
// loaded before either of them runs.
FontRef fontsmall, fontlarge, fontbig, fontmid;

// The image globals are written through the pointers in the start-up image table, not by name, so
// a new global stays empty until a table entry points at it. Entries marked as unchecked may leave
// theirs empty after a failed load.
gfx::ImageRef playerskins[9];
gfx::ImageRef legsimg, equipmentimg, randomplayerimg, markerimg, hostagesimg;
gfx::ImageRef uspsilencedimg, m4a1silencedimg, rpgimg, rocketimg, grenadeimg, noflagimg, remoteimg;
gfx::ImageRef turretimg, turret2img, turret3img;
gfx::ImageRef zombieimg, headcrabimg, snarkimg, vortigauntimg, soldierimg;
gfx::ImageRef splashimg, squintimg;
gfx::ImageRef guiimg_c, guiserverimg, netspeedimg, guiicons, guiload, guishade;
gfx::ImageRef pointerimg, cursorimg;
gfx::ImageRef hudnumsimg, hudslotimg, hudslotheadsimg, hudradarimg, hudsymbols, hudarrowimg;
gfx::ImageRef hudbuildhelperimg, huddotimg, hudshadeimg;
gfx::ImageRef waveimg, raindropimg, smokepuffimgs[4], sgsmokeimg, snowflakeimg, flareimg, flare3img;
gfx::ImageRef shadowimg;
gfx::ImageRef shadowmapimg, explosionimg, decals, fragmentsimg, knifeslashimg, nvshaderimg, bloodimg;
gfx::ImageRef scopeimg, scopeimg2, palmleaveimg, treeleavesimg, magimg, buildingsimg;
gfx::ImageRef buttonsimg, objectsimg, lasermineplantedimg, laserminebeamimg, fogmapimg, blendmapimg;

audio::SoundPtr snd_dieabyss, snd_dietoxic, snd_sprayer, snd_spawn, snd_build, snd_dominate;
audio::SoundPtr snd_vote, snd_repair, snd_flashlight, snd_zmdie, snd_zmradio, snd_zmhit;
audio::SoundPtr snd_zmspray, snd_mystery, snd_burstglass, snd_burstwood, snd_wpndenyselect, snd_wpnhudon;
audio::SoundPtr snd_wpnhudoff, snd_wpnmoveselect, snd_wpnselect, snd_ak47, snd_aug, snd_awp;
audio::SoundPtr snd_c4, snd_c4disarm, snd_c4explode, snd_deagle, snd_elite, snd_fiveseven;
audio::SoundPtr snd_g3sg1, snd_gbounce, snd_gflash, snd_gsmoke, snd_glock18, snd_knifehit;
audio::SoundPtr snd_knifehitwall, snd_knifeslash, snd_machetehit, snd_machetehitwall, snd_macheteslash,
    snd_m3;
audio::SoundPtr snd_m4a1, snd_m249, snd_mac10, snd_mp5, snd_p90, snd_p228;
audio::SoundPtr snd_scout, snd_sg550, snd_sg552, snd_tmp, snd_ump45, snd_usp;
audio::SoundPtr snd_wclipin, snd_wclipout, snd_wempty, snd_xm1014, snd_nvg, snd_laser;
audio::SoundPtr snd_flamethrower, snd_shell, snd_galil, snd_famas, snd_rocket, snd_uspsilenced;
audio::SoundPtr snd_m4a1silenced, snd_silenceroff, snd_silenceron, snd_zoom, snd_click, snd_glaunch;
audio::SoundPtr snd_airstrike, snd_melee, snd_chainsaw, snd_barbedwire, snd_minecharge, snd_mineactivate;
audio::SoundPtr snd_portalgun, snd_m134, snd_fnf2000, snd_snarkattack, snd_snarkdie, snd_headcrabattack;
audio::SoundPtr snd_headcrabdie, snd_vortigauntattack, snd_vortigauntdie, snd_vortigauntcharge,
    snd_vortigauntranged, snd_ammo;
audio::SoundPtr snd_drop, snd_kevlar, snd_pickup;
audio::SoundPtr snd_die[3];
audio::SoundPtr snd_hit[3];
audio::SoundPtr snd_pldirt[4];
audio::SoundPtr snd_plmetal[4];
audio::SoundPtr snd_plsnow[4];
audio::SoundPtr snd_plstep[4];
audio::SoundPtr snd_pltile[4];
audio::SoundPtr snd_plwade[4];
audio::SoundPtr snd_plwood[4];
audio::SoundPtr snd_zmattack[4];
audio::SoundPtr snd_flesh[3];
audio::SoundPtr snd_glass[3];
audio::SoundPtr snd_metal[3];
audio::SoundPtr snd_stone[3];
audio::SoundPtr snd_wood[3];
// The sound table fills 0 to 34, from affirm to vip. The slots 35 to 39 have no entry there, which
// is why resetmedia clears this array as a whole.
audio::SoundPtr snd_radio[40];
audio::SoundPtr snd_ric[5];
audio::SoundPtr snd_ricmetal[2];
audio::SoundPtr snd_explode[6];
audio::SoundPtr snd_hos[5];

namespace {

struct Soundfile {
    const char* path;
    // The address of the global, not a sound: loadmedia writes through it, startupsound reads
    // through it and resetmedia clears through it, so one entry serves all three.
    audio::SoundPtr* global;
};

// The sounds of start-up, in loading order.
const Soundfile startupsounds[] = {
    {"sfx/player/die_abyss.ogg", &snd_dieabyss},
    {"sfx/player/die_toxic.ogg", &snd_dietoxic},
    {"sfx/player/die1.wav", &snd_die[0]},
    {"sfx/player/die2.wav", &snd_die[1]},
    {"sfx/player/die3.wav", &snd_die[2]},
    {"sfx/player/hit1.wav", &snd_hit[0]},
    {"sfx/player/hit2.wav", &snd_hit[1]},
    {"sfx/player/hit3.wav", &snd_hit[2]},
    {"sfx/player/sprayer.wav", &snd_sprayer},
    {"sfx/player/spawn.wav", &snd_spawn},
    {"sfx/player/build.wav", &snd_build},
    {"sfx/player/dominate.wav", &snd_dominate},
    {"sfx/player/vote.wav", &snd_vote},
    {"sfx/player/repair.wav", &snd_repair},
    {"sfx/player/flashlight.wav", &snd_flashlight},
    {"sfx/player/pl_dirt1.wav", &snd_pldirt[0]},
    {"sfx/player/pl_dirt2.wav", &snd_pldirt[1]},
    {"sfx/player/pl_dirt3.wav", &snd_pldirt[2]},
    {"sfx/player/pl_dirt4.wav", &snd_pldirt[3]},
    {"sfx/player/pl_metal1.wav", &snd_plmetal[0]},
    {"sfx/player/pl_metal2.wav", &snd_plmetal[1]},
    {"sfx/player/pl_metal3.wav", &snd_plmetal[2]},
    {"sfx/player/pl_metal4.wav", &snd_plmetal[3]},
    {"sfx/player/pl_snow1.wav", &snd_plsnow[0]},
    {"sfx/player/pl_snow2.wav", &snd_plsnow[1]},
    {"sfx/player/pl_snow3.wav", &snd_plsnow[2]},
    {"sfx/player/pl_snow4.wav", &snd_plsnow[3]},
    {"sfx/player/pl_step1.wav", &snd_plstep[0]},
    {"sfx/player/pl_step2.wav", &snd_plstep[1]},
    {"sfx/player/pl_step3.wav", &snd_plstep[2]},
    {"sfx/player/pl_step4.wav", &snd_plstep[3]},
    {"sfx/player/pl_tile1.wav", &snd_pltile[0]},
    {"sfx/player/pl_tile2.wav", &snd_pltile[1]},
    {"sfx/player/pl_tile3.wav", &snd_pltile[2]},
    {"sfx/player/pl_tile4.wav", &snd_pltile[3]},
    {"sfx/player/pl_wade1.wav", &snd_plwade[0]},
    {"sfx/player/pl_wade2.wav", &snd_plwade[1]},
    {"sfx/player/pl_wade3.wav", &snd_plwade[2]},
    {"sfx/player/pl_wade4.wav", &snd_plwade[3]},
    {"sfx/player/pl_wood1.wav", &snd_plwood[0]},
    {"sfx/player/pl_wood2.wav", &snd_plwood[1]},
    {"sfx/player/pl_wood3.wav", &snd_plwood[2]},
    {"sfx/player/pl_wood4.wav", &snd_plwood[3]},
    {"sfx/player/zm_die.wav", &snd_zmdie},
    {"sfx/player/zm_radio.wav", &snd_zmradio},
    {"sfx/player/zm_hit.wav", &snd_zmhit},
    {"sfx/player/zm_spray.wav", &snd_zmspray},
    {"sfx/player/zm_attack1.wav", &snd_zmattack[0]},
    {"sfx/player/zm_attack2.wav", &snd_zmattack[1]},
    {"sfx/player/zm_attack3.wav", &snd_zmattack[2]},
    {"sfx/player/zm_attack4.wav", &snd_zmattack[3]},
    {"sfx/env/mystery.wav", &snd_mystery},
    {"sfx/materials/flesh1.wav", &snd_flesh[0]},
    {"sfx/materials/flesh2.wav", &snd_flesh[1]},
    {"sfx/materials/flesh3.wav", &snd_flesh[2]},
    {"sfx/materials/glass1.wav", &snd_glass[0]},
    {"sfx/materials/glass2.wav", &snd_glass[1]},
    {"sfx/materials/glass3.wav", &snd_glass[2]},
    {"sfx/materials/metal1.wav", &snd_metal[0]},
    {"sfx/materials/metal2.wav", &snd_metal[1]},
    {"sfx/materials/metal3.wav", &snd_metal[2]},
    {"sfx/materials/stone1.wav", &snd_stone[0]},
    {"sfx/materials/stone2.wav", &snd_stone[1]},
    {"sfx/materials/stone3.wav", &snd_stone[2]},
    {"sfx/materials/wood1.wav", &snd_wood[0]},
    {"sfx/materials/wood2.wav", &snd_wood[1]},
    {"sfx/materials/wood3.wav", &snd_wood[2]},
    {"sfx/materials/burstglass.wav", &snd_burstglass},
    {"sfx/materials/burstwood.wav", &snd_burstwood},
    {"sfx/wpn_denyselect.wav", &snd_wpndenyselect},
    {"sfx/wpn_hudon.wav", &snd_wpnhudon},
    {"sfx/wpn_hudoff.wav", &snd_wpnhudoff},
    {"sfx/wpn_moveselect.wav", &snd_wpnmoveselect},
    {"sfx/wpn_select.wav", &snd_wpnselect},
    {"sfx/radio/affirm.ogg", &snd_radio[0]},
    {"sfx/radio/backup.ogg", &snd_radio[1]},
    {"sfx/radio/blow.ogg", &snd_radio[2]},
    {"sfx/radio/bombdef.ogg", &snd_radio[3]},
    {"sfx/radio/bombpl.ogg", &snd_radio[4]},
    {"sfx/radio/clear.ogg", &snd_radio[5]},
    {"sfx/radio/coverme.ogg", &snd_radio[6]},
    {"sfx/radio/ctwin.ogg", &snd_radio[7]},
    {"sfx/radio/enemydown.ogg", &snd_radio[8]},
    {"sfx/radio/enemys.ogg", &snd_radio[9]},
    {"sfx/radio/fallback.ogg", &snd_radio[10]},
    {"sfx/radio/fireassis.ogg", &snd_radio[11]},
    {"sfx/radio/fireinhole.ogg", &snd_radio[12]},
    {"sfx/radio/followme.ogg", &snd_radio[13]},
    {"sfx/radio/getinpos.ogg", &snd_radio[14]},
    {"sfx/radio/go.ogg", &snd_radio[15]},
    {"sfx/radio/hosdown.ogg", &snd_radio[16]},
    {"sfx/radio/inpos.ogg", &snd_radio[17]},
    {"sfx/radio/letsgo.ogg", &snd_radio[18]},
    {"sfx/radio/locknload.ogg", &snd_radio[19]},
    {"sfx/radio/matedown.ogg", &snd_radio[20]},
    {"sfx/radio/moveout.ogg", &snd_radio[21]},
    {"sfx/radio/negative.ogg", &snd_radio[22]},
    {"sfx/radio/position.ogg", &snd_radio[23]},
    {"sfx/radio/regroup.ogg", &snd_radio[24]},
    {"sfx/radio/reportin.ogg", &snd_radio[25]},
    {"sfx/radio/reportingin.ogg", &snd_radio[26]},
    {"sfx/radio/rescued.ogg", &snd_radio[27]},
    {"sfx/radio/roger.ogg", &snd_radio[28]},
    {"sfx/radio/rounddraw.ogg", &snd_radio[29]},
    {"sfx/radio/sticktog.ogg", &snd_radio[30]},
    {"sfx/radio/stormfront.ogg", &snd_radio[31]},
    {"sfx/radio/takepoint.ogg", &snd_radio[32]},
    {"sfx/radio/terwin.ogg", &snd_radio[33]},
    {"sfx/radio/vip.ogg", &snd_radio[34]},
    {"sfx/weapons/ak47.wav", &snd_ak47},
    {"sfx/weapons/aug.wav", &snd_aug},
    {"sfx/weapons/awp.wav", &snd_awp},
    {"sfx/weapons/c4.wav", &snd_c4},
    {"sfx/weapons/c4_disarm.wav", &snd_c4disarm},
    {"sfx/weapons/c4_explode.wav", &snd_c4explode},
    {"sfx/weapons/deagle.wav", &snd_deagle},
    {"sfx/weapons/elite.wav", &snd_elite},
    {"sfx/weapons/fiveseven.wav", &snd_fiveseven},
    {"sfx/weapons/g3sg1.wav", &snd_g3sg1},
    {"sfx/weapons/g_bounce.wav", &snd_gbounce},
    {"sfx/weapons/g_flash.wav", &snd_gflash},
    {"sfx/weapons/g_smoke.wav", &snd_gsmoke},
    {"sfx/weapons/glock18.wav", &snd_glock18},
    {"sfx/weapons/knife_hit.wav", &snd_knifehit},
    {"sfx/weapons/knife_hitwall.wav", &snd_knifehitwall},
    {"sfx/weapons/knife_slash.wav", &snd_knifeslash},
    {"sfx/weapons/machete_hit.wav", &snd_machetehit},
    {"sfx/weapons/machete_hitwall.wav", &snd_machetehitwall},
    {"sfx/weapons/machete_slash.wav", &snd_macheteslash},
    {"sfx/weapons/m3.wav", &snd_m3},
    {"sfx/weapons/m4a1.wav", &snd_m4a1},
    {"sfx/weapons/m249.wav", &snd_m249},
    {"sfx/weapons/mac10.wav", &snd_mac10},
    {"sfx/weapons/mp5.wav", &snd_mp5},
    {"sfx/weapons/p90.wav", &snd_p90},
    {"sfx/weapons/p228.wav", &snd_p228},
    {"sfx/weapons/scout.wav", &snd_scout},
    {"sfx/weapons/sg550.wav", &snd_sg550},
    {"sfx/weapons/sg552.wav", &snd_sg552},
    {"sfx/weapons/tmp.wav", &snd_tmp},
    {"sfx/weapons/ump45.wav", &snd_ump45},
    {"sfx/weapons/usp.wav", &snd_usp},
    {"sfx/weapons/w_clipin.wav", &snd_wclipin},
    {"sfx/weapons/w_clipout.wav", &snd_wclipout},
    {"sfx/weapons/w_empty.wav", &snd_wempty},
    {"sfx/weapons/xm1014.wav", &snd_xm1014},
    {"sfx/weapons/nvg.ogg", &snd_nvg},
    {"sfx/weapons/laser.ogg", &snd_laser},
    {"sfx/weapons/flamethrower.ogg", &snd_flamethrower},
    {"sfx/weapons/shell.wav", &snd_shell},
    {"sfx/weapons/galil.wav", &snd_galil},
    {"sfx/weapons/famas.wav", &snd_famas},
    {"sfx/weapons/rocket.ogg", &snd_rocket},
    {"sfx/weapons/usp_silenced.wav", &snd_uspsilenced},
    {"sfx/weapons/m4a1_silenced.wav", &snd_m4a1silenced},
    {"sfx/weapons/silencer_off.wav", &snd_silenceroff},
    {"sfx/weapons/silencer_on.wav", &snd_silenceron},
    {"sfx/weapons/zoom.wav", &snd_zoom},
    {"sfx/weapons/click.wav", &snd_click},
    {"sfx/weapons/glaunch.ogg", &snd_glaunch},
    {"sfx/weapons/airstrike.ogg", &snd_airstrike},
    {"sfx/weapons/melee.wav", &snd_melee},
    {"sfx/weapons/chainsaw.wav", &snd_chainsaw},
    {"sfx/weapons/barbedwire.wav", &snd_barbedwire},
    {"sfx/weapons/mine_charge.wav", &snd_minecharge},
    {"sfx/weapons/mine_activate.wav", &snd_mineactivate},
    {"sfx/weapons/portalgun.ogg", &snd_portalgun},
    {"sfx/weapons/m134.wav", &snd_m134},
    {"sfx/weapons/fnf2000.wav", &snd_fnf2000},
    {"sfx/weapons/ric1.ogg", &snd_ric[0]},
    {"sfx/weapons/ric2.ogg", &snd_ric[1]},
    {"sfx/weapons/ric3.ogg", &snd_ric[2]},
    {"sfx/weapons/ric4.ogg", &snd_ric[3]},
    {"sfx/weapons/ric5.ogg", &snd_ric[4]},
    {"sfx/weapons/ricmetal1.wav", &snd_ricmetal[0]},
    {"sfx/weapons/ricmetal2.wav", &snd_ricmetal[1]},
    {"sfx/weapons/explode1.wav", &snd_explode[0]},
    {"sfx/weapons/explode2.wav", &snd_explode[1]},
    {"sfx/weapons/explode3.wav", &snd_explode[2]},
    {"sfx/weapons/explode4.wav", &snd_explode[3]},
    {"sfx/weapons/explode5.wav", &snd_explode[4]},
    {"sfx/weapons/explode6.wav", &snd_explode[5]},
    {"sfx/npc/snark_attack.wav", &snd_snarkattack},
    {"sfx/npc/snark_die.wav", &snd_snarkdie},
    {"sfx/npc/headcrab_attack.wav", &snd_headcrabattack},
    {"sfx/npc/headcrab_die.wav", &snd_headcrabdie},
    {"sfx/npc/vortigaunt_attack.wav", &snd_vortigauntattack},
    {"sfx/npc/vortigaunt_die.wav", &snd_vortigauntdie},
    {"sfx/npc/vortigaunt_charge.wav", &snd_vortigauntcharge},
    {"sfx/npc/vortigaunt_ranged.wav", &snd_vortigauntranged},
    {"sfx/items/ammo.wav", &snd_ammo},
    {"sfx/items/drop.wav", &snd_drop},
    {"sfx/items/kevlar.wav", &snd_kevlar},
    {"sfx/items/pickup.wav", &snd_pickup},
    {"sfx/hostage/hos1.wav", &snd_hos[0]},
    {"sfx/hostage/hos2.wav", &snd_hos[1]},
    {"sfx/hostage/hos3.wav", &snd_hos[2]},
    {"sfx/hostage/hos4.wav", &snd_hos[3]},
    {"sfx/hostage/hos5.wav", &snd_hos[4]},
};

const char* const messageboxtitle = "Ferrowind";

// The loader's reason goes on the path's line, so that a player can tell a
// missing file from a damaged one.
[[noreturn]] void failimage(const std::string& path) {
    // The reason is added in brackets only when there is one, so an empty reason leaves just the
    // path on its line.
    const std::string& why = gfx::imageerror();
    sys::messagebox(messageboxtitle,
                    "Error: Failed to load image\n" + path + (why.empty() ? "" : " (" + why + ")") +
                        "\nPlease re-install FWND",
                    false);
    // Ending the program here is what lets loadimg and loadanimimg promise a usable image: after a
    // failure they do not return to their caller.
    std::exit(1);
}

// splash picks an entry with the literal bounds 0 and 13, so adding or removing a slogan means
// changing the array size and those bounds together.
const char* const slogans[14] = {"BE HONEST - CHEATERS ARE IDIOTS",
                                 "HAVE FUN - WITHOUT CHEATING",
                                 "DON'T RUIN THIS GAME - PLAY WITHOUT CHEATS",
                                 "DON'T F*CK FREE GAMES - DON'T CHEAT",
                                 "USE YOUR BRAIN - NOT YOUR AIMBOT",
                                 "PLAY FAIR - DON'T HACK",
                                 "CHEATS RUIN GAMES - DON'T CHEAT",
                                 "ONLY IDIOTS USE CHEATS IN ONLINE GAMES",
                                 "CHEATERS DON'T HAVE FRIENDS",
                                 "DON'T BE A DESTROYER - BE A CREATOR",
                                 "GOT SKILLS? - NO NEED FOR CHEATS!",
                                 "PLAYING WITH CHEATS IS LIKE STEALING CANDY FROM A BABY",
                                 "CHEATERS ARE DISTURBED CHILDREN",
                                 "ONLY LOSERS USE CHEATS"};

const char* const makeraddress = "www.ferrowind.invalid";

} // namespace

// Sets the colour that counts as see-through for the images loaded after this call. It is a global
// state of the drawing layer, so it has to be set before the load it is meant for and stays until
// the next call.
void setmask(uint32_t rgb) {
    // The shifts bind tighter than the "&", so each part is one byte: 0xFF00FF gives 255, 0, 255.
    // Bits above the lowest 24 are ignored.
    gfx::setmaskcolor(int(rgb >> 16 & 255), int(rgb >> 8 & 255), int(rgb & 255));
}

// Loads an image the program cannot do without: the result is never null, because a failure shows
// a message and exits. Code that can go on without its image calls gfx::loadimage itself, as
// splash does for the logo.
gfx::ImageRef loadimg(const std::string& path, int flags) {
    gfx::ImageRef img = gfx::loadimage(path, flags);
    if (!img) failimage(path);
    return img;
}

// The same rule for an image cut into cells: either a usable image comes back or the program ends.
// loadstartupimage asks for cell 0 onwards and takes the count from the table entry.
gfx::ImageRef loadanimimg(const std::string& path, int cellw, int cellh, int first, int count, int flags) {
    gfx::ImageRef img = gfx::loadanimimage(path, cellw, cellh, first, count, flags);
    if (!img) failimage(path);
    return img;
}

// Unlike the image loaders above, this one hands on whatever the audio layer returns without
// checking it, so the caller has to test the result, as splash does before it plays the sound.
audio::SoundPtr loadsound(const std::string& path) {
    return audio::loadsound(path, false);
}

// Finds a start-up sound by its table path, going through the entries in order. The comparison is
// exact, so case and "/" must match the table. It returns what the global holds at that moment:
// before loadmedia or after resetmedia a known path gives null too, just as an unknown one does.
audio::SoundPtr startupsound(const std::string& path) {
    for (const Soundfile& s : startupsounds)
        if (path == s.path) return *s.global;
    return nullptr;
}

// Rewrites the pixels in place, turning brightness into opacity. With `white` at 1 the colour
// becomes white, so that a draw colour can tint the image; with other values the colour stays. Run
// it once per loaded image with `white` at 1: a second pass would find white everywhere and make
// each pixel opaque.
void alphafromgray(const gfx::ImageRef& image, int frames, int white) {
    if (!image) return;
    for (int f = 0; f < frames; ++f) {
        Pixmap* pm = image->lock(f);
        // A frame that gives no pixels is skipped and not unlocked either; the frames after it are
        // still converted.
        if (pm == nullptr) continue;
        for (uint32_t& p : pm->pixels) {
            const uint32_t r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
            // A plain average with the fraction dropped. The pixel 0xFF804020 has 128, 64 and 32,
            // in sum 224, so its alpha is 74 (0x4A).
            const uint32_t a = (r + g + b) / 3;
            // The old alpha byte is thrown away in both cases. The pixel above becomes 0x4AFFFFFF
            // with `white` at 1 and 0x4A804020 otherwise.
            p = a << 24 | (white == 1 ? 0xFFFFFFu : (p & 0xFFFFFFu));
        }
        image->unlock(f);
    }
}

// Reduces an item's display name to the form used in file names: "AK-47" becomes "ak47" and "FN
// F2000" becomes "fnf2000", as in the sound table. Characters other than space, "-" and "." are
// kept, so a name with other punctuation keeps it.
std::string weaponbase(const std::string& itemname) {
    return lower(replace(replace(replace(itemname, " ", ""), "-", ""), ".", ""));
}

// Draws one complete frame and shows it at once, then returns. Nothing redraws it, so it stands
// still while the caller loads, and a caller that wants movement has to call again. It leaves its
// font, colour, blend mode and alpha set, so later drawing must choose its own.
void loadingscreen(const std::string& title, const std::string& text, int spin) {
    // Back to the whole screen first, since a smaller viewport left by earlier drawing would
    // confine the clearing and the texts.
    gfx::setviewport(0, 0, screenwidth, screenheight);
    gfx::cls();
    rect(0, 0, 640, 480);
    gfx::setcolor(255, 255, 255);
    gfx::setfont(fontbig);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(0.5f);
    // Centred on a 640 by 480 page: a title 100 wide and 16 high starts at 270, 232. The smaller
    // print below uses the same sum and then goes 20 further down.
    gfx::drawtext(title, float((640 - gfx::textwidth(title)) / 2), float((480 - gfx::textheight(title)) / 2));
    if (!text.empty()) {
        gfx::setalpha(0.25f);
        gfx::drawtext(text, float((640 - gfx::textwidth(text)) / 2),
                      float((480 - gfx::textheight(text)) / 2 + 20));
    }
    if (spin == 1) {
        gfx::setalpha(1);
        // One degree for each 5 ms of the clock, so a full turn takes 1800 ms. The angle comes
        // from the clock and not from a counter, so the speed does not depend on how often this is
        // called.
        gfx::setrotation(float(sys::millisecs() / 5));
        // guiload is itself a loaded image, so `spin` is of use only once that has happened;
        // loadmedia passes 0 for both of its screens.
        gfx::drawimage(guiload, 320, 280);
        // Rotation is a global drawing state; left as it is, it would turn whatever is drawn next.
        gfx::setrotation(0);
    }
    gfx::flip();
}

// Takes one table entry from file to global: drawing states first, then the load, then the changes
// to the pixels and the handle, and the global last. The global therefore receives a finished
// image, or null when an unchecked entry fails to load.
void loadstartupimage(const Imagefile& f) {
    // Mask colour and centre handle are set for each entry, even to their usual values, because
    // the entry before may have left others.
    setmask(f.mask);
    gfx::setautomidhandle(f.centre);
    gfx::ImageRef img;
    // This test comes first, so an unchecked entry is loaded as a single image whatever its frame
    // count says. The two branches after it end the program on failure; this one carries on with
    // null.
    if (!f.checked)
        img = gfx::loadimage(f.path, f.flags);
    else if (f.frames > 0)
        img = loadanimimg(f.path, f.cellw, f.cellh, 0, f.frames, f.flags);
    else
        img = loadimg(f.path, f.flags);
    // All frames are converted, using the image's own count, which also covers single images whose
    // table entry says 0 frames.
    if (img && f.alpha) alphafromgray(img, img->frames(), 1);
    // A handle of its own is set after the load and so replaces the centre handle. `handlex` alone
    // decides: at -1 `handley` is not looked at.
    if (img && f.handlex >= 0) img->sethandle(float(f.handlex), float(f.handley));
    *f.global = img;
}

// Four variants of one font file, differing in size and style. The results are not checked here.
void loadfonts() {
    const std::string font = "gfx/fonts/arial.ttf";
    fontsmall = Font::load(font, 11, Font::SMOOTH);
    fontlarge = Font::load(font, 18, Font::BOLD);
    fontbig = Font::load(font, 15, Font::BOLD | Font::SMOOTH);
    fontmid = Font::load(font, 13, Font::BOLD | Font::SMOOTH);
}

void loadmedia() {
    // Has to come first: the loading screen on the next line already writes its title with
    // fontbig.
    loadfonts();

    // Shown before the loop because loading draws nothing by itself and the player would otherwise
    // look at the previous picture meanwhile.
    loadingscreen("Loading Graphics", "", 0);
    // The order of the table matters to the size check below: it runs once, right after the
    // silenced M4A1 has been loaded, and needs the silenced USP to be there already. Were the USP
    // listed later, its global would still be null and the check would be passed over. A side of
    // 32 pixels is accepted, 33 ends the program.
    for (const Imagefile& f : startupimages()) {
        loadstartupimage(f);
        // Silenced weapons larger than the rule allows end the program at once.
        if (f.global == &m4a1silencedimg && uspsilencedimg && m4a1silencedimg &&
            (uspsilencedimg->width() > maxsilencedsize || uspsilencedimg->height() > maxsilencedsize ||
             m4a1silencedimg->width() > maxsilencedsize || m4a1silencedimg->height() > maxsilencedsize))
            std::exit(1);
    }
    // The last table entry decides what these two states hold after the loop, so they are put back
    // to fixed values for images loaded later.
    gfx::setautomidhandle(false);
    setmask(maskblack);

    loadingscreen("Loading Sounds", "", 0);
    // Read now, decoded later: an Ogg stream at its first play or once the
    // program's first frame has started the background decoder.
    for (const Soundfile& s : startupsounds) *s.global = audio::loadsoundlater(s.path);
}

// Plays the intro: up to 251 frames of at least 30 ms, about seven and a half seconds. The logo
// flashes and flickers in frames 0 to 49, stands still up to 199 and fades out from 200 to 250. It
// blocks until it is over or the player cuts it short, and needs fontbig to be loaded.
void splash() {
    // Asks whether Escape is held down now, so a player can skip the intro before the logo is even
    // loaded. The closing screen is the same as after a full run.
    if (input::keydown(input::key_escape)) {
        loadingscreen("C", "", 0);
        return;
    }
    // Picked once before the loop, so the slogan stays the same for the whole intro.
    const std::string slogan = slogans[sys::rand(0, 13)];
    setmask(maskmagenta);
    // Loaded without the exit on failure that loadimg has: without its logo the intro is left out
    // and the program goes on. The mask colour has to be set before this line to apply to the
    // logo.
    gfx::ImageRef logo = gfx::loadimage("gfx/tallowmere.bmp");
    if (!logo) return;
    audio::SoundPtr sound = loadsound("sfx/tallowmere.ogg");
    setmask(maskblack);
    // Clear colour, rotation and scale are global states, so the intro sets them itself and does
    // not rely on what was drawn before.
    gfx::setclscolor(0, 0, 0);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setfont(fontbig);
    // Stays as constructed when the sound could not be loaded; the intro then runs silently, and
    // the same channel is still asked about at the end.
    audio::Channel channel;
    if (sound) channel = audio::play(sound);
    // Puts the handle at the logo's middle, so 320, 140 is its centre and the random scaling and
    // turning below happen around that point.
    logo->midhandle();
    for (int i = 0; i <= 250; ++i) {
        // The shared frame clock is set here because this loop runs its own frames. It is also the
        // start from which the wait below counts its 30 ms.
        clockms = sys::millisecs();
        gfx::cls();
        if (i < 50) {
            gfx::setblend(gfx::Blend::Mask);
            gfx::setalpha(1);
            gfx::setcolor(255, 255, 255);
            gfx::drawimage(logo, 320, 140);
            // A second copy in light mode brightens the logo at the start and dies away over 20
            // frames: its alpha is 1 in frame 0, 0.5 in frame 10 and 0.05 in frame 19.
            if (i < 20) {
                gfx::setblend(gfx::Blend::Light);
                gfx::setalpha(1 - float(i) / 20);
                gfx::drawimage(logo, 320, 140);
            }
            // Drawn anew in each frame, so a distorted ghost of the logo comes and goes at random.
            // Width and height are scaled separately, which stretches it as well as resizing it.
            if (sys::rand(1, 2) == 1) {
                gfx::setblend(gfx::Blend::Light);
                gfx::setalpha(1 - float(i) / 20);
                const double scalex = sys::rnd(0.5, 1.3), scaley = sys::rnd(0.5, 2.0);
                gfx::setscale(float(scalex), float(scaley));
                gfx::setrotation(float(sys::rnd(-10, 10)));
                gfx::drawimage(logo, 320, 140);
                // The ghost's turn and scale must end with it, or the texts below and the logo of
                // the next frame would be distorted too.
                gfx::setrotation(0);
                gfx::setscale(1, 1);
            }
        } else {
            gfx::setblend(gfx::Blend::Alpha);
            // Full strength up to frame 200, then down in even steps: 0.5 in frame 225 and 0 in
            // frame 250, the last one.
            gfx::setalpha(i >= 200 ? 1 - float(i - 200) / 50 : 1);
            gfx::setcolor(255, 255, 255);
            gfx::drawimage(logo, 320, 140);
        }
        gfx::setblend(gfx::Blend::Alpha);
        // The texts have their own course: they fade in while the logo is already visible, with
        // 0.5 in frame 25 and 1 from frame 50. From frame 200 they use the logo's formula, so both
        // vanish together.
        float a = i <= 50 ? float(i) / 50 : 1;
        if (i >= 200) a = 1 - float(i - 200) / 50;
        gfx::setalpha(a);
        // Grey for the two credit lines, then white for the slogan, so that the slogan stands out.
        gfx::setcolor(150, 150, 150);
        textcenter("a game by", 320, 85);
        textcenter(makeraddress, 320, 165);
        gfx::setcolor(255, 255, 255);
        textcenter(slogan, 320, 240);
        // Wait out 30 ms from the frame's clock; a wrapping clock ends the wait.
        for (;;) {
            const int32_t now = sys::millisecs();
            // The difference is taken in 64 bits, so it cannot overflow. With the frame clock at
            // 1000, a reading of 1012 leads to a wait until 1030, and a reading of 1030 ends the
            // loop. Testing again after each wait keeps the frame at full length even if a wait
            // returns early.
            if (now < clockms || int64_t(now) - int64_t(clockms) >= 30) break;
            // Added as unsigned, because near the top of the 32-bit range a signed sum would
            // overflow, which is undefined in C++.
            sys::waituntil(static_cast<int32_t>(static_cast<uint32_t>(clockms) + 30u));
        }
        // Polled after the wait, so the checks below also see keys, clicks and close requests that
        // came in during it.
        input::poll();
        // Counts presses and not a key being held, so a short tap between two polls ends the intro
        // as well. Leaving here skips the flip: the frame just drawn is not shown and the closing
        // screen takes its place.
        if (input::keyhits(input::key_escape) > 0 || input::mousehits(1) > 0) break;
        // A stop signal or the window's close button ends the intro at once, and
        // the first frame then quits: nobody waits out the logo to leave.
        if (sys::stopsignal() != 0 || input::closerequested()) break;
        gfx::flip();
    }
    // The sound may outlast the picture, above all after an early exit, so it is stopped before
    // start-up goes on.
    if (audio::playing(channel)) audio::stop(channel);
    loadingscreen("C", "", 0);
}

// Goes through the same two tables as loading does, so an entry added to either is also cleared
// without a change here. The images are shared pointers: clearing a global gives up its own hold,
// and an image still held elsewhere lives on.
void resetmedia() {
    clearvalues(fontsmall, fontlarge, fontbig, fontmid);
    // Every image and sound global is loaded by one of the two tables, except
    // the radio sounds past the ones start-up loads.
    for (const Imagefile& f : startupimages()) clearvalue(*f.global);
    for (const Soundfile& s : startupsounds) clearvalue(*s.global);
    clearvalues(snd_radio);
}
// Registers the function for the tables reset stage when this object is constructed, so no other
// code here has to call it.
const resetat registeredmedia(resetstage::tables, resetmedia);

} // namespace fw
