// The in-game menu widget: the frame every page shares, its row and panel
// primitives, the waiting pages, the game menu, the team and look pages, and
// the HUD reset that opens the team choice.
//
// A row acts inside the draw, and its action may free what the page reads
// (a script's hook kicking players or changing the map, the leave row
// removing the local player): a page therefore returns at once after a row
// fired, and reads records only through the lists and `localplayer` before
// that.
#include "hud/gamemenu.h"

#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/draw.h"
#include "core/keys.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/rcon.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/hudtext.h"
#include "game/itemmedia.h"
#include "game/player.h"
#include "gui/optionswindow.h"
#include "gui/popups.h"
#include "gui/serveroptionswindow.h"
#include "gui/textinput.h"
#include "gui/widgets.h"
#include "hud/banpanel.h"
#include "hud/gamewindows.h"
#include "hud/hud.h"
#include "hud/hudmsg.h"
#include "hud/hudpages.h"
#include "net/joinstate.h"
#include "net/leave.h"
#include "net/netstate.h"
#include "net/rcon.h"
#include "online/serverlist.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/sock.h"
#include "rules/team.h"
#include "wire/notices.h"
#include "world/map.h"

#include <cmath>
#include <utility>
#include <vector>

namespace fw {

// The windows' start places; the menu widget shows the team choice first.
Tgui_win hudmenuwin("", 20, 20, 600, 440);
Tgui_hudmen hudmenu;
std::shared_ptr<Tgui_combo> hudmenucombo;
std::shared_ptr<Tgui_in> hudmenuinput;
int teammenupending;

namespace {

constexpr int rowheight = 25;
// The look pages are numbered 10 plus their team, and drawgamepages gets the team back by
// subtracting 10. Renumbering them alone would ask lookpage for the wrong team.
constexpr int page_waitteam = 1, page_game = 2, page_leaving = 3, page_team = 10, page_look1 = 11,
              page_look2 = 12;
// `debugkey` when no number was chosen.
constexpr int nonumber = -1;

// Cuts toward zero, so window places become whole pixels before rows, boxes and texts are laid out
// from them.
int trunc(float v) {
    return static_cast<int>(v);
}

// The window's brightness offset, which every colour of the menu takes.
int blend() {
    return hudmenuwin.blendin;
}

std::string entry(int n) {
    return langline(n);
}

// Text drawn with its top so that its middle lies on the row's middle line.
float rowtexty(int sy, const std::string& text) {
    // The row is 25 pixels high with its middle at 12, so a text 16 pixels high starts at sy + 4.
    return static_cast<float>(sy + 12 - gfx::textheight(text) / 2);
}

// What a chosen row does to the frame's input: the click and the number
// are used up, so that neither fires a weapon or a second row.
void choose() {
    // The platform's mouse state and the frame's copies are emptied together: code later in the
    // same frame reads the copies, so flushing the platform alone would leave the click standing
    // there. Resetting debugkey stops the number from also choosing a row on a page that is drawn
    // next.
    teammenupending = 0;
    guisound(snd_wpnmoveselect);
    input::flushmouse();
    for (int b = 1; b <= 3; ++b) mousedown[b] = mousehit[b] = mouseafterhit[b] = 0;
    wheeldelta = 0;
    mousez = input::mousez();
    debugkey = nonumber;
}

// The team's name in the game mode in force, or the menu's own entry.
std::string teamname(int team) {
    // An empty name in the mode's row falls back to language entry 292 for team 1 and 293 for the
    // other. The result is returned by value because `name` refers into the local `mode`.
    const Tgamemoderow mode = gamemoderow(cfg::sv_gamemode[1]);
    const std::string& name = team == 1 ? mode.team1name : mode.team2name;
    return name.empty() ? entry(team == 1 ? 292 : 293) : name;
}

// ---- Waiting pages -----------------------------------------------------------

void spinner(Tgui_hudmen& m) {
    // Advances 5 degrees with each draw, so a full turn takes 72 draws. The rotation goes back to
    // 0 at the end, or the texts and images drawn next would be turned too.
    m.loading_rot = (m.loading_rot + 5) % 360;
    guicolor(255, blend());
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    gfx::setrotation(static_cast<float>(m.loading_rot));
    gfx::drawimage(guiload, static_cast<float>(trunc(hudmenuwin.x) + hudmenuwin.w / 2),
                   static_cast<float>(trunc(hudmenuwin.y) + hudmenuwin.h / 2), 0);
    gfx::setrotation(0);
}

void leavingpage(Tgui_hudmen& m) {
    hudmenuwin.title = entry(286);
    spinner(m);
    const int cx = trunc(hudmenuwin.x) + hudmenuwin.w / 2;
    const float cy = hudmenuwin.y + static_cast<float>(hudmenuwin.h / 2);
    textcenter(entry(287), cx, trunc(cy - 40));
    textcenter(entry(288), cx, trunc(cy + 20));
}

// ---- Game menu ---------------------------------------------------------------

void favouriteline(int x0, int y) {
    const int f = serverlist.isfavorite(serverip, serverport);
    const bool hovered = mousex >= x0 + 280 && mousex <= x0 + 575 && mousey >= y && mousey < y + 20;
    if (hovered && mousedown[1] != 0) {
        // addfav and removefav are given no address, so the list's selection is pointed at the
        // current server for the call and put back afterwards; otherwise the player's own
        // selection in the server list would be lost. `f` was read before the click, so the label
        // drawn below still shows the old state in this draw.
        const uint32_t ip = serverlist.sel_ip;
        const int port = serverlist.sel_port;
        serverlist.sel_ip = serverip;
        serverlist.sel_port = serverport;
        if (f == 1)
            serverlist.removefav();
        else
            serverlist.addfav();
        serverlist.sel_ip = ip;
        serverlist.sel_port = port;
    }
    const int level = hovered ? 200 : 150;
    guicolor(150, blend());
    gfx::drawtext(entry(283) + ":", static_cast<float>(x0 + 280), static_cast<float>(y));
    guicolor(level, blend());
    gfx::drawimage(guiicons, static_cast<float>(x0 + 559), static_cast<float>(y), 19);
    if (f == 1)
        guicolorofs(255, 255, 0, blend());
    else
        guicolor(level, blend());
    textright(entry(f == 1 ? 285 : 284), x0 + 557, y);
}

// Walks the lines from serverpanellines downwards, each gap being added before its line is drawn.
// The box leaves the alpha at 0.3, so it is set back to 1 before any text. A level below 0 means
// that the line brings its own colour.
void serverpanel(Tgui_hudmen& m, int x0, int y0) {
    m.box(275, 63, 305, 356);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setalpha(1);
    int y = y0 + 63;
    for (const Tserverline& line : serverpanellines()) {
        y += line.gap;
        guicolor(150, blend());
        gfx::drawtext(entry(line.label) + ":", static_cast<float>(x0 + 280), static_cast<float>(y));
        if (line.level >= 0)
            guicolor(line.level, blend());
        else
            guicolorofs(line.r, line.g, line.b, blend());
        textright(line.value, x0 + 575, y);
    }
    if (hosting != 1) favouriteline(x0, y + 40);
}

// Returns 1 when a row fired.
int gamemenupage(Tgui_hudmen& m, int x0, int y0, int h) {
    // Each row is drawn and tested in one call, so the rows below a fired one, and the server
    // panel, are left out of that draw. The host's extra row at 213 pushes the two admin rows down
    // by 30 pixels; a client with an accepted rcon password has them at 213 and 243 instead.
    hudmenuwin.title = entry(231);
    const bool host = hosting == 1;
    const bool admin = host || rconpwok == 1;

    if (m.button(16, 63, entry(232), 1, "", 1, 240) == 1) {
        // Without briefing lines there is no window to swap to, so the player gets a message and
        // the menu closes.
        if (briefingtext && !briefingtext->lines.empty()) {
            hudmenuwin.swap(briefingwin);
            teammenupending = 0;
        } else {
            Thud_msg::add_center(entry(233), 255, 0, 0, -1, 0);
            m.close();
        }
        return 1;
    }
    if (m.button(16, 93, entry(234), 2, "", 1, 240) == 1) {
        m.menu = page_team;
        return 1;
    }
    if (!host && m.button(16, 123, entry(235), 3, "", 1, 240) == 1) {
        Tgui_hudmen::votesetup();
        // Page 100 here and page 50 below are not among drawgamepages' cases. It returns 0 for
        // them, and draw goes on to the other page sets.
        m.menu = 100;
        return 1;
    }
    if (m.button(16, 183, entry(14), 4, "", 1, 240) == 1) {
        // The selected tab and the shown page are both set to 0, so that the tab strip and the
        // contents agree on reopening. The x value centres the window on a screen 640 wide: a
        // width of 600 gives 20.
        if (optionswin) {
            optionswin->x = static_cast<float>(320 - optionswin->w / 2);
            optionswin->y = 10;
            if (optionstabs) optionstabs->sel = 0;
            showoptions(0);
            hudmenuwin.swap(*optionswin);
        }
        return 1;
    }
    if (host && m.button(16, 213, entry(184), 5, "", 1, 240) == 1) {
        if (serveroptionswin) {
            serveroptionswin->x = static_cast<float>(320 - serveroptionswin->w / 2);
            serveroptionswin->y = 10;
            if (serveroptionstabs) serveroptionstabs->sel = 0;
            showserveroptions(0);
            hudmenuwin.swap(*serveroptionswin);
        }
        return 1;
    }
    if (admin && m.button(16, host ? 243 : 213, entry(279), 6, "", 1, 240) == 1) {
        // Only a client sends the command, and only with a password at hand; the host opens the
        // window straight away.
        if (!host && !rcon_password.empty()) cmd_rcon("listplayers");
        showplayerswindow();
        return 1;
    }
    if (admin && m.button(16, host ? 273 : 243, entry(163), 7, "", 1, 240) == 1) {
        m.menu = 50;
        return 1;
    }
    if (m.button(16, h - 106, entry(280), 9, "", 1, 240) == 1) {
        // The test on leavegame keeps playerleave from running twice when the row is chosen again
        // while leaving is under way. The page is set outside the test, so the waiting page shows
        // in both cases.
        if (leavegame == 0) {
            playerleave(localid(), host ? wire::leave_serverclosed : wire::leave_quit, 1, "");
            leavegame = 1;
            leavetimer.reset(0);
        }
        hudmenu.menu = page_leaving;
        return 1;
    }
    if (m.button(16, h - 46, entry(31), 0, "", 1, 240) == 1) {
        m.close();
        return 1;
    }
    serverpanel(m, x0, y0);
    return 0;
}

// ---- Team and look pages -----------------------------------------------------

// Page 1 while the rules answer the wish.
void wish(Tgui_hudmen& m, int team, int look) {
    // The page is set before the call, so that a page chosen during changeteam is not overwritten
    // by the waiting page.
    m.menu = page_waitteam;
    changeteam(localid(), team, look, 1, 0, 0);
}

std::string counted(int n) {
    std::string s = "(";
    s.append(itos(n)).append(")");
    return s;
}

// The hovered row's figure turning at (420, 240), and its weapon in front.
void preview(const Tgui_hudmen& m, const gfx::ImageRef& figure, int frame, int weapon, int r, int g, int b) {
    // A weapon of -1, one above 99 or one without an image is left out, and so is an empty figure.
    // The weapon sits 16.5 pixels from the centre in the direction of the turn: at rotation 0 it
    // is drawn at (420, 223.5), at 90 degrees at (436.5, 240).
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    gfx::setscale(1, 1);
    gfx::setcolor(r, g, b);
    gfx::setrotation(m.rot);
    if (figure) gfx::drawimage(figure, 420, 240, frame);
    if (weapon >= 0 && weapon < 100 && itemimage[weapon]) {
        const double a = m.rot * 3.14159265358979323846 / 180.0;
        gfx::drawimage(itemimage[weapon], static_cast<float>(420 + 16.5 * std::sin(a)),
                       static_cast<float>(240 - 16.5 * std::cos(a)), 0);
    }
    gfx::setrotation(0);
}

// The random row's figure with a pulsing "?" over it.
void randompreview(const Tgui_hudmen& m) {
    // The mark's alpha is the absolute sine of the turning angle. The angle grows by 3 degrees
    // with each draw, so the mark fades in and out once every 60 draws. It keeps the white that
    // preview has set.
    preview(m, randomplayerimg, 0, -1, 255, 255, 255);
    const std::string q = "?";
    gfx::setalpha(static_cast<float>(std::fabs(std::sin(m.rot * 3.14159265358979323846 / 180.0))));
    gfx::drawtext(q, static_cast<float>(420 - gfx::textwidth(q) / 2), static_cast<float>(240 - gfx::textheight(q) / 2));
    gfx::setalpha(1);
}

int teampage(Tgui_hudmen& m, int h) {
    hudmenuwin.title = entry(291);
    if (m.button(16, 100, teamname(1), 1, counted(Tpl::count_t()), 1, 240) == 1) {
        // Look 5 lies outside the looks 0 to 4 that lookpage asks for, so a wish from this page
        // can be told from a finished choice.
        wish(m, 1, 5);
        return 1;
    }
    if (m.button(16, 130, teamname(2), 2, counted(Tpl::count_ct()), 1, 240) == 1) {
        wish(m, 2, 5);
        return 1;
    }
    if (m.button(16, 190, entry(294), 5, "", 1, 240) == 1) {
        wish(m, 4, 5);
        return 1;
    }
    if (m.button(16, 220, entry(295), 6, "", 1, 240) == 1) {
        wish(m, 0, 5);
        return 1;
    }
    if (m.button(16, h - 46, entry(31), 0, "", 1, 240) == 1) {
        m.close();
        return 1;
    }
    // The rows above have set overn to the key of the hovered one, so the previews must come after
    // them. A fired row has already returned, so no figure is drawn once its wish is made.
    if (m.overn == 1)
        preview(m, playerskins[1], 3, 2, 255, 255, 255);
    else if (m.overn == 2)
        preview(m, playerskins[4], 3, 1, 255, 255, 255);
    else if (m.overn == 5)
        randompreview(m);
    return 0;
}

int lookpage(Tgui_hudmen& m, int team, int h) {
    hudmenuwin.title = entry(291);
    hudmenuwin.title.append(" - ").append(teamname(team));
    const bool zombies = team == 1 && cfg::sv_gamemode[1] == gm_zombies;
    // The four looks take consecutive language entries: 296 to 299 for zombies, 300 to 303 for the
    // usual team 1 and 304 to 307 for team 2. Row k stands for look k - 1, because keys start at 1
    // and looks at 0.
    const int first = team == 1 ? (zombies ? 296 : 300) : 304;
    for (int k = 1; k <= 4; ++k) {
        if (m.button(16, 100 + 30 * (k - 1), entry(first + k - 1), k, counted(Tpl::count_look(team, k - 1)), 1,
                     240) == 1) {
            wish(m, team, k - 1);
            return 1;
        }
    }
    if (m.button(16, 250, entry(294), 5, "", 1, 240) == 1) {
        wish(m, team, 4);
        return 1;
    }
    // Key -1 gives a row that shows no number and answers to the mouse alone. In the zombie mode
    // team 1 does not get this way back to the team page.
    if (!zombies && m.button(16, h - 76, entry(32), -1, "", 1, 240) == 1) {
        m.menu = page_team;
        return 1;
    }
    if (m.button(16, h - 46, entry(31), 0, "", 1, 240) == 1) {
        m.close();
        return 1;
    }
    if (m.overn >= 1 && m.overn <= 4) {
        const int look = m.overn - 1;
        // Both teams' figures share one array: looks 0 to 3 of team 1 come first, those of team 2
        // follow at 4 to 7. Zombies are tinted and drawn without a weapon.
        if (team == 2)
            preview(m, playerskins[look + 4], 3, 1, 255, 255, 255);
        else if (zombies)
            preview(m, playerskins[look], 2, -1, 150, 185, 30);
        else
            preview(m, playerskins[look], 3, 1, 255, 255, 255);
    } else if (m.overn == 5) {
        randompreview(m);
    }
    return 0;
}

} // namespace

// Builds the panel's contents without drawing, from top to bottom; a line's gap is the distance
// from the line before it. Each call counts the players anew, so nothing here needs updating when
// somebody joins or leaves.
std::vector<Tserverline> serverpanellines() {
    const bool client = hosting != 1;
    const auto line = [](int gap, int label, std::string value) {
        Tserverline l;
        l.gap = gap;
        l.label = label;
        l.value = std::move(value);
        return l;
    };
    // Works on a copy and sets the level to -1, which makes serverpanel use r, g and b instead of
    // a grey level.
    const auto coloured = [](Tserverline l, int r, int g, int b) {
        l.level = -1;
        l.r = r;
        l.g = g;
        l.b = b;
        return l;
    };
    std::vector<Tserverline> lines;
    lines.push_back(line(0, 281, servername));
    if (client) lines.push_back(line(20, 282, sock::iptext(serverip) + ":" + itos(serverport)));
    // While a client's map is still named "temp", the name from the join state is shown instead.
    lines.push_back(line(30, 200, client && mapname == "temp" ? joinstate.mapname : mapname));

    int players = 0, bots = 0;
    playerlist.each([&](const Tpl& p) {
        ++players;
        // A client recognises bots by the ping value 65534, the host by the player's own bot mark.
        // With 12 players, one of them a bot, and room for 16, the text begins "12/16 (1 " and
        // ends with entry 229; no bots or several take entry 163.
        if (client ? p.ping == 65534 : p.bot == 1) ++bots;
    });
    const int most = cfg::sv_maxplayers[1];
    std::string count = itos(players);
    count.append("/").append(itos(most)).append(" (");
    if (bots == 1)
        count.append("1 ").append(entry(229));
    else
        count.append(itos(bots)).append(" ").append(entry(163));
    count.append(")");
    Tserverline playersline = line(20, 201, count);
    // The full test comes first, so a limit of 0 with nobody present shows red and not yellow.
    if (players >= most)
        playersline = coloured(playersline, 255, 0, 0);
    else if (players == 0)
        playersline = coloured(playersline, 255, 255, 0);
    lines.push_back(playersline);

    if (cfg::sv_friendlyfire[1] == 1)
        lines.push_back(coloured(line(20, 140, entry(209)), 0, 255, 0));
    else
        lines.push_back(coloured(line(20, 140, entry(210)), 255, 0, 0));

    const int mode = cfg::sv_gamemode[1];
    Tserverline modeline = line(20, 145, gamemoderow(mode).shortname);
    lines.push_back(mode == 0 ? modeline : coloured(modeline, 255, 255, 0));
    return lines;
}

// ---- The widget --------------------------------------------------------------

namespace {

// A row's background, outline and glow, and the text colour after them: the
// part every row of the menu shares, numbered or not.
void rowframe(int sx, int sy, int w, bool hovered, int enabled, int b) {
    // Leaves alpha blending, alpha 1, scale 1 and the text colour behind, which the callers rely
    // on for their labels. The shade is stretched by (w - 2) / 10, which is 23.8 for a row 240
    // wide; without the return to scale 1 the label would be stretched as well.
    gfx::setalpha(0.3f);
    guicolor(0, b);
    gfx::drawrect(static_cast<float>(sx + 1), static_cast<float>(sy + 1), static_cast<float>(w - 2), 23);
    gfx::setalpha(1);
    guicolor(hovered ? 200 : enabled == 1 ? 150 : 50, b);
    guioutline(sx, sy, w, rowheight, true);

    gfx::setblend(gfx::Blend::Light);
    guicolor(255, b);
    gfx::setalpha(hovered ? 0.3f : 0.1f);
    gfx::setscale(static_cast<float>(w - 2) / 10.0f, 1);
    gfx::drawimage(guishade, static_cast<float>(sx + 1), static_cast<float>(sy + 1), 0);
    gfx::setscale(1, 1);

    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    guicolor(hovered ? 255 : enabled == 1 ? 200 : 100, b);
}

} // namespace

// Puts the window back to its full place and hides the input fields before any page runs, so a
// page that needs another layout or a field must ask for it in every draw. overn is cleared here
// too, as otherwise a preview would outlive its hover.
void Tgui_hudmen::draw() {
    Tgui_win& win = hudmenuwin;
    win.x = 20;
    win.w = 600;
    const int x0 = trunc(win.x);
    const int y0 = trunc(win.y);
    if (hudmenuinput) hudmenuinput->visible = 0;
    if (hudmenucombo) hudmenucombo->visible = 0;
    overn = 0;
    // Within one turn: the previews only take its sine and cosine.
    rot = std::fmod(rot + 3.0f, 360.0f);
    gfx::setfont(fontbig);
    const int h = win.h;
    // The page sets are asked in turn until one returns other than 0 for the current page; a set
    // that draws its page but returns 0 would let the next ones draw over it.
    if (drawgamepages(*this, x0, y0, h) == 0 && drawbuypages(*this, x0, y0, h) == 0 &&
        drawradiopages(*this, x0, y0, h) == 0)
        drawbuildpages(*this, x0, y0, h);
}

void Tgui_hudmen::close() {
    // Page 120 ignores this call, so a caller cannot count on the menu being closed afterwards;
    // closegamemenu makes no such exception.
    if (menu != 120) hudmenuwin.close(1);
}

// Draws a row and reports in the same call whether it was chosen. Keys 0 to 9 answer to debugkey,
// from 10 on to the keyboard key of that number, and -1 to the mouse alone. A row with a key of 0
// or more starts its text at 20 pixels to make room for the label, the others at 5.
int Tgui_hudmen::button(int x, int y, const std::string& text, int key, const std::string& right, int enabled,
                        int w) {
    const int sx = trunc(hudmenuwin.x + static_cast<float>(x));
    const int sy = trunc(hudmenuwin.y + static_cast<float>(y));
    const int b = blend();
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    const bool hovered = guitop == 1 && enabled == 1 && key >= -1 && mousein(sx, sy, w, rowheight);
    if (hovered) overn = key;

    rowframe(sx, sy, w, hovered, enabled, b);
    const float ty = rowtexty(sy, text);
    int tx = sx + 5;
    if (key >= 0) {
        gfx::setalpha(0.4f);
        const std::string label = key <= 9 ? itos(key) : key < keynamecount ? keynames[key] : std::string();
        gfx::drawtext(label, static_cast<float>(sx + 5), ty);
        gfx::setalpha(1);
        tx = sx + 20;
    }
    gfx::drawtext(text, static_cast<float>(tx), ty);
    if (!right.empty()) {
        gfx::setalpha(0.4f);
        gfx::drawtext(right, static_cast<float>(sx + w - gfx::textwidth(right) - 5), ty);
        gfx::setalpha(1);
    }

    // The test for key >= 0 matters because debugkey is -1 when no number was pressed: without it,
    // a row with key -1 would fire by itself.
    const bool chosen = (hovered && mousedown[1] != 0) || (key >= 0 && key <= 9 && key == debugkey) ||
                        (key >= 10 && input::keyhits(key) > 0);
    if (!chosen) return 0;
    choose();
    return 1;
}

// A centred button for the mouse only. It leaves overn alone, so hovering it brings up no preview.
int Tgui_hudmen::fbutton(int x, int y, const std::string& text, int w, int enabled) {
    const int sx = trunc(hudmenuwin.x + static_cast<float>(x));
    const int sy = trunc(hudmenuwin.y + static_cast<float>(y));
    const int b = blend();
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    const bool hovered = guitop == 1 && enabled == 1 && mousein(sx, sy, w, rowheight);

    rowframe(sx, sy, w, hovered, enabled, b);
    gfx::drawtext(text, static_cast<float>(sx + w / 2 - gfx::textwidth(text) / 2), rowtexty(sy, text));

    if (!hovered || mousedown[1] == 0) return 0;
    choose();
    return 1;
}

void Tgui_hudmen::box(int x, int y, int w, int h) {
    const float sx = static_cast<float>(trunc(hudmenuwin.x + static_cast<float>(x)));
    const float sy = static_cast<float>(trunc(hudmenuwin.y + static_cast<float>(y)));
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    guicolor(150, blend());
    gfx::drawrect(sx, sy, fw, 1);
    // The side lines start one pixel lower and end one pixel higher than the box, so no corner is
    // painted twice. The fill comes last and leaves black at alpha 0.3 behind, so callers set
    // colour and alpha before they draw text.
    gfx::drawrect(sx, sy + 1, 1, fh - 2);
    gfx::drawrect(sx, sy + fh - 1, fw, 1);
    gfx::drawrect(sx + fw - 1, sy + 1, 1, fh - 2);
    guicolor(0, blend());
    gfx::setalpha(0.3f);
    gfx::drawrect(sx + 1, sy + 1, fw - 2, fh - 2);
}

void Tgui_hudmen::moneyinfo() {
    box(514, 30, 70, 25);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setalpha(1);
    guicolor(200, blend());
    if (const Tpl* p = localplayer) {
        std::string money = itos(p->money);
        money.append(" $");
        // The text has a fixed place on the screen while the box moves with the window. They fit
        // with the window at (20, 20), where the box runs from 534 to 604 and the text is placed
        // at 599.
        textright(money, 599, 53);
    }
}


// Returns 1 when the page is one of its own, whether or not a row fired, so that draw does not
// offer it to the other page sets.
int drawgamepages(Tgui_hudmen& m, int x0, int y0, int h) {
    switch (m.menu) {
    case page_waitteam:
        hudmenuwin.title = entry(170);
        spinner(m);
        return 1;
    case page_game:
        gamemenupage(m, x0, y0, h);
        return 1;
    case page_leaving:
        leavingpage(m);
        return 1;
    case page_team:
        teampage(m, h);
        return 1;
    case page_look1:
    case page_look2:
        lookpage(m, m.menu - 10, h);
        return 1;
    default:
        return 0;
    }
}

void resethud() {
    // Closing everything must come first, or it would also close the window opened below. With a
    // briefing present that window opens instead of the menu, whose page is already set to the
    // team choice for when it is shown.
    Tgui_win::closeall();
    hudmenu.menu = page_team;
    if (briefingtext && !briefingtext->lines.empty())
        briefingwin.open(0, 0);
    else
        hudmenuwin.open(0, 0);
    teammenupending = 1;
    restartspeccamera();
    chatmode = 0;
    chattext.clear();
    cleardmgindicator();
    for (Thudtext& t : hudtexts) {
        t = Thudtext();
        t.alpha = 1;
    }
}

void showgamemenu(int page) {
    hudmenu.menu = page;
    hudmenuwin.open(0, 0);
}

void placegamemenu(int layout) {
    // Layout 2 moves the window far off the screen, layout 1 gives the full 600 width and the
    // others 272. The next draw of the menu sets x and width back, so the call lasts for one draw.
    hudmenuwin.x = layout == 2 ? 10000 : 20;
    hudmenuwin.w = layout == 1 ? 600 : 272;
}

void closegamemenu() {
    if (hudmenuwin.visible == 1) hudmenuwin.close(0);
}

// Changes the page only: a hidden menu stays hidden, unlike with showgamemenu.
void setgamemenupage(int page) {
    hudmenu.menu = page;
}

void resetgamemenu() {
    clearvalues(hudmenu.menu, hudmenu.overn, hudmenu.rot, hudmenu.loading_rot, teammenupending);
    // Must follow the clearing above, which includes the page, so that the menu starts with the
    // team choice.
    hudmenu.menu = page_team;
    // Not yet the menu window's child: the window's children went with the
    // windows' reset.
    hudmenu.parent = nullptr;
    // The flags are written directly, so that none of the windows' closing code runs during a
    // reset. The combo and the input may be null from here on, which is why draw tests both before
    // hiding them.
    hudmenu.visible = 0;
    hudmenuwin.visible = 0;
    hudmenucombo.reset();
    hudmenuinput.reset();
}
const resetat registeredgamemenu(resetstage::console, resetgamemenu);

} // namespace fw
