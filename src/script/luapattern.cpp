// The pattern matcher behind string.find, match, gmatch and gsub.
//
// A match walks the pattern item by item. An item that may have to be
// undone (a quantified class, a capture, a capture's end) tries the rest of
// the pattern through a nested call, so the nesting is bounded by the number
// of such items in a row, never by the subject's length; past
// `patterndepthlimit` the match raises "pattern too complex". Every item
// tried and every subject byte looked at is one step; steps are gathered in
// the match state and handed to `luacharge` in chunks, so a pattern that
// backtracks for seconds ends with the entry call's budget instead.
//
// Everything here runs on plain pointers into strings that stay on the Lua
// stack, and a fixed capture array: a Lua error (argument errors, a
// malformed pattern, the budget, a replacement function's error) longjmps
// through these frames, so they own nothing that needs a destructor.
#include "script/luapattern.h"

#include "script/luastate.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace fw {

namespace {

constexpr char esc = '%';
// A capture's length while it is still open, and the mark of a position
// capture "()".
constexpr ptrdiff_t capopen = -1;
constexpr ptrdiff_t capposition = -2;
// Steps gathered before they are charged: charging is a call out, a step
// is a byte compare.
constexpr long chargechunk = 4096;

struct matchstate {
    const char* srcinit; // the subject
    const char* srcend;
    const char* pend; // the pattern's end
    lua_State* L;
    int level; // captures in use
    int depth;
    long steps; // not yet charged
    struct {
        const char* init;
        ptrdiff_t len;
    } capture[patterncapturelimit];
};

[[noreturn]] void raise(lua_State* L, const char* text) {
    luaL_error(L, "%s", text);
    std::abort(); // luaL_error does not return
}

void charge(matchstate* ms, long n) {
    ms->steps += n;
    if (ms->steps >= chargechunk) {
        const long s = ms->steps;
        ms->steps = 0;
        luacharge(ms->L, s);
    }
}

void chargerest(matchstate* ms) {
    const long s = ms->steps;
    ms->steps = 0;
    if (s > 0) luacharge(ms->L, s);
}

void startstate(matchstate* ms, lua_State* L, const char* s, size_t ls, const char* pend) {
    ms->L = L;
    ms->srcinit = s;
    ms->srcend = s + ls;
    ms->pend = pend;
    ms->level = 0;
    ms->depth = 0;
    ms->steps = 0;
}

int uchar(char c) {
    return static_cast<unsigned char>(c);
}

// The classes are ASCII's, whatever the C library's locale says, so a
// script matches the same on every server.
bool isletter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isdigit10(int c) {
    return c >= '0' && c <= '9';
}
bool ispunctuation(int c) {
    return c > 32 && c < 127 && !isletter(c) && !isdigit10(c);
}

// Whether byte c is in the class %cl; an upper-case class letter takes the
// complement, and any other character after % stands for itself.
bool inclass(int c, int cl) {
    bool in = false;
    switch (cl | 0x20) {
    case 'a':
        in = isletter(c);
        break;
    case 'c':
        in = c < 32 || c == 127;
        break;
    case 'd':
        in = isdigit10(c);
        break;
    case 'l':
        in = c >= 'a' && c <= 'z';
        break;
    case 'p':
        in = ispunctuation(c);
        break;
    case 's':
        in = c == ' ' || (c >= '\t' && c <= '\r');
        break;
    case 'u':
        in = c >= 'A' && c <= 'Z';
        break;
    case 'w':
        in = isletter(c) || isdigit10(c);
        break;
    case 'x':
        in = isdigit10(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
        break;
    case 'z':
        in = c == 0;
        break;
    default:
        return cl == c;
    }
    return (cl >= 'A' && cl <= 'Z') ? !in : in;
}

// Whether byte c is in the set that starts at p ('[') and ends at last (its
// ']').
bool inset(int c, const char* p, const char* last) {
    bool negate = false;
    p++;
    if (*p == '^') {
        negate = true;
        p++;
    }
    while (p < last) {
        if (*p == esc) {
            if (inclass(c, uchar(p[1]))) return !negate;
            p += 2;
        } else if (p + 2 < last && p[1] == '-') {
            if (uchar(p[0]) <= c && c <= uchar(p[2])) return !negate;
            p += 3;
        } else {
            if (uchar(*p) == c) return !negate;
            p++;
        }
    }
    return negate;
}

// Past the one-character class at p: a character, ".", "%x" or a set. The
// first member of a set is itself even when it is ']', so "[]]" is the set
// of ']'.
const char* classend(matchstate* ms, const char* p) {
    const char c = *p++;
    if (c == esc) {
        if (p >= ms->pend) raise(ms->L, "malformed pattern (ends with '%')");
        return p + 1;
    }
    if (c == '[') {
        if (p < ms->pend && *p == '^') p++;
        for (;;) {
            if (p >= ms->pend) raise(ms->L, "malformed pattern (missing ']')");
            if (*p++ == esc && p < ms->pend) p++;
            if (p >= ms->pend) raise(ms->L, "malformed pattern (missing ']')");
            if (*p == ']') return p + 1;
        }
    }
    return p;
}

// Whether the subject byte at s is in the class [p, ep).
bool singlematch(const matchstate* ms, const char* s, const char* p, const char* ep) {
    if (s >= ms->srcend) return false;
    const int c = uchar(*s);
    switch (*p) {
    case '.':
        return true;
    case esc:
        return inclass(c, uchar(p[1]));
    case '[':
        return inset(c, p, ep - 1);
    default:
        return uchar(*p) == c;
    }
}

const char* match(matchstate* ms, const char* s, const char* p);

// "%bxy" at s: an x, then up to the y that balances it.
const char* matchbalance(matchstate* ms, const char* s, const char* p) {
    if (p + 1 >= ms->pend) raise(ms->L, "unbalanced pattern");
    if (s >= ms->srcend || *s != p[0]) return nullptr;
    const char open = p[0];
    const char close = p[1];
    int depth = 1;
    const char* from = s;
    while (++s < ms->srcend) {
        if (*s == close) {
            if (--depth == 0) {
                charge(ms, s - from);
                return s + 1;
            }
        } else if (*s == open) {
            depth++;
        }
    }
    charge(ms, s - from);
    return nullptr;
}

// The class [p, ep) as often as it matches, then fewer, each time trying
// the rest of the pattern after the quantifier at ep.
const char* maxexpand(matchstate* ms, const char* s, const char* p, const char* ep) {
    ptrdiff_t i = 0;
    while (singlematch(ms, s + i, p, ep)) i++;
    charge(ms, i);
    for (; i >= 0; i--) {
        const char* res = match(ms, s + i, ep + 1);
        if (res) return res;
    }
    return nullptr;
}

// The class [p, ep) as few times as the rest of the pattern allows.
const char* minexpand(matchstate* ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        const char* res = match(ms, s, ep + 1);
        if (res) return res;
        if (!singlematch(ms, s, p, ep)) return nullptr;
        s++;
    }
}

const char* startcapture(matchstate* ms, const char* s, const char* p, ptrdiff_t what) {
    if (ms->level >= patterncapturelimit) raise(ms->L, "too many captures");
    ms->capture[ms->level].init = s;
    ms->capture[ms->level].len = what;
    ms->level++;
    const char* res = match(ms, s, p);
    if (!res) ms->level--;
    return res;
}

const char* endcapture(matchstate* ms, const char* s, const char* p) {
    int l = ms->level - 1;
    while (l >= 0 && ms->capture[l].len != capopen) l--;
    if (l < 0) raise(ms->L, "invalid pattern capture");
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = match(ms, s, p);
    if (!res) ms->capture[l].len = capopen;
    return res;
}

// "%1" to "%9": the text that capture matched, again. A position capture
// has no text, so it never matches.
const char* matchcapture(matchstate* ms, const char* s, int digit) {
    const int l = digit - '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == capopen) raise(ms->L, "invalid capture index");
    const ptrdiff_t len = ms->capture[l].len;
    if (len < 0 || ms->srcend - s < len) return nullptr;
    charge(ms, len);
    return std::memcmp(ms->capture[l].init, s, size_t(len)) == 0 ? s + len : nullptr;
}

// The end of the match of the pattern from p at s, or null. Items that
// need no undoing loop here; the others nest.
const char* matchitems(matchstate* ms, const char* s, const char* p) {
    for (;;) {
        charge(ms, 1);
        if (p >= ms->pend) return s;
        switch (*p) {
        case '(':
            if (p + 1 < ms->pend && p[1] == ')') return startcapture(ms, s, p + 2, capposition);
            return startcapture(ms, s, p + 1, capopen);
        case ')':
            return endcapture(ms, s, p + 1);
        case '$':
            // Only a '$' that ends the pattern anchors; elsewhere it is a
            // character.
            if (p + 1 == ms->pend) return s == ms->srcend ? s : nullptr;
            break;
        case esc:
            if (p + 1 >= ms->pend) break; // classend reports it
            if (p[1] == 'b') {
                s = matchbalance(ms, s, p + 2);
                if (!s) return nullptr;
                p += 4;
                continue;
            }
            if (p[1] == 'f') {
                p += 2;
                if (p >= ms->pend || *p != '[') raise(ms->L, "missing '[' after '%f' in pattern");
                const char* ep = classend(ms, p);
                // Before the subject's start and past its end is a zero byte.
                const int before = s == ms->srcinit ? 0 : uchar(s[-1]);
                const int at = s < ms->srcend ? uchar(*s) : 0;
                if (inset(before, p, ep - 1) || !inset(at, p, ep - 1)) return nullptr;
                p = ep;
                continue;
            }
            if (isdigit10(uchar(p[1]))) {
                s = matchcapture(ms, s, uchar(p[1]));
                if (!s) return nullptr;
                p += 2;
                continue;
            }
            break;
        default:
            break;
        }
        const char* ep = classend(ms, p);
        const bool m = singlematch(ms, s, p, ep);
        switch (ep < ms->pend ? *ep : '\0') {
        case '?':
            if (m) {
                const char* res = match(ms, s + 1, ep + 1);
                if (res) return res;
            }
            p = ep + 1;
            continue;
        case '*':
            return maxexpand(ms, s, p, ep);
        case '+':
            return m ? maxexpand(ms, s + 1, p, ep) : nullptr;
        case '-':
            return minexpand(ms, s, p, ep);
        default:
            break;
        }
        if (!m) return nullptr;
        s++;
        p = ep;
    }
}

const char* match(matchstate* ms, const char* s, const char* p) {
    if (++ms->depth > patterndepthlimit) raise(ms->L, "pattern too complex");
    const char* res = matchitems(ms, s, p);
    ms->depth--;
    return res;
}

// Pushes capture i of the match [s, e); with no captures, "capture 1" is
// the whole match.
void pushcapture(matchstate* ms, int i, const char* s, const char* e) {
    if (i >= ms->level) {
        if (i != 0) raise(ms->L, "invalid capture index");
        lua_pushlstring(ms->L, s, size_t(e - s));
        return;
    }
    const ptrdiff_t len = ms->capture[i].len;
    if (len == capopen) raise(ms->L, "unfinished capture");
    if (len == capposition)
        lua_pushinteger(ms->L, ms->capture[i].init - ms->srcinit + 1);
    else
        lua_pushlstring(ms->L, ms->capture[i].init, size_t(len));
}

// Pushes every capture (or the whole match when there are none and s is
// given) and says how many.
int pushcaptures(matchstate* ms, const char* s, const char* e) {
    const int n = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, n, "too many captures");
    for (int i = 0; i < n; i++) pushcapture(ms, i, s, e);
    return n;
}

bool hasspecials(const char* p, size_t lp) {
    for (size_t i = 0; i < lp; i++) {
        switch (p[i]) {
        case '^':
        case '$':
        case '*':
        case '+':
        case '?':
        case '.':
        case '(':
        case '[':
        case '%':
        case '-':
            return true;
        default:
            break;
        }
    }
    return false;
}

// A number argument as Lua 5.1 takes positions and counts: truncated toward
// zero. Values no long long holds (and NaN, which Lua's cast makes the
// smallest) are clamped, so the conversion is always defined.
long long tolonglong(lua_Number d) {
    constexpr double limit = 9.2e18;
    if (d != d || d <= -limit) return -(1LL << 62);
    if (d >= limit) return 1LL << 62;
    return static_cast<long long>(d);
}

// The 0-based offset where find and match start: init counts from 1, a
// negative one from the end, and it is kept within [0, len].
size_t startoffset(lua_State* L, int idx, size_t len) {
    long long pos = tolonglong(luaL_optnumber(L, idx, 1));
    if (pos < 0) pos += static_cast<long long>(len) + 1;
    long long init = pos - 1;
    if (init < 0) init = 0;
    if (init > static_cast<long long>(len)) init = static_cast<long long>(len);
    return static_cast<size_t>(init);
}

// The first place of p in s, charging one step per byte compared.
const char* findplain(lua_State* L, const char* s, size_t ls, const char* p, size_t lp) {
    if (lp == 0) return s;
    if (lp > ls) return nullptr;
    const char* last = s + (ls - lp);
    long steps = 0;
    const char* found = nullptr;
    while (s <= last) {
        const char* hit = static_cast<const char*>(std::memchr(s, p[0], size_t(last - s) + 1));
        if (!hit) break;
        size_t k = 1;
        while (k < lp && hit[k] == p[k]) k++;
        steps += long(k);
        if (k == lp) {
            found = hit;
            break;
        }
        if (steps >= chargechunk) {
            luacharge(L, steps);
            steps = 0;
        }
        s = hit + 1;
    }
    if (steps > 0) luacharge(L, steps);
    return found;
}

int findaux(lua_State* L, bool find) {
    size_t ls = 0, lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    const size_t init = startoffset(L, 3, ls);
    if (find && (lua_toboolean(L, 4) || !hasspecials(p, lp))) {
        const char* at = findplain(L, s + init, ls - init, p, lp);
        if (!at) {
            lua_pushnil(L);
            return 1;
        }
        lua_pushinteger(L, at - s + 1);
        lua_pushinteger(L, static_cast<lua_Integer>(at - s + lp));
        return 2;
    }
    matchstate ms;
    startstate(&ms, L, s, ls, p + lp);
    const bool anchor = lp > 0 && *p == '^';
    if (anchor) p++;
    const char* s1 = s + init;
    for (;;) {
        ms.level = 0;
        ms.depth = 0;
        const char* e = match(&ms, s1, p);
        if (e) {
            chargerest(&ms);
            if (find) {
                lua_pushinteger(L, s1 - s + 1);
                lua_pushinteger(L, e - s);
                return pushcaptures(&ms, nullptr, nullptr) + 2;
            }
            return pushcaptures(&ms, s1, e);
        }
        if (anchor || s1 >= ms.srcend) break;
        s1++;
    }
    chargerest(&ms);
    lua_pushnil(L);
    return 1;
}

// The iterator gmatch hands out: the subject, the pattern and the offset of
// the next try are its upvalues.
int gmatchstep(lua_State* L) {
    size_t ls = 0, lp = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tolstring(L, lua_upvalueindex(2), &lp);
    const lua_Integer from = lua_tointeger(L, lua_upvalueindex(3));
    if (from < 0 || static_cast<size_t>(from) > ls) return 0;
    matchstate ms;
    startstate(&ms, L, s, ls, p + lp);
    for (const char* src = s + from; src <= ms.srcend; src++) {
        ms.level = 0;
        ms.depth = 0;
        const char* e = match(&ms, src, p);
        if (e) {
            // An empty match moves on by one, so the iteration ends.
            lua_Integer next = e - s;
            if (e == src) next++;
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            chargerest(&ms);
            return pushcaptures(&ms, src, e);
        }
    }
    chargerest(&ms);
    lua_pushinteger(L, static_cast<lua_Integer>(ls) + 1);
    lua_replace(L, lua_upvalueindex(3));
    return 0;
}

// gsub's replacement text: "%0" is the whole match, "%1" to "%9" the
// captures, "%" before anything else is that character (a "%" that ends
// the text is itself).
void addreplacementtext(matchstate* ms, luaL_Buffer* b, const char* s, const char* e) {
    size_t l = 0;
    const char* news = lua_tolstring(ms->L, 3, &l);
    for (size_t i = 0; i < l; i++) {
        if (news[i] != esc || i + 1 == l) {
            luaL_addchar(b, news[i]);
            continue;
        }
        i++;
        if (news[i] == '0') {
            luaL_addlstring(b, s, size_t(e - s));
        } else if (isdigit10(uchar(news[i]))) {
            pushcapture(ms, news[i] - '1', s, e);
            luaL_addvalue(b);
        } else {
            luaL_addchar(b, news[i]);
        }
    }
}

// Adds the replacement of the match [s, e): the text, the table's value at
// the first capture or the function's result; nil or false keeps the match.
void addreplacement(matchstate* ms, luaL_Buffer* b, const char* s, const char* e) {
    lua_State* L = ms->L;
    switch (lua_type(L, 3)) {
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int n = pushcaptures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        pushcapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default:
        addreplacementtext(ms, b, s, e);
        return;
    }
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, size_t(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

} // namespace

int patternfind(lua_State* L) {
    return findaux(L, true);
}

int patternmatch(lua_State* L) {
    return findaux(L, false);
}

int patterngmatch(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, gmatchstep, 3);
    return 1;
}

int patterngsub(lua_State* L) {
    size_t ls = 0, lp = 0;
    const char* src = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    const int tr = lua_type(L, 3);
    const long long most = tolonglong(luaL_optnumber(L, 4, static_cast<lua_Number>(ls) + 1));
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    matchstate ms;
    startstate(&ms, L, src, ls, p + lp);
    const bool anchor = lp > 0 && *p == '^';
    if (anchor) p++;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    long long n = 0;
    while (n < most) {
        ms.level = 0;
        ms.depth = 0;
        const char* e = match(&ms, src, p);
        if (e) {
            n++;
            addreplacement(&ms, &b, src, e);
        }
        if (e && e > src) {
            src = e;
        } else if (src < ms.srcend) {
            luaL_addchar(&b, *src++);
        } else {
            break;
        }
        if (anchor) break;
    }
    luaL_addlstring(&b, src, size_t(ms.srcend - src));
    luaL_pushresult(&b);
    chargerest(&ms);
    lua_pushinteger(L, static_cast<lua_Integer>(n));
    return 2;
}

} // namespace fw
