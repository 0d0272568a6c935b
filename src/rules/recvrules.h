// The receive handlers of the rules' messages: the game messages 7 to 57
// (53, the scripts' client data, is script/luaimages.h's) and the server
// messages of script menus (235), names (238) and chat (240).
//
// Each keeps the checks and results of every handler (net/recv.h): side,
// sender, length, flood guard, then the values, with the openings of
// net/recvread.h, the checks of net/recvcheck.h and the flood limits of
// net/floodguard.h. The network routes these ids to them through its
// dispatch table (`recvhandlers`), which `registerrulemessages` fills when
// the program is wired, so the network never calls up into the rules.
#pragma once

namespace fw {

// Puts every handler below into the network's dispatch table.
void registerrulemessages();

// Game messages 7 to 32.
int recvfire();         // 7 `fire`: a client fires; the server replays a player's attack
int recvattack2();      // 8 `attack2`: a second attack with its mode, both ways
int recvselectweapon(); // 9 `selectweapon`: the weapon a player holds, both ways
int recvposrun();       // 10: a position, running, both ways
int recvposwalk();      // 11: a position, walking, both ways
int recvrot();          // 12: a rotation, both ways
int recvposrotrun();    // 13: a position and rotation, running, both ways
int recvposrotwalk();   // 14: a position and rotation, walking, both ways
int recvsetpos();       // 15 `setpos`: the server puts a player somewhere
int recvreload();       // 16 `reload`: a reload step, both ways
int recvdamage();       // 17 `damage`: the server's health and armour after a hit
int recvignore();       // 18 `ignore`: nothing
int recvkill();         // 19 `kill`: a client asks to die; the server announces a death
int recvteam();         // 20 `team`: a team and look, both ways
int recvspawn();        // 21 `spawn`: the server spawns a player
int recvroundstart();   // 22 `roundstart`: the server starts a round
int recvbuy();          // 23 `buy`: a purchase, asked or told
int recvdrop();         // 24 `drop`: an item dropped, asked or told
int recvcollect();      // 25 `collect`: the server gives a player a ground item
int recvuse();          // 26 `use`: the use key, asked or told
int recvprojectile();   // 27 `projectile`: a throw, asked or told
int recvspray();        // 28 `spray`: paint and logos, both ways
int recvhostage();      // 29 `hostage`: the server's hostage events
int recvprocess();      // 30 `process`: the bomb's plant and defuse, both ways
int recventityevent();  // 31 `entityevent`: the server triggers an entity
int recvspecpos();      // 32 `specpos`: a spectator's view

// Game messages 33 to 57.
int recvspawnitem();        // 33 `spawnitem`: the server puts an item on the ground
int recvbuild();            // 34 `build`: a building, asked or told
int recvdynobjremove();     // 35: the server removes an object
int recvdynobjmode();       // 36: the server changes an object's state
int recvdynobjhealth();     // 37: the server tells an object's health
int recvdynobjdata();       // 38: no program sends it; stepped over
int recvrespawnrequest();   // 39 `respawnrequest`: a dead client asks to come back
int recvkilldropped();      // 40: the server fades a ground item
int recvkillprojectile();   // 41: the server removes a projectile
int recvplayerdata();       // 42 `playerdata`: the server sets a player's value
int recvvote();             // 43 `vote`: a vote, asked or its state told
int recvmoverun();          // 44: a relative move, running, both ways
int recvmovewalk();         // 45: a relative move, walking, both ways
int recvmoverundir();       // 46: a relative move and turn, running, both ways
int recvmovewalkdir();      // 47: a relative move and turn, walking, both ways
int recvfx();               // 48 `fx`: the server's effect
int recvdospawn();          // 49 `dospawn`: the server makes an object
int recvportalfire();       // 50 `portalfire`: a portal shot, both ways
int recvdynamicimage();     // 51 `dynamicimage`: the server's script images
int recvgroundprojectile(); // 52: the server puts a projectile on the ground
int recvtween();            // 54 `tween`: the server animates an image or HUD text
int recvkillprojectile2();  // 55: the server ends a projectile
int recvweaponimpulse();    // 56 `weaponimpulse`: satchels set off, both ways
int recvflashlight();       // 57 `flashlight`: the flashlight, both ways

// Server messages 235, 238 and 240.
int recvluamenu();    // 235 `luamenu`: a script menu, or the button pressed in one
int recvchangename(); // 238 `changename`: a new name, asked or told
int recvmsg();        // 240 `msg`: a chat line, said or told

} // namespace fw
