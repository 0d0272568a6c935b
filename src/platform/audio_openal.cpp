// OpenAL output, used only where libopenal.so.1 exists: the library is
// opened with dlopen and never linked, so the program runs the same without it.
//
// The mixer's stereo 16-bit output is streamed through one source with a
// small ring of queued buffers. A pump thread of our own refills each buffer
// the source has finished with and restarts the source after an underrun.
// All OpenAL calls after start-up happen on that thread.
#include "platform/audio.h"
#include "platform/audio_internal.h"
#include "platform/resets.h"

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace fw::audio::detail {

namespace {

// The C interface of the library, as far as we use it. The numbers are the
// library's published enumeration values.
using alcOpenDevice_t = void* (*)(const char*);
using alcCloseDevice_t = char (*)(void*);
using alcCreateContext_t = void* (*)(void*, const int*);
using alcMakeContextCurrent_t = char (*)(void*);
using alcDestroyContext_t = void (*)(void*);
using alGetError_t = int (*)();
using alGenSources_t = void (*)(int, unsigned*);
using alDeleteSources_t = void (*)(int, const unsigned*);
using alGenBuffers_t = void (*)(int, unsigned*);
using alDeleteBuffers_t = void (*)(int, const unsigned*);
using alBufferData_t = void (*)(unsigned, int, const void*, int, int);
using alSourceQueueBuffers_t = void (*)(unsigned, int, const unsigned*);
using alSourceUnqueueBuffers_t = void (*)(unsigned, int, unsigned*);
using alSourcePlay_t = void (*)(unsigned);
using alSourceStop_t = void (*)(unsigned);
using alGetSourcei_t = void (*)(unsigned, int, int*);

constexpr int al_no_error = 0;
constexpr int al_source_state = 0x1010;
constexpr int al_playing = 0x1012;
constexpr int al_buffers_processed = 0x1016;
constexpr int al_format_stereo16 = 0x1103;

struct Api {
    alcOpenDevice_t alcOpenDevice;
    alcCloseDevice_t alcCloseDevice;
    alcCreateContext_t alcCreateContext;
    alcMakeContextCurrent_t alcMakeContextCurrent;
    alcDestroyContext_t alcDestroyContext;
    alGetError_t alGetError;
    alGenSources_t alGenSources;
    alDeleteSources_t alDeleteSources;
    alGenBuffers_t alGenBuffers;
    alDeleteBuffers_t alDeleteBuffers;
    alBufferData_t alBufferData;
    alSourceQueueBuffers_t alSourceQueueBuffers;
    alSourceUnqueueBuffers_t alSourceUnqueueBuffers;
    alSourcePlay_t alSourcePlay;
    alSourceStop_t alSourceStop;
    alGetSourcei_t alGetSourcei;
};

constexpr int rate = 44100;
constexpr int numbuffers = 4;
constexpr int bufferframes = 1024; // about 23 ms each

// The library stays loaded once it was: audio's test_reset takes OpenAL out
// of the drivers, and openal_stop, below, is the reset of the output.
Api api{};
int loadstate = 0; // 0 not tried, 1 loaded, -1 missing

void* device = nullptr;
void* context = nullptr;
unsigned source = 0;
unsigned buffers[numbuffers] = {};
std::thread pump;
std::atomic<bool> running{false};

template <class T> bool sym(void* lib, const char* name, T& out) {
    out = reinterpret_cast<T>(dlsym(lib, name));
    return out != nullptr;
}

void fill(unsigned buffer) {
    static int16_t pcm[bufferframes * 2];
    mixer_mix(pcm, bufferframes);
    api.alBufferData(buffer, al_format_stereo16, pcm, int(sizeof pcm), rate);
}

void pumploop() {
    while (running.load()) {
        int processed = 0;
        api.alGetSourcei(source, al_buffers_processed, &processed);
        while (processed-- > 0) {
            unsigned b = 0;
            api.alSourceUnqueueBuffers(source, 1, &b);
            fill(b);
            api.alSourceQueueBuffers(source, 1, &b);
        }
        int state = 0;
        api.alGetSourcei(source, al_source_state, &state);
        if (state != al_playing) api.alSourcePlay(source);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void teardown() {
    if (source) {
        api.alSourceStop(source);
        api.alDeleteSources(1, &source);
        source = 0;
    }
    if (buffers[0]) {
        api.alDeleteBuffers(numbuffers, buffers);
        for (unsigned& b : buffers) b = 0;
    }
    if (context) {
        api.alcMakeContextCurrent(nullptr);
        api.alcDestroyContext(context);
        context = nullptr;
    }
    if (device) {
        api.alcCloseDevice(device);
        device = nullptr;
    }
}

} // namespace

bool openal_load() {
    if (loadstate != 0) return loadstate > 0;
    loadstate = -1;
    // Kept open for the life of the process.
    void* lib = dlopen("libopenal.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    Api a{};
    bool ok = sym(lib, "alcOpenDevice", a.alcOpenDevice) && sym(lib, "alcCloseDevice", a.alcCloseDevice) &&
              sym(lib, "alcCreateContext", a.alcCreateContext) &&
              sym(lib, "alcMakeContextCurrent", a.alcMakeContextCurrent) &&
              sym(lib, "alcDestroyContext", a.alcDestroyContext) && sym(lib, "alGetError", a.alGetError) &&
              sym(lib, "alGenSources", a.alGenSources) && sym(lib, "alDeleteSources", a.alDeleteSources) &&
              sym(lib, "alGenBuffers", a.alGenBuffers) && sym(lib, "alDeleteBuffers", a.alDeleteBuffers) &&
              sym(lib, "alBufferData", a.alBufferData) &&
              sym(lib, "alSourceQueueBuffers", a.alSourceQueueBuffers) &&
              sym(lib, "alSourceUnqueueBuffers", a.alSourceUnqueueBuffers) &&
              sym(lib, "alSourcePlay", a.alSourcePlay) && sym(lib, "alSourceStop", a.alSourceStop) &&
              sym(lib, "alGetSourcei", a.alGetSourcei);
    if (!ok) return false;
    api = a;
    loadstate = 1;
    return true;
}

bool openal_start() {
    if (!openal_load() || running.load()) return false;
    device = api.alcOpenDevice(nullptr);
    if (!device) return false;
    context = api.alcCreateContext(device, nullptr);
    if (!context || !api.alcMakeContextCurrent(context)) {
        teardown();
        return false;
    }
    api.alGetError();
    api.alGenSources(1, &source);
    api.alGenBuffers(numbuffers, buffers);
    if (api.alGetError() != al_no_error) {
        teardown();
        return false;
    }
    mixer_setrate(rate);
    for (unsigned b : buffers) fill(b);
    api.alSourceQueueBuffers(source, numbuffers, buffers);
    api.alSourcePlay(source);
    if (api.alGetError() != al_no_error) {
        teardown();
        return false;
    }
    running = true;
    pump = std::thread(pumploop);
    return true;
}

void openal_stop() {
    if (!running.load()) return;
    running = false;
    pump.join();
    teardown();
}

// The audio's test reset stops the output here (openal_stop) and takes
// OpenAL out of the drivers; the library and its functions stay loaded.
const resetat registeredopenal(resetstage::platform, audio::test_reset);

} // namespace fw::audio::detail
