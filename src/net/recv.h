// The receive handlers of the game protocol: one per message id, each
// reading its fields from the packet being read (`udppacket`) and telling
// its sender by the connection it came from (`udppacketcon`).
//
// Every handler checks, in this order, the side, the sender, the length of
// its fields and then its flood guard, and applies nothing before those
// passed; then it checks what it read (player ids, types, tiles, finite
// numbers) and refuses a value it cannot use with recv_content. A result
// above 0 ends the reading of its packet only.
#pragma once

#include <array>

namespace fw {

enum recvresult {
    recv_ok = 0,         // go on with the packet
    recv_incomplete = 1, // fewer bytes than the message needs
    recv_unknown = 2,    // an id that is not assigned, or a damaged message
    recv_side = 3,       // a message only the other side receives
    recv_sender = 4,     // not from the server, or from no joined player
    recv_content = 5,    // a value the message may not carry
};

// Runs the handler of the message id (its byte already read); ids without
// one give recv_unknown.
int recvmessage(int id);

// The handlers of the messages that belong to the layers above the network,
// by id: each such layer puts its handlers here when the program is wired
// (app/wiring.cpp), so that the network routes the message without calling
// up. A handler keeps the checks and results described above. An id whose
// entry is empty gives recv_unknown, as an id without a handler does.
using recvhandler = int (*)();
extern std::array<recvhandler, 256> recvhandlers;
// Every entry empty.
void resetrecvhandlers();

// Server messages 234 to 253 (252, the join, is recvjoin's; 235, 238 and
// 240, script menus, names and chat, are the rules', rules/recvrules.h).
int recvhudtxt();         // 234 `hudtxt`: the server's HUD text
int recvrconcheck();      // 236 `rconcheck`: a remote-control login, asked or answered
int recvchangesettings(); // 237 `changesettings`: the server's settings
int recvchangemap();      // 239 `changemap`: a map change, told or confirmed
int recvrcon();           // 241 `rcon`: a remote command, or its answer
int recvpublicrcon();     // 242 `publicrcon`: a remote command to any server
int recvnetcon();         // 243 `netcon`: a console line
int recvpinglist();       // 247 `pinglist`: the server's pings of the players
int recvplayerjoins();    // 248 `playerjoins`: the server tells of a new player
int recvping();           // 249 `ping`: a ping and its echo
int recvserverlistping(); // 250 `serverlistping`: a browser's ping
int recvinfo();           // 251 `info`: a question about the server
int recvjoin();           // 252 `join`: the join handshake's steps
int recvleave();          // 253 `leave`: a player leaves, asked or told

} // namespace fw
