// Fonts, images and sounds of start-up, the per-weapon media, the loading
// screen and the splash.
#include "core/media.h"

#include "core/text.h"

namespace fw {

FontRef fontsmall, fontlarge, fontbig, fontmid;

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

gfx::ImageRef itemimage[100], itemimage_d[100], itemimage_m[100], itemimage_k[100];
audio::SoundPtr itemreloadsound[100], itemclipinsound[100];
float maxitemspeed = 0;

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
audio::SoundPtr snd_radio[40];
audio::SoundPtr snd_ric[5];
audio::SoundPtr snd_ricmetal[2];
audio::SoundPtr snd_explode[6];
audio::SoundPtr snd_hos[5];

std::string weaponbase(const std::string& itemname) {
    return lower(replace(replace(replace(itemname, " ", ""), "-", ""), ".", ""));
}

// The loaders arrive with the drawing layer.
void loadmedia() {}
void loadweaponimages(int) {}
void splash() {}
void loadingscreen(const std::string&, const std::string&, int) {}

} // namespace fw
