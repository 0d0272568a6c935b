// The handle of a playing sound (platform/audio.h), apart from the audio
// layer itself: a record that keeps a channel without playing anything (a
// player's reload sound) names its type here, so that its header, read by
// most of the program, does not bring in the whole audio layer.
#pragma once

#include <cstdint>

namespace fw::audio {

// A handle to one playing sound. It stays valid as a handle after the sound
// ends: calls on it then do nothing, even when its slot plays another sound.
struct Channel {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(Channel, Channel) = default;
};

} // namespace fw::audio
