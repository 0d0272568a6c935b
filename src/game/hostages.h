// Hostages: they stand until a Counter-Terrorist uses them, follow him
// along the path search and are rescued in rescue zones.
#pragma once

#include "base/reclist.h"

#include <cstdint>

namespace fw {

struct Tpl;

// What the server tells of a hostage (message 29), by kind: a walk target,
// rescued, hurt and killed.
enum hostageevents : int {
    hostage_walkto = 0,
    hostage_rescued = 2,
    hostage_hurt = 3,
    hostage_killed = 4,
};

struct Thostage {
    static constexpr int speed = 4; // pixels a hostage walks per frame on each axis

    int id = 0;       // 1 to 255, unique among hostages
    int health = 0;   // above 0 alive; 0 rescued; -1 killed (and gone)
    int follow = 0;   // id of the player it follows; 0 nobody
    int used = 0;     // 1 once any player has used it
    int look = 0;     // frame of the hostage image
    float x = 0, y = 0; // map pixels
    float rot = 0;      // facing in degrees, 0 up, clockwise
    // Walk-animation state; the hostage walk drives none of them.
    int movedframe = 0, lastmove = 0, laststep = 0, feetframe = 0, feettimer = 0, feetrot = 0, rotoffset = 0;
    int blocked = 0;            // frames to wait before the next path planning
    int tx = -1, ty = -1;       // target tile of the current walk step; -1 none
    int tilex = -1, tiley = -1; // tile the hostage stands on (kept by the host)
    int temp = 0;               // scratch: 1 once the shot being traced has hit the hostage
    int fog = 0;                // 1 when fog of war hides the hostage this frame

    // How `add` picks a new record's id: the id given (which came from the
    // server), or the lowest free one.
    enum addmodes : int {
        add_givenid = 0,
        add_freeid = 1,
    };
    // A new hostage at the end of hostagelist with health 100 and no target.
    // `add_freeid` takes the lowest free id of 1 to 255; with all taken it
    // prints a red console line and gives null, so a map with too many
    // hostage entities refuses the extra ones. Any other mode takes `id`:
    // one outside 1..255 or already taken gives null.
    static Thostage* add(int mode, int id = 0);
    // The hostage with that id, null when it does not exist.
    static Thostage* get(int id);
    // Removes every hostage.
    static void freeall();
    // Draws every hostage in the game through the current camera and, on
    // the host, walks the followers a step and plans their next steps.
    static void draw();
    // What a use asks of a hostage: to stand, or to follow the user.
    enum usemodes : int {
        use_stand = 0,
        use_follow = 1,
    };
    // A player uses a hostage: a living Counter-Terrorist makes it follow
    // him with `use_follow` (the first use ever pays a reward), stand with
    // any other mode. Anybody else changes nothing.
    static void use(int player, int hostage, int mode);
    // Hostages alive (health above 0).
    static int livingcount();
    // Which hostages a random pick is among: every living one, or only those
    // following nobody.
    enum pickmodes : int {
        pick_any = 0,
        pick_unled = 1,
    };
    // A random living hostage of a `pickmodes` choice. Null when there is
    // none.
    static Thostage* getrandom(int mode);
    // The living hostage following nobody nearest to the player (whole
    // pixels; the first found of equals), null when there is none.
    static Thostage* getclose(const Tpl& p);
    // Applies the server's hostage message (`hostageevents`): a walk target
    // (a, b), rescued by player b, damaged to health a by player b, killed
    // by player b. An unknown id or kind changes nothing.
    static void received(int id, int kind, int a, int b);

    // Plans the next walk step towards the followed player (host).
    void findtarget();
    // The attacker's damage: the hostage is killed when its health falls to
    // 0 or below (and leaves the list, the attacker paying 1500 and, at
    // mp_hostagepenalty kills, his place, unless he is the host's own
    // player), else hurt (the attacker paying 150). The host tells every
    // player with a connection.
    void damage(int attacker, int amount);
    // Rescued in a rescue zone: the hook "hostagerescue", the follower's
    // reward, and the round's check of the rescued hostages (host).
    void rescue();
};

extern reclist<Thostage> hostagelist;
// Path searches hostages have made since the last reset, for measuring.
extern int64_t hostagepathsearches;

// No hostages, as at program start.
void resethostages();

} // namespace fw
