// The recipes of the generated sounds, grouped by the file that makes them,
// with the presets each one's `variant` selects. A recipe returns raw samples;
// levelling and the fades at the ends happen afterwards (finish()).
#pragma once

#include "sounds.h"
#include "sounds_dsp.h"

namespace fw::gen {

// ---- Shared pieces (sounds_parts.cpp) ----

// A small hard click (switches, triggers, latches); `bright` 0..1.
Wave click(float bright, Rng& rng);
// A heavier mechanical clack of a part seating home; `size` 1 = a rifle part.
Wave clack(float size, Rng& rng);
// A low thump of a body or object landing; `freq` its pitch.
Wave thud(float freq, float tau, Rng& rng);
// Friction of one part sliding along another, from `f0` to `f1` Hz.
Wave slide(float secs, float f0, float f1, Rng& rng);
// Air cut by a blade: band-passed noise sweeping up and down.
Wave swish(float secs, float lowhz, float highhz, Rng& rng);
// Many short grains scattered over `secs` with falling density (debris,
// crackle, crunch); each grain is noise band-passed between fmin and fmax.
Wave grains(float secs, int count, float fmin, float fmax, float graintau, Rng& rng);
// Water bubbles: short rising chirps at random times.
Wave bubbles(float secs, int count, float fmin, float fmax, Rng& rng);
// A tone blip for the interface: frequency glide, soft edges.
Wave blip(float secs, float f0, float f1, Shape shape);
// Tones of a short melody: semitone steps above `base` Hz, each `step` seconds
// times its length.
struct Note {
    float semis;
    float len;
};
Wave melody(const std::vector<Note>& notes, float base, float step, Shape shape, float legato);
float semitone(float base, float semis);

// ---- Weapons (sounds_weapons.cpp) ----

enum Gun {
    gun_usp,
    gun_glock,
    gun_deagle,
    gun_p228,
    gun_elite,
    gun_fiveseven,
    gun_m3,
    gun_xm1014,
    gun_mp5,
    gun_tmp,
    gun_p90,
    gun_mac10,
    gun_ump45,
    gun_ak47,
    gun_sg552,
    gun_m4a1,
    gun_aug,
    gun_scout,
    gun_awp,
    gun_g3sg1,
    gun_sg550,
    gun_galil,
    gun_famas,
    gun_m249,
    gun_m134,
    gun_fnf2000,
};
Wave gunshot(const SoundSpec& spec, Rng& rng);
Wave silencedshot(const SoundSpec& spec, Rng& rng); // 0 pistol, 1 rifle
Wave slash(const SoundSpec& spec, Rng& rng);        // 0 knife, 1 machete, 2 claw
Wave stab(const SoundSpec& spec, Rng& rng);         // 0 knife, 1 machete
Wave wallhit(const SoundSpec& spec, Rng& rng);      // 0 knife, 1 machete
Wave chainsaw(const SoundSpec& spec, Rng& rng);
Wave laser(const SoundSpec& spec, Rng& rng);
Wave flamethrower(const SoundSpec& spec, Rng& rng);
Wave rocket(const SoundSpec& spec, Rng& rng);
Wave grenadelaunch(const SoundSpec& spec, Rng& rng);
Wave airstrike(const SoundSpec& spec, Rng& rng);
Wave portalgun(const SoundSpec& spec, Rng& rng);
Wave explosion(const SoundSpec& spec, Rng& rng); // 1..6 takes, 7 the bomb
Wave ricochet(const SoundSpec& spec, Rng& rng);  // 1..5
Wave shieldhit(const SoundSpec& spec, Rng& rng); // 1..2
Wave bombbeep(const SoundSpec& spec, Rng& rng);
Wave bombdisarm(const SoundSpec& spec, Rng& rng);
Wave grenadebounce(const SoundSpec& spec, Rng& rng);
Wave flashbang(const SoundSpec& spec, Rng& rng);
Wave smokegrenade(const SoundSpec& spec, Rng& rng);
Wave shellcasing(const SoundSpec& spec, Rng& rng);
Wave dryfire(const SoundSpec& spec, Rng& rng);
Wave silencer(const SoundSpec& spec, Rng& rng); // 0 screwed on, 1 off
Wave zoom(const SoundSpec& spec, Rng& rng);
Wave modeclick(const SoundSpec& spec, Rng& rng);
Wave barbedwire(const SoundSpec& spec, Rng& rng);
Wave minecharge(const SoundSpec& spec, Rng& rng);
Wave mineactivate(const SoundSpec& spec, Rng& rng);
Wave nightvision(const SoundSpec& spec, Rng& rng);

// Reload sounds: variant = kind * 1000 + size in percent (100 = a rifle).
enum ReloadKind {
    rl_generic,
    rl_pistol,
    rl_smg,
    rl_rifle,
    rl_bolt,
    rl_shotgun,
    rl_mg,
    rl_launcher,
    rl_laser,
    rl_flame
};
constexpr int reloadvariant(ReloadKind kind, int sizepercent) {
    return int(kind) * 1000 + sizepercent;
}
Wave clipout(const SoundSpec& spec, Rng& rng);
Wave clipin(const SoundSpec& spec, Rng& rng);

// ---- World, items, interface (sounds_world.cpp) ----

enum Floor { fl_dirt, fl_metal, fl_snow, fl_step, fl_tile, fl_wade, fl_wood };
Wave footstep(const SoundSpec& spec, Rng& rng); // variant = floor * 10 + take (1..4)
enum Material { mat_flesh, mat_glass, mat_metal, mat_stone, mat_wood };
Wave material(const SoundSpec& spec, Rng& rng); // variant = material * 10 + take (1..3)
Wave burst(const SoundSpec& spec, Rng& rng);    // 0 glass, 1 wood
enum Ui { ui_deny, ui_hudon, ui_hudoff, ui_move, ui_select, ui_vote };
Wave uisound(const SoundSpec& spec, Rng& rng);
enum ItemSound { it_ammo, it_drop, it_kevlar, it_pickup };
Wave itemsound(const SoundSpec& spec, Rng& rng);
Wave sprayer(const SoundSpec& spec, Rng& rng);
Wave spawn(const SoundSpec& spec, Rng& rng);
Wave build(const SoundSpec& spec, Rng& rng);
Wave dominate(const SoundSpec& spec, Rng& rng);
Wave repair(const SoundSpec& spec, Rng& rng);
Wave flashlight(const SoundSpec& spec, Rng& rng);
Wave mystery(const SoundSpec& spec, Rng& rng);
Wave thunder(const SoundSpec& spec, Rng& rng);
// Loops of the maps' ambient sound entities.
enum Ambience { amb_machine, amb_water, amb_wind };
Wave ambience(const SoundSpec& spec, Rng& rng);

// ---- Voices, creatures, radio (sounds_voices.cpp) ----

Wave pain(const SoundSpec& spec, Rng& rng);  // 1..3
Wave death(const SoundSpec& spec, Rng& rng); // 1..3
Wave dieabyss(const SoundSpec& spec, Rng& rng);
Wave dietoxic(const SoundSpec& spec, Rng& rng);
enum Zombie { zm_die, zm_radio, zm_hit, zm_spray, zm_attack1, zm_attack2, zm_attack3, zm_attack4 };
Wave zombie(const SoundSpec& spec, Rng& rng);
Wave hostage(const SoundSpec& spec, Rng& rng); // 1..5
enum Creature {
    cr_snarkattack,
    cr_snarkdie,
    cr_headcrabattack,
    cr_headcrabdie,
    cr_vortattack,
    cr_vortdie,
    cr_vortcharge,
    cr_vortranged
};
Wave creature(const SoundSpec& spec, Rng& rng);
// The radio messages by number 0..34, in the order the program loads them.
extern const char* const radionames[35];
Wave radio(const SoundSpec& spec, Rng& rng);
Wave logo(const SoundSpec& spec, Rng& rng);

} // namespace fw::gen
