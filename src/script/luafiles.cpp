// The scripts' files.
//
// Server scripts keep their data in files and split themselves into several
// files, and map scripts come with maps from any server, under the same
// rules. Every name a script gives passes the checked join (no absolute
// names, drive letters, ".." or empty parts), and then the folder rule:
// reading and writing below the settings folder's lua/, reading also below
// maps/ and gfx/, nothing else: the settings files beside lua/ hold the
// remote-control and server passwords. Scripts name the settings folder's
// lua/ as "sys/lua/...", as the shipped ones do, wherever `-sys` put the
// settings folder, so one script serves every server of an install; the
// settings folder's own relative path names it too. A "." part is dropped
// first, and a name is matched without regard to case, as the file look-up
// finds it. A path through a symbolic link is refused, so no link leads a
// script out of those folders: below maps/ and gfx/ from the program's
// folder on, below the settings folder from its lua/ on (the settings
// folder's own path is the owner's choice, not the script's).
//
// Only Lua source is loaded: a precompiled chunk (first byte ESC, after a
// "#" first line) breaks the interpreter's memory safety, and no C module is
// ever loaded. `require` searches package.path with the same rules. A state
// holds at most `maxscriptfiles` open files; each handle closes its file
// when it is collected, so closing the state closes them all. Reading and
// writing charge the running entry call's budget by the byte, so a loop of
// large reads ends like a long loop.
//
// These are Lua C functions: a Lua error longjmps through them, so they keep
// nothing with a destructor on the C stack across a call that may raise; the
// path work with strings happens in helpers that have returned before that.
#include "script/luafiles.h"

#include "base/state.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "script/luastate.h"

#include <lua.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fw {

namespace {

// The registry's name of the handles' metatable, as Lua's error messages
// show it ("FILE* expected").
constexpr const char* handletype = scripthandletype;
// The longest name a script may give; the resolved path fits `pathbytes`.
constexpr size_t maxnamebytes = 1024;
constexpr size_t pathbytes = 4096;
// The largest source file dofile, loadfile and require load.
constexpr long maxsourcebytes = long(16) << 20;
// One step of the budget per this many bytes read or written, about what an
// instruction costs.
constexpr size_t bytesperstep = 64;
// What each file look-up of require costs the budget.
constexpr long lookupsteps = 64;
// The search path require starts with, as in a plain Lua.
constexpr char defaultpath[] = "./?.lua";

// Registry keys by address: the open-files count and require's mark of a
// module being loaded.
char countkey;
char loadingmark;

// A script's file handle; `f` is null once it is closed.
struct scripthandle {
    FILE* f;
};

enum class reach { read, write };

// Splits a native path at "/", dropping empty and "." parts.
std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(pos, end - pos);
        if (!part.empty() && part != ".") out.push_back(std::move(part));
        pos = end + 1;
    }
    return out;
}

bool sameignoringcase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// True when the first parts of `parts` are `prefix`'s, with more after
// them.
bool startswithparts(const std::vector<std::string>& parts, const std::vector<std::string>& prefix) {
    if (prefix.empty() || parts.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (!sameignoringcase(parts[i], prefix[i])) return false;
    return true;
}

// True when `parts` names something strictly below `folder` (a folder of
// ours relative to the program's folder). A folder named absolutely or with
// ".." cannot be reached by a checked name at all.
bool below(const std::vector<std::string>& parts, const std::string& folder) {
    const std::string native = paths::native(folder);
    if (native.empty() || native[0] == '/') return false;
    const std::vector<std::string> want = components(native);
    for (const std::string& w : want)
        if (w == "..") return false;
    return startswithparts(parts, want);
}

// How many of the first parts of `parts` name the settings folder's lua/:
// "sys/lua" as scripts write it, or the settings folder's own relative path
// and "lua"; 0 when `parts` names nothing below it.
size_t scriptfolderparts(const std::vector<std::string>& parts) {
    static const std::vector<std::string> written = {"sys", "lua"};
    if (startswithparts(parts, written)) return written.size();
    if (below(parts, sysfolder + "/lua")) return components(paths::native(sysfolder)).size() + 1;
    return 0;
}

// The settings folder's lua/ as the file system finds it, without empty or
// "." parts, so that a path below it starts with it exactly.
std::string settingsluafolder() {
    const std::string native = paths::native(sysfolder);
    std::string folder = !native.empty() && native[0] == '/' ? "/" : "";
    for (const std::string& p : components(native)) folder += p + "/";
    return paths::resolve(folder + "lua");
}

// True when the part of `path` from its first `from` bytes on (the folder
// they name, then each folder and the file below it) holds a symbolic link.
bool linkfrom(const std::string& path, size_t from) {
    for (size_t end = from;; end = path.find('/', end + 1)) {
        const std::string part = end == std::string::npos ? path : path.substr(0, end);
        struct stat st;
        // Nothing further down exists once a part is missing.
        if (::lstat(part.c_str(), &st) != 0) return false;
        if (S_ISLNK(st.st_mode)) return true;
        if (end == std::string::npos) return false;
    }
}

// The path a script's `name` opens as, when the script may reach it as
// `want`; false when it may not. Makes no Lua call.
bool scriptpath(const char* name, size_t len, reach want, char* out, size_t outsize) {
    if (len == 0 || len > maxnamebytes || std::memchr(name, 0, len) != nullptr) return false;
    std::string joined;
    if (!paths::checkedjoin("", std::string(name, len), joined)) return false;
    const std::vector<std::string> parts = components(joined);
    std::string path;
    if (const size_t skip = scriptfolderparts(parts)) {
        const std::string folder = settingsluafolder();
        path = folder;
        for (size_t i = skip; i < parts.size(); ++i) path += "/" + parts[i];
        path = paths::resolve(path);
        // The rest holds no "..", and the look-up only walks down; a path
        // that does not begin with the folder is refused all the same.
        if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0 ||
            path[folder.size()] != '/' || linkfrom(path, folder.size()))
            return false;
    } else if (want == reach::read && (below(parts, "maps") || below(parts, "gfx"))) {
        for (const std::string& p : parts) path += (path.empty() ? "" : "/") + p;
        path = paths::resolve(path);
        if (files::haslink(path)) return false;
    } else {
        return false;
    }
    if (path.size() >= outsize) return false;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

// True when `name` is a file a script may read. Makes no Lua call.
bool readablefile(const char* name, size_t len) {
    char path[pathbytes];
    return scriptpath(name, len, reach::read, path, sizeof path) &&
           files::filetype(path) == files::isfile;
}

// The open-files count of this state.
int& openfiles(lua_State* L) {
    lua_pushlightuserdata(L, &countkey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    int* count = static_cast<int*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return *count;
}

// Closes a handle's file, if open; gives fclose's result.
int closehandle(lua_State* L, scripthandle* h) {
    if (h->f == nullptr) return 0;
    const int r = std::fclose(h->f);
    h->f = nullptr;
    --openfiles(L);
    return r;
}

// Lua's failure result: nil, "name: reason" and the error number.
int failure(lua_State* L, const char* name, const char* reason, int err) {
    lua_pushnil(L);
    if (name != nullptr)
        lua_pushfstring(L, "%s: %s", name, reason);
    else
        lua_pushstring(L, reason);
    lua_pushinteger(L, err);
    return 3;
}

int errnoresult(lua_State* L, bool ok, const char* name) {
    const int err = errno;
    if (ok) {
        lua_pushboolean(L, 1);
        return 1;
    }
    return failure(L, name, std::strerror(err), err);
}

int refused(lua_State* L, const char* name) {
    return failure(L, name, scriptpathrefused, EACCES);
}

scripthandle* tohandle(lua_State* L, int index) {
    return static_cast<scripthandle*>(luaL_checkudata(L, index, handletype));
}

FILE* openfile(lua_State* L, int index) {
    scripthandle* h = tohandle(L, index);
    if (h->f == nullptr) luaL_error(L, "attempt to use a closed file");
    return h->f;
}

void charge(lua_State* L, size_t bytes) {
    luacharge(L, long(bytes / bytesperstep));
}

// ---- Reading --------------------------------------------------------------

bool readnumber(lua_State* L, FILE* f) {
    lua_Number d;
    if (std::fscanf(f, LUA_NUMBER_SCAN, &d) == 1) {
        lua_pushnumber(L, d);
        return true;
    }
    lua_pushnil(L);
    return false;
}

bool testeof(lua_State* L, FILE* f) {
    const int c = std::getc(f);
    std::ungetc(c, f);
    lua_pushliteral(L, "");
    return c != EOF;
}

bool readline(lua_State* L, FILE* f) {
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    while (true) {
        char* p = luaL_prepbuffer(&b);
        if (std::fgets(p, LUAL_BUFFERSIZE, f) == nullptr) {
            luaL_pushresult(&b);
            return lua_objlen(L, -1) > 0;
        }
        const size_t l = std::strlen(p);
        charge(L, l);
        if (l == 0 || p[l - 1] != '\n') {
            luaL_addsize(&b, l);
        } else {
            luaL_addsize(&b, l - 1);
            luaL_pushresult(&b);
            return true;
        }
    }
}

// Reads up to `n` bytes (all that is left when `n` is SIZE_MAX).
bool readchars(lua_State* L, FILE* f, size_t n) {
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    size_t got = 0;
    do {
        const size_t want = n < LUAL_BUFFERSIZE ? n : LUAL_BUFFERSIZE;
        char* p = luaL_prepbuffer(&b);
        got = std::fread(p, 1, want, f);
        charge(L, got);
        luaL_addsize(&b, got);
        n -= got;
    } while (n > 0 && got > 0);
    luaL_pushresult(&b);
    return n == 0 || lua_objlen(L, -1) > 0;
}

// Reads by the formats from stack index `first` on, as file:read does.
int readformats(lua_State* L, FILE* f, int first) {
    const int nargs = lua_gettop(L) - first + 1;
    std::clearerr(f);
    if (nargs <= 0) {
        readline(L, f);
        if (lua_objlen(L, -1) == 0 && std::feof(f)) {
            lua_pop(L, 1);
            lua_pushnil(L);
        }
        return 1;
    }
    luaL_checkstack(L, nargs + LUA_MINSTACK, "too many arguments");
    bool ok = true;
    int n = first;
    for (; ok && n < first + nargs; ++n) {
        if (lua_type(L, n) == LUA_TNUMBER) {
            const lua_Number want = lua_tonumber(L, n);
            // Not (want >= 1) also holds for NaN: such counts test for the end.
            if (!(want >= 1))
                ok = testeof(L, f);
            else
                ok = readchars(L, f, want >= lua_Number(SIZE_MAX / 2) ? SIZE_MAX : size_t(want));
            continue;
        }
        const char* fmt = lua_tostring(L, n);
        luaL_argcheck(L, fmt != nullptr && fmt[0] == '*', n, "invalid option");
        switch (fmt[1]) {
        case 'n':
            ok = readnumber(L, f);
            break;
        case 'l':
            ok = readline(L, f);
            break;
        case 'a':
            readchars(L, f, SIZE_MAX);
            ok = true;
            break;
        default:
            return luaL_argerror(L, n, "invalid format");
        }
    }
    if (std::ferror(f)) return failure(L, nullptr, std::strerror(errno), errno);
    if (!ok) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    return n - first;
}

// ---- Handle methods -------------------------------------------------------

int f_read(lua_State* L) {
    return readformats(L, openfile(L, 1), 2);
}

int f_write(lua_State* L) {
    FILE* f = openfile(L, 1);
    const int nargs = lua_gettop(L);
    bool ok = true;
    for (int i = 2; i <= nargs; ++i) {
        if (lua_type(L, i) == LUA_TNUMBER) {
            ok = std::fprintf(f, LUA_NUMBER_FMT, lua_tonumber(L, i)) > 0 && ok;
        } else {
            size_t len = 0;
            const char* s = luaL_checklstring(L, i, &len);
            charge(L, len);
            ok = std::fwrite(s, 1, len, f) == len && ok;
        }
    }
    return errnoresult(L, ok, nullptr);
}

int linesiterator(lua_State* L) {
    auto* h = static_cast<scripthandle*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (h->f == nullptr) return luaL_error(L, "file is already closed");
    std::clearerr(h->f);
    if (readline(L, h->f)) return 1;
    if (std::ferror(h->f)) return luaL_error(L, "%s", std::strerror(errno));
    // The end: io.lines closes the file it opened itself.
    if (lua_toboolean(L, lua_upvalueindex(2))) closehandle(L, h);
    return 0;
}

// Pushes the line iterator over the handle at `index`.
void pushlines(lua_State* L, int index, bool closeatend) {
    lua_pushvalue(L, index);
    lua_pushboolean(L, closeatend);
    lua_pushcclosure(L, linesiterator, 2);
}

int f_lines(lua_State* L) {
    openfile(L, 1);
    pushlines(L, 1, false);
    return 1;
}

int f_seek(lua_State* L) {
    static const char* const whences[] = {"set", "cur", "end", nullptr};
    static const int modes[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    FILE* f = openfile(L, 1);
    const int whence = luaL_checkoption(L, 2, "cur", whences);
    const lua_Number offset = luaL_optnumber(L, 3, 0);
    luaL_argcheck(L, offset == offset && offset > -9e15 && offset < 9e15, 3, "offset out of range");
    if (std::fseek(f, long(offset), modes[whence]) != 0) return failure(L, nullptr, std::strerror(errno), errno);
    lua_pushnumber(L, lua_Number(std::ftell(f)));
    return 1;
}

int f_flush(lua_State* L) {
    return errnoresult(L, std::fflush(openfile(L, 1)) == 0, nullptr);
}

int f_close(lua_State* L) {
    openfile(L, 1);
    return errnoresult(L, closehandle(L, tohandle(L, 1)) == 0, nullptr);
}

int f_gc(lua_State* L) {
    // No raise here: a collection or the state's close runs it.
    auto* h = static_cast<scripthandle*>(lua_touserdata(L, 1));
    if (h != nullptr) closehandle(L, h);
    return 0;
}

int f_tostring(lua_State* L) {
    scripthandle* h = tohandle(L, 1);
    if (h->f == nullptr)
        lua_pushliteral(L, "file (closed)");
    else
        lua_pushfstring(L, "file (%p)", static_cast<void*>(h->f));
    return 1;
}

// ---- io -------------------------------------------------------------------

bool validmode(const char* mode) {
    if (std::strchr("rwa", mode[0]) == nullptr || mode[0] == 0) return false;
    const char* rest = mode + 1;
    if (*rest == '+') ++rest;
    if (*rest == 'b') ++rest;
    return *rest == 0;
}

// Opens `name` for the script and pushes its handle; on failure pushes
// Lua's failure result instead. Gives the number of values pushed.
int openhandle(lua_State* L, const char* name, size_t len, const char* mode) {
    const bool writes = mode[0] != 'r' || std::strchr(mode, '+') != nullptr;
    char path[pathbytes];
    if (!scriptpath(name, len, writes ? reach::write : reach::read, path, sizeof path)) return refused(L, name);
    if (openfiles(L) >= maxscriptfiles) return failure(L, name, std::strerror(EMFILE), EMFILE);
    auto* h = static_cast<scripthandle*>(lua_newuserdata(L, sizeof(scripthandle)));
    h->f = nullptr;
    luaL_getmetatable(L, handletype);
    lua_setmetatable(L, -2);
    h->f = std::fopen(path, mode);
    if (h->f == nullptr) {
        const int err = errno;
        lua_pop(L, 1);
        return failure(L, name, std::strerror(err), err);
    }
    ++openfiles(L);
    return 1;
}

int io_open(lua_State* L) {
    size_t len = 0;
    const char* name = luaL_checklstring(L, 1, &len);
    const char* mode = luaL_optstring(L, 2, "r");
    luaL_argcheck(L, validmode(mode), 2, "invalid mode");
    return openhandle(L, name, len, mode);
}

int io_lines(lua_State* L) {
    size_t len = 0;
    const char* name = luaL_checklstring(L, 1, &len);
    lua_settop(L, 1);
    if (openhandle(L, name, len, "r") != 1) return luaL_error(L, "%s", lua_tostring(L, 3));
    pushlines(L, 2, true);
    return 1;
}

int io_close(lua_State* L) {
    return f_close(L);
}

int io_type(lua_State* L) {
    luaL_checkany(L, 1);
    void* ud = lua_touserdata(L, 1);
    luaL_getmetatable(L, handletype);
    if (ud == nullptr || !lua_getmetatable(L, 1) || !lua_rawequal(L, -2, -1))
        lua_pushnil(L);
    else if (static_cast<scripthandle*>(ud)->f == nullptr)
        lua_pushliteral(L, "closed file");
    else
        lua_pushliteral(L, "file");
    return 1;
}

// ---- os -------------------------------------------------------------------

int os_remove(lua_State* L) {
    size_t len = 0;
    const char* name = luaL_checklstring(L, 1, &len);
    char path[pathbytes];
    if (!scriptpath(name, len, reach::write, path, sizeof path)) return refused(L, name);
    return errnoresult(L, std::remove(path) == 0, name);
}

int os_rename(lua_State* L) {
    size_t fromlen = 0, tolen = 0;
    const char* from = luaL_checklstring(L, 1, &fromlen);
    const char* to = luaL_checklstring(L, 2, &tolen);
    char frompath[pathbytes], topath[pathbytes];
    if (!scriptpath(from, fromlen, reach::write, frompath, sizeof frompath)) return refused(L, from);
    if (!scriptpath(to, tolen, reach::write, topath, sizeof topath)) return refused(L, to);
    return errnoresult(L, std::rename(frompath, topath) == 0, from);
}

// ---- Loading source -------------------------------------------------------

struct sourcereader {
    FILE* f;
    bool newline; // a skipped "#" line still counts as a line
    char buf[LUAL_BUFFERSIZE];
};

// Each piece is charged before the parser reads it: compiling happens in C,
// out of the count hook's sight, so a large file ends at the budget's clock
// like a loop. A charge past the budget fails the load, and the loader's
// caller raises once the file is closed.
const char* readsource(lua_State* L, void* ud, size_t* size) {
    auto* r = static_cast<sourcereader*>(ud);
    if (r->newline) {
        r->newline = false;
        *size = 1;
        return "\n";
    }
    *size = std::fread(r->buf, 1, sizeof r->buf, r->f);
    charge(L, *size);
    return *size > 0 ? r->buf : nullptr;
}

// Compiles the script file `name` and pushes the chunk, giving 0; or
// pushes the message and gives Lua's error code, as luaL_loadfile.
int loadsource(lua_State* L, const char* name, size_t len) {
    char path[pathbytes];
    if (!scriptpath(name, len, reach::read, path, sizeof path)) {
        lua_pushfstring(L, "cannot open %s: %s", name, scriptpathrefused);
        return LUA_ERRFILE;
    }
    lua_pushfstring(L, "@%s", name);
    const char* chunkname = lua_tostring(L, -1);
    sourcereader r;
    r.newline = false;
    r.f = std::fopen(path, "r");
    if (r.f == nullptr) {
        const int err = errno;
        lua_pop(L, 1);
        lua_pushfstring(L, "cannot open %s: %s", name, std::strerror(err));
        return LUA_ERRFILE;
    }
    struct stat st;
    const bool toolarge = ::fstat(fileno(r.f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxsourcebytes;
    int c = toolarge ? EOF : std::getc(r.f);
    if (c == '#') {
        while (c != EOF && c != '\n') c = std::getc(r.f);
        r.newline = true;
        if (c != EOF) c = std::getc(r.f);
    }
    const bool binary = c == LUA_SIGNATURE[0];
    if (c != EOF) std::ungetc(c, r.f);
    int status = 0;
    if (!toolarge && !binary) status = lua_load(L, readsource, &r, chunkname);
    const bool readerror = std::ferror(r.f) != 0;
    std::fclose(r.f);
    if (!toolarge && !binary) lua_remove(L, -2); // the chunk name
    if (toolarge || binary || (readerror && status == 0)) {
        lua_pop(L, 1);
        if (binary)
            lua_pushstring(L, binarychunkrefused);
        else
            lua_pushfstring(L, "cannot read %s", name);
        return toolarge || readerror ? LUA_ERRFILE : LUA_ERRSYNTAX;
    }
    return status;
}

int safeloadfile(lua_State* L) {
    size_t len = 0;
    const char* name = luaL_checklstring(L, 1, &len);
    if (loadsource(L, name, len) == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int safedofile(lua_State* L) {
    size_t len = 0;
    const char* name = luaL_checklstring(L, 1, &len);
    lua_settop(L, 1);
    if (loadsource(L, name, len) != 0) lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// Pushes the first file of the search path that holds module `name` and
// the script may read; raises "module not found" with every name tried.
void findmodule(lua_State* L, const char* name) {
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) lua_getfield(L, -1, "path");
    const char* templates = lua_isstring(L, -1) ? lua_tostring(L, -1) : defaultpath;
    const char* base = luaL_gsub(L, name, ".", "/");
    luaL_Buffer tried;
    luaL_buffinit(L, &tried);
    lua_pushfstring(L, "module '%s' not found:", name);
    luaL_addvalue(&tried);
    for (const char* t = templates; *t != 0;) {
        const char* end = std::strchr(t, ';');
        if (end == nullptr) end = t + std::strlen(t);
        if (end > t) {
            lua_pushlstring(L, t, size_t(end - t));
            const char* file = luaL_gsub(L, lua_tostring(L, -1), "?", base);
            luacharge(L, lookupsteps);
            if (readablefile(file, lua_objlen(L, -1))) return;
            lua_pushfstring(L, "\n\tno file '%s'", file);
            lua_remove(L, -2);
            lua_remove(L, -2);
            luaL_addvalue(&tried);
        }
        t = *end == ';' ? end + 1 : end;
    }
    luaL_pushresult(&tried);
    lua_error(L);
}

int saferequire(lua_State* L) {
    size_t len = 0;
    const char* name = luaL_checklstring(L, 1, &len);
    lua_settop(L, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED"); // 2
    lua_getfield(L, 2, name);                      // 3
    if (lua_toboolean(L, -1)) {
        if (lua_touserdata(L, -1) == &loadingmark)
            return luaL_error(L, "loop or previous error loading module '%s'", name);
        return 1;
    }
    lua_pop(L, 1);
    findmodule(L, name); // the file's name on top
    const char* file = lua_tostring(L, -1);
    if (loadsource(L, file, lua_objlen(L, -1)) != 0)
        return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file, lua_tostring(L, -1));
    lua_pushlightuserdata(L, &loadingmark);
    lua_setfield(L, 2, name);
    lua_pushstring(L, name);
    lua_call(L, 1, 1);
    if (!lua_isnil(L, -1)) lua_setfield(L, 2, name);
    lua_getfield(L, 2, name);
    if (lua_touserdata(L, -1) == &loadingmark) {
        lua_pushboolean(L, 1);
        lua_pushvalue(L, -1);
        lua_setfield(L, 2, name);
    }
    return 1;
}

int openbody(lua_State* L) {
    auto* count = static_cast<int*>(lua_newuserdata(L, sizeof(int)));
    *count = 0;
    lua_pushlightuserdata(L, &countkey);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);

    static const luaL_Reg methods[] = {{"read", f_read},   {"write", f_write}, {"lines", f_lines},
                                       {"seek", f_seek},   {"flush", f_flush}, {"close", f_close},
                                       {nullptr, nullptr}};
    luaL_newmetatable(L, handletype);
    lua_newtable(L);
    luaL_register(L, nullptr, methods);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, f_gc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, f_tostring);
    lua_setfield(L, -2, "__tostring");
    // Scripts never reach the metatable: a __gc of theirs would run where
    // no budget stops it.
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 1);

    static const luaL_Reg io[] = {{"open", io_open},
                                  {"lines", io_lines},
                                  {"close", io_close},
                                  {"type", io_type},
                                  {nullptr, nullptr}};
    luaL_register(L, "io", io);
    lua_pop(L, 1);

    lua_getglobal(L, "os");
    lua_pushcfunction(L, os_remove);
    lua_setfield(L, -2, "remove");
    lua_pushcfunction(L, os_rename);
    lua_setfield(L, -2, "rename");
    lua_pop(L, 1);

    lua_register(L, "dofile", safedofile);
    lua_register(L, "loadfile", safeloadfile);
    lua_register(L, "require", saferequire);
    static const luaL_Reg nofunctions[] = {{nullptr, nullptr}};
    luaL_register(L, "package", nofunctions);
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_setfield(L, -2, "loaded");
    lua_pushstring(L, defaultpath);
    lua_setfield(L, -2, "path");
    lua_pop(L, 1);
    return 0;
}

} // namespace

void openscriptfiles(lua_State* L) {
    lua_pushcfunction(L, openbody);
    lua_call(L, 0, 0);
}

} // namespace fw
