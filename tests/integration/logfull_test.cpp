// The real program hosting a map whose server script prints more than a log
// file takes: the log goes on in a fresh file, so the script's last line is
// in the logs folder, and the folder stays within its bound.
#include "support/program.h"

#include "base/text.h"
#include "core/conlog.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fw::testing {
namespace {

std::string logfiletext(const std::filesystem::path& path) {
    std::string data;
    EXPECT_TRUE(files::readfile(path.string(), data)) << path;
    return data;
}

TEST(LogFull, TwentyMegabytesOfLinesThenTheLastLineIsLogged) {
    Program p;
    // 20 MB in lines of 4 KB, 100 a frame (well within the scripts' frame
    // budget). Each line's letters differ, so no two lines are alike and
    // none is thinned out.
    p.put("sys/lua/flood.lua", "pad = string.rep('.', 4000)\n"
                               "total = 5200\n"
                               "n = 0\n"
                               "function letters(v)\n"
                               "  local s = ''\n"
                               "  repeat\n"
                               "    s = s .. string.char(97 + v % 26)\n"
                               "    v = math.floor(v / 26)\n"
                               "  until v == 0\n"
                               "  return s\n"
                               "end\n"
                               "function flood()\n"
                               "  if n >= total then return end\n"
                               "  for i = 1, 100 do\n"
                               "    n = n + 1\n"
                               "    print('flood ' .. letters(n) .. ' ' .. pad)\n"
                               "    if n == total then\n"
                               "      print('the last line of the flood')\n"
                               "      parse('quit')\n"
                               "      return\n"
                               "    end\n"
                               "  end\n"
                               "end\n"
                               "addhook('always', 'flood')\n");
    p.autoexec({"debuglog 1", "logstamp 0", "mp_luamap 0"});
    const Exit e = p.run({"-nointro", "-map", "de_foundry", "-lua", "flood.lua", "-port", itos(freeport())}, 120000);
    EXPECT_EQ(e.code, 0) << right(p.output(), 2000);

    // The run's files, oldest name first: the first one full, saying where
    // the log goes on, the last one with the script's last line.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(p.at("sys/logs")))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 2u);
    ASSERT_LE(files.size(), size_t(logmaxfiles));
    int64_t total = 0;
    for (const auto& f : files) total += int64_t(std::filesystem::file_size(f));
    EXPECT_GT(total, int64_t{20} * 1000 * 1000);
    EXPECT_LE(total, logmaxfiles * (logmaxbytes + 200));
    const std::string first = logfiletext(files[0]);
    EXPECT_EQ(left(first, 30), "Ferrowind b 0.1.2.0 Logfile - ");
    EXPECT_EQ(right(first, files[1].filename().string().size() + 2),
              files[1].filename().string() + "\r\n");
    EXPECT_NE(instr(first, "\r\nLog file is full (16 MB): the log goes on in " + files[1].filename().string()), 0);
    EXPECT_LE(int64_t(first.size()), logmaxbytes + 200);
    const std::string last = logfiletext(files.back());
    EXPECT_NE(instr(last, "\r\nthe last line of the flood\r\n"), 0) << right(last, 200);
}

} // namespace
} // namespace fw::testing
