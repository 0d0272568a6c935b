/*
 * Copies constant rows into the three bot skill tables; a reset empties them, so initbotskills
 * must run again before bots read them.
 */
#include "base/botskills.h"

#include "base/reset.h"

namespace fw {

std::array<int, 5> botaimstep;
std::array<int, 5> botviewx;
std::array<int, 5> botviewy;

namespace {

constexpr int aimsteps[5] = {5, 7, 9, 15, 25};
constexpr int sightx[5] = {300, 310, 320, 325, 330};
constexpr int sighty[5] = {220, 230, 240, 245, 250};

} // namespace

void initbotskills() {
    for (size_t s = 0; s < 5; ++s) {
        botaimstep[s] = aimsteps[s];
        botviewx[s] = sightx[s];
        botviewy[s] = sighty[s];
    }
}

void resetbotskills() {
    clearvalues(botaimstep, botviewx, botviewy);
}
// Its constructor runs during static initialisation, tying resetbotskills to the tables stage
// without an explicit call.
const resetat registeredbotskills(resetstage::tables, resetbotskills);

} // namespace fw
