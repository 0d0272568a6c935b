// File transfers between server and clients: map files, resources and spray logos.
#pragma once

#include <string>
#include <vector>

namespace fw {

// The files the host offers to joining clients, read from servertransfer.lst
// at the server start: files beside the program (lower case) and download
// pairs "address>local path".
extern std::vector<std::string> transferlist;
// No files offered, as at program start.
void resettransferlist();

struct Ttrans {
    // Ends every outgoing transfer.
    static void freeall();
    // Ends the outgoing transfers of the player with that id.
    static void free(int player);
};
// Sends the next pieces of the pending outgoing transfers (the host, every
// game frame).
void transferpump();
struct Ttrans_recv {
    // Ends every incoming transfer.
    static void freeall();
};
struct Ttrans_spray {
    // Ends every spray-logo transfer.
    static void freeall();
    // Reads a spray logo for player `id` from the packet being read (a
    // short length, then the logo's bytes) and keeps it; the host passes a
    // usable logo on to the other players.
    static void receive(int id);
    // A client sends the local player's logo to the server.
    static void clientsend();
};

} // namespace fw
