// The messages that scripts set off on the joined players' programs: HUD
// texts, tweens, script images and the client data the scripts ask for.
// Included by wire/messages.h, whose conventions hold here.
#pragma once

#include "wire/ids.h"
#include "wire/layout.h"
#include "wire/objects.h"

#include <string>

namespace fw::wire {

// ---- HUD texts ----------------------------------------------------------------------

// 234 from the server: the text of a HUD slot at screen pixel (x, y) with its
// alignment. Slots are 0..49; a receiver keeps the text of those alone.
struct hudtxt {
    static constexpr msg id = msg::hudtxt;
    int slot = 0;
    std::string text;
    int x = 0, y = 0, align = 0;
    using fields =
        layout<u8<&hudtxt::slot>, text16<&hudtxt::text>, s32<&hudtxt::x>, s32<&hudtxt::y>, u8<&hudtxt::align>>;
};

// ---- Tweens -------------------------------------------------------------------------

// 54 from the server: a tween of the mode (0 move, 1 move and turn, 2 turn,
// 3 turn for ever, 4 alpha, 5 colour, 6 scale) for the target, an image's id
// above 0 or a HUD slot as 0 or below (minus the slot). Every mode but 3 goes
// on with `tweentime`; then mode 0 and 6 with `tweenpair`, 1 with
// `tweentriple`, 2, 3 and 4 with `tweenvalue`, 5 with `tweencolour`.
struct tween {
    static constexpr msg id = msg::tween;
    int mode = 0, target = 0;
    using fields = layout<u8<&tween::mode>, s32<&tween::target>>;
};
// The milliseconds the tween has left.
struct tweentime {
    int time = 0;
    using fields = layout<s32<&tweentime::time>>;
};
struct tweenpair {
    float a = 0, b = 0;
    using fields = layout<f32<&tweenpair::a>, f32<&tweenpair::b>>;
};
struct tweentriple {
    float a = 0, b = 0, c = 0;
    using fields = layout<f32<&tweentriple::a>, f32<&tweentriple::b>, f32<&tweentriple::c>>;
};
struct tweenvalue {
    float a = 0;
    using fields = layout<f32<&tweenvalue::a>>;
};
struct tweencolour {
    int red = 0, green = 0, blue = 0;
    using fields = layout<u8<&tweencolour::red>, u8<&tweencolour::green>, u8<&tweencolour::blue>>;
};

// ---- Script images ----------------------------------------------------------------

// 51 from the server: a change of a script image by kind (0 made, 1 colour,
// 2 alpha, 3 blend, 4 scale, 5 position, 6 removed), which goes on with the
// kind's own fields: `imagenew`, `imagecolour`, `imagealpha`, `imageblend`,
// `imagescale`, `imagepos` or `imageremove`. Image ids are objects' ids,
// never 0; positions are map pixels.
struct dynamicimage {
    static constexpr msg id = msg::dynamicimage;
    int kind = 0;
    using fields = layout<u8<&dynamicimage::kind>>;
};
// The picture's path, the new image's id, where it is, how it is drawn (its
// mode) and the one player who sees it (0 everybody).
struct imagenew {
    std::string path;
    int image = 0;
    float x = 0, y = 0;
    int mode = 0, player = 0;
    using fields =
        layout<text8<&imagenew::path>, u16<&imagenew::image, firstobject, 65535>, finitef32<&imagenew::x>,
               finitef32<&imagenew::y>, u8<&imagenew::mode>, u8<&imagenew::player, 0, lastplayer>>;
};
struct imagecolour {
    int image = 0, red = 0, green = 0, blue = 0;
    using fields = layout<u16<&imagecolour::image, firstobject, 65535>, u8<&imagecolour::red>,
                          u8<&imagecolour::green>, u8<&imagecolour::blue>>;
};
struct imagealpha {
    int image = 0;
    float alpha = 0;
    using fields = layout<u16<&imagealpha::image, firstobject, 65535>, finitef32<&imagealpha::alpha>>;
};
struct imageblend {
    int image = 0, blend = 0;
    using fields = layout<u16<&imageblend::image, firstobject, 65535>, u8<&imageblend::blend>>;
};
struct imagescale {
    int image = 0;
    float x = 0, y = 0;
    using fields = layout<u16<&imagescale::image, firstobject, 65535>, finitef32<&imagescale::x>,
                          finitef32<&imagescale::y>>;
};
struct imagepos {
    int image = 0;
    float x = 0, y = 0, rot = 0;
    using fields = layout<u16<&imagepos::image, firstobject, 65535>, finitef32<&imagepos::x>,
                          finitef32<&imagepos::y>, finitef32<&imagepos::rot>>;
};
struct imageremove {
    int image = 0;
    using fields = layout<u16<&imageremove::image, firstobject, 65535>>;
};

// ---- Client data ----------------------------------------------------------------------

// 53 from the server: it asks for the data of the mode; from a client: the
// mode of the answer, which goes on with `clientdatashort` for the mouse and
// `clientdataint` for the others.
enum clientdatamodes : int {
    clientdata_mouse = 0,    // the mouse on the screen
    clientdata_view = 1,     // the view's corner on the map
    clientdata_mapmouse = 2, // the mouse on the map
};
struct clientdata {
    static constexpr msg id = msg::clientdata;
    int mode = 0;
    using fields = layout<u8<&clientdata::mode>>;
};
struct clientdatashort {
    int a = 0, b = 0;
    using fields = layout<u16<&clientdatashort::a>, u16<&clientdatashort::b>>;
};
struct clientdataint {
    int a = 0, b = 0;
    using fields = layout<s32<&clientdataint::a>, s32<&clientdataint::b>>;
};

} // namespace fw::wire
