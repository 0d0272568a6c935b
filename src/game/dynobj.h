// Dynamic objects: buildings, turrets, mines, portals, NPCs and script images.
#pragma once

#include "base/reclist.h"
#include "platform/gfx.h"
#include "wire/objects.h"
#include "world/objecttypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// Fills (and after a language change refills) the dynamic-object type table.
void initdotypes();

// The dynamic-object type table by object type (0-49); English names, empty for unused numbers.
constexpr int dotypecount = 50;

extern std::array<std::string, dotypecount> dotname_en;
// Localized names (empty for unused numbers) and kinds (`dokinds`; 0 for
// unused numbers).
extern std::array<std::string, dotypecount> dotname;
extern std::array<int, dotypecount> dotkind;
// Full health by object type, and the upgrade points a type needs to
// upgrade (0: it cannot be upgraded).
extern std::array<int, dotypecount> dothealth;
extern std::array<int, dotypecount> dotupgradepoints;
// Build price, money for destroying one, how many one player may own, and the
// type an upgrade turns it into.
extern std::array<int, dotypecount> dotprice;
extern std::array<int, dotypecount> dotreward;
extern std::array<int, dotypecount> dotlimit;
extern std::array<int, dotypecount> dotupgradeto;

// One row of the type table. Type numbers come from maps, scripts and the
// wire; a number outside 0-49 reads as an empty row (no name, kind 0, all 0),
// so every reader can take a number as it comes without indexing past the table.
struct dotrow {
    const std::string& name;
    const std::string& name_en;
    int kind, price, health, reward, limit, upgradepoints, upgradeto;
};
dotrow dotype(int typ);

// The body of mp_building_price (column 0), mp_building_limit (1) and
// mp_building_health (2): sets the column of the type named `name` (English
// or current language, any case) to `value`.
void cmd_mp_building_price(int column, const std::string& name, const std::string& value);

// The NPCs' kinds (an NPC object's `player`).
enum npckinds : int {
    npc_zombie = 1,
    npc_headcrab = 2,
    npc_snark = 3,
    npc_vortigaunt = 4,
    npc_soldier = 5,
};

// An object's state changes by kind (`Tdo::getdata`, message 36): a
// turret's target, a construction site completed, a position, a rotation,
// an upgrade to another type, an activation (barbed wire shaken, a laser
// mine charged, a teleporter ready), a teleporter used, an NPC's step, a
// team and an NPC's attack.
enum dodatakinds : int {
    dodata_target = 0,
    dodata_complete = 1,
    dodata_position = 2,
    dodata_rotation = 3,
    dodata_upgrade = 4,
    dodata_activate = 5,
    dodata_teleported = 6,
    dodata_npcstep = 7,
    dodata_team = 8,
    dodata_npcattack = 9,
};
constexpr int dodatacount = 10;

// Message 36 of an object's state change of the kind, without the kind's
// fields (kinds 1, 5 and 6 have none) or followed by them (one of
// wire/objects.h's tails).
std::string dodatamessage(int id, int kind);
template <class Fields> std::string dodatamessage(int id, int kind, const Fields& fields) {
    std::string message = dodatamessage(id, kind);
    wire::write(message, fields);
    return message;
}
// Calls `f` with an empty declaration of the kind's fields (one of
// wire/objects.h's tails) and gives what it gives; `none` for a kind
// without fields and for a kind that does not exist.
template <class R, class F> R withdodatafields(int kind, R none, F&& f) {
    switch (kind) {
    case dodata_target: return f(wire::objtarget{});
    case dodata_position: return f(wire::objposition{});
    case dodata_rotation: return f(wire::objrotation{});
    case dodata_upgrade: return f(wire::objupgrade{});
    case dodata_npcstep: return f(wire::objstep{});
    case dodata_team: return f(wire::objteam{});
    case dodata_npcattack: return f(wire::objattack{});
    default: return none;
    }
}
// The bytes of the kind's fields on the wire; 0 for a kind without any and
// for a kind that does not exist.
int dodatabytes(int kind);

struct Tpl;
struct Tudp_p;
namespace wire {
struct dospawn;
struct imagenew;
struct imagecolour;
struct imagealpha;
struct imageblend;
struct imagescale;
struct imagepos;
struct imageremove;
} // namespace wire

struct Tdoc;
struct Ttimer;

// The `mode` of a teleporter entrance, a laser mine and a portal: ready
// (with an exit, armed, lit) or not yet.
enum objectreadiness : int {
    obj_unready = 0,
    obj_ready = 1,
};

// Where a script image is drawn, its `mode`: on the ground, with the walls,
// on the screen, over the walls; 101..132, 133..164 and 201..232 stick it
// to the player (mode - 100, - 132, - 200) in the ground, over-wall and
// wall passes.
enum imagemodes : int {
    image_ground = 0,
    image_walls = 1,
    image_screen = 2,
    image_overwalls = 3,
};

// How a script image is blended (`blendmode`).
enum imageblends : int {
    imageblend_alpha = 0,
    imageblend_light = 1,
    imageblend_shade = 2,
    imageblend_solid = 3,
};

struct Tdo {
    int id = 0;  // 1 to 65535, unique among live objects
    int typ = 0; // object type (0-49); 30 the NPC, 40 the image
    // Host: hit points. Client: the 0-200 state byte of the last state
    // message (0-100 health percent, above 100 upgrade progress); 100 when made.
    int health = 0;
    // Per type: the site's type being built, barbed wire's shaking frames,
    // teleporter entrance `obj_ready`, laser mine `obj_ready` once armed,
    // portal `obj_ready` once lit, supply's entry in the supply list,
    // image's `imagemodes` drawing mode.
    int mode = 0;
    int team = 0;   // 0 neutral, 1 and 2 the sides
    int player = 0; // owner id; an NPC's kind (`npckinds`); an image's only viewer (0 everybody)
    float x = 0,
          y = 0;   // map pixels: a tile's top-left corner for buildings, mines and portals; centres of NPCs
    float rot = 0; // degrees; a laser mine's beam direction code 0-3 (down, left, up, right)
    std::shared_ptr<Ttimer> t1; // turret scan, site completion, teleporter reload, laser arming
    std::shared_ptr<Ttimer> t2; // turret shot interval
    int countdown = 0;          // turret burst, dispenser and supply seconds, NPC think counter
    float rrot = 0;             // turret rest rotation (scripts: "rootrot")
    int idle = 0;               // reported to scripts only
    int rotvar = 0;             // turret sway phase in degrees; NPC attack swing
    int target = 0;  // turret and NPC target player id; laser beam length in tiles (-1 not measured)
    int upgrade = 0; // upgrade points collected; a vortigaunt's charge frames
    std::array<int, 3> entity{}; // [1, tile x, tile y] when a map entity spawned the object
    int skin = 0;
    gfx::ImageRef skinimg;                   // an NPC's replacement picture
    int frame = 0;                           // image objects: picture frame
    gfx::ImageRef img;                       // image objects: the picture
    std::string path;                        // image objects: the picture's path
    std::array<int, 3> color{};              // image objects: red, green, blue
    float alpha = 0, scalex = 0, scaley = 0; // image objects
    int blendmode = 0;                       // image objects: `imageblends`
    std::shared_ptr<Tdoc> col;               // the collision rectangle, or none
    int coltemp = 0;                         // 1 once the shot being traced has hit the object
    float m_x = 0, m_y = 0;                  // NPC move target; the creation position for every object
    float m_rot = 0;                         // NPC wanted rotation
    int m_lk_x = 0, m_lk_y = 0;              // NPC last known target position; (0, 0) none

    // A new object (id -1: the next free id; a live object with the id is
    // freed first); null when every id is taken.
    static Tdo* add(int id, int typ, float x, float y);
    // The smallest id 1-65535 no live object has; -1 when all are taken.
    static int getnextfreeid();
    // Removes the object with the id when `typ` is -1 or its type; 1 when removed.
    static int free(int id, int typ);
    // The live object with the id, or null.
    static Tdo* get(int id);
    // A finished building on tile (tx, ty); null when every id is taken.
    static Tdo* inibuilding(int id, int player, int typ, int mode, int tx, int ty);
    // Places an object of any kind and, on the host with `flag` 1, tells the
    // joined players (message 49). Types without a name are ignored. 0.
    static int spawn(int id, int typ, float x, float y, float rot, int mode, int team, int player, int flag);
    // 1 when an object of type `typ` or a construction site lies within
    // `dist` pixels of (x, y) and, with `team` not 0, on that side.
    static int sametypetoclose(int typ, int x, int y, int dist, int team);
    // The objects of that type the player owns; with `teamonly` only those of his team.
    static int counttype(int player, int typ, int teamonly);
    // 1 when the map's entities allow an object on tile (tx, ty).
    static int checkentity(int tx, int ty);
    // 1 when no building-free zone forbids it (`ground` 1: mines and portals).
    static int checkareaentity(int tx, int ty, int ground);
    // Removes or neutralises the objects of a player who leaves or changes team.
    static void killfromplayer(int player, int clearowner, int includeimages);
    // Applies a state change of a `dodatakinds` kind and, on the host, tells
    // the joined players (message 36); a client passes the received packet
    // after the kind byte. `reliable` chooses how an activation and a
    // teleporter's use go out. 0.
    static int getdata(int id, int kind, Tudp_p* packet, int reliable);
    // health clamped to 0-100.
    int healthpercent() const;
    // The 0-200 state byte of message 37: health percent, above 100 the
    // upgrade progress. 100 for a live object of a type without full health.
    int hpupnetvalue() const;
    // Loads an image object's picture from `path`.
    void iniimage();
    // Destroys the object (hook "objectkill", rewards, effects, the message
    // to the clients); on the host an object that a map entity spawned
    // queues that entity's trigger list.
    static void kill(int id, int killer);
    // Removes every dynamic object.
    static void freeall();
    // The first object standing on tile (tx, ty) (x / 32 and y / 32 exactly)
    // whose type is of `kind` (-1: any kind); null when none.
    static Tdo* getatpos(int tx, int ty, int kind);
    // 1 when the player is on the object's side (team 1 with 1, teams above
    // 1 with teams above 1); 0 otherwise and for no player.
    int sameteam(const Tpl* p) const;
    // 1 when this laser mine's beam covers tile (tx, ty).
    int inlasermine(int tx, int ty);
    // Damage from a player (negative: repair); 1 when it was applied.
    int damage(int amount, int player);
    // Upgrades the object for the player; 1 when it upgraded.
    int doupgrade(int player);
    // Applies the object's state of that kind and, on the host, sends it (a
    // barbed wire's activation unreliably, the others reliably).
    void getdata(int kind);
    // The three drawing passes through the current camera: on the ground,
    // at wall height, and over the walls.
    static void draw_ground();
    static void draw_wall();
    static void draw_overwall();
    // Draws the screen images; the HUD calls it while dohudimages is 1.
    static void draw_hud();
    // A turret's or NPC's instant-hit shot from (x, y) along rot: 400 pixel
    // steps to the first wall (tile (tilex, tiley) is no wall to it),
    // through players and collision rectangles but never `shooter`; style 0
    // a bullet, 1 an energy beam; damage -1 is mp_turretdamage. Only the
    // host applies damage, every machine shows the effects. Always 0.
    static int shoot(float x, float y, float rot, int player, int weapon, int tilex, int tiley, int style,
                     Tdo* shooter, int damage);
};

// Set to 0 by the ground pass each frame and to 1 by the passes that meet a
// visible screen image: the HUD draws screen images only while it is 1.
extern int dohudimages;
// Draws an image object (type 40) in the pass that its mode belongs to:
// pass 0 the ground, 1 the wall layer, 3 over the walls. The passes call it
// for every image.
void drawimageobject(Tdo& o, int pass);
// Work done by the object passes since the process state was reset, for
// the benchmarks: one-pixel steps of objects' shots, turret scans, NPC thinks.
extern int64_t doshotsteps, doturretscans, donpcthinks;
// The per-frame state of the object passes back to its start.
void resetdologic();

// A collision rectangle of an object; it follows its owner, since its place
// is computed from the owner's position.
struct Tdoc {
    int doid = 0;       // the owning object's id
    int xo = 0, yo = 0; // top-left corner's offset from the owner's x, y
    int w = 0, h = 0;

    // Gives the object a rectangle (its old one leaves doclist).
    static Tdoc* add(Tdo& owner, int xo, int yo, int w, int h);

    // 1 when the point lies in at least one rectangle; the owners hit are
    // then in dochitlist.
    static int checkpointcollision(int px, int py);
};
// The ids of the objects whose rectangles the last successful point test hit.
extern std::vector<int> dochitlist;
// Every collision rectangle.
extern reclist<Tdoc> doclist;

// An object's coordinate as its tile, safe for positions that came from
// outside (not a number counts as 0; far values are held in reach, unlike
// pixeltile's off-map answer).
int dotile(float v);

// While one lives, adding or freeing a building or mine leaves the tiles
// around it as they are: for a caller that makes many objects at once and
// refreshes the whole map itself when it is done, as the round start does
// (each local refresh walks every entity and object of the map).
class Tdorefreshhold {
  public:
    Tdorefreshhold();
    ~Tdorefreshhold();
    Tdorefreshhold(const Tdorefreshhold&) = delete;
    Tdorefreshhold& operator=(const Tdorefreshhold&) = delete;
};

// Takes a live object out of dolist with its timers, rectangle and tweens,
// keeping the free ids right; no tile refresh. For the object files' removals.
void unlistobject(Tdo& o);

// A client's side of the server's object messages 35 (removal), 36 (state),
// 37 (health) and 49 (spawn): the packet stands after the message's id byte.
// 1 when the message is too short (nothing applied), else 0.
int applydynobjremove(Tudp_p& p);
int applydynobjmode(Tudp_p& p);
int applydynobjhealth(Tudp_p& p);
int applydospawn(Tudp_p& p);
// The same for a message 49 read whole.
void applydospawn(const wire::dospawn& m);

// Script images' changes by kind (message 51): made, coloured, given an
// alpha, a blend, a scale or a position, and removed.
enum doimagekinds : int {
    doimage_create = 0,
    doimage_colour = 1,
    doimage_alpha = 2,
    doimage_blend = 3,
    doimage_scale = 4,
    doimage_position = 5,
    doimage_remove = 6,
};
constexpr int doimagecount = 7;

// Script images. Each change applies here and, on the host, goes to the
// joined players (message 51). The setters change whatever object has the
// id, as scripts expect; only the position is for images alone.
// spawnimage gives the new image's id (the host chooses it; a client takes
// `id`), 0 when none could be made.
int spawnimage(const std::string& path, int id, float x, float y, int mode, int player);
// The resource load mode that an image path's closing flag asks for ("<m>"
// 4, "<a>" 3, "<b>" 1, "<n>" 0, in any case); -1 when it ends in none. The
// flag is no part of the file's name.
int imageflagmode(const std::string& path);
void setimagecolor(int id, int r, int g, int b); // each the low 8 bits
void setimagealpha(int id, float alpha);
void setimageblend(int id, int mode); // the low 8 bits when below 4, else 3
void setimagescale(int id, float sx, float sy);
void setimagepos(int id, float x, float y, float rot);
void removeimage(int id); // only an image
// A client's side of message 51: the packet stands after the message's id
// byte. 1 when the message is too short (nothing applied), else 0.
int applydynamicimage(Tudp_p& p);
// The same for each kind's tail read whole: its values are made finite and
// bounded here.
void applyimage(const wire::imagenew& m);
void applyimage(const wire::imagecolour& m);
void applyimage(const wire::imagealpha& m);
void applyimage(const wire::imageblend& m);
void applyimage(const wire::imagescale& m);
void applyimage(const wire::imagepos& m);
void applyimage(const wire::imageremove& m);

// Sets an NPC's health from its kind and its wanted rotation to its rotation.
void ininpc(Tdo& npc);
// An Env_NPC's run on the host: places an NPC of `kind` on the centre of
// tile (x, y) turned by `rot` and tells the joined players; sets its health
// to `health` when above 0 and marks it as the entity's.
void spawnentitynpc(int x, int y, int rot, int kind, int health);
// One step of an NPC toward its move point and wanted rotation at `speed`
// pixels and `turn` degrees a frame: 1 while it turns or walks, 0 when it
// stands there. Entering a tile sets off the wire, gates and mines on it.
int npcstep(Tdo& npc, float speed, float turn);
// The nearest living player within `range` on both axes whom the NPC can
// see (the last of equally near ones in list order); null when none.
Tpl* npcfindtarget(const Tdo& npc, int range);
// Points the NPC at the next tile toward map point (px, py), never through
// a wall's corner nor into the map's last column or row; the host tells the
// clients.
void npcgoto(Tdo& npc, int px, int py);
// An NPC's attacks: the bite or blow of every NPC, and the vortigaunt's
// charge and the beam that follows it.
enum npcattacks : int {
    npcattack_melee = 0,
    npcattack_charge = 1,
    npcattack_beam = 2,
};
// Shows the NPC's attack of an `npcattacks` mode on player `target`; the
// host hits and tells the clients.
void npcattack(Tdo& npc, int target, int mode);
// One frame of an NPC's thinking, walking and attacking; it may die on the
// way (a mine it steps on).
void updatenpc(Tdo& npc);

// Every dynamic object; the last is the one added last.
extern reclist<Tdo> dolist;
// No objects and an empty type table, as at program start.
void resetdynobjs();

} // namespace fw
