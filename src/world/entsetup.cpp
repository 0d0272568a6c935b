// Entity set-up: what one entity prepares after the map loaded it or the
// round reset copied it (its resource and the map-wide flags some types set).
#include "base/text.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/resources.h"

#include <cmath>

namespace fw {

int Te::setup(int showerrors) {
    switch (typ) {
    case ent_info_storm: {
        const double a = ints[0] * M_PI / 180.0;
        storm_x = static_cast<float>(std::sin(a) * ints[1] / 10.0);
        storm_y = static_cast<float>(-std::cos(a) * ints[1] / 10.0);
        break;
    }
    case ent_info_nobuying:
        nobuying = 1;
        break;
    case ent_info_noweapons:
        noweapons = 1;
        if (ints[0] == 0) noweapons = 2;
        break;
    case ent_info_oldrender:
        oldrender = 1;
        break;
    case ent_env_sprite: {
        const int mode = ints[9] == 6 ? 3 : (toint(strs[2]) == 4 ? 1 : 0);
        res = Tres::add(strs[0], 1, mode, showerrors);
        break;
    }
    case ent_env_sound:
        res = Tres::add(strs[0], 2, 0, showerrors);
        break;
    case ent_env_image:
        res = Tres::add(strs[0], 1, 2, showerrors);
        break;
    case ent_gen_particles: {
        const uint32_t v = static_cast<uint32_t>(toint(strs[0]));
        ints[6] = static_cast<int>((v >> 16) & 255);
        ints[7] = static_cast<int>((v >> 8) & 255);
        ints[8] = static_cast<int>(v & 255);
        break;
    }
    case ent_gen_weather:
        if (ints[0] == 5) res = Tres::add("sfx/env/thunder.wav", 2, 0, showerrors);
        break;
    case ent_gen_fx:
        if (ints[5] < 25) ints[5] = 25;
        ints[9] = 0;
        break;
    case ent_func_teleport:
        teleporters = 1;
        break;
    default:
        break;
    }
    return 0;
}

} // namespace fw
