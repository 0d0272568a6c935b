// Turning table entries into files: synthesis by the entry's recipe with a
// seed from its path, levelling, and encoding as WAV (RIFF, PCM 16-bit mono)
// or Ogg Vorbis (mono, VBR quality 0.5, stream serial from the path). The
// tests encode their own Ogg fixtures, in stereo too, with the same encoder.
//
// libvorbisenc is deterministic for the same samples and settings, and the
// serial number is the only other varying field of the stream, so an .ogg is
// as repeatable as a .wav. The sounds are independent, so writesounds makes
// them on a few threads; each writes its own file. A failed run leaves the
// build's stamp untouched, so the next build writes everything again.
#include "sounds.h"

#include "sounds_dsp.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

namespace fw::gen {

namespace {

constexpr size_t oggmargin = 256;

bool endswith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Little-endian fields written in place (the header has a fixed layout).
void set16(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v & 0xFF);
    at[1] = uint8_t((v >> 8) & 0xFF);
}
void set32(uint8_t* at, uint32_t v) {
    set16(at, v & 0xFFFF);
    set16(at + 2, v >> 16);
}
void settag(uint8_t* at, const char* tag) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(tag[i]);
}

void appendpage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

const SoundSpec* findsound(const std::string& path) {
    for (const SoundSpec& s : soundtable())
        if (s.path == path) return &s;
    return nullptr;
}

std::vector<int16_t> synthesise(const SoundSpec& spec) {
    Rng rng(hashtext(spec.path));
    return finish(spec.recipe(spec, rng), spec.peakdb);
}

std::vector<uint8_t> encodewav(const std::vector<int16_t>& pcm, int rate) {
    const uint32_t databytes = uint32_t(pcm.size() * 2);
    std::vector<uint8_t> b(44 + size_t(databytes));
    uint8_t* h = b.data();
    settag(h, "RIFF");
    set32(h + 4, 36 + databytes);
    settag(h + 8, "WAVE");
    settag(h + 12, "fmt ");
    set32(h + 16, 16);
    set16(h + 20, 1); // PCM
    set16(h + 22, 1); // mono
    set32(h + 24, uint32_t(rate));
    set32(h + 28, uint32_t(rate) * 2); // bytes per second
    set16(h + 32, 2);                  // bytes per frame
    set16(h + 34, 16);                 // bits per sample
    settag(h + 36, "data");
    set32(h + 40, databytes);
    for (size_t i = 0; i < pcm.size(); ++i) set16(h + 44 + 2 * i, uint16_t(pcm[i]));
    return b;
}

std::vector<uint8_t> encodeogg(const std::vector<int16_t>& pcm, int rate, uint32_t serial, int channels) {
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (channels < 1 || vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, int(serial & 0x7FFFFFFF));

    ogg_packet ident, comm, books;
    vorbis_analysis_headerout(&dsp, &comment, &ident, &comm, &books);
    ogg_stream_packetin(&stream, &ident);
    ogg_stream_packetin(&stream, &comm);
    ogg_stream_packetin(&stream, &books);
    ogg_page page;
    // The headers get pages of their own, as decoders expect.
    while (ogg_stream_flush(&stream, &page) != 0) appendpage(out, page);

    const size_t frames = pcm.size() / size_t(channels);
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        const size_t n = std::min<size_t>(2048, frames - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&dsp, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = float(pcm[(done + i) * size_t(channels) + size_t(c)]) / 32768.0f;
            done += n;
        }
        vorbis_analysis_wrote(&dsp, int(n)); // 0 marks the end of the stream
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendpage(out, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        if (n == 0 && !ended) {
            while (ogg_stream_flush(&stream, &page) != 0) appendpage(out, page);
            ended = true;
        }
    }

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<uint8_t> makesoundfile(const SoundSpec& spec) {
    std::vector<int16_t> pcm = synthesise(spec);
    if (endswith(spec.path, ".ogg")) {
        // The codec smears a sharp onset a few milliseconds back in time;
        // a little silence before it keeps the decoded sound's first sample
        // at zero, so it starts without a click. The same after the end.
        pcm.insert(pcm.begin(), oggmargin, 0);
        pcm.insert(pcm.end(), oggmargin, 0);
        return encodeogg(pcm, soundrate, uint32_t(hashtext(spec.path)));
    }
    return encodewav(pcm, soundrate);
}

bool writesounds(const std::string& rundir) {
    const std::vector<SoundSpec>& table = soundtable();
    std::atomic<size_t> nextjob{0};
    std::atomic<bool> ok{true};
    auto work = [&] {
        for (size_t i = nextjob++; i < table.size(); i = nextjob++) {
            const SoundSpec& spec = table[i];
            std::filesystem::path path = std::filesystem::path(rundir) / spec.path;
            std::vector<uint8_t> bytes = makesoundfile(spec);
            std::error_code ec;
            std::filesystem::create_directories(path.parent_path(), ec);
            std::ofstream f(path, std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            f.close();
            if (bytes.empty() || !f) {
                std::fprintf(stderr, "contentgen: cannot write %s\n", path.string().c_str());
                ok = false;
            }
        }
    };
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < n; ++i) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    return ok;
}

} // namespace fw::gen
