// The scripts' files: which names each file function takes and refuses, the
// handles' reading and writing, the source loaders, require, and the bound
// on open handles. Each test runs a real state of the scripts' library in a
// run folder of its own.
#include "script/luafiles.h"

#include "base/state.h"
#include "script/luastate.h"
#include "support/luasandbox.h"
#include "support/tempfolder.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fw {
namespace {

namespace fs = std::filesystem;
using testing::luasandbox;
using testing::TempFolder;

// A Lua expression and what luasandbox::show gives for it.
struct luacase {
    const char* expr;
    const char* want;
};

// A run folder with a file in each place that matters, entered for the test.
struct LuaFiles : TempFolder {
    fs::path oldcwd;

    void SetUp() override {
        oldcwd = fs::current_path();
        lay();
        fs::current_path(dir);
    }
    void TearDown() override { fs::current_path(oldcwd); }

    // (Re)writes every fixture file.
    void lay() const {
        put("sys/server.cfg", "sv_rcon secret\n");
        put("sys/config.cfg", "name Player\n");
        put("sys/other.lua", "return 'other'");
        put("sys/lua/data.lua", "return 'data'");
        put("maps/m.lua", "return 'map'");
        put("gfx/g.lua", "return 'gfx'");
        put("bots/b.lua", "return 'bot'");
        put("top.lua", "return 'top'");
        std::error_code ec; // the links are there already after the first time
        fs::create_symlink("../server.cfg", temp.at("sys/lua/link.lua"), ec);
        fs::create_directory_symlink("../../maps", temp.at("sys/lua/linked"), ec);
    }

    std::string read(const std::string& rel) const {
        std::ifstream in(temp.at(rel), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Each row: a name as a script gives it, whether scripts may read it and
// whether they may write it. Every name that is allowed names an existing
// file, so an allowed call succeeds.
struct pathcase {
    const char* name;
    bool read, write;
};

TEST_F(LuaFiles, EachFunctionTakesOnlyTheScriptsFolders) {
    const std::string absolute = temp.at("sys/lua/data.lua");
    const pathcase cases[] = {
        {"sys/lua/data.lua", true, true},
        {"SYS/Lua/DATA.lua", true, true},   // found in any case, as every file is
        {"sys\\lua\\data.lua", true, true}, // the other separator
        {"./sys/./lua/data.lua", true, true},
        {"maps/m.lua", true, false},
        {"gfx/g.lua", true, false},
        {"Maps/M.lua", true, false},
        {"sys/server.cfg", false, false}, // the settings files hold passwords
        {"sys/config.cfg", false, false},
        {"sys/lua/../server.cfg", false, false},
        {"sys/lua/link.lua", false, false},        // a link to the settings
        {"sys/lua/linked/m.lua", false, false},    // a folder that is a link
        {"sys/other.lua", false, false},
        {"bots/b.lua", false, false},
        {"top.lua", false, false},
        {absolute.c_str(), false, false},
        {"/etc/passwd", false, false},
        {"C:sys/lua/data.lua", false, false},
        {"sys//lua/data.lua", false, false},
        {"sys/lua/data.lua\n", false, false},
        {"", false, false},
    };
    // Reads by every reading function, writes by every writing one; a
    // refusal shows as "no", any other failure as its message.
    constexpr char prelude[] = R"~(
function outcome(ok, msg)
  if ok then return 'ok' end
  msg = tostring(msg)
  if msg:find(refusal, 1, true) then return 'no' end
  return msg
end
function reads(p)
  local f, e = io.open(p)
  local t = { outcome(f, e) }
  if f then f:close() end
  f, e = io.open(p, 'rb')
  t[#t + 1] = outcome(f, e)
  if f then f:close() end
  local ok, e2 = pcall(io.lines, p)
  t[#t + 1] = outcome(ok, e2)
  if ok then for _ in e2 do end end
  ok, e = pcall(dofile, p)
  t[#t + 1] = outcome(ok, e)
  f, e = loadfile(p)
  t[#t + 1] = outcome(f, e)
  return table.concat(t, ' ')
end
function writes(p)
  local t = {}
  for _, mode in ipairs({'a', 'r+', 'a+b'}) do
    local f, e = io.open(p, mode)
    t[#t + 1] = outcome(f, e)
    if f then f:close() end
  end
  t[#t + 1] = outcome(os.rename(p, p))
  t[#t + 1] = outcome(os.rename(p, 'sys/lua/moved.lua'))
  t[#t + 1] = outcome(os.rename('sys/lua/moved.lua', p))
  t[#t + 1] = outcome(os.remove(p))
  return table.concat(t, ' ')
end
)~";
    for (const pathcase& c : cases) {
        SCOPED_TRACE(c.name);
        lay();
        luasandbox box;
        lua_pushstring(box.L, scriptpathrefused);
        lua_setglobal(box.L, "refusal");
        ASSERT_EQ(box.run(prelude), "");
        lua_pushstring(box.L, c.name);
        lua_setglobal(box.L, "name");
        EXPECT_EQ(box.run("return reads(name)"), c.read ? "ok ok ok ok ok" : "no no no no no");
        // Only a rename whose other name is allowed gets as far as the
        // file system, so refused names leave the files as they were.
        const std::string cfg = read("sys/server.cfg");
        EXPECT_EQ(box.run("return writes(name)"), c.write ? "ok ok ok ok ok ok ok" : "no no no no no no no");
        EXPECT_EQ(read("sys/server.cfg"), cfg);
        // Every writable name is the script folder's file, which the last
        // write removed.
        EXPECT_EQ(fs::exists(temp.at("sys/lua/data.lua")), !c.write);
        EXPECT_TRUE(fs::exists(temp.at("maps/m.lua")));
    }
}

// Owners run several servers from one install, each with its settings
// folder elsewhere (`-sys`). Scripts name their folder as the shipped ones
// do, "sys/lua/...", and reach that settings folder's lua/ wherever it is;
// nothing else of it (its settings files, links in it, ".." out of it) and
// not the shipped folder's files either. Each row is a `-sys` value and the
// folder it names (below the test's folder).
TEST_F(LuaFiles, SysLuaNamesTheSettingsFolderWhereverItIs) {
    struct restore {
        std::string was = sysfolder;
        ~restore() { sysfolder = was; }
    } restored;
    std::error_code ec;
    fs::create_directory_symlink("elsewhere", temp.at("via"), ec);
    ASSERT_FALSE(ec);
    struct row {
        std::string sys;
        const char* folder;
    };
    const row rows[] = {
        {"servers/a", "servers/a"},
        {"servers\\a\\", "servers/a"},
        {"./servers/a", "servers/a"},
        {temp.at("elsewhere/b"), "elsewhere/b"},
        {temp.at("elsewhere/b") + "/", "elsewhere/b"},
        // The owner's own path may pass through a link: only links below
        // lua/ would be the script's way out.
        {temp.at("via/b"), "elsewhere/b"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.sys);
        const std::string folder = r.folder;
        lay();
        put(folder + "/server.cfg", "sv_rcon other\n");
        put(folder + "/lua/data.lua", "return 'moved'");
        put(folder + "/lua/sub/m.lua", "return 'module'");
        fs::create_symlink("../server.cfg", temp.at(folder + "/lua/link.lua"), ec);
        sysfolder = r.sys;
        luasandbox box;
        constexpr luacase cases[] = {
            {"dofile('sys/lua/data.lua')", "true \"moved\""},
            {"dofile('Sys/LUA/Data.lua')", "true \"moved\""},
            {"dofile('sys\\\\lua\\\\sub\\\\m.lua')", "true \"module\""},
            {"(function() package.path = 'sys/lua/?.lua' return require('sub.m') end)()", "true \"module\""},
            {"io.open('sys/lua/new.txt', 'w'):write('written') ~= nil", "true true"},
            {"os.rename('sys/lua/data.lua', 'sys/lua/renamed.lua')", "true true"},
            {"dofile('sys/lua/renamed.lua')", "true \"moved\""},
            {"loadfile('sys/lua/data.lua')",
             "true nil \"cannot open sys/lua/data.lua: No such file or directory\""},
            {"loadfile('sys/server.cfg')",
             "true nil \"cannot open sys/server.cfg: not in a folder scripts may use\""},
            {"io.open('sys/lua/link.lua')",
             "true nil \"sys/lua/link.lua: not in a folder scripts may use\" 13"},
            {"io.open('sys/lua/../server.cfg')",
             "true nil \"sys/lua/../server.cfg: not in a folder scripts may use\" 13"},
            {"io.open('sys/lua', 'w')", "true nil \"sys/lua: not in a folder scripts may use\" 13"},
            {"os.remove('sys/lua/renamed.lua')", "true true"},
        };
        for (const luacase& c : cases) EXPECT_EQ(box.show(c.expr), c.want) << c.expr;
        EXPECT_EQ(box.run("collectgarbage() return ''"), "");
        EXPECT_EQ(read(folder + "/lua/new.txt"), "written");
        // The shipped folder's files are not the scripts' folder any more.
        EXPECT_FALSE(fs::exists(temp.at("sys/lua/new.txt")));
        EXPECT_EQ(read("sys/lua/data.lua"), "return 'data'");
        EXPECT_FALSE(fs::exists(temp.at(folder + "/lua/renamed.lua")));
        // The settings folder's own relative path names it as well.
        if (r.sys.front() != '/') {
            EXPECT_EQ(box.show("io.open('" + folder + "/lua/new.txt'):read('*a')"), "true \"written\"");
        }
        fs::remove_all(temp.at(folder));
    }
}

TEST_F(LuaFiles, WritingMakesFilesOnlyBelowTheScriptFolder) {
    luasandbox box;
    EXPECT_EQ(box.show("io.open('sys/lua/new.txt', 'w'):write('a', 1.5, '\\n') ~= nil"), "true true");
    EXPECT_EQ(box.run("collectgarbage() return ''"), "");
    EXPECT_EQ(read("sys/lua/new.txt"), "a1.5\n");
    for (const std::string name : {"maps/new.txt", "gfx/new.txt", "sys/new.cfg", "new.txt", "sys/lua"})
        EXPECT_EQ(box.show("io.open('" + name + "', 'w')"),
                  "true nil \"" + name + ": " + scriptpathrefused + "\" 13")
            << name;
    EXPECT_FALSE(fs::exists(temp.at("maps/new.txt")));
    EXPECT_FALSE(fs::exists(temp.at("new.txt")));
    // A missing folder is the system's answer, not a refusal.
    EXPECT_EQ(box.show("io.open('sys/lua/none/x.txt', 'w')"),
              "true nil \"sys/lua/none/x.txt: No such file or directory\" 2");
    EXPECT_EQ(box.show("io.open('sys/lua/new.txt', 'rw')"),
              "false \"bad argument #2 to 'open' (invalid mode)\"");
}

TEST_F(LuaFiles, HandlesReadWriteSeekAndClose) {
    luasandbox box;
    ASSERT_EQ(box.run(R"(
      local f = io.open('sys/lua/t.txt', 'w')
      f:write('first line\n', 42, ' 7.5\n', 'last')
      f:close()
      return '')"),
              "");
    ASSERT_EQ(read("sys/lua/t.txt"), "first line\n42 7.5\nlast");
    constexpr luacase cases[] = {
        {"f:read()", "true \"first line\""},
        {"f:read('*l')", "true \"first line\""},
        {"f:read('*l', '*n', '*n', '*l')", "true \"first line\" 42 7.5 \"\""},
        {"f:read(5), f:read(0), f:read(100), f:read(0), f:read(1)", "true \"first\" \"\" \" line\\\n42 7.5\\\nlast\" nil nil"},
        {"f:read('*a'), f:read('*a'), f:read('*l')", "true \"first line\\\n42 7.5\\\nlast\" \"\" nil"},
        {"f:read('*n')", "true nil"},
        {"f:seek('end'), f:seek('set', 6), f:read('*l'), f:seek()", "true 22 6 \"line\" 11"},
        {"f:seek('there')", "false \"bad argument #1 to 'seek' (invalid option 'there')\""},
        {"f:read('*x')", "false \"bad argument #1 to 'read' (invalid format)\""},
        {"f:read({})", "false \"bad argument #1 to 'read' (invalid option)\""},
        {"io.type(f), io.type(1), io.type(io)", "true \"file\" nil nil"},
        {"f:close(), io.type(f), tostring(f)", "true true \"closed file\" \"file (closed)\""},
        {"f:read()", "false \"attempt to use a closed file\""},
        {"f:write('x')", "false \"attempt to use a closed file\""},
        {"getmetatable(f)", "true false"},
        {"io.close(f)", "false \"attempt to use a closed file\""},
        {"f.read(nil)", "false \"bad argument #1 to 'read' (FILE* expected, got nil)\""},
    };
    for (const luacase& c : cases) {
        ASSERT_EQ(box.run("f = io.open('sys/lua/t.txt') return ''"), "");
        // The rows about a closed handle close it first.
        if (std::string(c.want).find("attempt to use a closed") != std::string::npos) {
            ASSERT_EQ(box.run("f:close() return ''"), "");
        }
        EXPECT_EQ(box.show(c.expr), c.want) << c.expr;
    }
    // Lines, by the handle (which stays open) and by io.lines (which closes
    // its own at the end).
    EXPECT_EQ(box.run("local t = {} for l in io.open('sys/lua/t.txt'):lines() do t[#t + 1] = l end "
                      "return table.concat(t, '|')"),
              "first line|42 7.5|last");
    EXPECT_EQ(box.run("local t = {} for l in io.lines('sys/lua/t.txt') do t[#t + 1] = l end "
                      "return table.concat(t, '|')"),
              "first line|42 7.5|last");
    EXPECT_EQ(box.show("io.lines('sys/lua/none.txt')"),
              "false \"sys/lua/none.txt: No such file or directory\"");
    // Appending.
    EXPECT_EQ(box.run("local f = io.open('sys/lua/t.txt', 'a') f:write('!') f:close() return ''"), "");
    EXPECT_EQ(read("sys/lua/t.txt"), "first line\n42 7.5\nlast!");
}

TEST_F(LuaFiles, LoadersRunSourceAndRefusePrecompiledChunks) {
    put("sys/lua/add.lua", "#!/usr/bin/env lua\nlocal a, b = ...\nreturn (a or 1) + (b or 2), 'two'\n");
    put("sys/lua/bad.lua", "return +");
    put("sys/lua/err.lua", "\nerror('inside')");
    put("sys/lua/empty.lua", "");
    put("sys/lua/bin.lua", "\x1bLua\x51 anything");
    put("sys/lua/hashbin.lua", "#first line\n\x1bLua\x51");
    luasandbox box;
    const std::string refused = std::string("\"") + binarychunkrefused + "\"";
    constexpr luacase cases[] = {
        {"dofile('sys/lua/add.lua')", "true 3 \"two\""},
        {"loadfile('sys/lua/add.lua')(10, 20)", "true 30 \"two\""},
        {"dofile('sys/lua/empty.lua')", "true"},
        {"loadfile('sys/lua/bad.lua')", "true nil \"sys/lua/bad.lua:1: unexpected symbol near '+'\""},
        {"dofile('sys/lua/err.lua')", "false \"sys/lua/err.lua:2: inside\""},
        {"loadfile('sys/lua/none.lua')", "true nil \"cannot open sys/lua/none.lua: No such file or directory\""},
        {"dofile()", "false \"bad argument #1 to 'dofile' (string expected, got no value)\""},
        {"loadfile()", "false \"bad argument #1 to 'loadfile' (string expected, got no value)\""},
    };
    for (const luacase& c : cases) EXPECT_EQ(box.show(c.expr), c.want) << c.expr;
    for (const char* name : {"'sys/lua/bin.lua'", "'sys/lua/hashbin.lua'"}) {
        EXPECT_EQ(box.show(std::string("loadfile(") + name + ")"), "true nil " + refused) << name;
        EXPECT_EQ(box.show(std::string("dofile(") + name + ")"), "false " + refused) << name;
    }
    // A folder is no source file.
    put("sys/lua/folder/x.lua", "");
    EXPECT_EQ(box.show("loadfile('sys/lua/folder')"), "true nil \"cannot read sys/lua/folder\"");
}

TEST_F(LuaFiles, RequireLoadsEachModuleOnceFromThePackagePath) {
    put("sys/lua/util.lua", "count = (count or 0) + 1 return {name = ..., n = count}");
    put("sys/lua/lib/quiet.lua", "quietran = true");
    put("sys/lua/broken.lua", "error('broken')");
    put("sys/lua/loop.lua", "return require('loop')");
    put("sys/lua/bin.lua", "\x1bLua\x51");
    luasandbox box;
    ASSERT_EQ(box.run("package.path = './?.lua;sys/lua/?.lua' return ''"), "");
    constexpr luacase cases[] = {
        {"require('util').name, require('util').n, count", "true \"util\" 1 1"},
        {"package.loaded.util == require('util')", "true true"},
        {"require('sys.lua.lib.quiet'), quietran", "true true true"},
        {"require('lib.quiet'), package.loaded['lib.quiet']", "true true true"},
        {"require('broken')", "false \"sys/lua/broken.lua:1: broken\""},
        {"require('broken')", "false \"loop or previous error loading module 'broken'\""},
        // The inner require fails, where the module called it.
        {"require('loop')", "false \"sys/lua/loop.lua:1: loop or previous error loading module 'loop'\""},
        {"require('nothing')", "false \"module 'nothing' not found:\\\n\tno file './nothing.lua'\\\n\tno file "
                               "'sys/lua/nothing.lua'\""},
        // Found names pass the same rules as every other file: maps are
        // read, the program's own folder is not.
        {"require('maps.m')", "true \"map\""},
        {"require('top')", "false \"module 'top' not found:\\\n\tno file './top.lua'\\\n\tno file "
                           "'sys/lua/top.lua'\""},
    };
    for (const luacase& c : cases) EXPECT_EQ(box.show(c.expr), c.want) << c.expr;
    EXPECT_EQ(box.show("require('bin')"), std::string("false \"error loading module 'bin' from file "
                                                      "'sys/lua/bin.lua':\\\n\t") +
                                              binarychunkrefused + "\"");
    // A search path of a bad template and an absolute one finds nothing.
    ASSERT_EQ(box.run("package.path = '/etc/?;../?.lua;;' return ''"), "");
    EXPECT_EQ(box.show("require('passwd')"),
              "false \"module 'passwd' not found:\\\n\tno file '/etc/passwd'\\\n\tno file '../passwd.lua'\"");
}

// The number of descriptors the process holds open.
int opendescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST_F(LuaFiles, AStateHoldsABoundedNumberOfFilesAndClosingItClosesThem) {
    const int before = opendescriptors();
    {
        luasandbox box;
        ASSERT_EQ(box.run("files = {} for i = 1, " + std::to_string(maxscriptfiles) +
                          " do files[i] = assert(io.open('sys/lua/data.lua')) end return ''"),
                  "");
        EXPECT_EQ(opendescriptors(), before + maxscriptfiles);
        EXPECT_EQ(box.show("io.open('sys/lua/data.lua')"), "true nil \"sys/lua/data.lua: Too many open files\" 24");
        EXPECT_EQ(box.show("io.lines('sys/lua/data.lua')"), "false \"sys/lua/data.lua: Too many open files\"");
        // Closing one, by hand or by dropping it, makes room for one more.
        EXPECT_EQ(box.show("files[1]:close(), io.type(files[1])"), "true true \"closed file\"");
        EXPECT_EQ(box.run("files[1] = assert(io.open('sys/lua/data.lua', 'r')) return ''"), "");
        EXPECT_EQ(box.show("io.open('sys/lua/data.lua')"), "true nil \"sys/lua/data.lua: Too many open files\" 24");
        EXPECT_EQ(box.run("files[2] = nil collectgarbage() collectgarbage() "
                          "files[2] = assert(io.open('sys/lua/data.lua')) return ''"),
                  "");
        EXPECT_EQ(box.show("io.open('sys/lua/data.lua')"), "true nil \"sys/lua/data.lua: Too many open files\" 24");
        EXPECT_EQ(opendescriptors(), before + maxscriptfiles);
    }
    EXPECT_EQ(opendescriptors(), before);
}

} // namespace
} // namespace fw
