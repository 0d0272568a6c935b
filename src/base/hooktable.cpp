/*
 * Spreads a list of id and name pairs over a name table indexed by hook id, beside a table of
 * in-use flags. The ids have gaps, so each pair carries its own id, and slots such as 18 to 29
 * keep an empty name.
 */
#include "base/hooktable.h"

#include "base/reset.h"

#include <iterator>

namespace fw {

std::array<std::string, hookcount> hookname;
std::array<int, hookcount> hookused;

namespace {

struct Hook {
    int id;
    const char* name;
};

// Entries are placed by id, so their order here is free; if two shared an id, the later name would
// win.
constexpr Hook hooks[] = {
    {hook_join, "join"},                   {hook_leave, "leave"},
    {hook_team, "team"},                   {hook_spawn, "spawn"},
    {hook_startround, "startround"},       {hook_endround, "endround"},
    {hook_second, "second"},               {hook_minute, "minute"},
    {hook_always, "always"},               {hook_name, "name"},
    {hook_mapchange, "mapchange"},         {hook_parse, "parse"},
    {hook_serveraction, "serveraction"},   {hook_trigger, "trigger"},
    {hook_triggerentity, "triggerentity"}, {hook_ms100, "ms100"},
    {hook_rcon, "rcon"},                   {hook_buy, "buy"},
    {hook_collect, "collect"},             {hook_drop, "drop"},
    {hook_select, "select"},               {hook_reload, "reload"},
    {hook_attack, "attack"},               {hook_attack2, "attack2"},
    {hook_walkover, "walkover"},           {hook_projectile, "projectile"},
    {hook_move, "move"},                   {hook_movetile, "movetile"},
    {hook_hit, "hit"},                     {hook_kill, "kill"},
    {hook_die, "die"},                     {hook_break, "break"},
    {hook_usebutton, "usebutton"},         {hook_use, "use"},
    {hook_say, "say"},                     {hook_sayteam, "sayteam"},
    {hook_radio, "radio"},                 {hook_spray, "spray"},
    {hook_vote, "vote"},                   {hook_build, "build"},
    {hook_menu, "menu"},                   {hook_log, "log"},
    {hook_buildattempt, "buildattempt"},   {hook_flashlight, "flashlight"},
    {hook_flagtake, "flagtake"},           {hook_flagcapture, "flagcapture"},
    {hook_dominate, "dominate"},           {hook_bombplant, "bombplant"},
    {hook_bombdefuse, "bombdefuse"},       {hook_bombexplode, "bombexplode"},
    {hook_vipescape, "vipescape"},         {hook_hostagerescue, "hostagerescue"},
    {hook_objectdamage, "objectdamage"},   {hook_objectkill, "objectkill"},
    {hook_objectupgrade, "objectupgrade"}, {hook_clientdata, "clientdata"},
};
// Stops the build when an entry is added or removed without updating this count. Ids must also
// stay below hookcount, since they index the arrays directly.
static_assert(std::size(hooks) == 56);

} // namespace

// Calling this again also drops the flags of hooks already in use.
void inithooknames() {
    hookname.fill("");
    hookused.fill(0);
    // hook_buy is 30, so "buy" lands in slot 30 although it is the 18th entry.
    for (const Hook& h : hooks) hookname[static_cast<size_t>(h.id)] = h.name;
}

// Names go as well as flags, so inithooknames must run again before a hook has a name.
void resethooknames() {
    clearvalues(hookname, hookused);
}
const resetat registeredhooknames(resetstage::tables, resethooknames);

} // namespace fw
