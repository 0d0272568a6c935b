// The real program hosting a map whose server script has more logged than a
// log file takes: the log goes on in a fresh file, so the script's last line
// is in the logs folder, and the folder stays within its bound. The script's
// own print, by contrast, is held to its bucket.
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
    // First 600 prints within a few frames, 100 a frame: the bucket's burst
    // is logged, the rest counted. Then 20 MB of lines of 4 KB that the
    // script's commands print (echo), 100 a frame (well within the scripts'
    // frame budget): command output is never held. Each line's letters
    // differ, so no two lines are alike and none is folded. A call that the
    // frame's budget ends goes on from where it was in the next frame (the
    // counts go up only once their line was printed).
    p.put("sys/lua/flood.lua", "printed = 0\n"
                               "pad = string.rep('.', 4000)\n"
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
                               "  if printed < 600 then\n"
                               "    for i = 1, 100 do\n"
                               "      print('print ' .. (printed + 1))\n"
                               "      printed = printed + 1\n"
                               "    end\n"
                               "    return\n"
                               "  end\n"
                               "  for i = 1, 100 do\n"
                               "    if n >= total then\n"
                               "      parse('echo the last line of the flood')\n"
                               "      parse('quit')\n"
                               "      return\n"
                               "    end\n"
                               "    parse('echo flood ' .. letters(n + 1) .. ' ' .. pad)\n"
                               "    n = n + 1\n"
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
    // The prints, before the first line of the flood: the burst whole, and
    // of the rest as many as the bucket refilled meanwhile (by the frames'
    // real time), the others counted.
    std::vector<int> kept;
    int64_t leftout = 0;
    for (size_t pos = 0; pos < first.size();) {
        const std::string line = files::nextline(first, pos);
        if (left(line, 6) == "flood ") break;
        if (left(line, 6) == "print ") kept.push_back(toint(mid(line, 7)));
        const std::string count = " script lines were left out of the log)";
        if (left(line, 1) == "(" && right(line, count.size()) == count) leftout += toint(mid(line, 2));
    }
    ASSERT_GE(kept.size(), size_t(scriptlogburst));
    EXPECT_LT(kept.size(), 600u);
    EXPECT_EQ(int64_t(kept.size()) + leftout, 600);
    for (int n = 1; n <= scriptlogburst; ++n) EXPECT_EQ(kept[size_t(n - 1)], n);
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    const std::string last = logfiletext(files.back());
    EXPECT_NE(instr(last, "\r\nthe last line of the flood\r\n"), 0) << right(last, 200);
}

} // namespace
} // namespace fw::testing
