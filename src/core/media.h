// Fonts, images and sounds loaded at start-up, the loading screen and the
// splash. The per-weapon media follow the item table (game/itemmedia.h).
//
// Everything here is loaded once before the first frame and lives until the
// process ends. A missing image ends the program with a message (the media
// ship with it); a missing sound leaves its global empty, and playing an
// empty sound does nothing. The sounds' files are read before the first
// frame, and their Ogg streams decoded after it (audio::loadsoundlater).
#pragma once

#include "platform/audio.h"
#include "platform/font.h"
#include "platform/gfx.h"

#include <cstdint>
#include <string>

namespace fw {

// ---- Fonts -----------------------------------------------------------------

extern FontRef fontsmall; // 11, smooth
extern FontRef fontlarge; // 18, bold
extern FontRef fontbig;   // 15, bold, smooth
extern FontRef fontmid;   // 13, bold, smooth

// ---- Images ----------------------------------------------------------------

extern gfx::ImageRef playerskins[9]; // t1-t4, ct1-ct4, vip; 6 frames each
extern gfx::ImageRef legsimg, equipmentimg, randomplayerimg, markerimg, hostagesimg;
extern gfx::ImageRef uspsilencedimg, m4a1silencedimg, rpgimg, rocketimg, grenadeimg, noflagimg, remoteimg;
extern gfx::ImageRef turretimg, turret2img, turret3img;
extern gfx::ImageRef zombieimg, headcrabimg, snarkimg, vortigauntimg, soldierimg;
extern gfx::ImageRef splashimg, squintimg;
extern gfx::ImageRef guiimg_c, guiserverimg, netspeedimg, guiicons, guiload, guishade;
extern gfx::ImageRef pointerimg, cursorimg;
extern gfx::ImageRef hudnumsimg, hudslotimg, hudslotheadsimg, hudradarimg, hudsymbols, hudarrowimg;
extern gfx::ImageRef hudbuildhelperimg, huddotimg, hudshadeimg;
extern gfx::ImageRef waveimg, raindropimg, smokepuffimgs[4], sgsmokeimg, snowflakeimg, flareimg, flare3img;
extern gfx::ImageRef shadowimg;
extern gfx::ImageRef shadowmapimg, explosionimg, decals, fragmentsimg, knifeslashimg, nvshaderimg, bloodimg;
extern gfx::ImageRef scopeimg, scopeimg2, palmleaveimg, treeleavesimg, magimg, buildingsimg;
extern gfx::ImageRef buttonsimg, objectsimg, lasermineplantedimg, laserminebeamimg, fogmapimg, blendmapimg;

// ---- Sounds ----------------------------------------------------------------

extern audio::SoundPtr snd_dieabyss, snd_dietoxic, snd_sprayer, snd_spawn, snd_build, snd_dominate;
extern audio::SoundPtr snd_vote, snd_repair, snd_flashlight, snd_zmdie, snd_zmradio, snd_zmhit;
extern audio::SoundPtr snd_zmspray, snd_mystery, snd_burstglass, snd_burstwood, snd_wpndenyselect,
    snd_wpnhudon;
extern audio::SoundPtr snd_wpnhudoff, snd_wpnmoveselect, snd_wpnselect, snd_ak47, snd_aug, snd_awp;
extern audio::SoundPtr snd_c4, snd_c4disarm, snd_c4explode, snd_deagle, snd_elite, snd_fiveseven;
extern audio::SoundPtr snd_g3sg1, snd_gbounce, snd_gflash, snd_gsmoke, snd_glock18, snd_knifehit;
extern audio::SoundPtr snd_knifehitwall, snd_knifeslash, snd_machetehit, snd_machetehitwall, snd_macheteslash,
    snd_m3;
extern audio::SoundPtr snd_m4a1, snd_m249, snd_mac10, snd_mp5, snd_p90, snd_p228;
extern audio::SoundPtr snd_scout, snd_sg550, snd_sg552, snd_tmp, snd_ump45, snd_usp;
extern audio::SoundPtr snd_wclipin, snd_wclipout, snd_wempty, snd_xm1014, snd_nvg, snd_laser;
extern audio::SoundPtr snd_flamethrower, snd_shell, snd_galil, snd_famas, snd_rocket, snd_uspsilenced;
extern audio::SoundPtr snd_m4a1silenced, snd_silenceroff, snd_silenceron, snd_zoom, snd_click, snd_glaunch;
extern audio::SoundPtr snd_airstrike, snd_melee, snd_chainsaw, snd_barbedwire, snd_minecharge,
    snd_mineactivate;
extern audio::SoundPtr snd_portalgun, snd_m134, snd_fnf2000, snd_snarkattack, snd_snarkdie,
    snd_headcrabattack;
extern audio::SoundPtr snd_headcrabdie, snd_vortigauntattack, snd_vortigauntdie, snd_vortigauntcharge,
    snd_vortigauntranged, snd_ammo;
extern audio::SoundPtr snd_drop, snd_kevlar, snd_pickup;
extern audio::SoundPtr snd_die[3];
extern audio::SoundPtr snd_hit[3];
extern audio::SoundPtr snd_pldirt[4];
extern audio::SoundPtr snd_plmetal[4];
extern audio::SoundPtr snd_plsnow[4];
extern audio::SoundPtr snd_plstep[4];
extern audio::SoundPtr snd_pltile[4];
extern audio::SoundPtr snd_plwade[4];
extern audio::SoundPtr snd_plwood[4];
extern audio::SoundPtr snd_zmattack[4];
extern audio::SoundPtr snd_flesh[3];
extern audio::SoundPtr snd_glass[3];
extern audio::SoundPtr snd_metal[3];
extern audio::SoundPtr snd_stone[3];
extern audio::SoundPtr snd_wood[3];
extern audio::SoundPtr snd_radio[40];
extern audio::SoundPtr snd_ric[5];
extern audio::SoundPtr snd_ricmetal[2];
extern audio::SoundPtr snd_explode[6];
extern audio::SoundPtr snd_hos[5];

// ---- Loading ---------------------------------------------------------------

// Sets the drawing layer's mask colour from a 0xRRGGBB value (the image
// table's mask colours).
void setmask(uint32_t rgb);

// Loads an image, or an image cut into frames, with the drawing layer's
// current mask colour and handle mode. When it cannot be loaded the message
// "Error: Failed to load image" naming the path is shown and the program ends.
gfx::ImageRef loadimg(const std::string& path, int flags);
gfx::ImageRef loadanimimg(const std::string& path, int cellw, int cellh, int first, int count, int flags);
// Loads a sound (not looped); null when it cannot be loaded, without a word.
audio::SoundPtr loadsound(const std::string& path);
// The sound that loadmedia loaded from that file ("sfx/weapons/usp.wav");
// null for a file it does not load or could not load.
audio::SoundPtr startupsound(const std::string& path);
// Alpha becomes the grey level (r + g + b) / 3 in frames 0 to frames - 1;
// with `white` 1 the colour becomes white. A null image is skipped.
void alphafromgray(const gfx::ImageRef& image, int frames, int white);
// The file base of an item name: without blanks, "-" and ".", in lower case
// ("AK-47" is ak47, "FN F2000" is fnf2000).
std::string weaponbase(const std::string& itemname);

// Loads the four fonts from gfx/fonts/arial.ttf.
void loadfonts();
struct Imagefile;
// Loads one image of the start-up table into its global, as loadmedia does
// (mask colour, handle, grey to alpha); the drawing layer's mask colour and
// handle mode stay as the entry set them.
void loadstartupimage(const Imagefile& f);
// Loads the four fonts, the images and the sounds, showing the loading screen.
void loadmedia();
// Draws one loading screen and shows it at once.
void loadingscreen(const std::string& title, const std::string& text, int spin = 0);
// The start-up splash; Escape or a click ends it early.
void splash();
// Drops every font, image and sound of this file, as before loadmedia.
void resetmedia();

} // namespace fw
