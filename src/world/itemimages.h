// The per-weapon media by item type, as the map's entities, the particles and
// everything above draw and play them. The game loads them by the items'
// names (game/itemmedia.h); the world only draws what is loaded, so the
// tables live here, below both.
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

// Drops every per-weapon image and sound.
void resetitemimages();

} // namespace fw
