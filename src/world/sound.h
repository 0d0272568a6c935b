// Sounds heard at a map position: louder near the centre of the view and
// panned by their horizontal offset from it. The listener is the view centre
// (viewx + 320, viewy + 240); loudness falls by 1 for every 1000 pixels of
// distance summed over both axes, and the pan is the horizontal offset / 500,
// held to -1..1 so that sources beyond 500 pixels sit fully on one side.
#pragma once

#include "platform/audio.h"

namespace fw {

// Plays `sound` as heard at map pixel (x, y): the loudness `volume` falls by
// 1 for every 1000 pixels (summed over both axes, plus `bias`) from the
// centre of the view, times the `volume` setting in percent; with `soundmode`
// not 0 it is panned by the horizontal offset / 500. A null channel when the
// sound is missing or inaudible.
audio::Channel playsoundat(const audio::SoundPtr& sound, int x, int y, float volume, int bias);
// Sets the pan and volume of a playing channel for a source now at (x, y),
// as `playsoundat` would; a source out of hearing is silenced, not stopped.
// Always 0.
int updatesoundat(audio::Channel ch, int x, int y, float volume, int bias);
// Plays `sound` everywhere alike at `volume` times the `volume` setting in
// percent. A null channel when the sound is missing or the volume not above 0.
audio::Channel playsound(const audio::SoundPtr& sound, float volume);

} // namespace fw
