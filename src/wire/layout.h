// How a message's fields are declared, and the writer and the checked reader
// that every declaration gets.
//
// A message is a struct of plain members with a static `id` and a `fields`
// list naming each member once with its kind on the wire and the values a
// reader accepts:
//
//     struct kill {
//         static constexpr msg id = msg::kill;
//         int victim = 0, killer = 0, weapon = 0, x = 0, y = 0;
//         using fields = layout<u8<&kill::victim, 1, 32>, u8<&kill::killer, 0, 32>,
//                               u8<&kill::weapon>, u16<&kill::x>, u16<&kill::y>>;
//     };
//
// The kinds and their bytes (little-endian throughout):
//   u8      one byte, the low 8 bits of the value
//   u16     two bytes, the low 16 bits; read back unsigned (0..65535)
//   s32     four bytes, a signed 32-bit integer
//   f32     four bytes, an IEEE single; `finitef32` refuses NaN and infinities
//   text8   a count byte and at most 255 Latin-1 characters (longer is cut)
//   text16  a 2-byte count and at most 65535 characters
//   list8   a count byte and that many bytes (at most 255)
//
// `write` appends the id byte and the fields; `read` takes the fields behind
// the id (already read by the dispatch) and fails, as "incomplete", when
// any is not all there, a text's count included; `valid` then tells whether
// every value lies in its declared range. The two are apart because a
// handler reads the whole message before its flood guard and judges the
// values only after it.
#pragma once

#include "wire/ids.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace fw::wire {

enum class kind : uint8_t { u8, u16, s32, f32, text8, text16, list8 };

// The bytes a kind takes before any characters it counts.
constexpr int widthof(kind k) {
    switch (k) {
    case kind::u8:
        return 1;
    case kind::u16:
        return 2;
    case kind::s32:
        return 4;
    case kind::f32:
        return 4;
    case kind::text8:
        return 1;
    case kind::text16:
        return 2;
    case kind::list8:
        return 1;
    }
    return 0;
}

template <auto Member, kind K, int64_t Lo, int64_t Hi, bool Finite = false> struct field {
    static constexpr auto member = Member;
    static constexpr kind k = K;
    static constexpr int64_t lo = Lo;
    static constexpr int64_t hi = Hi;
    static constexpr bool finite = Finite;
};

template <auto M, int64_t Lo = 0, int64_t Hi = 255> using u8 = field<M, kind::u8, Lo, Hi>;
template <auto M, int64_t Lo = 0, int64_t Hi = 65535> using u16 = field<M, kind::u16, Lo, Hi>;
template <auto M, int64_t Lo = INT32_MIN, int64_t Hi = INT32_MAX> using s32 = field<M, kind::s32, Lo, Hi>;
template <auto M> using f32 = field<M, kind::f32, 0, 0>;
template <auto M> using finitef32 = field<M, kind::f32, 0, 0, true>;
template <auto M> using text8 = field<M, kind::text8, 0, 0>;
template <auto M> using text16 = field<M, kind::text16, 0, 0>;
template <auto M> using list8 = field<M, kind::list8, 0, 0>;

// Player ids on the wire: 1..32, and 0 where a field may name nobody.
constexpr int64_t firstplayer = 1;
constexpr int64_t lastplayer = 32;

template <class... F> struct layout {
    // The bytes of the fields when every text is empty: what a reader needs
    // before it looks at a single count.
    static constexpr int fixed = (0 + ... + widthof(F::k));
};

// ---- Bytes ------------------------------------------------------------------

inline void putle(std::string& out, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline uint32_t getle(const std::string& d, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(d[at + i])) << (8 * i);
    return v;
}

template <class F, class M> void putfield(std::string& out, const M& m) {
    const auto& v = m.*F::member;
    if constexpr (F::k == kind::u8) {
        out += static_cast<char>(static_cast<int>(v) & 0xFF);
    } else if constexpr (F::k == kind::u16) {
        putle(out, static_cast<uint32_t>(static_cast<int>(v)), 2);
    } else if constexpr (F::k == kind::s32) {
        putle(out, static_cast<uint32_t>(static_cast<int32_t>(v)), 4);
    } else if constexpr (F::k == kind::f32) {
        const float f = static_cast<float>(v);
        uint32_t u;
        std::memcpy(&u, &f, 4);
        putle(out, u, 4);
    } else {
        constexpr size_t most = F::k == kind::text16 ? 65535 : 255;
        const size_t n = v.size() < most ? v.size() : most;
        putle(out, static_cast<uint32_t>(n), F::k == kind::text16 ? 2 : 1);
        out.append(v.data(), n);
    }
}

template <class M, class... F> void putall(std::string& out, const M& m, layout<F...>) {
    (putfield<F>(out, m), ...);
}

// Appends the message, its id byte first; a tail (a declaration without an
// id, the fields some messages carry for one kind) is appended alone.
template <class M> void write(std::string& out, const M& m) {
    if constexpr (requires { M::id; }) out += static_cast<char>(id(M::id));
    putall(out, m, typename M::fields{});
}

// The message's bytes, its id byte first.
template <class M> std::string write(const M& m) {
    std::string out;
    out.reserve(1 + M::fields::fixed);
    write(out, m);
    return out;
}

// ---- Checked reading ----------------------------------------------------------

// The bytes of a packet from a read position on; the position moves past
// what was read.
struct reader {
    const std::string& d;
    size_t at;

    size_t avail() const { return at < d.size() ? d.size() - at : 0; }
};

template <class F, class M> bool takefield(reader& r, M& m) {
    auto& v = m.*F::member;
    using T = std::remove_reference_t<decltype(v)>;
    if constexpr (F::k == kind::u8) {
        if (r.avail() < 1) return false;
        v = static_cast<T>(static_cast<uint8_t>(r.d[r.at]));
        r.at += 1;
    } else if constexpr (F::k == kind::u16) {
        if (r.avail() < 2) return false;
        v = static_cast<T>(getle(r.d, r.at, 2));
        r.at += 2;
    } else if constexpr (F::k == kind::s32) {
        if (r.avail() < 4) return false;
        v = static_cast<T>(static_cast<int32_t>(getle(r.d, r.at, 4)));
        r.at += 4;
    } else if constexpr (F::k == kind::f32) {
        if (r.avail() < 4) return false;
        const uint32_t u = getle(r.d, r.at, 4);
        float f;
        std::memcpy(&f, &u, 4);
        v = static_cast<T>(f);
        r.at += 4;
    } else {
        constexpr int w = F::k == kind::text16 ? 2 : 1;
        if (r.avail() < static_cast<size_t>(w)) return false;
        const size_t n = getle(r.d, r.at, w);
        if (r.avail() < w + n) return false;
        v.assign(r.d, r.at + w, n);
        r.at += w + n;
    }
    return true;
}

template <class M, class... F> bool takeall(reader& r, M& m, layout<F...>) {
    if (r.avail() < static_cast<size_t>(layout<F...>::fixed)) return false;
    return (takefield<F>(r, m) && ...);
}

// Reads the fields behind the id byte; false when the message is cut short,
// a text's characters included. Nothing is judged here but the length.
template <class M> bool read(reader& r, M& m) {
    return takeall(r, m, typename M::fields{});
}

template <class F, class M> bool fieldvalid(const M& m) {
    const auto& v = m.*F::member;
    if constexpr (F::k == kind::f32) {
        if constexpr (F::finite) return std::isfinite(static_cast<float>(v));
        return true;
    } else if constexpr (F::k == kind::text8 || F::k == kind::text16 || F::k == kind::list8) {
        return true;
    } else {
        return static_cast<int64_t>(v) >= F::lo && static_cast<int64_t>(v) <= F::hi;
    }
}

template <class M, class... F> bool validall(const M& m, layout<F...>) {
    return (fieldvalid<F>(m) && ...);
}

// Whether every value read lies in its declared range and every float that
// must be a number is one.
template <class M> bool valid(const M& m) {
    return validall(m, typename M::fields{});
}

} // namespace fw::wire
