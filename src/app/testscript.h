// Test seam, not a feature: scripted input for headless test runs.
//
// Headless runs have no keyboard, mouse or menus, so a test that plays a game
// between real processes gives each program a script of timed actions in the
// file named by the environment variable FW_TEST_SCRIPT (like the frame
// limit FW_TEST_FRAMES). Without the variable nothing here runs. Every frame,
// after frame begin has read the real input, the script takes its next steps
// in order until one has to wait; each step taken prints
// "testscript: " + the step's line (a test waits for those lines; a dump's
// line comes once its file is written).
//
// One step a line; blank lines and lines starting with "#" are skipped.
// Waits (the script stops here until they hold):
//   frame N          the program's frame N (the first frame is 1)
//   clock MS         MS milliseconds since the script was loaded
//   wait N           N more frames
//   ingame           this program plays a game and has its local player
//   alive            ... and its local player lives and can move (the
//                    round is under way)
//   dead             this program plays a game and its local player is dead
//   respawnable      ... dead in a team, and its wait to respawn is over (a
//                    click into the view respawns it where the mode allows)
//   respawn X Y      ... lives: while it is dead and may respawn, the
//                    left button clicks at screen point X, Y (into the
//                    view) until the server has spawned it
//   menu             this program is in the menu
//   page N           the in-game menu's window is open on page N (0: the
//                    window is closed)
//   lanfound         a server answered the LAN search
//   joinpage N       the join dialog's window is open on page N
//   joinprogress     ... on the download page, once part of a file came
//   file PATH        the file PATH exists (the test's go-ahead; relative to
//                    the program's folder)
//   line TEXT        the console prints a line holding TEXT (its colour
//                    prefix left out) after the action step before this
//                    wait was taken: an answer from a peer
// Actions:
//   team T L         the local player chooses team T and look L; the
//                    briefing and the in-game menu close, as after a
//                    choice on the team page
//   move DIRS N      holds the movement keys DIRS (forward, back, left,
//                    right, joined with "+") for N frames; the script waits
//   turn DEG         the local player aims at DEG degrees (0 up, 90 right)
//                    from now on
//   aim ID           the local player aims at player ID from now on
//   fire N           holds the attack key for N frames (1 when left out)
//   click X Y [right]
//                    presses the left (or right) mouse button at screen
//                    point X, Y in this frame and releases it there in the
//                    next; the script waits for the release
//   key NAME         presses the key of that bind name ("escape", "1", "B",
//                    "enter", ...) and releases it a frame later; the
//                    events go through the platform's event queue, so the
//                    key reaches the binds, the menus and the text inputs
//                    as a real one does; the script waits for the release
//                    ("mouse1" to "mouse3" press a button where the
//                    pointer is)
//   mouse X Y        moves the pointer to screen point X, Y as the desktop
//                    moves it; an `aim` or `turn` stops
//   type TEXT        types TEXT (Latin-1) as the desktop delivers typed
//                    characters; the program takes one a frame, and the
//                    script waits until it has taken them all
//   say TEXT         the local player says TEXT (chat to everybody)
//   console LINE     runs LINE as a console line
//   dump PATH        writes the state dump (statedump) to PATH, whole or
//                    not at all
//   lansearch IP:PORT [IP:PORT...]
//                    searches the local network as the server browser's
//                    LAN tab does, every frame from now on, but asks only
//                    these addresses (never the broadcast address:
//                    test_lantarget, test_lanalsoasks)
//   bots N           a host adds N bot records, alternately on each side;
//                    they stand still
//   quit             ends the program as the console's quit does
//
// A step line is printed without the remote-control password: the value of
// an `rcon_password` or `rcon_pw` command in it, the password set at the
// time, and a text typed into a password input show as "***".
#pragma once

#include <string>

namespace fw {

// Takes this frame's steps of the script; frame begin calls it.
void testscriptframe();

// The game state as text for comparing host and client: the map, the
// program state, the round scores, then one line per player (by id), item
// on the ground (by id), hostage (by id), dynamic object (by id), server of
// the browser's LAN tab and entity (in map order):
//   map NAME
//   state game G hosting H local ID
//   round t TSCORE ct CTSCORE live ROUNDLIVE ending ROUNDENDMODE rounds ROUNDSPLAYED
//   player ID team T look L score S deaths D money M health H armor A x X y Y logo G
//          weapon W address IP:PORT name NAME
//   item ID type T x X y Y ammoin A ammo B
//   hostage ID health H look L follow F x X y Y
//   object ID type T state S mode M team T player P x X y Y
//   lan IP:PORT map MAP players P max M name NAME
//   entity X Y type T state S
//   hudtxt SLOT x X y Y align A text TEXT
//   hud menu PAGE rcon OK windows NAMES rows IDS
//   join page PAGE error CODE text LINES
// Positions are whole map pixels (items: tiles), rounded toward zero; a
// logo is a hash of the player's spray logo bank (0: none), the weapon the
// type of the item held (0: none); the address is
// the player's connection's on a host and what a remote player list told a
// client ("-": none). A HUD text slot in use is listed with its text
// without the colour prefix. An
// object's state is what a client knows of it: its health percent and
// upgrade progress (the host computes it from its hit points). The hud line
// gives the in-game menu's page, whether the server accepted this client's
// remote-control password and the game's windows that are open, joined
// with "+" ("menu", "players", "briefing", "info", "options",
// "serveroptions"; "-" for none) and the players' ids in the order the
// player table lists them, joined with "+". The join line gives the join
// dialog's page, its last code and the lines the page shows while its
// window is open, joined with "|".
std::string statedump();

// A step's line as the script prints it, the remote-control password
// masked (see above).
std::string testscriptshown(const std::string& verb, const std::string& line);

// No script loaded, as at program start.
void resettestscript();

} // namespace fw
