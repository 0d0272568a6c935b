// Client data requests (message 53): a server script asks a player's
// program where its mouse and its view are, and the answer reaches the
// script's `clientdata` hook.
//
// Message 53 from the server: byte mode. The client's answer: byte mode,
// then by mode 0 short mousex, short mousey (the mouse on the 640x480
// area); 1 int viewx, int viewy (the view's top-left map pixel); 2 int
// viewx + mousex, int viewy + mousey (the mouse on the map). Other modes are
// never answered.
#pragma once

namespace fw {

struct Tudp_p;

// Both sides' handler of message 53, the packet standing after the message's
// id byte. On the host it reads a client's answer and runs the `clientdata`
// hook with `sender` (the sender's player id, 0 when the sender is no
// player), the mode and the two values; on a client it reads the server's
// request and answers it. 1 when the message is incomplete or its mode is
// none of 0, 1 and 2 (nothing is run or sent), else 0.
int recvclientdata(Tudp_p& p, int sender);
// Message 53 as the network's dispatch runs it (net/recv.h), on the packet
// being read: on the host from anybody (a stranger answers as player 0), on
// a client from the server only.
int recvclientdata();
// Puts the scripting layer's message handlers (53) into the network's
// receive dispatch; the wiring calls it.
void registerscriptmessages();

// The local values a request of `mode` asks for, in `a` and `b`; false for
// a mode other than 0, 1 and 2.
bool clientdatavalues(int mode, int& a, int& b);

} // namespace fw
