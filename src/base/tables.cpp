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

struct Hook {
    int id;
    const char* name;
};

constexpr Hook hooks[] = {
    {1, "join"},          {2, "leave"},        {3, "team"},           {4, "spawn"},
    {5, "startround"},    {6, "endround"},     {7, "second"},         {8, "minute"},
    {9, "always"},        {10, "name"},        {11, "mapchange"},     {12, "parse"},
    {13, "serveraction"}, {14, "trigger"},     {15, "triggerentity"}, {16, "ms100"},
    {17, "rcon"},         {30, "buy"},         {31, "collect"},       {32, "drop"},
    {33, "select"},       {34, "reload"},      {35, "attack"},        {36, "attack2"},
    {37, "walkover"},     {38, "projectile"},  {39, "move"},          {40, "movetile"},
    {50, "hit"},          {51, "kill"},        {52, "die"},           {53, "break"},
    {54, "usebutton"},    {60, "use"},         {61, "say"},           {62, "sayteam"},
    {63, "radio"},        {64, "spray"},       {65, "vote"},          {66, "build"},
    {67, "menu"},         {68, "log"},         {69, "buildattempt"},  {70, "flashlight"},
    {80, "flagtake"},     {81, "flagcapture"}, {82, "dominate"},      {83, "bombplant"},
    {84, "bombdefuse"},   {85, "bombexplode"}, {86, "vipescape"},     {87, "hostagerescue"},
    {88, "objectdamage"}, {89, "objectkill"},  {90, "objectupgrade"}, {95, "clientdata"},
};
static_assert(std::size(hooks) == 56);

// NPC kinds 1 to 5.
constexpr int npchealthbykind[5] = {150, 30, 20, 200, 100};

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
    hookname.fill("");
    hookused.fill(0);
    for (const Hook& h : hooks) hookname[static_cast<size_t>(h.id)] = h.name;
}

void initspraycolors() {
    sprayrgb = spraycolortable;
}

void initnpchealth() {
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
    sprayrgb = spraycolortable;
}
const resetat registeredtables(resetstage::tables, resettables);

} // namespace fw
