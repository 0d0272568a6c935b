// The player record and the player list.
#pragma once

#include "base/reclist.h"
#include "platform/channel.h"
#include "platform/imageref.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class TLightSource;
struct Ttimer;
struct Titem;
struct Tudp_con;
struct Tstats_user;

// Whose choice a spray logo's name is: the local player's settings, or a
// peer's (the join, the join data).
enum class sprayfrom { local, peer };
// The player's own logo must be 32 x 32: anything else ends the program with
// a message that says how to mend it.
[[noreturn]] void invalidspraylogo(const std::string& name);

// What an instant-hit shot of a player is (`Tpl::shoot`): a gun's bullet, a
// melee blow, a laser or a flamethrower's flame.
enum shotkinds : int {
    shot_gun = 0,
    shot_melee = 1,
    shot_laser = 2,
    shot_flame = 3,
};

// One entry of a player's position history (whole map pixels), kept for
// lag compensation.
struct Tpln {
    int x = 0, y = 0;
};

// One node of a bot's path (a tile).
struct Tplpathnode {
    int x = 0, y = 0;
};

// One player: the local player, a remote player joined over the network, or
// a bot. Other records refer to players by id, never by pointer, so a freed
// player is simply no longer found.
struct Tpl {
    int id = 0;            // 1 to 32, unique among live players; fixed while listed
    std::string name;
    uint32_t ip = 0;       // IPv4 address of the player's machine
    uint16_t port = 0;     // its UDP port
    int vorxid = 0;        // user id on the online network; 0 none
    int vorxconfirmed = 0; // host: 1 once the online network confirmed the id the player claimed
    // The player's connection where the server holds one; null for the
    // host's own player and bots. The connection layer owns it.
    std::shared_ptr<Tudp_con> con;
    int ping = 0;
    std::deque<Tpln> nodes; // position history, newest first, one per 100 ms
    int validrconpw = 0;   // 1 once the player's remote-control password was confirmed

    // Network state.
    int net_mode = 0;      // 1 once the join is complete and the player gets game traffic
    int net_joinmode = 0;  // the optional last byte of the join request
    int net_joinidle = 0;  // host: seconds since the player's join last made progress
    int net_mapchecks = 0; // host: the map checks (join step 3) this join made
    int net_moved = 0;     // 0 none, 1 moved running, 2 moved walking
    int net_moved_x = 0, net_moved_y = 0; // position before the first move since the last sync
    int net_rotated = 0;   // 1 while a rotation change waits to be sent
    float net_rotsent = 0; // rotation last marked for sending
    std::shared_ptr<Ttimer> net_synctimer;
    std::shared_ptr<Ttimer> net_lastmsg; // the last message received from the player
    int net_msgactiontimer = 0;
    int net_leave = 0;
    int net_changemap = 0;
    int net_idletimer = 0; // seconds without movement
    int net_highping = 0;
    std::shared_ptr<Ttimer> net_trace, net_tracelr;
    int net_fw = 0;        // client: frames with pending movement since the last send
    int net_fwd = 0;       // server: relay frame counter 0, 1, 2
    int chatpersecond = 0;

    // Movement checks on the host.
    std::shared_ptr<Ttimer> as_timer;
    int as_toofast = 0, as_toofastframes = 0, as_pps = 0;
    float as_dps = 0;
    int as_packetoverflow = 0, as_speedoverflow = 0;

    // Bot state.
    int bot = 0;           // 1 for a bot
    uint8_t ai_autoengage = 0;
    float ai_rot = 0;
    int ai_item_scan = 0, ai_item_rebound = 0, ai_bought = 0, ai_lasthit = 0;
    int ai_aim_tx = 0, ai_aim_ty = 0, ai_aim_x = 0, ai_aim_y = 0;
    std::vector<Tplpathnode> ai_path;
    int ai_path_nx = 0, ai_path_ny = 0, ai_path_rot = 0, ai_path_free = 0;
    int ai_path_freex = 0, ai_path_freey = 0, ai_path_cdx = 0, ai_path_cdy = 0;
    int ai_mgoal = 0, ai_mgoal_x = 0, ai_mgoal_y = 0;
    int ai_goal = 0, ai_goal_x = 0, ai_goal_y = 0, ai_goal_mode = 0, ai_goal_id = 0, ai_goal_timer = 0;
    int ai_target_scan = 0, ai_target = 0, ai_target_freelinescan = 0, ai_target_freeline = 0,
        ai_target_aim = 0;
    std::string ai_debugtext;

    // In the game.
    int team = 0;          // 0 none or spectator, 1 Terrorists, 2 Counter-Terrorists, 3 VIP
    int specstate = 0;
    int look = 0;          // skin 0 to 3 within the team; other values draw as 0
    float x = 0, y = 0;    // map pixels of the player's centre
    float rot = 0;         // facing in degrees, 0 up and 90 right
    int tilex = -1;        // the tile the player stands on, -1 while not yet known
    int tiley = -1;
    int health = 0;        // above 0 while alive
    int maxhealth = 0;
    int armor = 0;         // 0 to 200; 201 to 206 the special armours
    int money = 0;
    int money_add = 0;
    int score = 0, deaths = 0;
    int teamchanges = 0, namechanges = 0;
    std::string namechangeto;
    int teammatekilled = 0, teamkills = 0, hostagekills = 0, teambuildingkills = 0;
    std::shared_ptr<Tstats_user> userstats;
    std::string grenrebuy;
    int firstteamselection = 0;

    // Weapons and equipment.
    // The held item: one of this player's carried items in itemlist, or null.
    // Every removal of a carried item clears its holder's weapon first.
    Titem* weapon = nullptr;
    int nv = 0;            // 1 when the player owns night-vision goggles
    int defuse = 0, bomb = 0;
    int flag = 0;          // above 0 while the player carries a flag
    int gasmask = 0;
    int flashlight = 0;    // 0 or 1
    int prevwpn = 0;
    float recoil = 0;
    std::shared_ptr<Ttimer> firetimer;
    int firebuffer = 0;
    int knifeslash = 0;
    int reload = 0;
    std::shared_ptr<Ttimer> reloadtimer;
    int reloadani = 0;
    audio::Channel reloadchan;
    int proc = 0;          // 0 idle, 1 planting, 2 and 3 defusing
    std::shared_ptr<Ttimer> proctimer;
    std::shared_ptr<Ttimer> respawn;

    // Animation.
    int movedframe = 0, lastmove = 0, laststep = 0;
    int feetframe = 0, feettimer = 0, feetrot = 0;
    int rotoffset = 0;
    int speedmod = 0;
    int fx_snow = 0, fx_water = 0;

    // Spray logo.
    gfx::ImageRef spray;
    std::string spraybank; // the logo's 1024 grey bytes, compressed
    std::string sprayname;
    int spraycol = 0;      // spray colour 0 to 7
    int spraytimer = 0;

    int rsarmor = 0;       // spawn protection in tenths of a second
    int votekick = 0;
    std::string votemap;
    int lastvote = 0;
    // Host: the title of the script menu last sent to this player, whose
    // buttons alone he may report; none before the first.
    std::optional<std::string> menutitle;
    int temp = 0;
    int sortval = 0;
    std::vector<int> givestuff;
    int fog = 0;
    int lastspawnmoney = 0;
    int favteam = 0;
    std::vector<std::string> transfer; // host: the file names this joining client requested
    std::vector<std::string> transferoffer; // host: the names last offered to it, the only ones it may request
    int transferdone = 0, transfersetting = 0, httptransfer = 0, httptransferdone = 0;

    // How `add` picks a new record's id: the id given (which came from a
    // peer), or the lowest free one.
    enum addmodes : int {
        add_givenid = 0,
        add_freeid = 1,
    };
    // A new player at the end of playerlist: a spectator without health,
    // its timers due now. `add_freeid` takes the lowest free id; with a full
    // list it prints a red console line and gives null, and the caller
    // refuses the join or the bot. Any other mode takes `id`: one outside
    // 1..32 or already taken gives null.
    static Tpl* add(int mode, int id = 0);
    // Frees the player of that id (its timers, its light, the kick votes
    // that point at it; localplayer when it is that one): 1, or 0 when there
    // is none.
    static int free(int id);
    // The player with that id when it is a bot, else null.
    static Tpl* getbot(int id);
    // The connection of the player with that id, null when there is no such
    // player or it has none. Hold it no longer than the call.
    static Tudp_con* getcon(int id);
    // The player whose connection is `con`, null for none (or a null con).
    static Tpl* getbycon(const Tudp_con* con);
    // The first player with exactly that name, else the player whose id the
    // text writes in plain decimal ("3", not "03" or "3x"), else null.
    static Tpl* getbystring(const std::string& text);
    // The cleaned form of a wanted name, made unique among the listed
    // players with a suffix " 2" to " 100"; empty when all are taken.
    static std::string getname(const std::string& wanted);
    // Players of team 1; of teams above 1 (the VIP among them).
    static int count_t();
    static int count_ct();
    // Players of a look on a side: side 1 counts team 1, side 2 teams 2 and
    // 3, any other side above 1 only the VIP.
    static int count_look(int side, int look);
    // Living players: side 0 all, 1 team 1, 2 the teams above 1.
    static int count_living(int side);
    // The player with that id, null when there is none.
    static Tpl* get(int id);
    // The per-frame pass over every player: counters, the host's rules of a
    // second, the position history, then the living players in a team drawn
    // through the current camera (not those hidden by the fog) and their
    // flashlights' lights placed.
    static void draw();
    // Lights the square of radius r around the player in yellow, fading
    // with the distance; radius 0 or less draws nothing. Returns 0.
    int drawflashlight(int r);
    // Holds the player's carried item of that type; with `create` 1 one is
    // made (empty clip) when missing, but only for a type with a row in the
    // item table. Switching to a scoped rifle from another type zooms out.
    // 1 when the player now holds it, else 0.
    int setweapon(int type, int create);
    // The player's carried item of that type, null without one.
    Titem* getweapon(int type);
    // The player's carried item of that type, made when missing; any type of
    // 1 to 99, with or without a row; null for a type outside.
    Titem* giveweapon(int type);
    // Holds the best carried weapon: the last primary with ammunition (any
    // with mp_infammo), else the last such secondary, else the side's melee
    // weapon of the game mode, made when missing. Returns 0.
    int bestweapon();
    // Holds nothing and removes every item the player carries. Returns 0.
    int freeweapons();
    // Applies a received flags byte (see getspecialbyte); the team must be
    // set first, since bit 1 gives team 1 the bomb and team 2 a defuse kit.
    // Returns 0.
    int setspecialbyte(int flags);
    // Removes every player record, switches every player light off and
    // clears localplayer.
    static void freeall();
    // Moves towards map pixel (tx, ty): with `collide` 1 the 24 x 24 box
    // slides pixel by pixel along the tile grid and stops at walls,
    // obstacles and the map's edges; any other value puts the player there.
    // `run` 1 runs (footsteps, snow), 0 walks. Aborts a plant or defuse, runs
    // the tile entry when the position changed and drives the legs and
    // sway. Returns 0.
    int move(float tx, float ty, int run, int collide);
    // Recomputes tilex and tiley from the position; on the host, entering a
    // new tile runs the hook "movetile", deadly ground, item pick-up, the
    // map's zones and the objects that act on contact. `flag` 1 (after a
    // move) lets teleports and portals act. Returns 0.
    int tilepos(int flag);
    // Traces one instant-hit shot from the muzzle along the aim, a pixel at
    // a time, up to the weapon's range plus `extrarange`: it stops at walls
    // and shields and passes through players, hostages and objects, hitting
    // each once; the host applies the damage. `kind` a `shotkinds`;
    // `angleoffset` in degrees; `damage` -1 takes the
    // weapon's; `meleetype` the melee weapon's item type or -1. Returns 0.
    int shoot(int kind, int angleoffset, int damage, int meleetype, int extrarange);
    // Notes the held weapon's type in prevwpn when one is held and its type
    // is neither 0 nor `type`. Returns 0.
    int setprevweapon(int type);
    // The equipment flags as one byte, 0 to 63: 1 bomb or defuse kit, 2
    // night vision, 4 VIP, 8 flag, 16 gas mask, 32 flashlight.
    int getspecialbyte() const;
    // Rounds in the held weapon's clip; 1 for a weapon with unlimited
    // ammunition, 0 when nothing is held.
    int getammo() const;
    // Takes one round from the held weapon's clip, never below 0. Returns 0.
    int decammo();
    // Loads "logos/" + name as the player's spray logo (grey, 32x32) and
    // its bank, with the colour held to 0..7; a name that is no plain file
    // name under logos, or a file that does not load, changes nothing. A
    // logo of another size ends the program with a message when it is the
    // local player's own, and is refused with a console line when a peer
    // named it. Returns 0.
    int setspray(const std::string& logoname, int colour, sprayfrom from = sprayfrom::local);
    // Rebuilds the spray image from spraybank: 1, or 0 when there is no bank
    // or it does not hold exactly 1024 grey values (the old image stays).
    int getspray();
};

// Every player in order of adding, found by id. A record list, because kicks,
// leaves and map changes free players while other code walks the players.
// The frame end counts it once a minute for the statistics.
extern reclist<Tpl> playerlist;
// The local player's record, null when there is none.
extern Tpl* localplayer;
// The local player's id, 0 when there is none.
int localid();
// Whether the player sees as night vision shows it: its goggles are on, or
// it plays team 1 (the zombies) in the zombies' game mode.
bool nightsight(const Tpl& p);

// The most money a player holds.
constexpr int maxmoney = 16000;
// Money as every path keeps it: within 0..maxmoney.
int clampmoney(int64_t money);
// Money won or lost (held to its range); the local player sees the change.
void paymoney(Tpl& p, int amount);
// Whether the player's online user id counts (remote-control users,
// statistics): the host's own player's comes from its own login, a joined
// player's only once the online network confirmed the id it claimed.
inline bool vorxconfirmedid(const Tpl& p) {
    return p.vorxid > 0 && (&p == localplayer || p.vorxconfirmed == 1);
}
// The player's user id where it counts (bans, scripts), else 0: a claimed
// id that nobody confirmed could name another user.
inline int confirmedvorxid(const Tpl& p) {
    return vorxconfirmedid(p) ? p.vorxid : 0;
}
// The local player's share of a game frame: turning towards the mouse,
// moving by the held direction flags, and sending (or, on a host, relaying)
// this frame's movement.
void localaim();
void localmove();
void sendmoves();
// No players and no local player, as at program start.
void resetplayers();
// The listed player `id` enters its tile anew, so that the tile's triggers
// and checks run (a wall opened to a floor under it).
void reentertile(int id);
// The maptile value of tile (tx, ty) (0 outside the map); plays the step
// sound of the tile's floor and, for snow and water, an effect at the player.
int stepeffect(int tx, int ty, Tpl* player);
// The bot of that id looks for items worth taking after it entered a tile.
void botitemscan(int id);

// A team's side: 1 for team 1, 2 for the teams above 1 (the VIP plays with
// team 2), 0 for spectators.
int sideof(int team);
// The game mode in force as an index of the game mode tables (0 for a value
// outside them).
size_t gamemodeindex();

} // namespace fw
