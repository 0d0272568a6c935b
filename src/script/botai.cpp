#include "script/botai.h"

#include "base/reset.h"

namespace fw {

int botpathdelay = 0;

void resetbotai() {
    clearvalues(botpathdelay);
}

} // namespace fw
