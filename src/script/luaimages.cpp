// The script functions that put images into the game and animate them, open
// script menus on players' screens and ask clients for data.
//
// They are thin front ends: the image objects (game/doimage.cpp), the tweens
// (game/tween.h) and the server menu do the work and tell the clients. What
// lives here is the reading of the arguments, the tweens' starting values
// and the two messages the functions send themselves: the tween (message
// 54, a new reliable packet to every joined player) and the client data
// request (message 53, see script/luaimages.h).
//
// Lua's errors are long jumps over our frames, so each function reads all of
// its arguments first (the numbers, then at most one text) and only then
// builds strings and packets; nothing after that can raise. Numbers with a
// fraction are held within the bounds a client holds the same values in when
// they arrive, so that host and clients show the same thing.
#include "script/luaimages.h"

#include "base/color.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "game/dynobj.h"
#include "game/player.h"
#include "game/tween.h"
#include "game/wirevalue.h"
#include "net/recv.h"
#include "net/recvcheck.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "platform/gfx.h"
#include "platform/gfx_load.h"
#include "platform/paths.h"
#include "rules/servermenu.h"
#include "script/lua.h"
#include "script/luaapi.h"
#include "script/luafns.h"
#include "wire/ids.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "wire/take.h"
#include "world/map.h"
#include "world/resources.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace fw {

namespace {

// What a rotation argument that is not there counts as; only rotations above
// `rotationgiven` make `tween_move` turn the image.
constexpr double norotation = -9999;
constexpr double rotationgiven = -9990;

// A number argument with a fraction, held within lo..hi; NaN gives 0.
float luafloat(lua_State* L, int idx, float lo, float hi) {
    const double v = luaL_checknumber(L, idx);
    if (std::isnan(v)) return 0;
    return static_cast<float>(std::clamp(v, double(lo), double(hi)));
}

// The low 8 bits, as the wire carries a colour component.
uint8_t lowbyte(int v) {
    return static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFF);
}

// The image's resource is there or loads now. Names from scripts pass the
// checked join before anything looks for them; a closing load flag ("<m>")
// names the file without the flag, as the image object will load it.
// Otherwise `why` tells why not.
bool loadscriptimage(const std::string& path, std::string& why) {
    std::string checked;
    why = "not a name inside the game's folder";
    if (!paths::checkedjoin("", path, checked)) return false;
    const int flagmode = imageflagmode(path);
    const std::string file = flagmode >= 0 ? left(path, int(path.size()) - 3) : path;
    if (!paths::checkedjoin("", file, checked)) return false;
    if (flagmode < 0 && Tres::get(path, 1) != nullptr) return true;
    if (Tres::add(file, 1, flagmode >= 0 ? flagmode : 1, 0) != nullptr) return true;
    why = gfx::imageerror();
    return false;
}

// Makes the script image and gives its id, or prints the error and gives 0.
int makeimage(const std::string& path, float x, float y, int mode, int player) {
    std::string why;
    if (left(path, 1) == "<" || loadscriptimage(path, why)) return spawnimage(path, -1, x, y, mode, player);
    conmsg(color_red + "LUA ERROR: image - can't load image at '" + path + "' (" + why + ")");
    return 0;
}

// The values a tween function passes; which of them count depends on the mode.
struct tweenvalues {
    int time = 0;
    float a = 0, b = 0, c = 0;
    uint8_t r = 0, g = 0, bl = 0;
};

// Starts the tween of `mode` on the image `id` from the image's current
// values to `v`, and on the host sends it to every joined player. Nothing
// happens for an id that no image has.
void starttween(int id, int mode, const tweenvalues& v) {
    Tdo* o = Tdo::get(id);
    if (o == nullptr) return;
    Ttween* tw = Ttween::addtween(o, mode, 1);
    if (tw == nullptr) return;
    tw->duration = mode == tw_spin ? 0 : v.time;
    switch (mode) {
    case tw_move:
    case tw_moveturn:
        tw->x = {o->x, v.a};
        tw->y = {o->y, v.b};
        if (mode == tw_moveturn) tw->rot = {o->rot, v.c};
        break;
    case tw_turn:
        tw->rot = {o->rot, v.a};
        break;
    case tw_spin:
        tw->rot = {o->rot, v.a};
        break;
    case tw_alpha:
        tw->alpha = {o->alpha, v.a};
        break;
    case tw_colour:
        tw->r = {lowbyte(std::clamp(o->color[0], 0, 255)), v.r};
        tw->g = {lowbyte(std::clamp(o->color[1], 0, 255)), v.g};
        tw->b = {lowbyte(std::clamp(o->color[2], 0, 255)), v.bl};
        break;
    case tw_scale:
        tw->sx = {o->scalex, v.a};
        tw->sy = {o->scaley, v.b};
        break;
    default:
        break;
    }
    if (hosting != 1) return;
    sendtojoinednew(tw->message());
}

// A tween function whose arguments are the image's id, the time and `count`
// numbers held within lo..hi: it starts the tween of `mode`.
int timedtween(lua_State* L, int mode, int count, float lo, float hi) {
    tweenvalues v;
    const int id = luaint(L, 1);
    v.time = luaint(L, 2);
    float* const to[] = {&v.a, &v.b};
    for (int i = 0; i < count && i < 2; ++i) *to[i] = luafloat(L, 3 + i, lo, hi);
    starttween(id, mode, v);
    return 0;
}

// Asks every player of `player` (0: all) for the data of `mode`: a joined
// client by message 53, the host's own player at once through the hook.
void requestclientdata(int player, int mode) {
    const std::string request = wire::write(wire::clientdata{mode});
    playerlist.each([&](Tpl& p) {
        if (player != 0 && p.id != player) return;
        if (p.con && p.net_mode == 1) {
            // The client reads one byte: a mode it cannot carry would come
            // back as another one.
            if (mode >= 0 && mode <= 255) p.con->Createpacket(1, 0)->append(request);
            return;
        }
        // Bots and clients still joining have no program to ask; the host's
        // own player answers from here. An unknown mode skips only him.
        int a = 0, b = 0;
        if (&p != localplayer || hosting != 1 || !clientdatavalues(mode, a, b)) return;
        callhook("clientdata", {p.id, mode, a, b});
    });
}

} // namespace

bool clientdatavalues(int mode, int& a, int& b) {
    // The view may lie far outside the map; the sums are held in an int.
    const auto sum = [](int u, int v) {
        return static_cast<int>(std::clamp<int64_t>(int64_t(u) + v, INT32_MIN, INT32_MAX));
    };
    switch (mode) {
    case wire::clientdata_mouse:
        a = mousex;
        b = mousey;
        return true;
    case wire::clientdata_view:
        a = viewx;
        b = viewy;
        return true;
    case wire::clientdata_mapmouse:
        a = sum(viewx, mousex);
        b = sum(viewy, mousey);
        return true;
    default:
        return false;
    }
}

int recvclientdata(Tudp_p& p, int sender) {
    wire::clientdata m;
    if (!wire::take(p, m)) return 1;
    const int mode = m.mode;
    if (hosting != 1) {
        int a = 0, b = 0;
        if (!clientdatavalues(mode, a, b)) return 1;
        std::string answer = wire::write(m);
        if (mode == wire::clientdata_mouse)
            wire::write(answer, wire::clientdatashort{a, b});
        else
            wire::write(answer, wire::clientdataint{a, b});
        sendtoserver(answer, 1);
        return 0;
    }
    // The answer comes from anybody's program: only a whole body of a mode
    // that was asked reaches the scripts.
    int a = 0, b = 0;
    if (mode == wire::clientdata_mouse) {
        wire::clientdatashort v;
        if (!wire::take(p, v)) return 1;
        a = v.a;
        b = v.b;
    } else if (mode == wire::clientdata_view || mode == wire::clientdata_mapmouse) {
        wire::clientdataint v;
        if (!wire::take(p, v)) return 1;
        a = v.a;
        b = v.b;
    } else {
        return 1;
    }
    callhook("clientdata", {sender, mode, a, b});
    return 0;
}

int recvclientdata() {
    const auto pk = udppacket;
    if (hosting == 1) {
        if (!needs(1)) return recv_incomplete;
        // Anybody may answer; a stranger reaches the scripts as player 0.
        const int sender = udppacketcon ? playerbyaddress(udppacketcon->ip, udppacketcon->port) : 0;
        return recvclientdata(*pk, sender) == 0 ? recv_ok : recv_incomplete;
    }
    if (!needs(1)) return recv_incomplete;
    if (!fromserver()) return recv_sender;
    return recvclientdata(*pk, 0) == 0 ? recv_ok : recv_incomplete;
}

void registerscriptmessages() {
    recvhandlers[wire::id(wire::msg::clientdata)] = recvclientdata;
}

namespace luafn {

int image(lua_State* L) {
    const float x = luafloat(L, 2, -maxwirepos, maxwirepos);
    const float y = luafloat(L, 3, -maxwirepos, maxwirepos);
    const int mode = luaint(L, 4);
    const int player = luaoptint(L, 5, 0);
    // The owner travels as a byte that every client refuses above 32: an
    // image the clients would not make is not made here either.
    if (player < 0 || player > 32) luaL_argerror(L, 5, "player out of range (0 to 32)");
    int id = 0;
    {
        // The text last: nothing raises once it is held.
        const std::string path = luatext(L, 1);
        // Loading a picture the first time may take long (a large one, a
        // slow machine): that is the game's work, which counts at most a
        // command's cap, so a hook that loads a picture and then sets it up
        // finishes, while a loop of new pictures still spends the budget.
        luagameworkbegin();
        id = makeimage(path, x, y, mode, player);
        luagameworkend();
    }
    lua_pushinteger(L, id);
    return 1;
}

int imagecolor(lua_State* L) {
    const int id = luaint(L, 1), r = luaint(L, 2), g = luaint(L, 3), b = luaint(L, 4);
    setimagecolor(id, r, g, b);
    return 0;
}

int imagealpha(lua_State* L) {
    const int id = luaint(L, 1);
    setimagealpha(id, luafloat(L, 2, 0, 1));
    return 0;
}

int imageblend(lua_State* L) {
    const int id = luaint(L, 1), mode = luaint(L, 2);
    // Every mode past the four blends as the last one, whatever its low bits.
    setimageblend(id, mode >= 0 && mode <= 3 ? mode : 3);
    return 0;
}

int imagescale(lua_State* L) {
    const int id = luaint(L, 1);
    const float sx = luafloat(L, 2, -maxwirescale, maxwirescale);
    const float sy = luafloat(L, 3, -maxwirescale, maxwirescale);
    setimagescale(id, sx, sy);
    return 0;
}

int imagepos(lua_State* L) {
    const int id = luaint(L, 1);
    const float x = luafloat(L, 2, -maxwirepos, maxwirepos);
    const float y = luafloat(L, 3, -maxwirepos, maxwirepos);
    const float rot = luafloat(L, 4, -maxwirerot, maxwirerot);
    setimagepos(id, x, y, rot);
    return 0;
}

int freeimage(lua_State* L) {
    removeimage(luaint(L, 1));
    return 0;
}

int menu(lua_State* L) {
    const int player = luaint(L, 1);
    servermenu(player, luatext(L, 2), 255, 1);
    return 0;
}

int reqcld(lua_State* L) {
    const int player = luaint(L, 1), mode = luaint(L, 2);
    requestclientdata(player, mode);
    return 0;
}

int tween_move(lua_State* L) {
    tweenvalues v;
    const int id = luaint(L, 1);
    v.time = luaint(L, 2);
    v.a = luafloat(L, 3, -maxwirepos, maxwirepos);
    v.b = luafloat(L, 4, -maxwirepos, maxwirepos);
    const double rot = lua_isnoneornil(L, 5) ? norotation : luaL_checknumber(L, 5);
    const bool turns = rot > rotationgiven;
    if (turns) v.c = luafloat(L, 5, -maxwirerot, maxwirerot);
    starttween(id, turns ? tw_moveturn : tw_move, v);
    return 0;
}

int tween_rotate(lua_State* L) {
    return timedtween(L, tw_turn, 1, -maxwirerot, maxwirerot);
}

int tween_rotateconstantly(lua_State* L) {
    tweenvalues v;
    const int id = luaint(L, 1);
    v.a = luafloat(L, 2, -maxwirestep, maxwirestep);
    starttween(id, tw_spin, v);
    return 0;
}

int tween_alpha(lua_State* L) {
    return timedtween(L, tw_alpha, 1, 0, 1);
}

int tween_color(lua_State* L) {
    tweenvalues v;
    const int id = luaint(L, 1);
    v.time = luaint(L, 2);
    v.r = lowbyte(luaint(L, 3));
    v.g = lowbyte(luaint(L, 4));
    v.bl = lowbyte(luaint(L, 5));
    starttween(id, tw_colour, v);
    return 0;
}

int tween_scale(lua_State* L) {
    return timedtween(L, tw_scale, 2, -maxwirescale, maxwirescale);
}

} // namespace luafn

} // namespace fw
