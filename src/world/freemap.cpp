// freemap empties the lists in a fixed order: the players first (they refer
// to items, objects and entities), then what the map placed, then what the
// round and the network made, and only then the plain values.
#include "game/hostages.h"
#include "game/projectiles.h"
#include "world/freemap.h"

#include "base/framestate.h"
#include "base/state.h"
#include "editor/editor.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/player.h"
#include "hud/hudmsg.h"
#include "net/transfer.h"
#include "rules/buy.h"
#include "rules/round.h"
#include "rules/roundstart.h"
#include "script/bots.h"
#include "script/lua.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/mapimages.h"
#include "world/particles.h"
#include "world/resources.h"
#include "world/tilefx.h"
#include "world/tiles.h"
#include "world/triggers.h"

namespace fw {

int freemap() {
    Tpl::freeall();
    Thostage::freeall();
    Te::freeall();
    Tee::freeall();
    triggerqueue.freeall();
    Tdo::freeall();
    Tres::freeall();
    Tp::freeall();
    Titem::freeall();
    Tpro::freeall();
    Thud_msg::freeall();
    autobuyactive = 0;
    rebuy = 0;
    Ttrans::freeall();
    Ttrans_recv::freeall();
    Ttrans_spray::freeall();
    Ttilefx::freeall();
    Twp::freeall();
    Ted_tr::freeall();
    Tluatimer::freeall();

    localplayer = nullptr;
    hosting = 0;
    leavegame = 0;
    mapchanging = 0;
    flashalpha = 0.0f;
    screenshake = 0.0f;
    nightvision = 0;
    frametime = 1.0f;

    mapname.clear();
    viewx = viewy = 0;
    back_img.clear();
    backimage = nullptr;
    backoffx = backoffy = 0;
    back_scrollx = back_scrolly = 0;
    back_rgb = {0, 0, 0};
    back_scrolltile = 0;
    storm_x = storm_y = 0.0f;
    nobuying = noweapons = teleporters = oldrender = botnodes = 0;

    mapbank.clear();
    backbank.clear();
    txtbank.clear();
    tilesetbank.clear();
    luabank.clear();

    previewpath.clear();

    tileset.clear();
    tilecount = 0;
    tilesetimg = nullptr;
    for (auto& img : tileimages) img = nullptr;
    tilemode.clear();

    roundlive = 0;
    localalive = 0;
    roundsplayed = 0;
    tscore = ctscore = 0;
    tstreak = ctstreak = 0;
    bombstate = bomb_none;
    bombtimer.time = 0;
    bombbeeptimer.time = 0;
    playerescaped = 0;
    roundendmode = 0;
    return 0;
}

} // namespace fw
