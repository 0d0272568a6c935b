/*
 * Passes each hook call on to the matching slot of one shared table, hookcalls. Each function
 * tests its slot first, because calling an empty std::function throws; an empty slot gives 0, an
 * empty text or no action.
 */
#include "core/hooks.h"

#include "base/reset.h"

namespace fw {

Thookcalls hookcalls;

int hookinuse(const std::string& name) {
    return hookcalls.inuse ? hookcalls.inuse(name) : 0;
}

int callhook(std::string_view name, std::initializer_list<hookarg> args) {
    // The slot gets a pointer into the caller's list, which is valid only during the call.
    return hookcalls.call ? hookcalls.call(name, args.begin(), args.size()) : 0;
}

int callhook(std::string_view name, const std::vector<hookarg>& args) {
    return hookcalls.call ? hookcalls.call(name, args.data(), args.size()) : 0;
}

int runtexthook(std::string_view name, const std::string& text) {
    return callhook(name, {hookarg(text)});
}

std::string callhooktext(std::string_view name, const std::vector<hookarg>& args) {
    return hookcalls.calltext ? hookcalls.calltext(name, args.data(), args.size()) : std::string();
}

int queueparse(int active) {
    return hookcalls.queueparse ? hookcalls.queueparse(active) : 0;
}

void clearparsequeue() {
    if (hookcalls.clearparse) hookcalls.clearparse();
}

void runparse() {
    if (hookcalls.runparse) hookcalls.runparse();
}

void resethookcalls() {
    // Assigning a fresh table empties the slots together, including slots added later.
    hookcalls = Thookcalls{};
}
const resetat registeredhookcalls(resetstage::process, resethookcalls);

} // namespace fw
