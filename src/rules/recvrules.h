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
int recvfire();
int recvattack2();
int recvselectweapon();
int recvposrun();
int recvposwalk();
int recvrot();
int recvposrotrun();
int recvposrotwalk();
int recvsetpos();
int recvreload();
int recvdamage();
int recvignore();
int recvkill();
int recvteam();
int recvspawn();
int recvroundstart();
int recvbuy();
int recvdrop();
int recvcollect();
int recvuse();
int recvprojectile();
int recvspray();
int recvhostage();
int recvprocess();
int recventityevent();
int recvspecpos();

// Game messages 33 to 57.
int recvspawnitem();
int recvbuild();
int recvdynobjremove();
int recvdynobjmode();
int recvdynobjhealth();
int recvdynobjdata();
int recvrespawnrequest();
int recvkilldropped();
int recvkillprojectile();
int recvplayerdata();
int recvvote();
int recvmoverun();
int recvmovewalk();
int recvmoverundir();
int recvmovewalkdir();
int recvfx();
int recvdospawn();
int recvportalfire();
int recvdynamicimage();
int recvgroundprojectile();
int recvtween();
int recvkillprojectile2();
int recvweaponimpulse();
int recvflashlight();

// Server messages 235, 238 and 240.
int recvluamenu();
int recvchangename();
int recvmsg();

} // namespace fw
