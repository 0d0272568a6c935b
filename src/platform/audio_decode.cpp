// Sound decoding: WAV (PCM) parsed by hand and Ogg Vorbis through vorbisfile,
// both from memory, both decoded fully into 16-bit PCM, at load time or, for
// the sounds of loadsoundlater, at their first cue or on the background
// decoder's thread, whichever comes first.
//
// Sound files also arrive from servers as map resources, so every length in a
// header is checked against the bytes that are really there, and the decoded
// length is capped (maxsoundsamples) so that a small hostile file cannot
// claim gigabytes. The PCM buffer is sized once from the declared length: a
// WAV's data chunk, an Ogg stream's last granule position. A declared length
// over the cap is refused before anything is decoded, and a stream that
// decodes to more than it declared is refused as soon as it does.
//
// WAV layout: "RIFF" size "WAVE", then chunks of (4-byte id, 32-bit little
// endian size, body padded to an even length). "fmt " gives the format tag
// (1 PCM, or 0xFFFE whose sub-format starts with 1), channels, rate and bits
// per sample; "data" holds the frames. The chunks may come in any order.
#include "platform/audio.h"
#include "platform/audio_internal.h"
#include "platform/files.h"
#include "platform/resets.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace fw::audio {

namespace {

// A sound file is read whole; a file larger than the longest WAV we accept,
// with a MiB to spare for other chunks, is refused before reading.
constexpr int64_t maxfilebytes = int64_t(maxsoundsamples) * 2 + (int64_t(1) << 20);
constexpr int maxrate = 1000000;
// One Vorbis packet gives at most half the largest block, 4096 frames; a
// stream may run that far past its declared end before it counts as lying.
constexpr int64_t vorbisslack = 8192;

std::shared_ptr<Sound> refuse(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return nullptr;
}

std::string toolong(uint64_t frames, int channels) {
    return std::to_string(frames) + (channels == 2 ? " stereo" : " mono") +
           " frames, longer than any game sound (at most " + std::to_string(maxsoundsamples) + " samples)";
}

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

std::shared_ptr<Sound> decodewav(const uint8_t* d, size_t n, std::string* why) {
    if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) return nullptr;
    bool havefmt = false, havedata = false;
    unsigned tag = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t dataoff = 0, datalen = 0;
    size_t pos = 12;
    while (n - pos >= 8) {
        const uint8_t* h = d + pos;
        size_t size = le32(h + 4);
        size_t body = pos + 8;
        // A chunk that runs past the end of the file means a truncated file.
        if (size > n - body) return nullptr;
        if (std::memcmp(h, "fmt ", 4) == 0 && !havefmt) {
            if (size < 16) return nullptr;
            tag = le16(d + body);
            channels = le16(d + body + 2);
            rate = le32(d + body + 4);
            bits = le16(d + body + 14);
            if (tag == 0xFFFE) {
                if (size < 40) return nullptr;
                tag = le16(d + body + 24); // the sub-format GUID begins with the plain tag
            }
            havefmt = true;
        } else if (std::memcmp(h, "data", 4) == 0 && !havedata) {
            dataoff = body;
            datalen = size;
            havedata = true;
        }
        pos = body + size;
        if (size & 1) {
            if (pos == n) break; // a missing pad byte after the last chunk is harmless
            ++pos;
        }
    }
    if (!havefmt || !havedata || tag != 1) return nullptr;
    if (channels < 1 || channels > 2 || (bits != 8 && bits != 16)) return nullptr;
    if (rate < 1 || rate > uint32_t(maxrate)) return nullptr;
    size_t bytesperframe = size_t(channels) * (bits / 8);
    size_t frames = datalen / bytesperframe;
    if (frames == 0) return nullptr;
    if (frames * channels > maxsoundsamples) return refuse(why, toolong(frames, int(channels)));

    auto s = std::make_shared<Sound>();
    s->channels = int(channels);
    s->rate = int(rate);
    s->pcm.resize(frames * channels);
    const uint8_t* src = d + dataoff;
    if (bits == 8) {
        for (size_t i = 0; i < s->pcm.size(); ++i) s->pcm[i] = int16_t((int(src[i]) - 128) * 256);
    } else {
        for (size_t i = 0; i < s->pcm.size(); ++i) s->pcm[i] = int16_t(le16(src + 2 * i));
    }
    return s;
}

// vorbisfile reads through these callbacks from a block of memory.
struct MemSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

size_t memread(void* ptr, size_t size, size_t nmemb, void* src) {
    auto* m = static_cast<MemSource*>(src);
    if (size == 0 || nmemb == 0) return 0;
    size_t avail = m->size - m->pos;
    size_t items = std::min(nmemb, avail / size);
    std::memcpy(ptr, m->data + m->pos, items * size);
    m->pos += items * size;
    return items;
}

int memseek(void* src, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemSource*>(src);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = ogg_int64_t(m->pos);
    else if (whence == SEEK_END)
        base = ogg_int64_t(m->size);
    else if (whence != SEEK_SET)
        return -1;
    // Both values are within [0, size] or a caller's offset; compare before adding.
    if (offset < -base || offset > ogg_int64_t(m->size) - base) return -1;
    m->pos = size_t(base + offset);
    return 0;
}

long memtell(void* src) {
    return long(static_cast<MemSource*>(src)->pos);
}

// The length the stream declares in frames: the links from the first on
// that share its layout, as far as decoding goes (a change of layout ends the
// sound). -1 when a link does not say.
int64_t declaredframes(OggVorbis_File& vf, const vorbis_info& first) {
    int64_t total = 0;
    for (long i = 0; i < ov_streams(&vf); ++i) {
        const vorbis_info* vi = ov_info(&vf, int(i));
        if (!vi || vi->channels != first.channels || vi->rate != first.rate) break;
        const ogg_int64_t n = ov_pcm_total(&vf, int(i));
        if (n < 0) return -1;
        // Stop adding once over the cap, so that the sum cannot overflow.
        if (n > int64_t(maxsoundsamples)) return n;
        if ((total += n) > int64_t(maxsoundsamples)) return total;
    }
    return total;
}

std::shared_ptr<Sound> decodeogg(const uint8_t* d, size_t n, std::string* why) {
    MemSource src{d, n, 0};
    ov_callbacks cb{};
    cb.read_func = memread;
    cb.seek_func = memseek;
    cb.close_func = nullptr;
    cb.tell_func = memtell;
    OggVorbis_File vf;
    if (ov_open_callbacks(&src, &vf, nullptr, 0, cb) != 0) return nullptr;

    std::shared_ptr<Sound> s;
    const vorbis_info* first = ov_info(&vf, -1);
    if (first && (first->channels == 1 || first->channels == 2) && first->rate >= 1 &&
        first->rate <= maxrate) {
        const int channels = first->channels;
        const int64_t declared = declaredframes(vf, *first);
        if (declared >= 0 && uint64_t(declared) * uint64_t(channels) > maxsoundsamples) {
            ov_clear(&vf);
            return refuse(why, "an Ogg stream that declares " + toolong(uint64_t(declared), channels));
        }
        // Decoding stops a packet past the declared end whatever the stream
        // goes on to claim, and at the cap when it declared nothing.
        const size_t limit =
            declared < 0 ? maxsoundsamples
                         : std::min(size_t(declared + vorbisslack) * size_t(channels), maxsoundsamples);
        s = std::make_shared<Sound>();
        s->channels = channels;
        s->rate = int(first->rate);
        if (declared > 0) s->pcm.reserve(size_t(declared) * size_t(channels));
        char buf[4096];
        // Samples come out in the machine's own byte order.
        const int bigendian = std::endian::native == std::endian::big ? 1 : 0;
        int holes = 0;
        bool failed = false;
        for (;;) {
            int section = 0;
            long got = ov_read(&vf, buf, sizeof buf, bigendian, 2, 1, &section);
            if (got == 0) break;
            if (got == OV_HOLE) {
                // A gap in the data is recoverable, but not endlessly.
                if (++holes > 64) break;
                continue;
            }
            if (got < 0) {
                failed = s->pcm.empty();
                break;
            }
            // A chained stream that changes its layout ends the sound there.
            const vorbis_info* vi = ov_info(&vf, section);
            if (!vi || vi->channels != s->channels || vi->rate != first->rate) break;
            size_t samples = size_t(got) / 2;
            if (s->pcm.size() + samples > limit) {
                ov_clear(&vf);
                if (limit == maxsoundsamples)
                    return refuse(why, "an Ogg stream of more than " +
                                           toolong(limit / size_t(channels), channels));
                return refuse(why, "an Ogg stream that decodes to more than the " + std::to_string(declared) +
                                       " frames it declares");
            }
            size_t at = s->pcm.size();
            s->pcm.resize(at + samples);
            std::memcpy(s->pcm.data() + at, buf, samples * 2);
        }
        // Keep whole frames only, and give back what a stream that declared
        // more than it held had reserved.
        s->pcm.resize(s->pcm.size() - s->pcm.size() % size_t(s->channels));
        if (s->pcm.size() < s->pcm.capacity() / 2) s->pcm.shrink_to_fit();
        if (failed || s->pcm.empty()) s.reset();
    }
    ov_clear(&vf);
    return s;
}

} // namespace

SoundPtr loadsoundmem(const void* data, size_t size, bool loop, std::string* why) {
    if (!data || size < 4) return refuse(why, "not a WAV or Ogg Vorbis sound");
    const auto* d = static_cast<const uint8_t*>(data);
    std::shared_ptr<Sound> s;
    std::string reason;
    const char* format = nullptr;
    if (std::memcmp(d, "RIFF", 4) == 0) {
        format = "WAV";
        s = decodewav(d, size, &reason);
    } else if (std::memcmp(d, "OggS", 4) == 0) {
        format = "Ogg Vorbis";
        s = decodeogg(d, size, &reason);
    }
    if (s) {
        s->loop = loop;
        return s;
    }
    if (!format) return refuse(why, "not a WAV or Ogg Vorbis sound");
    if (reason.empty()) reason = std::string("damaged or unsupported ") + format + " data";
    return refuse(why, reason);
}

namespace {

bool readsoundfile(const std::string& path, std::string& bytes, std::string* why) {
    // The file layer finds "sfx\x.wav" and names in the wrong case.
    int64_t size = files::filesize(path);
    if (size > maxfilebytes) {
        refuse(why, "a file of " + std::to_string(size) + " bytes, larger than any game sound");
        return false;
    }
    if (size <= 0 || !files::readfile(path, bytes)) {
        refuse(why, "the file cannot be read");
        return false;
    }
    return true;
}

} // namespace

SoundPtr loadsound(const std::string& path, bool loop, std::string* why) {
    std::string bytes;
    if (!readsoundfile(path, bytes, why)) return nullptr;
    return loadsoundmem(bytes.data(), bytes.size(), loop, why);
}

// ---- Decoding later ----
//
// A waiting sound's record is shared between the game's thread and the
// background decoder. Its samples, channels and rate are written once, by the
// one decode, under the sound's own lock and before `done` is set; whoever
// sees `done` (or takes the lock after the decode) reads them after that
// write. The mixer only ever gets a sound through cue, which makes it ready
// first.

struct Deferred {
    std::mutex lock;
    std::atomic<bool> done{false};
    std::string bytes; // the file, let go once decoded
};

namespace {

// The background decoder: a queue of sounds in load order (held weakly, so a
// sound the game let go is not decoded for nobody) and the thread that works
// through it. It stops and joins at a process reset and at the program's end.
struct SoundDecoder {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::weak_ptr<const Sound>> queue;
    std::thread thread;
    bool started = false;
    bool stopping = false;
    bool busy = false;
    std::function<void()> hook;
    ~SoundDecoder() { stop(); }
    void stop() {
        {
            std::lock_guard<std::mutex> g(lock);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
        std::lock_guard<std::mutex> g(lock);
        queue.clear();
        started = stopping = busy = false;
        hook = nullptr;
    }
};

SoundDecoder& sounddecoder() {
    static SoundDecoder d;
    return d;
}

std::atomic<size_t> laterdecodes;

// Decodes a waiting sound in place, once. Call with its lock held.
void decodewaiting(const Sound& snd) {
    Deferred& d = *snd.deferred;
    if (d.done.load(std::memory_order_relaxed)) return;
    // The record was made writable by loadsoundlater; the lock and `done`
    // make this the one write, before any reader.
    Sound& s = const_cast<Sound&>(snd);
    std::shared_ptr<Sound> decoded =
        decodeogg(reinterpret_cast<const uint8_t*>(d.bytes.data()), d.bytes.size(), nullptr);
    if (decoded) {
        s.pcm = std::move(decoded->pcm);
        s.channels = decoded->channels;
        s.rate = decoded->rate;
    }
    std::string().swap(d.bytes);
    laterdecodes.fetch_add(1, std::memory_order_relaxed);
    d.done.store(true, std::memory_order_release);
}

void decoderloop() {
    SoundDecoder& dec = sounddecoder();
    std::unique_lock<std::mutex> g(dec.lock);
    for (;;) {
        dec.wake.wait(g, [&] { return dec.stopping || !dec.queue.empty(); });
        if (dec.stopping) return;
        const SoundPtr snd = dec.queue.front().lock();
        dec.queue.pop_front();
        if (!snd || snd->deferred->done.load(std::memory_order_acquire)) continue;
        dec.busy = true;
        const std::function<void()> hook = dec.hook;
        g.unlock();
        {
            std::lock_guard<std::mutex> s(snd->deferred->lock);
            if (hook) hook();
            decodewaiting(*snd);
        }
        g.lock();
        dec.busy = false;
    }
}

} // namespace

namespace detail {

void ready(const Sound& snd) {
    if (!snd.deferred || snd.deferred->done.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> g(snd.deferred->lock);
    decodewaiting(snd);
}

} // namespace detail

SoundPtr loadsoundlater(const std::string& path, bool loop) {
    std::string bytes;
    if (!readsoundfile(path, bytes, nullptr)) return nullptr;
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0)
        return loadsoundmem(bytes.data(), bytes.size(), loop);
    auto s = std::make_shared<Sound>();
    s->loop = loop;
    s->deferred = std::make_shared<Deferred>();
    s->deferred->bytes = std::move(bytes);
    SoundDecoder& dec = sounddecoder();
    {
        std::lock_guard<std::mutex> g(dec.lock);
        dec.queue.push_back(s);
    }
    dec.wake.notify_one();
    return s;
}

void decodeinbackground() {
    SoundDecoder& dec = sounddecoder();
    std::lock_guard<std::mutex> g(dec.lock);
    if (dec.started) return;
    dec.started = true;
    try {
        dec.thread = std::thread(decoderloop);
    } catch (const std::system_error&) {
        // No thread to be had: every sound is then decoded at its first cue.
    }
}

size_t test_laterdecodes() {
    return laterdecodes.load();
}

void test_setdecodehook(std::function<void()> hook) {
    SoundDecoder& dec = sounddecoder();
    std::lock_guard<std::mutex> g(dec.lock);
    dec.hook = std::move(hook);
}

bool test_backgroundidle() {
    SoundDecoder& dec = sounddecoder();
    std::lock_guard<std::mutex> g(dec.lock);
    for (const auto& w : dec.queue)
        if (const SoundPtr s = w.lock(); s && !s->deferred->done.load()) return false;
    return !dec.busy;
}

void detail::decoder_reset() {
    sounddecoder().stop();
    laterdecodes = 0;
}

// The decoder goes back with the rest of the audio layer.
const resetat registereddecoder(resetstage::platform, test_reset);

} // namespace fw::audio
