#include "rules/buy.h"

#include "base/reset.h"
#include "base/standins.h"

namespace fw {

std::vector<std::string> autobuyqueue;
int autobuyactive;
int autobuyrunning;
std::vector<int> rebuylist;
int rebuy;
std::array<int, 10> buylist;
int autobuyslot1, autobuyslot2;

// Stand-in: checks the buy zone, time, money and slot, then gives the item
// and takes the price; refusals reach the buyer (src/rules/buy.cpp). This
// one notes the call.
int buy(int id, int type, int money, int send, int replay) {
    notestandin("buy", id, type, money, send, replay);
    return 0;
}

// Stand-in: copies this round's purchases into the rebuy list
// (src/rules/buy.cpp). This one notes the call.
void savebuylist() {
    notestandin("savebuylist");
}

void resetbuy() {
    clearvalues(autobuyqueue, autobuyactive, autobuyrunning, rebuylist, rebuy, buylist, autobuyslot1, autobuyslot2);
}

} // namespace fw
