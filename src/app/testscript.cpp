#include "app/testscript.h"

#include "app/commands.h"
#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/binds.h"
#include "core/command.h"
#include "core/cmdline.h"
#include "core/conlog.h"
#include "core/keys.h"
#include "core/rcon.h"
#include "core/settings.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/hudtext.h"
#include "game/items.h"
#include "game/player.h"
#include "gui/gui.h"
#include "gui/optionswindow.h"
#include "gui/serveroptionswindow.h"
#include "gui/textinput.h"
#include "gui/window.h"
#include "hud/gamemenu.h"
#include "hud/deadhud.h"
#include "hud/gamewindows.h"
#include "net/lan.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/network.h"
#include "net/udpcon.h"
#include "net/joinstate.h"
#include "online/joinmenu.h"
#include "online/serverlist.h"
#include "gui/menuwindows.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/sock.h"
#include "platform/sys.h"
#include "rules/chat.h"
#include "rules/round.h"
#include "rules/team.h"
#include "world/entities.h"
#include "world/map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace fw {

namespace {

struct Step {
    int line = 0;
    std::string text; // the whole line, for the console
    std::string verb;
    std::string rest; // the line after the verb, trimmed
};

// Bits of the movement keys a `move` step holds.
constexpr int key_forward = 1, key_back = 2, key_left = 4, key_right = 8;

struct Script {
    bool loaded = false; // the environment was read
    std::vector<Step> steps;
    size_t next = 0;
    int frame = 0;       // frames since the program started
    int32_t started = 0; // clock when the script was loaded
    int waituntil = 0;   // frame a `wait` step waits for (0: none)
    int holdkeys = 0, holdframes = 0, holdattack = 0;
    int aiming = 0; // 1 turn to `aimangle`, 2 aim at player `aimid`
    float aimangle = 0;
    int aimid = 0;
    int lansearch = 0; // 1 while the LAN search runs as the browser's LAN tab runs it
    int clicking = 0;  // 1 in the frame after a click's press: the release
    int clickx = 0, clicky = 0, clickbutton = 1;
    int keying = 0;   // the key a `key` step pressed, released in the next frame
    int releasing = 0; // 1 in the frame the key's release was queued
    int typing = 0;   // frames the script waits after a `type` step
    bool linewaiting = false;
    // The newest console line when a `line` wait was reached (or last
    // looked at): lines after it are new. The console's store is a deque
    // that grows at the back and drops at the front, so the address of a
    // line stays its own while the line is kept.
    const std::string* linemark = nullptr;
};
Script script;

void say(const std::string& text) {
    conmsg("testscript: " + text);
}

bool wordchar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The line with the value of every rcon_password or rcon_pw command in it
// (up to the end of that command) shown as "***".
std::string maskpasswordcommands(const std::string& line) {
    std::string lower = line;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    std::string out;
    size_t from = 0;
    for (size_t at = 0; at < lower.size(); ++at) {
        if (at > 0 && wordchar(lower[at - 1])) continue;
        size_t len = 0;
        for (const char* name : {"rcon_password", "rcon_pw"}) {
            const size_t n = std::char_traits<char>::length(name);
            if (lower.compare(at, n, name) == 0 && (at + n == lower.size() || !wordchar(lower[at + n]))) len = n;
        }
        if (len == 0) continue;
        size_t value = at + len;
        while (value < line.size() && (line[value] == ' ' || line[value] == '\t')) ++value;
        size_t end = line.find(';', value);
        if (end == std::string::npos) end = line.size();
        if (value >= end) continue;
        out.append(line, from, value - from).append("***");
        from = end;
        at = end == 0 ? 0 : end - 1;
    }
    out.append(line, from, std::string::npos);
    return out;
}

// Whether the keyboard's owner is an input that hides what is typed.
bool passwordfocused() {
    if (!guifocus || guifocus->typ != gui_in) return false;
    return static_cast<const Tgui_in&>(*guifocus).pw == 1;
}

void load() {
    script.loaded = true;
    script.started = sys::millisecs();
    const char* file = std::getenv("FW_TEST_SCRIPT");
    if (file == nullptr || *file == 0) return;
    std::string bytes;
    if (!files::readfile(file, bytes, 1 << 20)) {
        say(std::string("cannot read '").append(file).append("'"));
        return;
    }
    int number = 0;
    for (const std::string& raw : splitlines(bytes)) {
        ++number;
        const std::string line = stdtrim(raw);
        if (line.empty() || line[0] == '#') continue;
        Step s;
        s.line = number;
        s.text = line;
        const int blank = instr(line, " ");
        s.verb = blank == 0 ? line : left(line, blank - 1);
        s.rest = blank == 0 ? std::string() : stdtrim(mid(line, blank + 1));
        script.steps.push_back(s);
    }
}

int movekeys(const std::string& dirs) {
    int keys = 0;
    for (const std::string& d : split(dirs, "+")) {
        if (d == "forward")
            keys |= key_forward;
        else if (d == "back")
            keys |= key_back;
        else if (d == "left")
            keys |= key_left;
        else if (d == "right")
            keys |= key_right;
    }
    return keys;
}

// The held flags the binds would set for the keys of a running hold.
void applyholds() {
    if (script.holdframes <= 0) return;
    --script.holdframes;
    if (script.holdkeys & key_forward) heldforward = 1;
    if (script.holdkeys & key_back) heldback = 1;
    if (script.holdkeys & key_left) heldleft = 1;
    if (script.holdkeys & key_right) heldright = 1;
    if (script.holdattack) heldattack = 1;
}

// The local player turns to the mouse (localaim): the mouse is put where the
// wanted direction points from the player.
void applyaim() {
    const Tpl* p = localplayer;
    if (script.aiming == 0 || p == nullptr) return;
    double angle = script.aimangle;
    if (script.aiming == 2) {
        const Tpl* target = Tpl::get(script.aimid);
        if (target == nullptr || target == p) return;
        angle = std::atan2(double(target->x - p->x), double(p->y - target->y)) * 180.0 / M_PI;
    }
    // Far out, so that whole pixels give the angle to a tenth of a degree.
    const double r = angle * M_PI / 180.0;
    mousex = cursorx = int(std::lround(p->x - float(viewx) + std::sin(r) * 1000.0));
    mousey = cursory = int(std::lround(p->y - float(viewy) - std::cos(r) * 1000.0));
}

// The mouse at the click's point, which frame begin took from the real
// pointer.
void applyclick() {
    if (script.clicking == 0) return;
    mousex = cursorx = script.clickx;
    mousey = cursory = script.clicky;
    if (script.clicking == 2) {
        script.clicking = 1;
        return;
    }
    script.clicking = 0;
    mousehit[script.clickbutton] = 0;
    mouseafterhit[script.clickbutton] = 1;
}

// A click's press at (x, y) in this frame; the release comes in the next.
void pressmouse(int x, int y, int button) {
    script.clickx = x;
    script.clicky = y;
    script.clickbutton = button;
    script.clicking = 2;
    applyclick();
    mousedown[button] = 1;
    mousehit[button] = 1;
}

// The key of a `key` step goes up in the frame after its press; and the
// script goes on after a `type` step once a frame a character has passed,
// as long as one typing a character a frame would take.
void applykeys() {
    script.releasing = 0;
    if (script.keying != 0) {
        input::test_pushkey(script.keying, false);
        script.keying = 0;
        script.releasing = 1;
    }
    if (script.typing > 0) --script.typing;
}

// Whether a console line holding `text` came after the mark; moves the mark
// to the newest line.
bool lineprinted(const std::string& text) {
    if (!script.linewaiting) {
        script.linewaiting = true;
        script.linemark = conlines.empty() ? nullptr : &conlines.back();
    }
    bool found = false;
    for (auto l = conlines.rbegin(); l != conlines.rend() && &*l != script.linemark; ++l) {
        if (instr(nocolor(*l), text) != 0) {
            found = true;
            break;
        }
    }
    script.linemark = conlines.empty() ? nullptr : &conlines.back();
    if (found) script.linewaiting = false;
    return found;
}

// A wait step: true once it holds.
bool waitdone(const Step& s) {
    if (s.verb == "frame") return script.frame >= toint(s.rest);
    if (s.verb == "clock") return clocksub(sys::millisecs(), script.started) >= toint(s.rest);
    if (s.verb == "wait") {
        if (script.waituntil == 0) script.waituntil = script.frame + std::max(0, toint(s.rest));
        if (script.frame < script.waituntil) return false;
        script.waituntil = 0;
        return true;
    }
    if (s.verb == "ingame") return gameframestate() && localplayer != nullptr;
    if (s.verb == "alive")
        return gameframestate() && localplayer != nullptr && localplayer->health > 0 && roundlive > 0;
    if (s.verb == "dead") return gameframestate() && localplayer != nullptr && localplayer->health <= 0;
    if (s.verb == "respawnable")
        return gameframestate() && localplayer != nullptr && localplayer->health <= 0 && localplayer->team > 0 &&
               respawnwait(*localplayer) <= 0;
    if (s.verb == "respawn") {
        const std::vector<std::string> at = split(s.rest, " ");
        if (gameframestate() && localplayer != nullptr && localplayer->health > 0) return true;
        if (gameframestate() && localplayer != nullptr && localplayer->team > 0 && respawnwait(*localplayer) <= 0)
            pressmouse(toint(at.empty() ? std::string() : at[0]), toint(at.size() < 2 ? std::string() : at[1]), 1);
        return false;
    }
    if (s.verb == "menu") return gamestate == gs_menu;
    if (s.verb == "page") {
        const int page = toint(s.rest);
        return page == 0 ? hudmenuwin.visible != 1 : hudmenuwin.visible == 1 && hudmenu.menu == page;
    }
    if (s.verb == "lanfound") return lanfound != 0;
    if (s.verb == "joinpage") return joinwin && joinwin->visible == 1 && joinstate.menu == toint(s.rest);
    if (s.verb == "joinprogress")
        return joinwin && joinwin->visible == 1 && joinstate.menu == 10 && joinstate.dlperc > 0;
    if (s.verb == "file") return files::filetype(s.rest) != files::nofile;
    if (s.verb == "line") return lineprinted(s.rest);
    return true;
}

bool iswait(const std::string& verb) {
    return verb == "frame" || verb == "clock" || verb == "wait" || verb == "ingame" || verb == "alive" ||
           verb == "dead" || verb == "respawnable" || verb == "respawn" ||
           verb == "menu" || verb == "page" || verb == "lanfound" || verb == "file" || verb == "line" ||
           verb == "joinpage" || verb == "joinprogress";
}

// Bot records as the host makes them, put on a side each, alternating; they
// stand still.
void addbots(int n) {
    if (hosting != 1) return;
    for (int i = 0; i < n; ++i) {
        Tpl* p = Tpl::add(Tpl::add_freeid);
        if (p == nullptr) return;
        p->bot = 1;
        p->name = Tpl::getname("Bot");
        changeteam(p->id, 1 + p->id % 2, 4, 0, 1, 0);
    }
}

// Runs an action step; false when the script must stop for this frame (a
// hold has started).
bool act(const Step& s) {
    const std::vector<std::string> args = split(s.rest, " ");
    const auto arg = [&](size_t i) { return i < args.size() ? args[i] : std::string(); };
    if (s.verb == "team") {
        // As a choice on the team page ends: the briefing and the in-game
        // menu that the join opened are closed.
        teammenupending = 0;
        if (briefingwin.visible == 1) briefingwin.close(0);
        if (hudmenuwin.visible == 1) hudmenuwin.close(0);
        changeteam(localid(), toint(arg(0)), toint(arg(1)), 1, 0, 0);
    } else if (s.verb == "move") {
        script.holdkeys = movekeys(arg(0));
        script.holdframes = std::max(0, toint(arg(1)));
        script.holdattack = 0;
        return false;
    } else if (s.verb == "fire") {
        script.holdkeys = 0;
        script.holdframes = args.empty() || s.rest.empty() ? 1 : std::max(0, toint(arg(0)));
        script.holdattack = 1;
        return false;
    } else if (s.verb == "turn") {
        script.aiming = 1;
        script.aimangle = tofloat(s.rest);
    } else if (s.verb == "aim") {
        script.aiming = 2;
        script.aimid = toint(s.rest);
    } else if (s.verb == "say") {
        chatmsg(localid(), 1, s.rest, 1, 0);
    } else if (s.verb == "console") {
        parsecmd(s.rest);
    } else if (s.verb == "dump") {
        if (!files::writefile(s.rest, statedump())) say("cannot write '" + s.rest + "'");
    } else if (s.verb == "lansearch") {
        // The query goes to these addresses instead of the broadcast
        // address; the socket opens as a join would open it.
        const std::vector<std::string> targets = split(trim(s.rest), " ");
        for (size_t t = 0; t < targets.size(); ++t) {
            const int colon = instr(targets[t], ":");
            uint32_t ip = 0;
            if (colon == 0 || !sock::parseip(left(targets[t], colon - 1), ip)) {
                say("line " + itos(s.line) + ": no address");
                return true;
            }
            if (t == 0)
                test_lantarget(ip, toint(mid(targets[t], colon + 1)));
            else
                test_lanalsoasks(ip, toint(mid(targets[t], colon + 1)));
        }
        if (!udpstream) initudp(cfg::localport, udpportfor::client);
        lanfound = 0;
        lancountdown = 0;
        script.lansearch = 1;
    } else if (s.verb == "click") {
        // Pressed in this frame, released in the next; the script goes on
        // after the release.
        pressmouse(toint(arg(0)), toint(arg(1)), arg(2) == "right" ? 2 : 1);
        return false;
    } else if (s.verb == "key") {
        const int code = keycode(s.rest);
        if (code >= input::key_wheelup || !input::test_pushkey(code, true)) {
            say("line " + itos(s.line) + ": no key '" + s.rest + "'");
            return true;
        }
        script.keying = code;
        return false;
    } else if (s.verb == "type") {
        // The whole rest of the line, blanks and all, as typed; nothing
        // without a blank after the verb.
        const int blank = instr(s.text, " ");
        const std::string text = blank == 0 ? std::string() : mid(s.text, blank + 1);
        if (input::test_pushtext(text)) script.typing = int(text.size()) + 1;
        return script.typing == 0;
    } else if (s.verb == "mouse") {
        // The real pointer, as the desktop moves it; aiming stops.
        script.aiming = 0;
        input::movemouse(toint(arg(0)) + originx, toint(arg(1)) + originy);
    } else if (s.verb == "bots") {
        addbots(toint(s.rest));
    } else if (s.verb == "quit") {
        cmd_quit();
    } else {
        say("line " + itos(s.line) + ": unknown step '" + s.verb + "'");
    }
    return true;
}

// The logo a player holds, as a number that differs between logos: 0 for none.
uint32_t logohash(const std::string& bank) {
    if (bank.empty()) return 0;
    uint32_t h = 2166136261u;
    for (const char c : bank) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

// The address a player is known by here: his connection's on a host, what
// a remote player list told a client; "-" for none.
std::string addressof(const Tpl& p) {
    if (p.con) return TNetwork::StringIP(p.con->ip) + ":" + itos(p.con->port);
    if (p.ip != 0 || p.port != 0) return TNetwork::StringIP(p.ip) + ":" + itos(p.port);
    return std::string(1, '-');
}

std::string num(float v) {
    if (!std::isfinite(v)) return "nan";
    return itos(int64_t(std::trunc(double(v))));
}

// The open windows of the game, by the names the dump gives them.
std::string openwindows() {
    std::string out;
    const auto add = [&out](bool open, const char* name) {
        if (!open) return;
        if (!out.empty()) out += '+';
        out += name;
    };
    add(hudmenuwin.visible == 1, "menu");
    add(playerswin.visible == 1, "players");
    add(briefingwin.visible == 1, "briefing");
    add(gameinfowin.visible == 1, "info");
    add(optionswin && optionswin->visible == 1, "options");
    add(serveroptionswin && serveroptionswin->visible == 1, "serveroptions");
    return out.empty() ? std::string(1, '-') : out;
}

} // namespace

std::string testscriptshown(const std::string& verb, const std::string& line) {
    if (verb == "type" && passwordfocused()) return "type ***";
    std::string out = maskpasswordcommands(line);
    if (rcon_password.empty()) return out;
    // The password in any other form: a typed command line, a chat line.
    for (size_t at = out.find(rcon_password); at != std::string::npos; at = out.find(rcon_password, at + 3))
        out.replace(at, rcon_password.size(), "***");
    return out;
}

void testscriptframe() {
    if (!script.loaded) load();
    if (script.steps.empty()) return;
    ++script.frame;
    applyholds();
    applyaim();
    const bool released = script.clicking == 1;
    applyclick();
    applykeys();
    if (script.lansearch == 1) lanbroadcast();
    while (!released && script.releasing == 0 && script.keying == 0 && script.typing <= 0 &&
           script.holdframes <= 0 && script.clicking == 0 && script.next < script.steps.size()) {
        const Step& s = script.steps[script.next];
        if (iswait(s.verb)) {
            if (!waitdone(s)) return;
            ++script.next;
            say(testscriptshown(s.verb, s.text));
            continue;
        }
        ++script.next;
        // The step may end the game or the program's state it reads; the
        // copy outlives a reset of the script. A dump's line says that the
        // file is there.
        const Step taken = s;
        // A line wait after this step counts the lines from here: an
        // answer may come before the script reaches the wait.
        script.linewaiting = true;
        script.linemark = conlines.empty() ? nullptr : &conlines.back();
        const std::string shown = testscriptshown(taken.verb, taken.text);
        if (taken.verb != "dump") say(shown);
        const bool goon = act(taken);
        if (taken.verb == "dump") say(shown);
        if (!goon) {
            applyholds();
            return;
        }
        if (!script.loaded) return; // a console line reset the process
    }
}

std::string statedump() {
    std::string out;
    out.append("map ").append(mapname).append("\n");
    out.append("state game ").append(itos(gamestate)).append(" hosting ").append(itos(hosting));
    out.append(" local ").append(itos(localid())).append("\n");
    out.append("round t ").append(itos(tscore)).append(" ct ").append(itos(ctscore));
    out.append(" live ").append(itos(roundlive)).append(" ending ").append(itos(roundendmode));
    out.append(" rounds ").append(itos(roundsplayed)).append("\n");

    std::map<int, std::string> lines;
    playerlist.each([&](Tpl& p) {
        std::string l = "player " + itos(p.id);
        l.append(" team ").append(itos(p.team)).append(" look ").append(itos(p.look));
        l.append(" score ").append(itos(p.score)).append(" deaths ").append(itos(p.deaths));
        l.append(" money ").append(itos(p.money)).append(" health ").append(itos(p.health));
        l.append(" armor ")
            .append(itos(p.armor))
            .append(" x ")
            .append(num(p.x))
            .append(" y ")
            .append(num(p.y));
        l.append(" logo ").append(itos(logohash(p.spraybank)));
        l.append(" weapon ").append(itos(p.weapon != nullptr ? p.weapon->typ : 0));
        l.append(" address ").append(addressof(p)).append(" name ").append(p.name).append("\n");
        lines[p.id] = l;
    });
    for (const auto& [id, l] : lines) out += l;

    lines.clear();
    itemlist.each([&](Titem& i) {
        if (i.player != 0) return;
        std::string l = "item " + itos(i.id);
        l.append(" type ").append(itos(i.typ)).append(" x ").append(num(i.x)).append(" y ").append(num(i.y));
        l.append(" ammoin ").append(itos(i.ammoin)).append(" ammo ").append(itos(i.ammo)).append("\n");
        lines[i.id] = l;
    });
    for (const auto& [id, l] : lines) out += l;

    lines.clear();
    hostagelist.each([&](Thostage& h) {
        std::string l = "hostage " + itos(h.id);
        l.append(" health ").append(itos(h.health)).append(" look ").append(itos(h.look));
        l.append(" follow ")
            .append(itos(h.follow))
            .append(" x ")
            .append(num(h.x))
            .append(" y ")
            .append(num(h.y));
        l.append("\n");
        lines[h.id] = l;
    });
    for (const auto& [id, l] : lines) out += l;

    lines.clear();
    dolist.each([&](Tdo& o) {
        std::string l = "object " + itos(o.id);
        l.append(" type ").append(itos(o.typ));
        l.append(" state ").append(itos(hosting == 1 ? o.hpupnetvalue() : o.health));
        l.append(" mode ").append(itos(o.mode)).append(" team ").append(itos(o.team));
        l.append(" player ")
            .append(itos(o.player))
            .append(" x ")
            .append(num(o.x))
            .append(" y ")
            .append(num(o.y));
        l.append("\n");
        lines[o.id] = l;
    });
    for (const auto& [id, l] : lines) out += l;

    for (const Tsvref& sv : serverlist.lists[sl_lan]) {
        if (!sv) continue;
        out.append("lan ").append(TNetwork::StringIP(sv->ip)).append(":").append(itos(sv->port));
        out.append(" map ").append(sv->map).append(" players ").append(itos(sv->pl));
        out.append(" max ").append(itos(sv->plmax)).append(" name ").append(sv->name).append("\n");
    }

    for (size_t slot = 0; slot < hudtexts.size(); ++slot) {
        const Thudtext& t = hudtexts[slot];
        if (t.text.empty()) continue;
        out.append("hudtxt ").append(itos(int(slot))).append(" x ").append(itos(t.x)).append(" y ");
        out.append(itos(t.y)).append(" align ").append(itos(t.align)).append(" text ").append(nocolor(t.text));
        out.append("\n");
    }

    out.append("hud menu ").append(itos(hudmenu.menu)).append(" rcon ").append(itos(rconpwok));
    out.append(" windows ").append(openwindows());
    std::string rows;
    playerlist.each([&rows](Tpl& p) {
        if (!rows.empty()) rows += '+';
        rows += itos(p.id);
    });
    out.append(" rows ").append(rows.empty() ? std::string(1, '-') : rows).append("\n");

    // The join dialog's page and the lines it shows, joined with "|".
    std::string shown;
    if (joinwin && joinwin->visible == 1)
        for (const Tjoinline& l : joinpagelines()) shown.append(shown.empty() ? "" : "|").append(nocolor(l.text));
    out.append("join page ").append(itos(joinstate.menu)).append(" error ").append(itos(joinstate.error));
    out.append(" text ").append(shown).append("\n");

    entlist.each([&](Te& e) {
        out.append("entity ").append(itos(e.x)).append(" ").append(itos(e.y));
        out.append(" type ").append(itos(e.typ)).append(" state ").append(itos(e.state)).append("\n");
    });
    return out;
}

void resettestscript() {
    clearvalue(script);
}
const resetat registeredtestscript(resetstage::process, resettestscript);

} // namespace fw
