// The HUD's text slots: texts that server scripts place on the screen by
// slot number, changed by HUD text tweens and drawn by the HUD.
#pragma once

#include <array>
#include <string>

namespace fw {

struct Thudtext {
    std::string text; // may begin with a colour prefix
    int x = 0, y = 0; // on the 640 x 480 screen
    int align = 0;    // 0 left, 1 centred, 2 right
    float alpha = 0;
};

constexpr int hudtextslots = 50;
extern std::array<Thudtext, hudtextslots> hudtexts;

// Every slot empty, as at program start.
void resethudtexts();

} // namespace fw
