// Shared between the audio files: the mixer's side that the output drivers
// call. Not for use outside src/platform/audio*.cpp.
#pragma once

#include <cstdint>

namespace fw::audio {
struct Sound;
}

namespace fw::audio::detail {

// Decodes a sound of loadsoundlater that is not decoded yet, or waits for
// the background decoder's decode of it; returns at once for any other.
void ready(const Sound& snd);
// Stops the background decoder and forgets its queue and counts; the sounds
// already handed out stay waiting and are decoded at their first cue.
void decoder_reset();
// Mixes stereo 16-bit frames; called from the output thread.
void mixer_mix(int16_t* out, int frames);
// The output rate the mixer resamples every sound to.
void mixer_setrate(int rate);
// Whether cue hands out channels (false in the "Null" state).
void mixer_setenabled(bool enabled);
// Whether a device currently pulls from the mixer (test_setmixrate is then ignored).
void mixer_setdeviceopen(bool open);
// Stops and forgets every channel.
void mixer_reset();
// mixer_reset, and the rate, the enabled and the device flags back to their
// start. Handles given out before stay dead: the slots' generations go on.
void mixer_startover();

// OpenAL through dlopen: loads the library once (true when it is there),
// starts output on the default OpenAL device fed by a pump thread of its own,
// and stops it again.
bool openal_load();
bool openal_start();
void openal_stop();

} // namespace fw::audio::detail
