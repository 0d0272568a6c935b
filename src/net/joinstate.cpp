/*
 * Holds the one shared join state and turns it from page to page. The page methods set the fields
 * their page needs, then end in joinshowpage, which stores the page number and caption and calls
 * the joinpageshown hook when one is filled in. Two registered resets clear the state and the hook
 * at different stages.
 */
#include "net/joinstate.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "net/joinrecords.h"
#include "net/netstate.h"
#include "platform/sock.h"

namespace fw {

Tjoinstate joinstate;
std::function<void()> joinpageshown;

namespace {

void joinshowpage(Tjoinstate& s, int page, std::string title) {
    s.menu = page;
    s.title = std::move(title);
    if (joinpageshown) joinpageshown();
}

} // namespace

void Tjoinstate::reset() {
    error = 0;
    joinid = 0;
    joinstep = 0;
    holepunch = 0;
    clearvalues(mapname, banreason, dlfnum, dlftotal, dlfile, dlprog, dlperc, dlasked, dlfover);
    jointimer.reset(0);
    joinshowpage(*this, 0, langline(781)); // 781 "Connecting"
}
void Tjoinstate::pwprompt() {
    joinshowpage(*this, 1, langline(782)); // 782 "Password"
}
void Tjoinstate::errorprompt(int code) {
    error = code;
    // The page's words, as the console's lines are: in English.
    if (code == joinerror_noanswer)
        conmsg(color_red + "Could not join " + sock::iptext(serverip) + ":" + itos(serverport) +
               " - The server does not answer.");
    joinshowpage(*this, 2, langline(lang_error));
}
void Tjoinstate::uservalidation() {
    joinshowpage(*this, 4, "User Validation");
}
void Tjoinstate::autoretry() {
    // The timer is set before the page is shown, so the hook already finds the ten-second wait
    // running.
    retrytimer.reset(10000);
    joinshowpage(*this, 6, "Connecting (Auto Retry)");
}
void Tjoinstate::mapdownload() {
    dlfile = "Waiting for transmission...";
    clearvalues(dlprog, dlperc, dlfnum, dlftotal, dlasked, dlfover);
    joinshowpage(*this, 10, "Downloading");
}

bool Tjoinstate::transferover() const {
    // Without dlasked a fresh download page would count as over, since 0 >= 0; once asked, 2 of 3
    // is false and 3 of 3 true.
    return dlasked && dlfover >= dlftotal;
}

bool Tjoinstate::waitsonserver() const {
    return (menu == 3 || menu == 4 || menu == 10) && joinstep != joinkind_final;
}

void resetjoinstate() {
    clearvalue(joinstate);
}
const resetat registeredjoinstate(resetstage::console, resetjoinstate);

// The slot is the wiring's: it empties with the other links.
void resetjoinpageslot() {
    joinpageshown = nullptr;
}
const resetat registeredjoinpageslot(resetstage::process, resetjoinpageslot);

} // namespace fw
