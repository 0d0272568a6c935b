// The command bodies of changing players and the world, the HUD texts.
//
// A server's owner runs these from the console, by remote control and from
// scripts, so every number comes from outside: integers are read by the text
// rule (which wraps and never fails), and the few floats (rotations, alphas,
// explosion sizes) are made finite and held to their range before anything
// converts, draws or sends them.
//
// Each body reads all its parameters before it tests its condition, so the
// rest of the line runs the same whether the body acts or not.
#include "app/cmdgroups.h"

#include "base/color.h"
#include "base/gamemodes.h"
#include "base/reclist.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hudtext.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "game/tween.h"
#include "hud/hudmsg.h"
#include "hud/slots.h"
#include "net/leave.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "platform/files.h"
#include "rules/actions.h"
#include "rules/attack.h"
#include "rules/bomb.h"
#include "rules/buy.h"
#include "rules/chat.h"
#include "rules/damage.h"
#include "rules/grounditems.h"
#include "rules/playervalues.h"
#include "rules/round.h"
#include "rules/spawn.h"
#include "rules/vote.h"
#include "script/bots.h"
#include "script/lua.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/sound.h"
#include "world/tiles.h"
#include "world/triggers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace fw {

namespace {

// The usual condition of the bodies that change the game: this machine hosts, and the state is of
// class 1. Most callers simply return on false, without a console line.
bool hostedgame() {
    return hosting == 1 && stateclass() == 1;
}

// Each call takes the next parameter off the line, so the order of calls is the order of the
// parameters. Several calls in one declaration run left to right; as arguments of one function
// call their order would not be fixed.
int intparam() {
    return toint(nextparam());
}

// A rotation in degrees from outside: an infinity becomes 0, anything else
// keeps its direction within one turn either way.
float rotationparam() {
    // The remainder is taken in double and keeps the sign of the input: 725 gives 5 and -450 gives
    // -90. Narrowing to float comes last, when the value is already small.
    const double r = todouble(nextparam());
    if (!std::isfinite(r)) return 0;
    return static_cast<float>(std::fmod(r, 360.0));
}

// A float from outside held to lo..hi (the text rule gives no NaN; an
// infinity lands on its end of the range).
float boundedparam(double lo, double hi) {
    // Clamping happens before the narrowing, so a double too large for a float never reaches the
    // cast.
    return static_cast<float>(std::clamp(todouble(nextparam()), lo, hi));
}

// Sums that may pass the int range land on its ends.
int clampint(int64_t v) {
    // The sum must already be made in 64 bits by the caller. For example 2147483647 + 100 arrives
    // as 2147483747 and leaves as 2147483647.
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Type 0 is not an item, and neither is a gap in the table, whose name is empty. The range is
// tested first because the name lookup needs a valid index; callers then index the item tables
// without testing again.
bool itemtype(int type) {
    return type >= 1 && type < itemtypecount && !itemname[size_t(type)].empty();
}

// Gives null both for an unknown id and for a player without health left, so one null test covers
// the two cases.
Tpl* living(int id) {
    Tpl* p = Tpl::get(id);
    return p != nullptr && p->health > 0 ? p : nullptr;
}

// Narrows living() further to players on a team; team 0 gives null as well.
Tpl* livingteam(int id) {
    Tpl* p = living(id);
    return p != nullptr && p->team > 0 ? p : nullptr;
}

// A tile given in map pixels, division truncating toward zero; negative
// pixels lie outside even where the division gives 0.
bool pixelinmap(int x, int y) {
    // Pixel 70 falls in tile 2. Pixel -5 would divide to tile 0 and pass as inside, which is why
    // the signs are tested first.
    return x >= 0 && y >= 0 && inmap(x / 32, y / 32) == 1;
}

// ---- Players ---------------------------------------------------------------

void cmd_spawnplayer() {
    const int id = intparam(), x = intparam(), y = intparam();
    if (!hostedgame()) return;
    const Tpl* p = Tpl::get(id);
    if (p == nullptr) {
        // Both refusals are told apart on the console; only a player of team 1 or 2 reaches the
        // spawn.
        conmsg(color_red + "ERROR: spawnplayer - player #" + itos(id) + " does not exist!");
    } else if (p->team != 1 && p->team != 2) {
        conmsg(color_red + "ERROR: spawnplayer - player #" + itos(id) + " is a spectator! Spawning not possible!");
    } else {
        spawnplayer(id, nullptr, 1, x, y);
    }
}

void cmd_setpos() {
    const int id = intparam(), x = intparam(), y = intparam();
    if (!hostedgame()) return;
    // The position is in pixels here, while spawnitem and triggerposition take tiles.
    if (pixelinmap(x, y))
        setpos(id, x, y, 1);
    else
        conmsg(color_red + "ERROR: setpos - position is out of map bounds!");
}

// The commands that set one player value by setplayer.
void cmd_setvalue(const std::string& word) {
    // One body serves seven command names and uses the word to pick the value. The words exclude
    // each other, so at most one of the tests below acts.
    const int id = intparam(), value = intparam();
    if (!hostedgame()) return;
    if (word == "setmoney") setplayer(id, pv_money, value);
    if (word == "setscore") setplayer(id, pv_score, value);
    if (word == "setdeaths") setplayer(id, pv_deaths, value);
    // Armour is held to 0..255, so 300 is set as 255 and -1 as 0.
    if (word == "setarmor") setplayer(id, pv_armour, std::clamp(value, 0, 255));
    // The parameter is an offset from 100: speedmod -20 sets 80 and speedmod 0 sets 100. The sum
    // is widened first because adding 100 near the top of int would overflow.
    if (word == "speedmod") setplayer(id, pv_speed, clampint(int64_t(value) + 100));
    // Health and maximum health change for living players only, so setting them cannot bring back
    // a dead one.
    if (word == "setmaxhealth" && living(id) != nullptr) setplayer(id, pv_maxhealth, value);
    if (word == "sethealth" && living(id) != nullptr) {
        // Zero or less goes through the kill rather than being stored as health, so the death is
        // handled as a death.
        if (value <= 0)
            hostkill(id, 0, 0);
        else
            setplayer(id, pv_health, value);
    }
}

void cmd_equip() {
    const int id = intparam(), type = intparam();
    if (!hostedgame()) return;
    // This test must precede the refusals below, which read the item's name by its type.
    if (!itemtype(type)) {
        conmsg(color_red + "ERROR: equip - item with type id " + itos(type) + " does not exist!");
        return;
    }
    // These types exist but are refused by number, with a console line that names the item.
    for (int refused : {55, 70, 71, 59, 56, 60})
        if (type == refused) {
            conmsg(color_red + "ERROR: equip - cannot equip " + itos(type) + " - " + itemname[size_t(type)] +
                   " (this would lead to problems)!");
            return;
        }
    // A dead, unknown or teamless player is passed over without a message.
    if (livingteam(id) != nullptr) setplayer(id, pv_giveitem, type);
}

void cmd_strip() {
    const int id = intparam(), type = intparam();
    if (!hostedgame()) return;
    // Type 0 is let through here and at the slot test, and goes on to setplayer unchanged. The
    // other types must name an existing item, since the slot table is indexed next.
    if (type != 0 && !itemtype(type)) {
        conmsg(color_red + "ERROR: strip - item with type id " + itos(type) + " does not exist!");
        return;
    }
    // An item with slot 0 is not carried in the inventory, so there is nothing to take away.
    if (type != 0 && itemslot[size_t(type)] == 0) {
        conmsg(color_red + "ERROR: strip - cannot strip " + itos(type) + " - " + itemname[size_t(type)] +
               " (no inventory item)!");
        return;
    }
    // The bomb is refused by name of its type; type 0 does not come under this test.
    if (type == it_bomb) {
        conmsg(color_red + "ERROR: strip - cannot strip " + itos(type) + " - " + itemname[size_t(type)] +
               " (this would lead to problems)!");
        return;
    }
    // Unlike equip, this asks only that the player exists, not that he is alive or on a team.
    if (Tpl::get(id) != nullptr) setplayer(id, pv_takeitems, type);
}

void cmd_setname() {
    const int id = intparam();
    // The cut comes before the trim, so blanks at the front count toward the 25 and the final name
    // can be shorter.
    std::string name = trim(cutstr(restparam(), 25));
    if (!hostedgame()) return;
    const Tpl* p = Tpl::get(id);
    if (p == nullptr) return;
    // A name that is empty after trimming is replaced by the language file's word for a player.
    // This precedes the comparison, so a player already called that is not renamed again.
    if (name.empty()) name = langline(lang_player);
    // Setting the same name again does nothing, which spares a needless rename.
    if (name != p->name) setname(id, name, 1, 1);
}

void cmd_setweapon() {
    const int id = intparam(), type = intparam();
    if (!hostedgame()) return;
    if (!itemtype(type)) {
        conmsg(color_red + "ERROR: setweapon - item with type id " + itos(type) + " does not exist!");
        return;
    }
    // The weapon is looked up on the player himself, so he must be found before getweapon can be
    // asked. The command selects an item he already has and does not give one.
    Tpl* p = livingteam(id);
    if (p == nullptr) return;
    if (p->getweapon(type) != nullptr)
        selectweapon(id, type, wm_keep, 1);
    else
        conmsg(color_red + "ERROR: setweapon - player does not have the item " + itos(type) + "!");
}

void cmd_customkill() {
    // Not const, because a killer who does not exist is turned into 0 below instead of stopping
    // the command.
    int killer = intparam();
    const std::string weapon = nextparam();
    const int victim = intparam();
    if (!hostedgame() || livingteam(victim) == nullptr) return;
    if (Tpl::get(killer) == nullptr) killer = 0;
    // The two ids stand directly before the free weapon text with no separator between them. The
    // message goes out before the kill, while the victim is still alive.
    chatmsg(0, 4, twodigits(killer) + twodigits(victim) + weapon, 1, 0);
    // The kill carries death_unlisted as its cause; the weapon text travels only in the message
    // above.
    hostkill(victim, killer, death_unlisted);
}

void cmd_shake() {
    const int id = intparam(), power = intparam();
    // The id is checked here because it goes into the effect as a plain number.
    if (!hostedgame() || Tpl::get(id) == nullptr) return;
    fx(2, 0, 0, id, power, 0, 0, 0, "");
}

void cmd_flashplayer() {
    const int id = intparam();
    const int intensity = paramint(nextparam(), 0, 100);
    fx(5, id, 0, intensity, 0, 0, 0, 0, "");
}

void cmd_reroute() {
    const int id = intparam();
    const std::string address = trim(restparam());
    // Id 0 and an empty address are refused, so the leave below has both a player and a place to
    // send him.
    if (hosting != 1 || id == 0 || address.empty()) return;
    const Tpl* p = Tpl::get(id);
    // The host's own player is excluded: rerouting him would make him leave the game he is
    // hosting.
    if (p == nullptr || p == localplayer) return;
    playerleave(id, wire::leave_reroute, 1, address);
}

// ---- World -----------------------------------------------------------------

void cmd_trigger() {
    const std::string names = nextparam();
    if (!hostedgame()) return;
    // One parameter may hold several names: "gate,lamp" is handled as "gate" and then "lamp", each
    // trimmed.
    for (const std::string& raw : split(names, ",")) {
        const std::string name = trim(raw);
        // The hook is asked once per name, before any entity runs. An answer of 1 ends the whole
        // command, so names later in the list are dropped, while entities of earlier names have
        // already run.
        if (callhook("trigger", {name, hookarg::flag(true)}) == 1) return;
        if (name.empty()) continue;
        entlist.each([&](Te& e) {
            // Names need not be unique: each entity with this name is run, by its tile position.
            // Entities without a name are passed over.
            if (!e.name.empty() && e.name == name) Tee::run(e.x, e.y, 1, 0, 1, 1, 0);
        });
    }
}

void cmd_triggerposition() {
    const int tx = intparam(), ty = intparam();
    // Coordinates are tiles. A tile without an entity is ignored silently.
    if (!hostedgame() || Te::get(tx, ty) == nullptr) return;
    Tee::run(tx, ty, 1, 0, 1, 1, 0);
}

void cmd_spawnitem() {
    const int type = intparam(), tx = intparam(), ty = intparam();
    if (!hostedgame()) return;
    if (!itemtype(type)) {
        // The type is judged before the position, so a line wrong in both reports the type.
        conmsg(color_red + "ERROR: spawnitem - item with type id " + itos(type) + " does not exist!");
    } else if (inmap(tx, ty) != 1) {
        conmsg(color_red + "ERROR: spawnitem - position is out of map bounds!");
    } else {
        spawnitem(type, tx, ty, -1, 0);
    }
}

void cmd_explosion() {
    const int x = intparam(), y = intparam();
    // The upper bound also keeps the conversion to int below well defined, since a float beyond
    // the int range must not be cast.
    const float radius = boundedparam(0, 100000);
    // Damage may be negative; the range only keeps it finite and moderate.
    const float damage = boundedparam(-1000000, 1000000);
    int source = intparam();
    if (!hostedgame()) return;
    const Tpl* s = Tpl::get(source);
    // An unknown source or one of team 0 becomes 0, and the explosion still happens.
    if (s == nullptr || s->team == 0) source = 0;
    // The effect is started separately from the damage: fx gets the whole-number radius,
    // explosion() the float. A radius of 99.7 is drawn with 99.
    fx(1, x, y, int(radius), 0, 0, 0, 0, "");
    explosion(x, y, radius, damage, source, death_explosioncommand, 0, 0);
}

void cmd_flashposition() {
    const int x = intparam(), y = intparam();
    const int intensity = paramint(nextparam(), 0, 100);
    fx(4, x, y, intensity, 0, 0, 0, 0, "");
}

void cmd_effect() {
    const std::string name = lower(restparam());
    int v[7];
    // The seven values are read for each effect type, even for those that use only four, so the
    // same number of parameters is consumed.
    for (int& n : v) n = intparam();
    // Kind 0 stands for a name that matched none of the tests and leads to the error below.
    int kind = 0;
    if (name == "fire") kind = 6;
    if (name == "smoke") kind = 7;
    if (name == "flare") kind = 100;
    if (name == "colorsmoke") kind = 101;
    if (kind == 0) {
        conmsg(color_red + "ERROR: effect type '" + name + "' does not exist!");
        return;
    }
    // Kinds below 100 pass four values and zeros for the rest; the two kinds from 100 on also pass
    // v[4] to v[6]. An effect added to the list above must be numbered on the matching side of
    // 100.
    if (kind < 100)
        fx(kind, v[0], v[1], v[2], v[3], 0, 0, 0, "");
    else
        fx(kind, v[0], v[1], v[2], v[3], v[4], v[5], v[6], "");
}

// The tile checks of spawnobject and spawnnpc; the lines show with debug on.
bool spawntile(int tx, int ty, bool object) {
    // Always returns false, so each check below can refuse and report in a single return.
    const auto refuse = [](const char* why) {
        if (cfg::debug == 1) conmsg(color_red + "ERROR: spawnobject - " + why);
        return false;
    };
    // Must stay first: the tile read on the next line needs coordinates inside the array.
    if (inmap(tx, ty) != 1 || !maptile.inside(tx, ty)) return refuse("position is out of map bounds!");
    if (tileclassof(maptile.at(tx, ty)) != 1) return refuse("wrong tile properties!");
    // Only objects ask for a free tile; cmd_spawnnpc passes false, so an npc may be put where an
    // object stands.
    if (object && Tdo::getatpos(tx, ty, -1) != nullptr) return refuse("there already is an object!");
    return true;
}

void cmd_spawnobject() {
    const int type = intparam();
    const int tx = intparam(), ty = intparam();
    const float rot = rotationparam();
    // Mode, team and player follow the rotation on the line, so they are read after it.
    const int mode = intparam(), team = intparam(), player = intparam();
    if (!hostedgame()) return;
    // The name table has gaps, which count as types that do not exist. The range test protects
    // this lookup and the one in dotkind below.
    if (type < 0 || type >= dotypecount || dotname_en[size_t(type)].empty()) {
        conmsg(color_red + "ERROR: spawnobject - object type " + itos(type) + " does not exist!");
        return;
    }
    // Kinds 1 and 2 sit on the tile grid and take tile numbers: tile 3 becomes pixel 96. Other
    // kinds pass the two numbers on as they came, without the factor of 32 and without the tile
    // checks.
    float x = float(tx), y = float(ty);
    if (dotkind[size_t(type)] == 1 || dotkind[size_t(type)] == 2) {
        if (!spawntile(tx, ty, true)) return;
        x = float(tx * 32);
        y = float(ty * 32);
    }
    Tdo::spawn(-1, type, x, y, rot, mode, team, player, 1);
}

void cmd_spawnnpc() {
    const int type = intparam();
    const int tx = intparam(), ty = intparam();
    const float rot = rotationparam();
    if (!hostedgame() || !spawntile(tx, ty, false)) return;
    // Adding 16 puts the npc in the middle of its tile: tile 3 gives pixel 112. The object type is
    // always do_npc, and the npc's own type goes in the place where cmd_spawnobject passes the
    // player.
    Tdo::spawn(-1, do_npc, float(tx * 32 + 16), float(ty * 32 + 16), rot, 0, 0, type, 1);
}

// ---- HUD texts -------------------------------------------------------------

bool slotchecked(int slot, const std::string& name) {
    // Callers index hudtexts with the slot right after this, so it must succeed before the array
    // is touched.
    if (slot >= 0 && slot < hudtextslots) return true;
    conmsg(color_red + "ERROR: " + name + " - text id out of bounds (0-49 expected)!");
    return false;
}

std::string hudtxtmessage(int slot, const std::string& text, int x, int y, int align) {
    // Only the low byte of the alignment is sent: 1 stays 1, and 257 would also arrive as 1.
    return wire::write(wire::hudtxt{slot, text, x, y, align & 0xFF});
}

// The HUD text commands: hudtxt for everybody, hudtxt2 for one player.
enum hudtxtmodes : int {
    hudtxt_all = 0,
    hudtxt_one = 1,
};

void cmd_hudtxt(int mode) {
    // Target 0 means everybody, so hudtxt2 with player 0 acts like hudtxt. Only the second command
    // has this parameter, and it must be read before the slot.
    const int target = mode == hudtxt_one ? intparam() : 0;
    const int slot = intparam();
    // A message carries at most 65,535 characters.
    const std::string text = left(restparam(), 65535);
    const int x = intparam(), y = intparam(), align = intparam();
    if (!hostedgame() || !slotchecked(slot, "hudtxt(2)")) return;
    // The local player's text is set directly, without a message. The slot starts again fully
    // opaque, whatever an earlier alpha fade left there.
    if (localplayer != nullptr && (target == 0 || target == localid())) {
        hudtexts[size_t(slot)] = Thudtext{text, x, y, align, 1.0f};
        Ttween::freehudtext(slot);
    }
    // Built once, since the receivers share the same bytes.
    const std::string message = hudtxtmessage(slot, text, x, y, align);
    // Ids only: a send never frees a player, but the list is walked by id all the same.
    std::vector<int> ids;
    playerlist.each([&](Tpl& p) {
        // Only players with a connection and net_mode 1 are collected.
        if (p.con && p.net_mode == 1 && (target == 0 || p.id == target)) ids.push_back(p.id);
    });
    for (int id : ids) sendtoplayer(id, message, 1);
}

// A colour prefix's three numbers: a group that is not three digits (the
// text too short, or other characters) reads 0.
void prefixcolour(const std::string& text, int rgb[3]) {
    // The groups begin at places 2, 5 and 8, right behind the colour character. A prefix of
    // 255220000 gives 255, 220 and 0.
    for (int c = 0; c < 3; ++c) {
        const std::string group = mid(text, 2 + 3 * c, 3);
        // The length is tested too, because a short text yields a short group whose characters may
        // all be digits.
        bool digits = group.size() == 3;
        for (char ch : group) digits = digits && ch >= '0' && ch <= '9';
        // Three digits reach 999, so the value is capped at 255 to fit the byte it is later stored
        // in.
        rgb[c] = digits ? std::min(255, toint(group)) : 0;
    }
}

void sendtween(const Ttween& tw) {
    // The message is made from the tween's fields, so callers fill in duration and values before
    // calling this.
    sendtojoined(tw.message(), 1);
}

void cmd_hudtxtcolorfade() {
    // The parameter still has to be consumed, or the slot would be read from the player's place.
    intparam(); // the player: every joined player gets the fade
    const int slot = intparam(), ms = intparam();
    const int red = intparam(), green = intparam(), blue = intparam();
    if (!hostedgame() || !slotchecked(slot, "hudtxtcolorfade")) return;
    // The tween belongs to no object; the slot is passed negated in its stead. A null result means
    // there is no tween to fill in, and nothing is sent.
    Ttween* tw = Ttween::addtween(nullptr, tw_colour, -slot);
    if (tw == nullptr) return;
    tw->duration = ms;
    // The starting colour for a text that carries no colour prefix of its own.
    int rgb[3] = {255, 220, 0};
    // The fade starts from this machine's copy of the text, as cmd_hudtxt stored it.
    const std::string& text = hudtexts[size_t(slot)].text;
    if (!text.empty() && text[0] == colorchar) prefixcolour(text, rgb);
    // Each channel holds its start and its end. The end keeps only the low byte of the parameter,
    // so 300 becomes 44 rather than 255.
    tw->r = {uint8_t(rgb[0]), uint8_t(red & 0xFF)};
    tw->g = {uint8_t(rgb[1]), uint8_t(green & 0xFF)};
    tw->b = {uint8_t(rgb[2]), uint8_t(blue & 0xFF)};
    sendtween(*tw);
}

void cmd_hudtxtalphafade() {
    // Skips the player, as in the colour fade.
    intparam();
    const int slot = intparam(), ms = intparam();
    // The target is held to 0..1, the same range the starting alpha is forced into below.
    const float alpha = boundedparam(0, 1);
    if (!hostedgame() || !slotchecked(slot, "hudtxtalphafade")) return;
    Ttween* tw = Ttween::addtween(nullptr, tw_alpha, -slot);
    if (tw == nullptr) return;
    tw->duration = ms;
    const float now = hudtexts[size_t(slot)].alpha;
    // NaN is caught apart, since clamp would hand it through: its comparisons with NaN are false.
    // It then starts the fade from 0.
    tw->alpha = {std::isnan(now) ? 0.0f : std::clamp(now, 0.0f, 1.0f), alpha};
    sendtween(*tw);
}

void cmd_hudtxtmove() {
    // Skips the player here too, so that slot and duration are read from their own places.
    intparam();
    const int slot = intparam(), ms = intparam();
    const int x = intparam(), y = intparam();
    if (!hostedgame() || !slotchecked(slot, "hudtxtmove")) return;
    Ttween* tw = Ttween::addtween(nullptr, tw_move, -slot);
    if (tw == nullptr) return;
    tw->duration = ms;
    const Thudtext& s = hudtexts[size_t(slot)];
    // The movement runs from the stored position to the given one. The stored position itself is
    // not changed here.
    tw->x = {float(s.x), float(x)};
    tw->y = {float(s.y), float(y)};
    sendtween(*tw);
}

// ---- The client's weapon choice and autobuy ------------------------------

void cmd_weapon() {
    const std::string word = lower(nextparam());
    int type = 0;
    // The loop stops at the first match, so of two items with the same name the lower type wins.
    // Both sides are lowered, which makes the command ignore case.
    for (int t = 1; t < itemtypecount && type == 0; ++t)
        if (!itemname[size_t(t)].empty() && lower(itemname[size_t(t)]) == word) type = t;
    // Only a word that matched no name is tried as a number, so an item whose name is made of
    // digits goes before the type of that number.
    if (type == 0 && itemtype(toint(word))) type = toint(word);
    Tpl* p = localplayer;
    // Without the item in hand, or dead, or without a team, nothing is selected and no error is
    // shown.
    if (type != 0 && p != nullptr && p->team > 0 && p->health > 0 && p->getweapon(type) != nullptr)
        selectweapon(p->id, type, wm_keep, 1);
    // Cleared whether or not a weapon was chosen.
    slotsel = 0;
}

void cmd_autobuy() {
    // The state is reset before the file is read, so a missing file leaves autobuy switched off.
    autobuyactive = 0;
    autobuyslot1 = 0;
    autobuyslot2 = 0;
    std::string data;
    if (!files::readfile(sysfolder + "/autobuy.cfg", data)) return;
    std::vector<std::string> queue;
    for (const std::string& line : splitlines(data)) {
        if (line.empty() || left(line, 2) == "//") continue;
        // A line of blanks passes the test above and becomes empty only here, hence the second
        // test.
        const std::string command = trim(line);
        if (!command.empty()) queue.push_back(command);
    }
    // The new queue replaces the old one, so running the command twice does not buy the list twice
    // over.
    autobuyqueue = std::move(queue);
    // A file with only comments and blank lines leaves autobuy inactive.
    if (!autobuyqueue.empty()) autobuyactive = 1;
}

// ---- Settings with names ---------------------------------------------------

void cmd_mp_wpndmg(int mode) {
    // Blanks and underscores are dropped so that a name can be typed as one word: "Big_Gun"
    // becomes "biggun" and matches an item called "Big Gun".
    const std::string name = replace(replace(lower(nextparam()), " ", ""), "_", "");
    int damage = intparam();
    // A negative value is reported but does not stop the command: the weapon still gets 0.
    if (damage < 0) {
        damage = 0;
        conmsg(color_red + "ERROR: wpndmg - negative damage values are not allowed!");
    }
    damage = std::min(damage, 100000);
    // The first item with a matching name takes the damage, and the mode picks which of the three
    // damage tables is written. Falling out of the loop means that no name matched.
    for (int t = 0; t < itemtypecount; ++t) {
        if (itemname[size_t(t)].empty() || replace(lower(itemname[size_t(t)]), " ", "") != name) continue;
        (mode == wm_plain ? itemdmg : mode == wm_first ? itemdmg_z1 : itemdmg_z2)[size_t(t)] = damage;
        return;
    }
    conmsg(color_red + "ERROR: wpndmg - weapon '" + name + "' does not exist!");
}

// ---- Actions of the local player -------------------------------------------

bool playerexists() {
    // Stands before each use of localplayer in the action commands below, which read it without a
    // null test of their own.
    return ingame() && localplayer != nullptr;
}

void cmd_nightvision() {
    // Not tested for null, as the registration calls this only after playerexists().
    Tpl* p = localplayer;
    // An owner of the device toggles it, with a sound on switching on only. In the zombie mode
    // team 1 toggles without owning one and without sound. Anybody else gets the message and has
    // the view forced off, even if it was on.
    if (p->nv == 1) {
        if (nightvision == 0) {
            playsound(snd_nvg, 1.0f);
            nightvision = 1;
        } else {
            nightvision = 0;
        }
    } else if (p->team == 1 && cfg::sv_gamemode[1] == gm_zombies) {
        nightvision = nightvision == 0 ? 1 : 0;
    } else {
        Thud_msg::add_center("you don't have a nightvision device", 255, 0, 0, -1, 0);
        nightvision = 0;
    }
}

// The server's announcements: the text is read whatever the state.
void cmd_svmsg(const std::string& word) {
    int player = 0;
    // Only the two words ending in 2 carry a player before the text; for the others the 0 stays.
    if (word == "sv_msg2" || word == "sv_sound2") player = paramint(nextparam(), 1, 32);
    const std::string text = trim(restparam());
    if (!hostedgame() || text.empty()) return;
    const bool sound = word == "sv_sound" || word == "sv_sound2";
    if (sound) {
        // A sound names a file under sfx/ on every player's machine.
        std::string path;
        if (!cmdpath(text, path)) return;
    }
    // Sounds and texts share this one call and differ in the message type, 10 or 1.
    chatmsg(0, sound ? 10 : 1, text, 1, player);
}

void cmd_cmsg() {
    const std::string text = nextparam();
    const int player = toint(nextparam());
    if (!hostedgame()) return;
    // The host's own console is written directly when he is meant or when 0 addresses everyone;
    // the message then goes out in either case.
    if (player == 0 || player == localid()) conmsg(text);
    chatmsg(0, 31, text, 1, player);
}

void cmd_restart() {
    const int seconds = paramint(nextparam(), 0, 10);
    restartround(seconds);
}

} // namespace

void registerworldcommands() {
    regcmd("spawnplayer", [](const std::string&) { cmd_spawnplayer(); });
    regcmd("setpos", [](const std::string&) { cmd_setpos(); });
    // Slashes separate names that share one body. cmd_setvalue is passed without a lambda because
    // it needs the word to tell which name was typed.
    regcmd("setmoney/sethealth/setmaxhealth/setarmor/setscore/setdeaths/speedmod", cmd_setvalue);
    regcmd("equip", [](const std::string&) { cmd_equip(); });
    regcmd("strip", [](const std::string&) { cmd_strip(); });
    regcmd("setname", [](const std::string&) { cmd_setname(); });
    regcmd("setweapon", [](const std::string&) { cmd_setweapon(); });
    regcmd("customkill", [](const std::string&) { cmd_customkill(); });
    regcmd("shake", [](const std::string&) { cmd_shake(); });
    regcmd("flashplayer", [](const std::string&) { cmd_flashplayer(); });
    regcmd("reroute", [](const std::string&) { cmd_reroute(); });
    regcmd("trigger", [](const std::string&) { cmd_trigger(); });
    regcmd("triggerposition", [](const std::string&) { cmd_triggerposition(); });
    regcmd("spawnitem", [](const std::string&) { cmd_spawnitem(); });
    regcmd("explosion", [](const std::string&) { cmd_explosion(); });
    regcmd("flashposition", [](const std::string&) { cmd_flashposition(); });
    regcmd("effect", [](const std::string&) { cmd_effect(); });
    regcmd("spawnobject", [](const std::string&) { cmd_spawnobject(); });
    regcmd("spawnnpc", [](const std::string&) { cmd_spawnnpc(); });
    regcmd("hudtxt", [](const std::string&) { cmd_hudtxt(hudtxt_all); });
    regcmd("hudtxt2", [](const std::string&) { cmd_hudtxt(hudtxt_one); });
    regcmd("hudtxtcolorfade", [](const std::string&) { cmd_hudtxtcolorfade(); });
    regcmd("hudtxtalphafade", [](const std::string&) { cmd_hudtxtalphafade(); });
    regcmd("hudtxtmove", [](const std::string&) { cmd_hudtxtmove(); });
    // Choosing a weapon is the player's own action, so it asks for a state other than class 0 and
    // not for hosting.
    regcmd("weapon", [](const std::string&) {
        if (stateclass() != 0) cmd_weapon();
    });
    regcmd("autobuy", [](const std::string&) {
        if (stateclass() == 1) cmd_autobuy();
    });
    regcmd(
        "mp_wpndmg/mp_wpndmg_z1/mp_wpndmg_z2",
        [](const std::string& word) { cmd_mp_wpndmg(word == "mp_wpndmg" ? wm_plain : word == "mp_wpndmg_z1" ? wm_first : wm_second); },
        cmdf_setting);

    // The local player's actions.
    regcmd("reload", [](const std::string&) {
        if (playerexists()) reload(localid(), 1, 1);
    });
    regcmd("drop", [](const std::string&) {
        // The weapon is tested as well, because its type is read to say what to drop.
        if (playerexists() && localplayer->weapon != nullptr) {
            drop(localid(), localplayer->weapon->typ, 0, 0, 0, 0, 0, 0, 0, 1);
        }
    });
    regcmd("spray", [](const std::string&) {
        if (playerexists()) spray(localid(), 0, 0, 0, 1);
    });
    regcmd("flashlight", [](const std::string&) {
        if (playerexists() && localplayer->health > 0)
            flashlight(localid(), 1 - localplayer->flashlight, 1);
    });
    regcmd("nightvision", [](const std::string&) {
        if (playerexists() && localplayer->health > 0) cmd_nightvision();
    });
    regcmd("kill", [](const std::string&) {
        if (!playerexists()) return;
        // The host carries out the kill himself, while a client goes through clientkill.
        if (hosting == 1)
            hostkill(victim_local, 0, 0);
        else
            clientkill(victim_local, 0, 0, 0, 0);
    });
    // The three names share one body, which sends the last character of the word: "serveraction2"
    // sends "2".
    for (const char* n : {"serveraction1", "serveraction2", "serveraction3"})
        regcmd(n, [](const std::string& word) { chatmsg(localid(), 4, right(word, 1), 1, 0); });

    // The server's messages, sounds and round restarts.
    regcmd("msg/sv_msg/sv_msg2/sv_sound/sv_sound2", cmd_svmsg);
    regcmd("cmsg", [](const std::string&) { cmd_cmsg(); });
    regcmd("sv_restart/restart/sv_restartround/restartround", [](const std::string&) {
        // A restart is accepted only while roundendmode is 0.
        if (hostedgame() && roundendmode == 0) cmd_restart();
    });
    regcmd("killplayer", [](const std::string&) {
        if (hostedgame()) hostkill(intparam(), 0, 0);
    });
    regcmd("removeitem", [](const std::string&) {
        if (hostedgame()) Titem::fadeout(intparam());
    });
    regcmd("killobject", [](const std::string&) {
        if (hostedgame()) Tdo::kill(intparam(), 0);
    });
    // This and votemap differ only in the vote kind, 1 or 2; the text is cut to 100 in both.
    regcmd("vote", [](const std::string&) {
        if (ingame()) vote(localid(), 1, cutstr(restparam(), 100), 1);
    });
    regcmd("votemap", [](const std::string&) {
        if (ingame()) vote(localid(), 2, cutstr(restparam(), 100), 1);
    });
}

} // namespace fw
