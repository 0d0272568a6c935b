// Scripted rounds on the shipped maps: a map loaded on the host in a game
// mode, joined players on its spawn points, timed actions on the fixed test
// clock, and a record of how the round ended.
//
// The record has one line for each round end, "<announced> <pending mode>
// <delay> @<second>", and one for the next round's start, "next @<second>",
// the seconds counted from the round's start. The announcement is read from
// whatever carries it: the chat line noted in the call log or message 240 to
// the joined players.
#pragma once

#include "combatfixture.h"

#include "base/framestate.h"
#include "core/conlog.h"
#include "game/hostages.h"
#include "game/itemtable.h"
#include "net/leave.h"
#include "rules/damage.h"
#include "rules/messages.h"
#include "rules/round.h"
#include "world/entities.h"
#include "world/freemap.h"
#include "world/mapfile.h"
#include "world/mapfixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fw::testing {

// What a scripted player does at a moment of the round.
enum class Does {
    kill,     // player a is killed by b (0: the world) with weapon c
    plant,    // a's bomb lies planted at the first bomb spot
    rescue,   // a of the map's hostages are rescued, then b are killed
    escape,   // player a walks onto the escape point
    capture,  // player a, carrying the other side's flag, reaches his base
    dominate, // player a walks over every domination point
    join,     // player a joins team b
    leave,    // player a leaves
    restart,  // the round restarts after a seconds
};

struct Act {
    int32_t at; // ms after the round's start
    Does what;
    int a = 0, b = 0, c = 0;
};

class RoundsScripted : public MapFixture {
  protected:
    static constexpr int32_t startclock = 500000;
    static constexpr const char* shippedmaps[] = {"de_foundry", "de_quarry",   "cs_harbor",
                                                  "as_convoy",  "dm_yard",     "ctf_canyon",
                                                  "dom_relay",  "con_outpost", "zm_asylum"};

    void SetUp() override {
        MapFixture::SetUp();
        namespace fs = std::filesystem;
        const fs::path run = FW_RUN_DIR;
        fs::copy_file(run / "gfx/tiles/standard.png", "gfx/tiles/standard.png");
        fs::copy_file(run / "gfx/tiles/standard.inf", "gfx/tiles/standard.inf");
        fs::create_directories("sfx");
        for (const char* folder : {"gfx/env", "sfx/env"})
            fs::copy(run / folder, folder, fs::copy_options::recursive);
        for (const char* m : shippedmaps) {
            fs::copy_file(run / "maps" / (std::string(m) + ".map"), "maps/" + std::string(m) + ".map");
            fs::copy_file(run / "maps" / (std::string(m) + ".txt"), "maps/" + std::string(m) + ".txt");
        }
        files::createfolder("sys");
        files::writefile("sys/mapcycle.cfg", "de_foundry\r\ndm_yard\r\ncs_harbor\r\n");
        files::writefile("sys/server.cfg", "sv_map de_foundry\r\n");
    }

    // The map loaded on the host in the mode, with the round's settings, a
    // fresh round frozen at the fixed clock and the players of `teams` (ids
    // from 1) joined and standing on their sides' spawn points.
    void begin(const std::string& map, int mode, const std::vector<int>& teams) {
        resetprocess();
        inittileclass();
        initentitytypes();
        initgamemodes();
        defineitems();
        plainshots();
        sys::seedrnd(23);
        ASSERT_EQ(loadmap(map), 1) << maperror;
        hosting = 1;
        watchsendtojoined();
        cfg::sv_map = {map, map};
        cfg::sv_gamemode = {uint8_t(mode), uint8_t(mode)};
        cfg::mp_freezetime = {5, 5};
        cfg::mp_roundtime = {2, 2};
        cfg::mp_c4timer = {35, 35};
        cfg::mp_timelimit = {0, 0};
        cfg::mp_killinfo = 0;
        cfg::mp_deathdrop = 0;
        clockms = startclock;
        roundlive = 0;
        phasetimer.reset(0);
        maptimer.reset(0);
        // The hostages stand where the map puts them, as a round start leaves them.
        if (hostagelist.size() == 0)
            entlist.each([](Te& e) {
                if (e.typ != ent_info_hostage) return;
                if (Thostage* h = Thostage::add(1)) {
                    h->x = float(e.x * 32 + 16);
                    h->y = float(e.y * 32 + 16);
                }
            });
        int placed[3] = {0, 0, 0};
        for (size_t i = 0; i < teams.size(); ++i) {
            const int side = sideof(teams[i]);
            const Te* spot = nthentity(side == 1 ? ent_info_t : ent_info_ct, placed[side]++);
            const float x = spot ? float(spot->x * 32 + 16) : 48, y = spot ? float(spot->y * 32 + 16) : 48;
            Tpl& p = CombatFixture::joined(int(i) + 1, teams[i], x, y);
            p.name = std::string("P").append(std::to_string(i + 1));
        }
        calllog::lines.clear();
    }

    // Runs the round in frames of 20 ms until `until` ms or the next round's
    // start, doing the acts on their moments, and gives the record.
    lines play(const std::vector<Act>& acts, int32_t until) {
        lines record;
        int lastmode = roundendmode;
        bool next = false;
        // Notes what changed since the last look: a round end becoming
        // pending, or the next round's start.
        const auto observe = [&](int32_t t) {
            const std::string at = " @" + std::to_string(t / 1000);
            if (roundendmode != lastmode && roundendmode != 0)
                record.push_back(announcement() + " " + std::to_string(roundendmode) + " " +
                                 std::to_string(roundenddelay) + at);
            for (const std::string& l : calllog::lines) next = next || l.rfind("startround", 0) == 0;
            next = next || (lastmode != 0 && roundendmode == 0);
            if (next) record.push_back("next" + at);
            lastmode = roundendmode;
            calllog::lines.clear();
        };
        for (int32_t t = 0; t <= until && !next; t += 20) {
            clockms = clockadd(startclock, t);
            secondtick = t % 1000 == 0 ? 1 : 0;
            for (const Act& a : acts)
                if (a.at == t) act(a);
            observe(t);
            if (next) break;
            roundtimer();
            observe(t);
        }
        return record;
    }

    static Te* nthentity(int typ, int n) {
        Te* found = nullptr;
        entlist.each([&](Te& e) {
            if (e.typ == typ && n-- == 0) found = &e;
        });
        return found;
    }

  private:
    // The round-end code announced among this frame's notes, "-" for none.
    static std::string announcement() {
        static const int codes[] = {1, 2, 3, 4, 5, 10, 11, 12, 20, 21, 22, 30, 31, 40, 41, 50, 51, 60, 61};
        for (const std::string& l : calllog::lines)
            for (int code : codes) {
                const std::string text = std::to_string(code);
                if (l == CombatFixture::joinednote(chatmessage(0, 20, text), 1))
                    return text;
            }
        return "-";
    }

    // Walks player `id` onto tile (tx, ty): his tile entry runs there.
    static void walkto(int id, int tx, int ty) {
        Tpl* p = Tpl::get(id);
        if (p == nullptr) return;
        p->x = float(tx * 32 + 16);
        p->y = float(ty * 32 + 16);
        p->tilepos(1);
    }

    void act(const Act& a) {
        switch (a.what) {
        case Does::kill:
            hostkill(a.a, a.b, a.c);
            break;
        case Does::plant:
            if (const Te* spot = nthentity(ent_info_bombspot, 0)) {
                Titem::add(-1, 63, spot->x, spot->y);
                bombplanter = a.a;
                bombstate = bomb_planted;
                bombtimer.reset(0);
                bombbeeptimer.reset(0);
            }
            break;
        case Does::rescue: {
            int rescued = a.a, killed = a.b;
            hostagelist.each([&](Thostage& h) {
                if (h.health <= 0) return;
                if (rescued > 0) {
                    h.health = 0;
                    --rescued;
                } else if (killed > 0) {
                    h.health = -1;
                    --killed;
                }
            });
            checkhostages();
            break;
        }
        case Does::escape:
            if (const Te* e = nthentity(ent_info_escapepoint, 0)) walkto(a.a, e->x, e->y);
            break;
        case Does::capture:
            if (Tpl* p = Tpl::get(a.a)) {
                p->flag = 1;
                if (const Te* base = flagbase(sideof(p->team))) walkto(a.a, base->x, base->y);
            }
            break;
        case Does::dominate:
            for (int n = 0; const Te* e = nthentity(ent_info_dom_point, n); ++n) walkto(a.a, e->x, e->y);
            break;
        case Does::join:
            if (Tpl* p = Tpl::get(a.a)) p->team = a.b;
            checkwin(1);
            break;
        case Does::leave:
            playerleave(a.a, 0, 1, "");
            checkwin(0);
            break;
        case Does::restart:
            restartround(a.a);
            break;
        }
    }

    static const Te* flagbase(int side) {
        const Te* found = nullptr;
        entlist.each([&](Te& e) {
            if (e.typ == ent_info_ctf_flag && e.ints[0] + 1 == side && found == nullptr) found = &e;
        });
        return found;
    }
};

} // namespace fw::testing
