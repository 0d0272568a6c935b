// The player record and the player list.
#pragma once

#include <memory>
#include <vector>

namespace fw {

struct Tpl {
    int id = 0;
};

// Every player in order of adding. The frame end counts it once a minute for the statistics.
extern std::vector<std::shared_ptr<Tpl>> playerlist;

} // namespace fw
