#include "game/dynobj.h"

namespace fw {

reclist<Tdo> dolist;
std::array<std::string, dotypecount> dotname_en;

// The object type table arrives with the dynamic objects; until then it stays empty.
void initdotypes() {}
void Tdo::freeall() {
    dolist.freeall();
}
Tdo* Tdo::add(int, int, float, float) {
    return nullptr;
}
int Tdo::spawn(int, int, float, float, float, int, int, int, int) {
    return 0;
}
void ininpc(Tdo&) {}

} // namespace fw
