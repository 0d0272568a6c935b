// What a hostile picture or sound costs the loaders, against loading the
// largest ordinary file of its kind in the same run: the time of one load,
// and the peak memory of one load as the counter peak_MiB, measured in a
// child process as the rise of its resident high-water mark (so it counts
// libpng's, libjpeg's and vorbisfile's own buffers too). A hostile file
// should cost far less than the baseline of its kind, and never more.
#include "platform/audio.h"
#include "platform/pixmap.h"
#include "support/mediafixtures.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace fw;
using fixtures::Bytes;
using fixtures::JpegKind;

struct MediaCase {
    const char* name;
    bool sound;
    std::function<Bytes()> make;
};

const MediaCase mediacases[] = {
    {"Picture/largest_png_4096x4096", false, [] { return fixtures::blankpng(4096, 4096); }},
    {"Picture/png_8KB_claiming_8192x8192", false, [] { return fixtures::blankpng(8192, 8192); }},
    {"Picture/png_claiming_4000x4000", false, [] { return fixtures::pngclaiming(4000, 4000); }},
    {"Picture/largest_progressive_jpeg_4096x4096", false,
     [] { return fixtures::jpeg(4096, 4096, 3, JpegKind::progressive); }},
    {"Picture/jpeg_claiming_4096x4096", false,
     [] { return fixtures::jpegclaiming(fixtures::jpeg(16, 16, 3, JpegKind::sequential), 4096, 4096); }},
    {"Picture/jpeg_4096x4096_in_500_scans", false,
     [] { return fixtures::repeatedscanjpeg(4096, 4096, 500); }},
    {"Picture/jpeg_1024x1024_in_3000_scans", false,
     [] { return fixtures::repeatedscanjpeg(1024, 1024, 3000); }},
    // Set-up per scan rather than blocks: how much a scan costs by itself.
    {"Picture/jpeg_64x48_in_300000_scans", false, [] { return fixtures::repeatedscanjpeg(64, 48, 300000); }},
    {"Sound/longest_ogg_a_minute_of_48kHz_stereo", true,
     [] { return fixtures::ogg(audio::maxsoundsamples / 2, 48000, 2); }},
    {"Sound/ogg_declaring_hours", true,
     [] { return fixtures::withlastgranule(fixtures::ogg(20000, 22050, 1), int64_t(1) << 40, true); }},
    {"Sound/ogg_decoding_past_its_declared_end", true,
     [] { return fixtures::withlastgranule(fixtures::ogg(200000, 22050, 1), 100, false); }},
};

bool load(const Bytes& file, bool sound) {
    if (sound) return audio::loadsoundmem(file.data(), file.size()) != nullptr;
    return !loadpixmapmem(file.data(), file.size()).empty();
}

long statuskb(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0) kb = std::atol(line + n);
    std::fclose(f);
    return kb;
}

// One load in a child: the free memory it inherited goes back to the system
// and its high-water mark is reset (writing 5 to clear_refs) first, so the
// rise is this load's alone.
double peakmib(const Bytes& file, bool sound) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        malloc_trim(0);
        const int fd = open("/proc/self/clear_refs", O_WRONLY);
        if (fd >= 0) {
            (void)!write(fd, "5", 1);
            close(fd);
        }
        const long before = statuskb("VmRSS:");
        load(file, sound);
        const long rise = statuskb("VmHWM:") - before;
        (void)!write(fds[1], &rise, sizeof rise);
        _exit(0);
    }
    close(fds[1]);
    long rise = -1;
    if (pid < 0 || read(fds[0], &rise, sizeof rise) != sizeof rise) rise = -1;
    close(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return rise < 0 ? -1 : double(rise) / 1024;
}

void BM_MediaLoad(benchmark::State& state, const MediaCase* c) {
    const Bytes file = c->make();
    bool loaded = false;
    for (auto _ : state) loaded = load(file, c->sound);
    state.counters["file_KB"] = double(file.size()) / 1024;
    state.counters["loaded"] = loaded ? 1 : 0;
    state.counters["peak_MiB"] = peakmib(file, c->sound);
}

const int mediaregistered = [] {
    for (const MediaCase& c : mediacases)
        benchmark::RegisterBenchmark((std::string("BM_MediaLoad/") + c.name).c_str(), BM_MediaLoad, &c)
            ->Unit(benchmark::kMillisecond);
    return 0;
}();

} // namespace
