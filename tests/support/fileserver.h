// A scripted file server on 127.0.0.1 that a real client joins: inside the
// test process, on the connection layer and a real socket, it answers the
// join up to the file transfer, offers the names it is given and then sends
// every one of its files, asked for or not, each whole (start and last
// chunk). It plays no game: what it serves is for tests of what a client
// saves from a server it cannot trust.
//
//   Fileserver server;
//   ASSERT_TRUE(server.open(port));
//   server.map = "hostile";
//   server.offer = {"logos/0.bmp", "gfx/hostile/ok.bmp"};
//   server.files = {{"logos/0.bmp", bytes}, {"gfx/hostile/ok.bmp", bytes}};
//   client.start({"-nointro", "-offline", "-join", "127.0.0.1:" + itos(port)});
//   client.waituntil([&] { server.pump(); return ...; });
//
// The test process's connection layer is the server's while it is open;
// close() (or the destructor) gives it back with a process reset.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace fw::testing {

class Fileserver {
  public:
    Fileserver() = default;
    ~Fileserver();
    Fileserver(const Fileserver&) = delete;
    Fileserver& operator=(const Fileserver&) = delete;

    // Listens on `port` of every address; false when the socket cannot be had.
    bool open(int port);
    void close();
    // Reads what arrived, answers it and sends what is queued. Call it often.
    void pump();

    std::string map = "hostile";                              // the map it names
    std::vector<std::string> offer;                           // the offer list
    std::vector<std::pair<std::string, std::string>> files;   // name, bytes: sent in order
    std::vector<std::string> requested;                       // what the client asked for
    bool sent = false;                                        // every file went out

  private:
    bool opened = false;
};

} // namespace fw::testing
