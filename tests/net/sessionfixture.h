// The world of the session tests: a hosted game on a floor map, run in a
// folder of its own with an empty logos/ folder, with short language texts
// that show their parameters ("L649 $1 $2"), and every message to a peer
// noted in the call log.
#pragma once

#include "app/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "game/player.h"
#include "support/calllog.h"
#include "support/netfixture.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fw::testing {

class ServerSession : public TempFolder {
  protected:
    using lines = std::vector<std::string>;

    void SetUp() override {
        TempFolder::SetUp();
        oldcwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        std::filesystem::create_directories("logos");
        fresh();
    }
    void TearDown() override {
        resetprocess();
        std::filesystem::current_path(oldcwd);
        TempFolder::TearDown();
    }

    static void fresh() {
        objectmap(19, 19, 50000, 3);
        gamestate = gs_game;
        cfg::localport = 0; // any free port, should a socket be opened
        for (int n = 640; n <= 700; ++n) langtexts[size_t(n)] = std::string("L").append(itos(n)).append(" $1 $2");
        langtexts[400] = "L400 $1";
        langtexts[647] = "L647";
        langtexts[648] = "L648";
        langtexts[675] = "L675 $1|$2";
        langtexts[687] = "L687|second";
        langtexts[228] = "L228";
        langtexts[30] = "OK";
        langtexts[27] = "Cancel";
        langtexts[692] = "Join";
        calllog::lines.clear();
        conlines.clear();
    }
    // The console's lines so far.
    static lines consoled() { return lines(conlines.begin(), conlines.end()); }
    // The noted calls of one name.
    static lines notes(const std::string& name) {
        lines out;
        for (const std::string& l : calllog::lines)
            if (l.rfind(name + " ", 0) == 0 || l == name) out.push_back(l);
        return out;
    }

    std::filesystem::path oldcwd;
};

} // namespace fw::testing
