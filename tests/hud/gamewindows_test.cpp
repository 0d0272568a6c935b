// The windows over a running game: the players window's table, context
// menus and actions on the host and through remote control, the ban list,
// the briefing and information windows' buttons, links, and the
// remote-control login.
#include "app/reset.h"
#include "base/codec.h"
#include "base/color.h"
#include "base/state.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/rcon.h"
#include "core/settings.h"
#include "game/player.h"
#include "gui/popups.h"
#include "hud/banpanel.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "hud/hudevents.h"
#include "net/ban.h"
#include "net/netstate.h"
#include "platform/sys.h"
#include "support/calllog.h"
#include "support/netfixture.h"
#include "support/objectfixture.h"
#include "support/sendwatch.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

// The text that fresh() gives entry n, so an expectation can name an entry by its number: L(730)
// is "L730".
std::string L(int n) {
    return "L" + std::to_string(n);
}

// A test places players, selects a row, passes one event through event(), then looks at the game's
// globals (on the host) or at the logged sends (on a client).
class GameWindows : public TempFolder {
  protected:
    // Hosting is the default. Tests of a client call fresh(0) themselves, which builds the game
    // anew.
    void SetUp() override { fresh(1); }
    // The launcher goes back to none here because the link test installs one that holds a
    // reference to a local variable of that test.
    void TearDown() override {
        sys::test_setlauncher(nullptr);
        resetprocess();
    }

    // A game on a floor map, hosted or joined, with the in-game windows built
    // in a language whose texts name their entries.
    void fresh(int host) {
        // The order matters: the texts are filled before initgamemenu() builds the windows from
        // them, and the log is emptied last, so nothing logged during the setup counts as a
        // result.
        objectmap(19, 19, 50000, 3);
        sysfolder = dir;
        cfg::debuglog = 0;
        for (int i = 1; i < 1000; ++i) langtexts[size_t(i)] = L(i);
        // Replaces the "L790" the loop has just set, so it has to come after the loop.
        langtexts[790] = "$1 was slapped";
        initgamemenu();
        gamestate = gs_game;
        hosting = host;
        if (host == 0) asclient();
        calllog::lines.clear();
    }
    // The host's own player, alive in team 1.
    Tpl& me(int id = 1) {
        // The id defaults to 1, which leaves 3 free for the player the tests act on.
        Tpl& p = playerat(id, 1, 48, 48);
        p.name = "Me";
        localplayer = &p;
        return p;
    }
    // This frame's GUI event on a widget, handled as the HUD handles it.
    static void event(int ev, const std::shared_ptr<Tgui>& widget, const std::string& text = "") {
        // The text goes to both globals, so one helper serves menu choices and links. Only
        // guievent is reset afterwards; a later bare call of hudwindowevents() then runs a frame
        // without an event, while the focus and text keep their last values.
        guievent = ev;
        guifocus = widget;
        guieventtext = text;
        guilinktext = text;
        hudwindowevents();
        guievent = 0;
    }
    static void event(int ev, Tgui& widget) { event(ev, widget.ref()); }
    // The entries of the open context menu, with separators as empty strings. No open menu gives
    // an empty list, so callers need no null check.
    static lines menu() {
        const auto cm = Tgui_cm::getcm();
        return cm ? cm->button : lines{};
    }
    // The player table's selection is a player id, not a row number. Writing sel directly, as the
    // client test does with id 9, skips the dropgone() step.
    static void select(int id) {
        playerlistbox->sel = id;
        playerlistbox->dropgone();
    }
    // Returns the sends since the last call, in order, and empties the whole log. A second call
    // straight after it returns nothing, which is how the tests tell one step's messages from the
    // next.
    static lines sent() {
        lines out;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        for (const std::string& l : calllog::lines)
            if (l.rfind("sendtoserver ", 0) == 0) out.push_back(l);
        calllog::lines.clear();
        return out;
    }
    // The log line expected for one remote command: password and command are scrambled with a key
    // each, packed into one message and written as hex. Tests compare it whole, so a single
    // differing character in the command fails them.
    static std::string rconsent(const std::string& password, const std::string& command) {
        return "sendtoserver " +
               hexbytes(msgs::write(msgs::rcon{scramble(password, scramblekey_rconpassword, 0),
                                               scramble(command, scramblekey_rconcommand, 0)})) +
               " 1";
    }
};

// ---- The player table's context menu ----------------------------------------

TEST_F(GameWindows, ContextEntriesFollowThePlayerAndTheProgramsRole) {
    const std::string s; // a separator
    // con chooses how player 3 is made, by joinedplayer() or by playerat(); own makes him the
    // local player.
    struct Case {
        const char* what;
        int host;
        bool own;
        int team, health;
        bool con;
        int vorxid;
        lines entries;
    };
    // The blocks vary separately. Kick and bans (730 to 733) are missing on the own row, slaps
    // (783, 784) need health above 0, and the move to the player's present team is left out: team
    // 1 lacks 785, team 2 lacks 786, team 0 lacks 787. On the host, 731 appears for joined players
    // and 733 for a nonzero online id; the client row has both without either.
    const Case cases[] = {
        {"own row alive in T", 1, true, 1, 100, false, 0, {L(783), L(784), s, L(786), L(787)}},
        {"own row as spectator", 1, true, 0, 0, false, 0, {L(785), L(786)}},
        {"own row dead in CT", 1, true, 2, 0, false, 0, {L(785), L(787)}},
        {"joined CT alive", 1, false, 2, 100, true, 0,
         {L(730), s, L(731), L(732), s, L(783), L(784), s, L(785), L(787)}},
        {"bot with online id", 1, false, 1, 100, false, 5,
         {L(730), s, L(732), L(733), s, L(783), L(784), s, L(786), L(787)}},
        {"dead joined T", 1, false, 1, 0, true, 0, {L(730), s, L(731), L(732), s, L(786), L(787)}},
        {"on a client", 0, false, 2, 100, false, 0,
         {L(730), s, L(731), L(732), L(733), s, L(783), L(784), s, L(785), L(787)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each row, so neither player 3 nor an open menu carries over from the row
        // before.
        fresh(c.host);
        Tpl& p = c.con ? joinedplayer(3, c.team) : playerat(3, c.team, 80, 80);
        p.health = c.health;
        p.vorxid = c.vorxid;
        if (c.own) localplayer = &p;
        select(3);
        event(guiev_rightclick, playerlistbox);
        EXPECT_EQ(menu(), c.entries);
    }
    // No player of that id: no menu.
    fresh(1);
    select(9);
    event(guiev_rightclick, playerlistbox);
    EXPECT_TRUE(menu().empty());
    // The ban list's own menu.
    event(guiev_rightclick, banlistbox);
    // No ban was added in this test, so both entries show even with nothing to select.
    EXPECT_EQ(menu(), (lines{L(788), s, L(789)}));
}

// ---- The actions ---------------------------------------------------------------

TEST_F(GameWindows, TheHostCarriesEachActionOutAndNeverRemovesItsOwnPlayer) {
    struct Case {
        int entry;
        bool own;
        int team, health;
        bool gone; // the player left
        int bantype; // the ban added, -1 none
        std::string bandata;
        int team_after, health_after; // of a player who stays
    };
    // Kick and bans on the own row change nothing. A slap costs 10 health (100 to 90) but leaves a
    // spectator at 0, and 785, 786 and 787 lead to teams 1, 2 and 0.
    const Case cases[] = {
        {730, false, 1, 100, true, -1, "", 0, 0},
        {730, true, 1, 100, false, -1, "", 1, 100},
        {731, false, 1, 100, true, 0, "127.0.0.1", 0, 0},
        {731, true, 1, 100, false, -1, "", 1, 100},
        {732, false, 2, 100, true, 1, "Player 3", 0, 0},
        {732, true, 1, 100, false, -1, "", 1, 100},
        {783, false, 1, 100, false, -1, "", 1, 90},
        {783, true, 1, 100, false, -1, "", 1, 90},
        {783, false, 0, 0, false, -1, "", 0, 0},
        {784, false, 2, 100, false, -1, "", 2, 0},
        {785, false, 2, 100, false, -1, "", 1, 0},
        {786, false, 1, 100, false, -1, "", 2, 0},
        {787, false, 1, 100, false, -1, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entry) + (c.own ? " own" : ""));
        fresh(1);
        // A joined player rather than a placed one: the 731 row expects a ban on his address,
        // 127.0.0.1.
        Tpl& p = joinedplayer(3, c.team);
        p.health = c.health;
        if (c.own) localplayer = &p;
        else me();
        select(3);
        // The entry is chosen by its text alone; no right click has opened a menu before.
        event(guiev_menu, nullptr, L(c.entry));
        const Tpl* after = Tpl::get(3);
        EXPECT_EQ(after == nullptr, c.gone);
        EXPECT_EQ(banlist.size(), c.bantype < 0 ? 0u : 1u);
        if (c.bantype >= 0 && !banlist.empty()) {
            banlist.each([&](Tban& b) {
                EXPECT_EQ(b.typ, c.bantype);
                EXPECT_EQ(b.data, c.bandata);
            });
        }
        if (after != nullptr) {
            EXPECT_EQ(after->team, c.team_after);
            // A death slap need only bring health to 0 or below. For the team moves, 785 and up,
            // health is not compared, so the 0 in their last column is only a filler.
            if (c.entry == 784) {
                EXPECT_LE(after->health, 0);
            } else if (c.entry < 785) {
                EXPECT_EQ(after->health, c.health_after);
            }
        }
    }
}

TEST_F(GameWindows, OnlineIdBansTakeOnlyAConfirmedId) {
    // The flag doubles as the expected number of bans: 0 leaves the list empty and the player in
    // the game, 1 adds one ban and removes him.
    for (int confirmed : {0, 1}) {
        fresh(1);
        me();
        Tpl& p = joinedplayer(3, 1);
        p.vorxid = 55;
        p.vorxconfirmed = confirmed;
        select(3);
        event(guiev_click, banvorxbtn);
        EXPECT_EQ(banlist.size(), size_t(confirmed));
        EXPECT_EQ(Tpl::get(3) == nullptr, confirmed == 1);
    }
}

TEST_F(GameWindows, TheHostsButtonsNeverActOnItsOwnPlayer) {
    Tpl& host = me();
    joinedplayer(3, 2);
    for (const auto& button : {kickbtn, banipbtn, bannamebtn, banvorxbtn}) {
        host.vorxid = 7;
        select(1);
        event(guiev_click, button);
        // An assertion that stops the test, because host refers to this very player and the next
        // round writes to it.
        ASSERT_EQ(Tpl::get(1), &host);
        EXPECT_TRUE(banlist.empty());
    }
    // The same kick button does remove another player, so the quiet rounds above are not due to a
    // dead button.
    select(3);
    event(guiev_click, kickbtn);
    EXPECT_EQ(Tpl::get(3), nullptr);
    EXPECT_EQ(localplayer, &host);
}

TEST_F(GameWindows, AClientSendsEachActionThroughRemoteControl) {
    // The address and online id bans put the id after a comma, the others put it in quotes. Both
    // forms are part of the bytes compared.
    const struct {
        int entry;
        const char* command;
    } cases[] = {
        {730, "kick \"3\""},    {731, "banip ,3"},        {732, "banname \"3\""},
        {733, "banvorx ,3"},    {783, "slap \"3\""},      {784, "deathslap \"3\""},
        {785, "maket \"3\""},   {786, "makect \"3\""},    {787, "makespec \"3\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        fresh(0);
        watchsendtoserver();
        rcon_password = "pw";
        // The password must count as confirmed before an action is sent; the end of this test
        // shows the kick button silent without it.
        rconpwok = 1;
        playerat(3, 1, 80, 80);
        select(3);
        event(guiev_menu, nullptr, L(c.entry));
        EXPECT_EQ(sent(), lines{rconsent("pw", c.command)});
    }
    // An id nobody has is no selection: the buttons send nothing.
    fresh(0);
    watchsendtoserver();
    rcon_password = "pw";
    rconpwok = 1;
    for (const auto& button : {kickbtn, banipbtn, bannamebtn, banvorxbtn}) {
        // Written directly and anew each round, so the event handling itself has to cope with an
        // id that has no player.
        playerlistbox->sel = 9;
        event(guiev_click, button);
        EXPECT_TRUE(sent().empty());
    }
    // Without a confirmed password the kick button stays quiet.
    rconpwok = 0;
    playerat(3, 1, 80, 80);
    select(3);
    event(guiev_click, kickbtn);
    EXPECT_TRUE(sent().empty());
    // Selection and button are unchanged from the silent click, so the confirmation alone makes
    // the difference.
    rconpwok = 1;
    event(guiev_click, kickbtn);
    EXPECT_EQ(sent(), lines{rconsent("pw", "kick \"3\"")});
}

// ---- A player who leaves ----------------------------------------------------------

TEST_F(GameWindows, APlayerWhoLeavesTakesTheSelectionAndHisMenuWithHim) {
    me();
    joinedplayer(3, 2);
    select(3);
    event(guiev_rightclick, playerlistbox);
    ASSERT_FALSE(menu().empty());
    // He leaves, and a newcomer takes his id before the next frame.
    Tpl::free(3);
    // The same id on purpose: a check by id alone would take the newcomer for the player who was
    // selected.
    Tpl& newcomer = joinedplayer(3, 1);
    // A frame without an event. Selection and menu have to go by themselves, not in answer to a
    // click.
    hudwindowevents();
    EXPECT_EQ(playerlistbox->sel, 0);
    EXPECT_TRUE(menu().empty());
    // The entry a late click would choose acts on nobody.
    event(guiev_menu, nullptr, L(730));
    event(guiev_click, kickbtn);
    EXPECT_EQ(Tpl::get(3), &newcomer);
    // The newcomer can be chosen as himself.
    select(3);
    event(guiev_click, kickbtn);
    EXPECT_EQ(Tpl::get(3), nullptr);
}

// ---- The window buttons ---------------------------------------------------------

TEST_F(GameWindows, WindowButtonsAndCloseButtons) {
    struct Case {
        const char* what;
        int pending;
        int ev;
        Tgui* widget; // the event's widget
        Tgui_win* open; // the window open before
        int briefing, hudmenuwin, menu; // visible after, and the menu page
    };
    fresh(1);
    // Raw pointers, taken after fresh(1) has built the windows. The loop below must not call
    // fresh() again, as nothing here keeps an old button alive.
    const Case cases[] = {
        {"briefing OK at the start", 1, guiev_click, briefingok.get(), &briefingwin, 0, 1, 10},
        {"briefing OK later", 0, guiev_click, briefingok.get(), &briefingwin, 0, 0, 2},
        {"briefing closed at the start", 1, guiev_close, &briefingwin, &briefingwin, 0, 1, 10},
        {"briefing closed later", 0, guiev_close, &briefingwin, &briefingwin, 0, 0, 2},
        {"menu window closed", 1, guiev_close, &hudmenuwin, &hudmenuwin, 0, 0, 2},
    };
    // With teammenupending at 1, leaving the briefing by either way opens the menu window on page
    // 10. With 0 nothing opens and the page stays at the 2 set below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tgui_win::closeall();
        teammenupending = c.pending;
        hudmenu.menu = 2;
        c.open->open(0, 1);
        event(c.ev, c.widget->ref());
        EXPECT_EQ(briefingwin.visible, c.briefing);
        EXPECT_EQ(hudmenuwin.visible, c.hudmenuwin);
        EXPECT_EQ(hudmenu.menu, c.menu);
        // Closing the menu window itself also uses up the pending team menu.
        if (c.widget == &hudmenuwin) {
            EXPECT_EQ(teammenupending, 0);
        }
    }
    // OK and close buttons of the other windows.
    for (const auto& [win, widget, ev] : {std::tuple{&gameinfowin, gameinfook->ref(), guiev_click},
                                          std::tuple{&gameinfowin, gameinfowin.ref(), guiev_close},
                                          std::tuple{&playerswin, playersclose->ref(), guiev_click},
                                          std::tuple{&playerswin, playerswin.ref(), guiev_close}}) {
        win->open(0, 1);
        event(ev, widget);
        EXPECT_EQ(win->visible, 0);
    }
}

TEST_F(GameWindows, LeavingTheServersMenuByItsCloseButtonTellsTheServer) {
    fresh(0);
    watchsendtoserver();
    me();
    hudmenu.menu = 120;
    hudmenuwin.open(0, 1);
    event(guiev_close, hudmenuwin);
    EXPECT_EQ(hudmenuwin.visible, 0);
    // Just one message is expected; its content is not compared.
    EXPECT_EQ(sent().size(), 1u);
}

// ---- The ban list -------------------------------------------------------------------

TEST_F(GameWindows, TheBanListShowsEachKindAndTheTabsFollowTheRole) {
    Tban::add(0, "10.1.*.*", 0, "");
    Tban::add(1, "Eve", 5, "");
    Tban::add(2, "77", 0, "");
    refreshbanlist(1);
    // The third argument of Tban::add decides the bracket: Eve's 5 adds the L(800) text, the 0 of
    // the others adds none. The kind, 0 to 2, picks the wording in front.
    EXPECT_EQ(banlistbox->list,
              (lines{L(197) + " 10.1.*.*", L(199) + " 'Eve' (" + L(800) + ")", "VORX ID #77"}));
    EXPECT_EQ(banlistbox->vscr->maxscr, 3);
    EXPECT_EQ(banlistbox->visible, 1);
    EXPECT_EQ(unbanbtn->visible, 1);
    EXPECT_EQ(playerlistbox->visible, 0);
    EXPECT_EQ(kickbtn->visible, 0);
    EXPECT_EQ(playerstabs->tab, (lines{L(201), L(729)}));
    // Removing the selected ban by its button.
    banlistbox->sel = banlistbox->list[1];
    event(guiev_click, unbanbtn);
    EXPECT_EQ(banlistbox->list, (lines{L(197) + " 10.1.*.*", "VORX ID #77"}));
    event(guiev_menu, nullptr, L(789));
    EXPECT_TRUE(banlistbox->list.empty());

    // A client with remote control has the players tab only.
    fresh(0);
    rconpwok = 1;
    // Tab 1 is the ban list on a host. A client has no such tab, so the click has to fall back to
    // tab 0.
    playerstabs->sel = 1;
    event(guiev_click, playerstabs);
    EXPECT_EQ(playerstabs->sel, 0);
    EXPECT_EQ(playerstabs->tab, lines{L(201)});
    EXPECT_EQ(playerlistbox->visible, 1);
    EXPECT_EQ(banlistbox->visible, 0);
}

// ---- Links -----------------------------------------------------------------------------

TEST_F(GameWindows, LinksOpenOnlyAsWebAddresses) {
    lines opened;
    // Stands in for the system's launcher: it records the last argument, the address, and reports
    // success, so nothing is really opened.
    sys::test_setlauncher([&](const std::vector<std::string>& args) {
        opened.push_back(args.back());
        return true;
    });
    const struct {
        const char* link;
        const char* opened; // "" none
        bool refused;       // a console line says so
    } cases[] = {
        {"www.example.org/map", "http://www.example.org/map", false},
        {"http://example.org", "http://example.org", false},
        {"ftp://example.org/x", "", true},
        {"mailto:someone", "", false},
        {"file:///etc/passwd", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        opened.clear();
        // Refusal is judged by the console holding anything at all, so it must be empty before
        // each link.
        conlines.clear();
        event(guiev_link, briefingtext, c.link);
        // Looks at the first character: "" expects an empty list, not a list with one empty
        // address.
        EXPECT_EQ(opened, *c.opened ? lines{c.opened} : lines{});
        EXPECT_EQ(!conlines.empty(), c.refused);
    }
}

// ---- The remote-control login ----------------------------------------------------------

TEST_F(GameWindows, TheLoginSendsEachChangedPasswordOnceToTheServerJoined) {
    fresh(0);
    watchsendtoserver();
    const auto login = [](const std::string& pw) {
        return "sendtoserver " +
               hexbytes(msgs::write(msgs::rconcheckask{scramble(pw, scramblekey_rconpassword, 0)})) + " 1";
    };
    rcon_password = "secret";
    rconpwok = 1;
    // Two calls with the same password give one message, so a repeated call does not flood the
    // server.
    rconlogin();
    rconlogin();
    EXPECT_EQ(sent(), lines{login("secret")});
    // A password just sent is not yet confirmed, so the 1 set before is taken back.
    EXPECT_EQ(rconpwok, 0);
    // The layout: id 236, then the scrambled password as a short text.
    const std::string scrambled = scramble("secret", scramblekey_rconpassword, 0);
    // 0xEC is 236 and 0x06 is the length of "secret", which scrambling keeps.
    EXPECT_EQ(msgs::write(msgs::rconcheckask{scrambled}), std::string("\xEC\x06", 2) + scrambled);

    // The console command sends a new password at once, and never shows it.
    cfg::debug = 1;
    // Emptied so that the search below covers just what this command prints with cfg::debug on.
    conlines.clear();
    parsecmd("rcon_password other");
    EXPECT_EQ(sent(), lines{login("other")});
    for (const std::string& l : conlines) EXPECT_EQ(l.find("other"), std::string::npos) << l;

    // An empty password clears the confirmation and sends nothing.
    rconpwok = 1;
    rcon_password.clear();
    rconlogin();
    EXPECT_EQ(rconpwok, 0);
    EXPECT_TRUE(sent().empty());

    // Not joined, or hosting: nothing goes anywhere.
    rcon_password = "third";
    // "third" has not been sent before, so only the game state, and then hosting, can hold it
    // back.
    gamestate = gs_menu;
    rconlogin();
    EXPECT_TRUE(sent().empty());
    gamestate = gs_game;
    hosting = 1;
    rconlogin();
    EXPECT_TRUE(sent().empty());
}

// ---- The information window ----------------------------------------------------------

TEST_F(GameWindows, TheServerInformationWindowOpensClosesAndTakesLines) {
    cfg::sv_name = {"Yard", "Yard"};
    serverinfoline("Welcome");
    serverinfoline("Be nice");
    // Scrolled down beforehand, so that the 0 checked after opening shows a real reset.
    gameinfotext->vscr->scr = 1;
    parsecmd("serverinfo");
    EXPECT_EQ(gameinfowin.visible, 1);
    EXPECT_EQ(gameinfowin.title, "Yard - Info");
    EXPECT_EQ(gameinfotext->vscr->scr, 0);
    // Lines that came before the window opened are kept; closing it is what empties the box.
    EXPECT_EQ(gameinfotext->size(), 2);
    serverinfoclose();
    EXPECT_EQ(gameinfowin.visible, 0);
    EXPECT_EQ(gameinfotext->size(), 0);
    // A language change keeps the box's lines and the window's state.
    serverinfoline("Again");
    serverinfoopen("Yard - Info");
    // Builds the windows a second time over an open one, as a language change does. The title, the
    // line and the place of hudmenu as first child must survive.
    initgamemenu();
    EXPECT_EQ(gameinfowin.visible, 1);
    EXPECT_EQ(gameinfowin.title, "Yard - Info");
    EXPECT_EQ(gameinfotext->size(), 1);
    EXPECT_EQ(hudmenuwin.childs.front().get(), &hudmenu);
}

} // namespace
} // namespace fw::testing
