// Audio: output drivers chosen by name, sounds decoded from WAV and Ogg
// Vorbis, and channels that our own mixer sums into the output.
//
// The mixer runs on the output driver's thread; every function here is meant
// for the game's thread and takes the mixer's lock only briefly. Every call
// accepts a null sound or a null, stale or finished channel and then does
// nothing, so callers never need to check first.
//
// Driver states:
//   - not started (before init, after shutdown): no output; channels exist and
//     move only when test_mix mixes them by hand (tests use this).
//   - an SDL driver or "OpenAL": channels play on the output device.
//   - "Null", the no-sound state (chosen, or when no driver opens): every call
//     is accepted, but no channel is handed out.
// When the environment variable SDL_AUDIODRIVER is set it wins over any
// chosen driver, so SDL_AUDIODRIVER=dummy keeps a run silent whatever the
// settings say (SDL_AUDIODRIVER=disk writes the mixed output to SDL's file).
#pragma once

#include "platform/channel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw::audio {

// ---- Drivers ----

// Starts audio with the default driver (SDL's choice). Falls back to "Null"
// when nothing opens. Returns true when a device is playing.
bool init();
// Closes the device and forgets every channel; the state is "not started".
void shutdown();

// Makes "OpenAL" one of the drivers when libopenal.so.1 can be loaded at run
// time; without the library nothing changes and nothing is reported.
void enableopenal();

// The drivers by name: SDL's audio drivers in SDL's order, "OpenAL" when
// enabled, and "Null" last.
std::vector<std::string> drivers();
// Whether a driver of this name exists (names compared without regard to case).
bool hasdriver(const std::string& name);
// Makes the named driver current (starting audio if needed) and forgets
// every channel. An unknown name changes nothing and gives false. A driver
// that fails to open, or that the environment overrides, gives false with
// SDL's default driver (or "Null") in its place. "Null" always succeeds.
bool setdriver(const std::string& name);
// The driver in use: an SDL driver name, "OpenAL", or "Null".
std::string drivername();

// ---- Sounds ----

struct Deferred;

// Decoded PCM: 16-bit signed, interleaved when stereo, at the sound's own rate.
// A sound from loadsoundlater holds its file in `deferred` and no samples
// until it is decoded; cue decodes it first, so only the mixer, which reads
// what cue hands it, sees its samples.
struct Sound {
    std::vector<int16_t> pcm;
    int channels = 1; // 1 or 2
    int rate = 0;     // frames per second
    bool loop = false;
    std::shared_ptr<Deferred> deferred;
    size_t frames() const { return channels > 0 ? pcm.size() / size_t(channels) : 0; }
};
using SoundPtr = std::shared_ptr<const Sound>;

// The longest sound the loaders accept, in samples (frames times channels):
// a minute of 48 kHz stereo, 11 MB decoded. Game sounds last a few seconds
// and ambient loops well under a minute; more is a file built to fill memory.
constexpr size_t maxsoundsamples = size_t(60) * 48000 * 2;

// Loads a WAV (PCM, 8-bit unsigned or 16-bit signed, mono or stereo) or an
// Ogg Vorbis file (mono or stereo), told apart by their contents. Gives null
// for a missing, damaged, truncated, empty, unsupported or too long file,
// and then, when `why` is given, a short reason in it. The path is found as
// the file layer finds it ("\" separators, names in any case).
SoundPtr loadsound(const std::string& path, bool loop = false, std::string* why = nullptr);
SoundPtr loadsoundmem(const void* data, size_t size, bool loop = false, std::string* why = nullptr);

// Reads a sound file now and decodes it later. Setting up an Ogg Vorbis
// decoder costs about as much as decoding a short sound, and start-up loads
// dozens of them that may never play, so an Ogg stream is decoded when it is
// first cued or when the background decoder reaches it, whichever comes
// first, and exactly once: a cue that finds the background decoder working on
// it waits for that decode. A WAV is decoded at once (it is its samples).
// Null when the file is missing, cannot be read, is larger than any game
// sound or is not WAV or Ogg; an Ogg stream that turns out damaged or too
// long decodes to no samples, and cueing it then gives no channel.
SoundPtr loadsoundlater(const std::string& path, bool loop = false);
// Starts decoding, in load order on a thread of its own, the sounds of
// loadsoundlater that are not decoded yet, and those it gives later. Calls
// after the first change nothing.
void decodeinbackground();

// ---- Channels ----

// Channel (platform/channel.h): a handle to one playing sound.

// Cues a sound on a new paused channel at volume 1, pan 0, rate 1. Gives a
// null channel for a null sound, in the "Null" state, or when every channel
// is busy.
Channel cue(const SoundPtr& sound);
// Cue and resume.
Channel play(const SoundPtr& sound);

// Volume 0 to 1 and pan -1 (left) to 1 (right); values outside are clamped.
// The pan law is linear balance: left gain = min(1, 1 - pan), right gain =
// min(1, 1 + pan), so a centred sound plays at full volume on both sides and
// a sound panned fully to one side is silent on the other.
void setvolume(Channel ch, float volume);
void setpan(Channel ch, float pan);
// Playback speed factor (1 = the sound's own pitch), clamped to 0.01 to 100.
void setrate(Channel ch, float rate);
void pause(Channel ch);
void resume(Channel ch);
// Stops the channel for good; its handle no longer refers to anything.
void stop(Channel ch);
// True while the channel has a sound that has neither ended nor been
// stopped, and is not paused. A non-looping sound ends after its last frame.
bool playing(Channel ch);
// The channel's volume and pan as last set (0 for a channel that is gone).
float channelvolume(Channel ch);
float channelpan(Channel ch);

// ---- Test seams (not user features) ----

// The rate the mixer produces, in frames per second.
int mixrate();
// Sets the mixing rate while no device is open (ignored otherwise).
void test_setmixrate(int rate);
// Mixes `frames` stereo frames (left, right interleaved) into `out`, exactly
// as the output device would, advancing every playing channel.
void test_mix(int16_t* out, int frames);
// Back to the state at program start: not started, no channels, the default
// mixing rate, OpenAL not among the drivers (a library once loaded stays),
// the background decoder stopped with nothing queued.
void test_reset();
// The decodes of loadsoundlater's sounds since the decoder's reset, wherever
// they ran.
size_t test_laterdecodes();
// Called on the background decoder's thread before each decode it makes,
// while it holds that sound (a cue of it waits); empty: none. For tests that
// make a cue meet the background decode.
void test_setdecodehook(std::function<void()> hook);
// Whether no sound waits for the background decoder and it decodes none now.
bool test_backgroundidle();

} // namespace fw::audio
