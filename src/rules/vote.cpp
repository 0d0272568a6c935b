#include "rules/vote.h"

#include "base/standins.h"

namespace fw {

// Stand-in: records the vote, announces it, counts the votes and kicks the
// player or changes the map at the threshold (src/rules/vote.cpp). This one
// notes the call.
int vote(int id, int kind, const std::string& text, int request) {
    notestandin("vote", id, kind, text, request);
    return 0;
}

} // namespace fw
