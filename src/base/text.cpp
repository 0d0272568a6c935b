// Text and number helpers. Every position is checked against the text's size
// before it is used, so out-of-range arguments give the documented short or
// empty results rather than exceptions or out-of-bounds reads.
#include "base/text.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

namespace fw {

namespace {

int textlen(std::string_view s) {
    // Texts longer than an int can count are not a thing the program makes;
    // clamp so that position arithmetic below stays within int.
    return s.size() > static_cast<size_t>(std::numeric_limits<int>::max() / 2)
               ? std::numeric_limits<int>::max() / 2
               : static_cast<int>(s.size());
}

// Characters [from, to) of s (0-based), with out-of-range parts absent.
std::string slice(std::string_view s, int64_t from, int64_t to) {
    // The bounds are 64-bit so that a caller such as mid can add a position and a length without
    // overflow. Both are clamped before the casts, so a negative bound never becomes a huge index.
    int64_t n = textlen(s);
    if (from < 0) from = 0;
    if (to > n) to = n;
    if (to <= from) return {};
    return std::string(s.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

// Blank and the codes 9 to 13 (tab, the line breaks, vertical tab and form feed). The number
// readers skip these in front of a number; the trim functions each use a set of their own.
bool iswhite(unsigned char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

// Works on single bytes in the Latin-1 layout, where the small letter lies 32 above the capital.
// 0xD7 is the multiplication sign, which sits among the letters but has no case.
unsigned char lowerchar(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    return c;
}

// The mirror of lowerchar, with the division sign 0xF7 left out. 0xFF stays as it is because its
// capital has no place in Latin-1.
unsigned char upperchar(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    return c;
}

// Trims the characters for which `strip` holds from both ends.
template <class Pred> std::string trimwith(std::string_view s, Pred strip) {
    // The second loop stops at b, so a text made only of stripped characters ends with b equal to
    // e and gives an empty result.
    size_t b = 0, e = s.size();
    while (b < e && strip(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && strip(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// The decimal-number grammar of todouble: returns the length of the number
// that starts at `i` (after white space), 0 when there is none.
size_t numberspan(std::string_view s, size_t i) {
    size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Counts the digits on both sides of the point, so ".5" and "5." are numbers while "." and "+"
    // are not.
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is looked at through j, and i moves only once a digit has been found.
        // "2e+5" therefore spans 4 characters, but "2e" and "2e+" span just the 2.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            i = j;
        }
    }
    return i - start;
}

// Reads a decimal number with from_chars, which is locale-independent. Out of
// range values become an infinity or a zero of the right sign.
template <class F> F readdecimal(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && iswhite(static_cast<unsigned char>(s[i]))) ++i;
    size_t n = numberspan(s, i);
    if (n == 0) return F(0);
    std::string_view num = s.substr(i, n);
    bool neg = false;
    // from_chars does not accept a leading plus, so the sign is taken off here and put back on the
    // result, which also lets an underflow keep its sign.
    if (num[0] == '+' || num[0] == '-') {
        neg = num[0] == '-';
        num.remove_prefix(1);
    }
    F v = 0;
    auto r = std::from_chars(num.data(), num.data() + num.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Decide between overflow and underflow by the position of the first
        // non-zero digit and the exponent.
        int64_t exp10 = 0;
        size_t e = num.find_first_of("eE");
        std::string_view mant = num.substr(0, e);
        if (e != std::string_view::npos) {
            std::string_view ex = num.substr(e + 1);
            bool eneg = !ex.empty() && ex[0] == '-';
            if (!ex.empty() && (ex[0] == '+' || ex[0] == '-')) ex.remove_prefix(1);
            for (char c : ex) {
                exp10 = exp10 * 10 + (c - '0');
                // Stops a very long exponent from overflowing exp10.
                if (exp10 > 100000) break;
            }
            if (eneg) exp10 = -exp10;
        }
        size_t point = mant.find('.');
        int64_t intdigits = static_cast<int64_t>(point == std::string_view::npos ? mant.size() : point);
        size_t firstnz = mant.find_first_of("123456789");
        int64_t lead = static_cast<int64_t>(firstnz);
        // Only the sign of magnitude plus exponent matters. For "1e400" read as a double,
        // intdigits is 1 and lead 0, so 1 + 400 is positive and gives infinity. For "0.001e-400",
        // lead is 4, so -3 - 400 is negative and gives zero.
        int64_t magnitude = lead < intdigits ? intdigits - lead : -(lead - intdigits);
        v = magnitude + exp10 > 0 ? std::numeric_limits<F>::infinity() : F(0);
    } else if (r.ec != std::errc()) {
        v = 0;
    }
    return neg ? -v : v;
}

std::string printed(const char* fmt, double v) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, fmt, v);
    if (n < 0) return {};
    // snprintf returns the length the whole text would have had, which can exceed the buffer, so
    // the count is held to the 63 characters that fit.
    return std::string(buf, static_cast<size_t>(std::min(n, static_cast<int>(sizeof buf) - 1)));
}

const char* const monthnames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

// ---- Taking characters ---------------------------------------------------

std::string mid(std::string_view s, int pos, int len) {
    // Positions count from 1. One below 1 still uses up length: mid("hello", 0, 3) covers the
    // places 0 to 2 and gives "he". A negative length means up to the end of the text.
    int64_t from = static_cast<int64_t>(pos) - 1;
    if (from >= textlen(s)) return {};
    if (len < 0) return slice(s, from < 0 ? 0 : from, textlen(s));
    return slice(s, from, from + len);
}

std::string left(std::string_view s, int n) {
    return slice(s, 0, n);
}

std::string right(std::string_view s, int n) {
    if (n < 1) return {};
    int len = textlen(s);
    // When n exceeds the length, the start is negative and slice moves it to 0, so the whole text
    // comes back.
    return slice(s, static_cast<int64_t>(len) - n, len);
}

std::string leftblanks(std::string_view s, int n) {
    std::string r = left(s, n);
    // Cut or filled, the result has n characters for a positive n: "ab" with 4 becomes "ab" and
    // two blanks.
    if (n > 0 && static_cast<int>(r.size()) < n) r.append(static_cast<size_t>(n) - r.size(), ' ');
    return r;
}

int instr(std::string_view s, std::string_view sub, int start) {
    // Takes and returns positions that count from 1, which frees 0 to mean not found. In "abcabc",
    // looking for "c" from 4 searches from index 3, finds index 5 and returns 6.
    int64_t from = start < 1 ? 0 : static_cast<int64_t>(start) - 1;
    if (from > textlen(s)) return 0;
    size_t p = s.find(sub, static_cast<size_t>(from));
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string replace(std::string_view s, std::string_view from, std::string_view to) {
    // An empty search text would match at i without moving it forward, and the loop would never
    // end.
    if (from.empty()) return std::string(s);
    std::string r;
    r.reserve(s.size());
    size_t i = 0;
    for (;;) {
        size_t p = s.find(from, i);
        if (p == std::string_view::npos) break;
        r.append(s.substr(i, p - i));
        r.append(to);
        // Goes on behind the match in the source text, so inserted text is not searched again and
        // replacing "a" by "aa" comes to an end.
        i = p + from.size();
    }
    r.append(s.substr(i));
    return r;
}

std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(lowerchar(static_cast<unsigned char>(c)));
    return r;
}

std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(upperchar(static_cast<unsigned char>(c)));
    return r;
}

std::vector<std::string> split(std::string_view s, std::string_view sep) {
    std::vector<std::string> parts;
    // An empty separator would match without advancing, so the text stays in one piece.
    if (sep.empty()) {
        parts.emplace_back(s);
        return parts;
    }
    size_t i = 0;
    for (;;) {
        size_t p = s.find(sep, i);
        if (p == std::string_view::npos) break;
        parts.emplace_back(s.substr(i, p - i));
        i = p + sep.size();
    }
    // What follows the last separator is a part even when empty: "a,,b," gives "a", "", "b" and
    // "", and an empty text gives one empty part.
    parts.emplace_back(s.substr(i));
    return parts;
}

std::vector<std::string> splitlines(std::string_view bytes) {
    // One rule for text lines in the whole program: the file reader's.
    const std::string data(bytes);
    std::vector<std::string> lines;
    // nextline moves pos on past the line it returns, which is what ends the loop. An empty text
    // gives no lines at all, unlike split.
    size_t pos = 0;
    while (pos < data.size()) lines.push_back(files::nextline(data, pos));
    return lines;
}

// ---- Trimming ------------------------------------------------------------

std::string stdtrim(std::string_view s) {
    // Strips the blank and every control character below it, line breaks included.
    return trimwith(s, [](unsigned char c) { return c <= 32; });
}

std::string trim(std::string_view s) {
    // Strips tab, blank and the no-break space 0xA0, but leaves line breaks in place.
    return trimwith(s, [](unsigned char c) { return c == 9 || c == 32 || c == 0xA0; });
}

std::string trimcut(std::string_view s, int max) {
    // The cut comes before the trimming, so leading blanks count towards max: two blanks and
    // "abcd" with max 4 give "ab".
    return trimwith(left(s, max), [](unsigned char c) { return c == 9 || c == 32; });
}

// ---- Numbers from text ---------------------------------------------------

int32_t toint(std::string_view s) {
    // Reads white space, a sign, then binary digits after %, hexadecimal after $ or else decimal,
    // up to the first character that does not fit. "%101" gives 5, "-$10" gives -16, "12abc" gives
    // 12, and a text without digits gives 0.
    size_t i = 0;
    while (i < s.size() && iswhite(static_cast<unsigned char>(s[i]))) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    uint32_t n = 0; // unsigned, so overflow wraps by definition
    if (i < s.size() && s[i] == '%') {
        for (++i; i < s.size() && (s[i] == '0' || s[i] == '1'); ++i)
            n = n * 2u + static_cast<uint32_t>(s[i] - '0');
    } else if (i < s.size() && s[i] == '$') {
        for (++i; i < s.size(); ++i) {
            char c = s[i];
            uint32_t d;
            if (c >= '0' && c <= '9')
                d = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                d = static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                d = static_cast<uint32_t>(c - 'A' + 10);
            else
                break;
            n = n * 16u + d;
        }
    } else {
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
            n = n * 10u + static_cast<uint32_t>(s[i] - '0');
    }
    // Negated while still unsigned, where wrapping is defined. Overflow thus wraps at 32 bits:
    // "4294967297" gives 1 and "2147483648" gives -2147483648.
    if (neg) n = 0u - n;
    return static_cast<int32_t>(n);
}

double todouble(std::string_view s) {
    return readdecimal<double>(s);
}
float tofloat(std::string_view s) {
    // Read as a float directly: going through double would round twice and could end on a
    // neighbouring value.
    return readdecimal<float>(s);
}

// ---- Numbers as text -----------------------------------------------------

std::string itos(int64_t v) {
    return std::to_string(v);
}
std::string ftos(float v) {
    // Nine significant digits are enough to read the same float back; 17 do it for a double below.
    // The # keeps the point and the trailing zeros, so 1 becomes "1.00000000", which floattext can
    // shorten.
    return printed("%#.9g", static_cast<double>(v));
}
std::string dtos(double v) {
    return printed("%#.17g", v);
}

// ---- The shared text and number helpers ----------------------------------

std::string floattext(std::string_view s) {
    size_t point = s.find('.');
    if (point == std::string_view::npos) return stdtrim(s);
    size_t end = point + 1;
    while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
    // Drops trailing zeros but keeps the first decimal, hence point + 2: "1.00000000" becomes
    // "1.0". Whatever follows the decimals is put back, so "1.50000000e+10" becomes "1.5e+10".
    size_t keep = end;
    while (keep > point + 2 && s[keep - 1] == '0') --keep;
    std::string r(s.substr(0, keep));
    r.append(s.substr(end));
    return stdtrim(r);
}

std::string floatdec(std::string_view s, int n) {
    int p = instr(s, ".");
    if (p == 0) return stdtrim(s);
    // Cuts and does not round. p counts from 1 and so includes the point: "3.14159" with n 2 has p
    // 2 and keeps 4 characters, "3.14". The sum is 64-bit so that a large n cannot overflow.
    return stdtrim(left(s, static_cast<int>(std::min<int64_t>(static_cast<int64_t>(p) + n, textlen(s)))));
}

std::string floatdec(float v, int n) {
    return floatdec(ftos(v), n);
}

std::string twodigits(int n) {
    // Named: a literal + a temporary string draws a false warning from GCC 12 (GCC bug 105329).
    const std::string digits = itos(n);
    return n < 10 ? "0" + digits : digits;
}

std::string padzero(std::string_view s, int len) {
    std::string r(s);
    // Only lengthens: "7" with 3 gives "007", while a text already len long or longer stays whole.
    if (len > 0 && r.size() < static_cast<size_t>(len)) r.insert(0, static_cast<size_t>(len) - r.size(), '0');
    return r;
}

std::string cutat(std::string_view s, std::string_view c) {
    int p = instr(s, c);
    // p - 1 leaves out the separator itself, so "a:b:c" cut at ":" gives "a".
    return p == 0 ? std::string(s) : left(s, p - 1);
}

int textbefore(std::string_view text, std::string_view other) {
    size_t n = std::min(text.size(), other.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = lowerchar(static_cast<unsigned char>(text[i]));
        unsigned char cb = lowerchar(static_cast<unsigned char>(other[i]));
        // Compared as unsigned bytes in lower case, so accented letters come after z.
        if (ca != cb) return ca < cb ? 1 : 0;
    }
    // With one text the start of the other, the shorter comes first. Equal texts give 0, which
    // keeps this a strict order as sorting needs.
    return text.size() < other.size() ? 1 : 0;
}

int monthnum(std::string_view s) {
    std::string l = lower(s);
    for (int m = 0; m < 12; ++m)
        if (l == lower(monthnames[m])) return m + 1;
    return 0;
}

std::string timespan(int seconds) {
    if (seconds < 60) return itos(seconds) + " s";
    // Shows the two largest units and drops the rest: 3725 seconds are 62 minutes, so h is 1 and
    // the text "1 h 2 m"; the 5 seconds are lost.
    int m = seconds / 60;
    if (m < 60) return itos(m) + " m " + itos(seconds - 60 * m) + " s";
    int h = m / 60;
    if (h < 24) return itos(h) + " h " + itos(m - 60 * h) + " m";
    int d = h / 24;
    return itos(d) + " d " + itos(h - 24 * d) + " h";
}

std::string datetext(std::string_view date) {
    // Gives the day before the date. The places are fixed: day at 1, month name at 4, year at 8,
    // as in "01 Mar 2024". A text without a known month or a day comes back unchanged.
    int day = toint(mid(date, 1, 2));
    int month = monthnum(mid(date, 4, 3));
    int year = toint(mid(date, 8, 4));
    if (month == 0 || day < 1) return std::string(date);
    if (day > 1) {
        --day;
    } else {
        // From the first of a month the month steps back before its last day is chosen: "01 Mar
        // 2024" takes February and gives "29 Feb 2024", and "01 Jan 2024" gives "31 Dec 2023".
        if (--month == 0) {
            month = 12;
            --year; // a 4-digit year read from the text cannot underflow
        }
        switch (month) {
        case 4:
        case 6:
        case 9:
        case 11:
            day = 30;
            break;
        case 2:
            day = year % 4 == 0 ? 29 : 28;
            break;
        default:
            day = 31;
            break;
        }
    }
    return padzero(itos(day), 2) + " " + monthnames[month - 1] + " " + padzero(itos(year), 4);
}

std::string decshift(std::string_view s, int n) {
    std::string t(s);
    // Adds n to a decimal text exactly, by working on its digits as one integer. "1.25" plus 2 has
    // 2 decimals and digits "125"; n scales to 200, the sum is 325, and the point goes back in for
    // "3.25". A text without a point gains ".0".
    size_t point = t.find('.');
    if (point == std::string::npos) {
        point = t.size();
        t += ".0";
    }
    const size_t decimals = t.size() - point - 1;
    const std::string digits = t.substr(0, point) + t.substr(point + 1);

    // The digits read as an integer by the text-to-integer rule, but in 64 bits
    // so that the sum is exact; a text that does not fit comes back unchanged.
    size_t i = 0;
    while (i < digits.size() && iswhite(static_cast<unsigned char>(digits[i]))) ++i;
    bool neg = false;
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) neg = digits[i++] == '-';
    int64_t v = 0;
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i)
        if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, digits[i] - '0', &v))
            return std::string(s);
    if (neg) v = -v;

    int64_t sum = v;
    // With n 0 no scale is needed, so a text with many decimals still passes. Otherwise 19 or more
    // decimals overflow the scale and return the text unchanged.
    if (n != 0) {
        int64_t scale = 1;
        for (size_t k = 0; k < decimals; ++k)
            if (__builtin_mul_overflow(scale, 10, &scale)) return std::string(s);
        int64_t add;
        if (__builtin_mul_overflow(static_cast<int64_t>(n), scale, &add) ||
            __builtin_add_overflow(v, add, &sum))
            return std::string(s);
    }

    const bool negative = sum < 0;
    // The magnitude through unsigned arithmetic, which is defined for INT64_MIN too.
    uint64_t mag = negative ? 0u - static_cast<uint64_t>(sum) : static_cast<uint64_t>(sum);
    std::string m = std::to_string(mag);
    // Leaves at least one digit in front of the point: "0.05" reads as 5 and is filled up to "005"
    // before the point goes in.
    if (m.size() < decimals + 1) m.insert(0, decimals + 1 - m.size(), '0');
    // A character, not a one-character literal, which draws a false warning
    // from GCC 12 (GCC bug 105329).
    m.insert(m.size() - decimals, 1, '.');
    return negative ? "-" + m : m;
}

std::string arrayjoin(std::string_view s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i) r += ',';
        // Writes byte values, not characters: "AB" gives "65,66". The cast keeps bytes above 127
        // from coming out negative.
        r += itos(static_cast<unsigned char>(s[i]));
    }
    return r;
}

int arrayfind(std::span<const int> values, int value) {
    for (int x : values)
        if (x == value) return 1;
    return 0;
}

int arraycount(std::span<const int> values, int value) {
    int n = 0;
    for (int x : values)
        if (x == value) ++n;
    return n;
}

float angledelta(float from, float to) {
    // fmod leaves a value between -360 and 360, so one correction is enough to reach -180 to 180.
    // From 350 to 10 the difference is -340, which becomes 20, the shorter way round.
    float d = std::fmod(to - from, 360.0f);
    if (d < -180.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float distance(int x1, int y1, int x2, int y2) {
    // Unsigned, so a negative difference wraps and its square still comes out right: 1 - 4 squares
    // to 9. The sum of squares has to stay below 4294967296, which means distances under 65536.
    uint32_t dx = static_cast<uint32_t>(x1) - static_cast<uint32_t>(x2);
    uint32_t dy = static_cast<uint32_t>(y1) - static_cast<uint32_t>(y2);
    uint32_t sum = dx * dx + dy * dy;
    return static_cast<float>(std::sqrt(static_cast<double>(sum)));
}

int dirempty(const std::string& path) {
    // Listed here rather than through files::listfolder, which cannot tell an
    // empty folder from one it may not read.
    std::error_code ec;
    std::filesystem::directory_iterator it(paths::resolve(path), ec);
    // A folder that is missing or cannot be opened counts as not empty, so 1 means it was opened
    // and had no entries.
    if (ec) return 0;
    return it == std::filesystem::directory_iterator() ? 1 : 0;
}

int emptyhook() {
    return 0;
}

std::string oneline(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return out;
}

} // namespace fw
