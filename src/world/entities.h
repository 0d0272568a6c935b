// Map entities: the record, the fixed type table and the list.
//
// Every entity is a Te standing on one tile. The live entities of the map
// are kept in `entlist`, whose order is also their drawing order;
// `entlist_start` holds a copy of each as the map loaded it, from which the
// round reset rebuilds `entlist`. Both are reclists: freeing an entity while
// any list is being walked (a breakable that breaks inside the trigger walk)
// is safe, and a freed entity stays readable until the walks end.
//
// Type numbers run 0-99; the table (entname, entshortname, entflags,
// entcolor) names 49 of them. Records coming from a file carry a type byte
// that may be anything: the map loader drops entities whose type has no
// name, and entitytypevalid() is the check for everyone else.
#pragma once

#include "base/reclist.h"
#include "base/timer.h"
#include "platform/audio.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

struct Tres;

constexpr int entitytypecount = 100;

// Entity type numbers by name.
enum entitytypes : int {
    ent_info_t = 0,
    ent_info_ct = 1,
    ent_info_vip = 2,
    ent_info_hostage = 3,
    ent_info_rescuepoint = 4,
    ent_info_bombspot = 5,
    ent_info_escapepoint = 6,
    ent_info_animation = 8,
    ent_info_storm = 9,
    ent_info_tilefx = 10,
    ent_info_nobuying = 11,
    ent_info_noweapons = 12,
    ent_info_nofow = 13,
    ent_info_quake = 14,
    ent_info_ctf_flag = 15,
    ent_info_oldrender = 16,
    ent_info_dom_point = 17,
    ent_info_nobuildings = 18,
    ent_info_botnode = 19,
    ent_info_teamgate = 20,
    ent_env_item = 21,
    ent_env_sprite = 22,
    ent_env_sound = 23,
    ent_env_decal = 24,
    ent_env_breakable = 25,
    ent_env_explode = 26,
    ent_env_hurt = 27,
    ent_env_image = 28,
    ent_env_object = 29,
    ent_env_building = 30,
    ent_env_npc = 31,
    ent_env_room = 32,
    ent_env_light = 33,
    ent_env_lightstripe = 34,
    ent_gen_particles = 50,
    ent_gen_sprites = 51,
    ent_gen_weather = 52,
    ent_gen_fx = 53,
    ent_func_teleport = 70,
    ent_func_dynwall = 71,
    ent_func_message = 72,
    ent_func_gameaction = 73,
    ent_info_noweather = 80,
    ent_trigger_start = 90,
    ent_trigger_move = 91,
    ent_trigger_hit = 92,
    ent_trigger_use = 93,
    ent_trigger_delay = 94,
    ent_trigger_once = 95,
};

// What an Env_Object shows (its `ints`[0]).
enum envobjectkinds : int {
    object_palm = 0,
    object_tree = 1,
    object_alarm = 2,
    object_sink = 3,
    object_toilet = 4,
    object_streetlight = 5,
    object_flickeringlight = 6,
};

// The button of a Trigger_Use (its `ints`[0]): none, the pictures of plain
// buttons, valves and levers, then lit buttons and alarms that glow.
enum buttonkinds : int {
    button_none = 0,
    button_graybroad = 1,
    button_graysmall = 2,
    button_black = 3,
    button_knob = 4,
    button_redsmall = 5,
    button_pipevalve = 6,
    button_glasscovered = 7,
    button_valve = 8,
    button_levera = 9,
    button_leverb = 10,
    button_litred = 11,
    button_litgreen = 12,
    button_litblue = 13,
    button_lityellow = 14,
    button_litwhite = 15,
    button_alarmred = 16,
    button_alarmgreen = 17,
};

// The type table, indexed by type number, filled by initentitytypes().
extern std::array<std::string, entitytypecount> entname;
extern std::array<std::string, entitytypecount> entshortname;
extern std::array<int, entitytypecount> entflags; // zone radius in tiles, 0 none
extern std::array<std::array<int, 3>, entitytypecount> entcolor;

// Fills the entity type table once at start-up (again is harmless).
void initentitytypes();
// True for a number 0-99 that has a name in the table.
bool entitytypevalid(int typ);

// What the entity list needs of an entity's lighting object (a room block,
// light source or light stripe of the lighting engine's wrappers).
struct Tentlight {
    virtual ~Tentlight() = default;
    // Takes the object out of the lighting engine; room blocks take 1.
    virtual void RemoveObject(int flag) = 0;
};

// Where Te::arrange moves an entity within entlist: to the front, one step
// towards the front, one step towards the end, to the end.
enum arrangemodes : int {
    arrange_first = 0,
    arrange_earlier = -1,
    arrange_later = 1,
    arrange_last = 2,
};

struct Te {
    std::string name;    // the entity's own name, "" unnamed
    int typ = 0;         // type number
    int x = 0, y = 0;    // tile position
    std::string trigger; // comma-separated names of the entities this one triggers
    int state = 0;       // 0 as placed; per type otherwise
    std::array<int, 10> ints{};
    std::array<std::string, 10> strs;
    std::shared_ptr<Tres> res;        // image or sound the entity uses
    float rot = 0.0f;                 // current rotation of an Env_Sprite
    audio::Channel chan;              // channel of an Env_Sound
    std::shared_ptr<Ttimer> timer;    // running delay of a Trigger_Delay
    int ai = 0;                       // AI state, free for bots and scripts
    std::shared_ptr<Tentlight> light; // lighting object of types 32, 33, 34

    // A new record appended to entlist.
    static Te& add();
    // The first record of entlist on tile (x, y), null when none.
    static Te* get(int x, int y);
    static Te* getbypos(int x, int y) { return get(x, y); }
    // The number of records of entity type `type`; -1 counts all.
    static int count(int type);
    // A new record, in no list, with e's map fields; res and light shared.
    static std::shared_ptr<Te> copy(const Te& e);
    // Frees the first record on (x, y): 0 when there is none, else 1.
    static int free(int x, int y);
    // Frees every record of entlist.
    static void freeall();
    // Recounts entcount_low, entcount_mid and entcount_noweather.
    static void updatelevels();
    // One drawing pass over the entities in view (w x h pixels): 0 under the
    // players, 1 at their height, 2 over the walls and the entities' own
    // per-frame logic. Each call first fires the queued trigger lists; in the
    // editor with entity graphics off it does nothing at all.
    static void draw(int w, int h, int pass);
    // The editor's markers of the entities on the w x h tiles in view, the
    // tooltip and zones of the one under the mouse (of all while the space
    // bar is held). Sets edhoverent. Returns 0.
    static int drawineditor(int w, int h);

    // Moves this record within entlist by an `arrangemodes` mode. Returns 0.
    int arrange(int mode);
    // Prepares the record after a load (showerrors 1) or a round reset (0).
    int setup(int showerrors);
    // 1 when tile (x, y) lies in the zone of some entity of type t: within
    // the type's zone radius, inside the area of an area type, or (any other
    // type, also numbers outside the table) on the entity's own tile.
    static int inzone(int x, int y, int t);
    // A random entity of type t whose ai and int0 equal the filters (-1:
    // any), uniform over the matches in list order; null when none matches.
    static Te* getrandom(int t, int ai, int int0);
    // Fires this entity's trigger list: every entity named in it runs
    // (Tee::run). On a client only with send 0, the round start's lists.
    int triggerentities(int send);
};

extern reclist<Te> entlist; // the live entities in drawing order
// The live entities of type t (0-99) in list order, from an index that
// follows every add and free of entlist; a type changed in place counts once
// updatelevels ran (the editor runs it after every change). Empty for t
// outside 0-99. Valid until entlist changes.
const std::vector<Te*>& entitiesoftype(int t);
extern reclist<Te> entlist_start; // copies as the map loaded them
extern int entcount_low, entcount_mid, entcount_noweather;

// Raised when the entities' names or trigger lists may have changed (an
// entity that had them was freed, a map was loaded in the editor): the
// editor's trigger links follow, filled when the program is wired. Empty:
// nothing.
extern std::function<void()> entitylinkschanged;
// Raised in the editor when a lighting entity changed its place in the
// list: the editor's lighting objects follow. Empty: nothing.
extern std::function<void()> entitylightsmoved;  // filled by updatelights (editor/editor.h)
// Raised before an entity is freed (null: before all are), so that what
// keeps it above the world, such as the editor's entity under the mouse,
// lets go of it. Empty: nothing.
extern std::function<void(const Te*)> entityfreeing;

// No entities, an empty type table and no event, as at program start.
void resetentitystate();

} // namespace fw
