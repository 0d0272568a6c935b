// Output drivers: SDL's audio drivers, OpenAL when its library is present,
// and the "Null" no-sound state.
//
// SDL's driver is picked through its audio-driver hint, at normal priority,
// so the SDL_AUDIODRIVER environment variable (how headless runs and tests
// are kept silent) still wins; for the same reason OpenAL is not used while
// that variable is set. A driver that fails to open falls back to SDL's
// default, and when that fails too, to "Null".
//
// The SDL device asks for 16-bit stereo and accepts whatever rate the device
// prefers; the mixer resamples every sound to it.
#include "platform/audio.h"
#include "platform/audio_internal.h"
#include "platform/resets.h"

#include <SDL.h>

#include <cctype>

namespace fw::audio {

namespace {

enum class Output { none, sdl, openal, null };

Output output = Output::none;
SDL_AudioDeviceID device = 0;
bool openalenabled = false;

bool samename(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool envdriverset() {
    const char* e = SDL_getenv("SDL_AUDIODRIVER");
    return e && *e;
}

void sdlcallback(void*, Uint8* stream, int len) {
    detail::mixer_mix(reinterpret_cast<int16_t*>(stream), len / 4);
}

// Audio belongs to this layer, so its subsystem is shut down completely,
// whoever else may have counted it as started.
void quitsdlaudio() {
    while (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void closeoutput() {
    if (output == Output::sdl) {
        SDL_CloseAudioDevice(device);
        device = 0;
        quitsdlaudio();
    } else if (output == Output::openal) {
        detail::openal_stop();
    }
    output = Output::none;
    detail::mixer_setdeviceopen(false);
    detail::mixer_reset();
}

// Opens SDL's named driver, or its default one for an empty name.
bool opensdl(const std::string& name) {
    quitsdlaudio();
    if (name.empty())
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    else
        SDL_SetHint(SDL_HINT_AUDIODRIVER, name.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = sdlcallback;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        quitsdlaudio();
        return false;
    }
    detail::mixer_setrate(have.freq);
    detail::mixer_setenabled(true);
    detail::mixer_setdeviceopen(true);
    output = Output::sdl;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void gonull() {
    detail::mixer_setenabled(false);
    output = Output::null;
}

std::vector<std::string> sdldrivers() {
    std::vector<std::string> names;
    int n = SDL_GetNumAudioDrivers();
    for (int i = 0; i < n; ++i) {
        if (const char* name = SDL_GetAudioDriver(i)) names.emplace_back(name);
    }
    return names;
}

// The driver's own spelling, or empty when there is none of that name.
std::string canonical(const std::string& name) {
    for (const std::string& d : drivers()) {
        if (samename(d, name)) return d;
    }
    return {};
}

} // namespace

bool init() {
    if (output != Output::none) return output != Output::null;
    if (opensdl("")) return true;
    gonull();
    return false;
}

void shutdown() {
    closeoutput();
    detail::mixer_setenabled(true);
}

void enableopenal() {
    if (detail::openal_load()) openalenabled = true;
}

std::vector<std::string> drivers() {
    std::vector<std::string> names = sdldrivers();
    if (openalenabled) names.emplace_back("OpenAL");
    names.emplace_back("Null");
    return names;
}

bool hasdriver(const std::string& name) {
    return !canonical(name).empty();
}

bool setdriver(const std::string& name) {
    std::string want = canonical(name);
    if (want.empty()) return false;
    if (output != Output::none && drivername() == want) return true;
    closeoutput();
    if (want == "Null") {
        gonull();
        return true;
    }
    if (want == "OpenAL") {
        if (!envdriverset() && detail::openal_start()) {
            detail::mixer_setenabled(true);
            detail::mixer_setdeviceopen(true);
            output = Output::openal;
            return true;
        }
    } else if (opensdl(want)) {
        // False when the environment's driver was opened in its place.
        return samename(drivername(), want);
    }
    if (!opensdl("")) gonull();
    return false;
}

void test_reset() {
    shutdown();
    detail::decoder_reset();
    detail::mixer_startover();
    openalenabled = false;
}
const resetat registeredaudio(resetstage::platform, test_reset);

std::string drivername() {
    if (output == Output::sdl) {
        const char* name = SDL_GetCurrentAudioDriver();
        return name ? name : "Null";
    }
    if (output == Output::openal) return "OpenAL";
    return "Null";
}

} // namespace fw::audio
