/*
 * Fills the parallel game tables from constant rows and hands out one game mode's values as a row.
 * Each init function copies its constants into the global arrays, so it has to run before its
 * table is read. That holds for gamemoderow too, which reads the arrays and not the constants:
 * before initgamemodes a valid mode gives empty names and zeros. The reset empties the arrays
 * again, except the spray colours, which return to their constant values.
 */
#include "base/tables.h"

#include "base/reset.h"

namespace fw {

std::array<std::string, gamemodecount> gmname;
std::array<std::string, gamemodecount> gmshortname;
std::array<int, gamemodecount> gmteams;
std::array<int, gamemodecount> gmrounds;
std::array<int, gamemodecount> gmrespawn;
std::array<int, gamemodecount> gmmelee1;
std::array<int, gamemodecount> gmmelee2;
std::array<std::string, gamemodecount> gmspawnitems1;
std::array<std::string, gamemodecount> gmspawnitems2;
std::array<std::string, gamemodecount> gmteam1name;
std::array<std::string, gamemodecount> gmteam2name;

std::array<std::string, hookcount> hookname;
std::array<int, hookcount> hookused;

// The spray colours are there before start-up fills them again, so that
// every user sees them whatever ran first.
constexpr std::array<std::array<int, 3>, 8> spraycolortable = {{
    {255, 182, 24}, {0, 60, 255}, {0, 166, 255}, {0, 166, 0},
    {255, 73, 0},   {123, 73, 0}, {99, 101, 99}, {33, 36, 33},
}};
std::array<std::array<int, 3>, 8> sprayrgb = spraycolortable;
std::array<int, 10> npchealth;
std::array<int, 5> botaimstep;
std::array<int, 5> botviewx;
std::array<int, 5> botviewy;

namespace {

// The rows below fill these fields by position. Five neighbouring fields are plain ints, so
// swapping two of them here compiles without complaint and changes what every row means.
struct Gamemode {
    const char* name;
    const char* shortname;
    int teams, rounds, respawn, melee1, melee2;
    const char *spawnitems1, *spawnitems2, *team1name, *team2name;
};

// Item types: 50 knife, 74 wrench, 78 claw; 1 and 2 the two starting pistols.
constexpr Gamemode gamemodes[gamemodecount] = {
    {"Standard", "Standard", 1, 1, 0, 50, 50, "2", "1", "", ""},
    {"Deathmatch", "DM", 0, 0, 1, 50, 50, "2", "1", "", ""},
    {"Team Deathmatch", "Team DM", 1, 0, 1, 50, 50, "2", "1", "", ""},
    {"Construction", "Construction", 1, 0, 1, 74, 74, "2,50", "1,50", "", ""},
    {"Zombies!", "Zombies!", 1, 1, 1, 78, 50, "", "1", "Zombies", "Survivors"},
};

// Pairing each name with its id leaves the order of the list free and needs no filler rows for the
// gaps between the id groups.
struct Hook {
    int id;
    const char* name;
};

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
// Catches a row added or lost by accident. It counts rows only and does not compare the ids, so a
// new hook needs its enum value, its row and this number changed together.
static_assert(std::size(hooks) == 56);

// NPC kinds 1 to 5.
constexpr int npchealthbykind[5] = {150, 30, 20, 200, 100};

// The position in these three lists is the bot skill: skill 0 moves its aim by 5 and notices
// targets within 300 by 220, skill 4 moves it by 25 and notices them within 330 by 250.
constexpr int aimsteps[5] = {5, 7, 9, 15, 25};
constexpr int sightx[5] = {300, 310, 320, 325, 330};
constexpr int sighty[5] = {220, 230, 240, 245, 250};

} // namespace

void initgamemodes() {
    for (int i = 0; i < gamemodecount; ++i) {
        const Gamemode& g = gamemodes[i];
        const auto k = static_cast<size_t>(i);
        gmname[k] = g.name;
        gmshortname[k] = g.shortname;
        gmteams[k] = g.teams;
        gmrounds[k] = g.rounds;
        gmrespawn[k] = g.respawn;
        gmmelee1[k] = g.melee1;
        gmmelee2[k] = g.melee2;
        gmspawnitems1[k] = g.spawnitems1;
        gmspawnitems2[k] = g.spawnitems2;
        gmteam1name[k] = g.team1name;
        gmteam2name[k] = g.team2name;
    }
}

Tgamemoderow gamemoderow(int mode) {
    Tgamemoderow row;
    // The range is tested before the cast below, since a negative mode would turn into a huge
    // index. Only the names are set here: the numbers keep the zeros of their member initialisers
    // and the other texts stay empty.
    if (mode < 0 || mode >= gamemodecount) {
        row.name = row.shortname = "? ? ?";
        return row;
    }
    const auto k = static_cast<size_t>(mode);
    row.name = gmname[k];
    row.shortname = gmshortname[k];
    row.teams = gmteams[k];
    row.rounds = gmrounds[k];
    row.respawn = gmrespawn[k];
    row.melee1 = gmmelee1[k];
    row.melee2 = gmmelee2[k];
    row.spawnitems1 = gmspawnitems1[k];
    row.spawnitems2 = gmspawnitems2[k];
    row.team1name = gmteam1name[k];
    row.team2name = gmteam2name[k];
    return row;
}

void inithooknames() {
    // Clearing first leaves ids without a row, such as 0 and 18 to 29, with an empty name. A
    // second call would also drop the marks of hooks that are in use.
    hookname.fill("");
    hookused.fill(0);
    for (const Hook& h : hooks) hookname[static_cast<size_t>(h.id)] = h.name;
}

void initspraycolors() {
    sprayrgb = spraycolortable;
}

void initnpchealth() {
    // Kind 0 and kinds 6 to 9 stay at 0. The constants count from 0 and the kinds from 1, so kind
    // 3 takes npchealthbykind[2], which is 20.
    npchealth.fill(0);
    for (size_t kind = 1; kind <= 5; ++kind) npchealth[kind] = npchealthbykind[kind - 1];
}

void initbotskills() {
    for (size_t s = 0; s < 5; ++s) {
        botaimstep[s] = aimsteps[s];
        botviewx[s] = sightx[s];
        botviewy[s] = sighty[s];
    }
}

void resettables() {
    clearvalues(gmname, gmshortname, gmteams, gmrounds, gmrespawn, gmmelee1, gmmelee2, gmspawnitems1, gmspawnitems2,
                gmteam1name, gmteam2name);
    clearvalues(hookname, hookused, npchealth, botaimstep, botviewx, botviewy);
    // Not part of clearvalues: these colours have a start value other than zero and must be
    // readable before start-up has run.
    sprayrgb = spraycolortable;
}
const resetat registeredtables(resetstage::tables, resettables);

} // namespace fw
