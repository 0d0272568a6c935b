// The per-weapon media, by item type: the held, dropped, buy-menu and
// kill-feed images and the reload sounds, found by the item's name.
#pragma once

#include "platform/audio.h"
#include "platform/gfx.h"

namespace fw {

extern gfx::ImageRef itemimage[100];   // held
extern gfx::ImageRef itemimage_d[100]; // dropped
extern gfx::ImageRef itemimage_m[100]; // buy menu, handle at its centre
extern gfx::ImageRef itemimage_k[100]; // kill-feed icon
extern audio::SoundPtr itemreloadsound[100];
extern audio::SoundPtr itemclipinsound[100];
extern float maxitemspeed; // the largest itemspeed of all item types

// Loads the held, dropped, menu and kill images and the reload sounds of one
// item type; ends the program when a held or dropped image is too large.
void loadweaponimages(int type);
// Start-up's weapon step: every type 0 to 99 with the mask colour magenta and
// centre handles on, which are off again afterwards.
void loadallweaponimages();
// Drops every per-weapon image and sound.
void resetitemmedia();

} // namespace fw
