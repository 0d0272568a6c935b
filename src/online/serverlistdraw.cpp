// The server browser's frame: counts, sortable headers, the state of an
// empty list, the rows with their mouse handling, and the requests of the
// current tab's entries.
#include "online/serverlist.h"

#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "core/cmdline.h"
#include "core/draw.h"
#include "core/lang.h"
#include "core/media.h"
#include "gui/popups.h"
#include "gui/tooltip.h"
#include "gui/window.h"
#include "net/connect.h"
#include "net/lan.h"
#include "net/netstate.h"
#include "net/network.h"
#include "online/vorx.h"
#include "platform/gfx.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

constexpr int slrowheight = 15;

// A header: the sort mode it stands for and its hit area.
struct Slheader {
    int mode;
    int x, w;
    int frame;   // the icon's frame of gui_server.bmp; -1 for a text header
    int text;    // the tooltip (icon) or the caption (text)
    int arrowx;  // where a text header of the current mode draws its arrow
    bool narrow; // drawn at 0.8 horizontal scale
};
constexpr Slheader slheaders[] = {
    {sls_pw, 2, 10, 0, 203, 0, false},       {sls_user, 15, 10, 1, 142, 0, false},
    {sls_fog, 28, 10, 2, 208, 0, false},     {sls_mode, 41, 10, 5, 145, 0, false},
    {sls_name, 55, 50, -1, 199, 96, false},  {sls_map, 288, 50, -1, 200, 318, false},
    {sls_players, 483, 48, -1, 201, 525, true}, {sls_ping, 538, 51, -1, 202, 582, true},
};

// The count lines above the list: "1 " + singular, or count + " " +
// plural, then the shown count in brackets.
std::string countline(int count, int shown, int singular, int plural) {
    std::string line = count == 1 ? "1 " + langtexts[size_t(singular)] : itos(count) + " " + langtexts[size_t(plural)];
    return line + " (" + itos(shown) + ")";
}

void statustext(const std::string& first, const std::string& second, int cx, int y, int blend, bool blink) {
    guicolor(blink && caretblink == 1 ? 255 : 150, blend);
    textcenter(first, cx, y);
    if (second.empty()) return;
    guicolor(50, blend);
    textcenter(second, cx, y + 20);
}

// A text in (r, g, b) or half of it, with the window's blend offset.
void rowcolor(const int rgb[3], bool half, int blend) {
    const int d = half ? 2 : 1;
    guicolorofs(rgb[0] / d, rgb[1] / d, rgb[2] / d, blend);
}

bool isfavouriteentry(const Tgui_sl& sl, const Tsvref& sv) {
    for (const Tsvref& f : sl.lists[sl_favourites])
        if (f == sv || (f && f->ip == sv->ip && f->port == sv->port)) return true;
    return false;
}

// Draws a text no wider than `most` pixels (scaled down horizontally).
void squeezedtext(const std::string& text, int x, int y, int most) {
    const int width = gfx::textwidth(text);
    if (width > most && width > 0) gfx::setscale(float(most) / float(width), 1);
    gfx::drawtext(text, float(x), float(y));
    gfx::setscale(1, 1);
}

} // namespace

void Tgui_sl::place(Tgui* win, float px, float py, int pw, int ph) {
    typ = gui_sl;
    parent = win;
    x = px;
    y = py;
    w = pw;
    h = ph;
    visible = 1;
    overblend = 0;
    if (win) win->childs.push_back(ref());
    vscr = Tgui_vscr::Create(win, px + float(pw - 16), py + 20, ph - 20);
    vscr->scrv = 23;
    vscr->maxscr = static_cast<int>(list.size());
}

void Tgui_sl::waitforlist() {
    if (secondtick == 0 || cachewait > 4) return;
    if (cachewait == 4) {
        cachewait = 6;
        if (nocache != 1) offlineserverlist_load();
    } else {
        ++cachewait;
    }
}

Slstatus Tgui_sl::emptystatus(int tab) const {
    const int count = static_cast<int>(lists[size_t(std::clamp(tab, 0, 3))].size());
    if (tab == sl_online) {
        // The wait for the list ends with the list, with the cached one, or,
        // once the cache had its turn, with the word that there is none.
        const bool waited = cachewait >= 6;
        if (vorxlistreceived == 1 || (waited && count > 0)) {
            // 865 "$1 servers are hidden", 866 "Change the filter to see them."
            if (count > 0) return {langline(865, {itos(count)}), langline(866), false, false};
            return {langline(864), "", false, false}; // 864 "No servers online"
        }
        if (waited)
            return {"No online server list",
                    vorxip == 0 ? "No master server is set up." : "The master server does not answer.", false, false};
        return {"Loading Serverlist", "", true, true};
    }
    if (tab == sl_lan) {
        if (lanfound == 1) {
            // 870 "$1 LAN servers are hidden", 866 "Change the filter to see them."
            if (count > 0) return {langline(870, {itos(count)}), langline(866), false, false};
            return {langline(869), "", false, false}; // 869 "No LAN servers found"
        }
        return {langline(867), "", true, true}; // 867 "Searching the LAN..."
    }
    if (tab == sl_favourites) {
        // 873 "$1 favorites are hidden", 866 "Change the filter to see them."
        if (count > 0) return {langline(873, {itos(count)}), langline(866), false, false};
        // 871 "You have no favorites yet", 872 "Right-click a server to add it."
        return {langline(871), langline(872), false, false};
    }
    // 874 "No servers joined yet", 875 "Servers you join show up here."
    return {langline(874), langline(875), false, false};
}

void Tgui_sl::draw() {
    if (updatepending == 1) update();
    const int blend = parentblend();
    const int ax = screenx();
    int ay = screeny();
    const int tab = currenttab();

    // 1. The counts.
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    gfx::setfont(fontsmall);
    gfx::setscale(1, 0.8f);
    guicolor(150, blend);
    textright(countline(csvs, dsvs, 281, 99), ax + w, ay - 29);
    textright(countline(cpls, dpls, 36, 201), ax + w, ay - 19);
    textright(countline(cbots, dbots, 229, 163), ax + w, ay - 9);
    gfx::setscale(1, 1);

    // 2. The refresh countdowns.
    if (secondtick != 0)
        for (int& r : refresh)
            if (r > 0) --r;

    // 3. The headers.
    gfx::setfont(fontbig);
    for (const Slheader& hd : slheaders) {
        const bool hover = overr(ax + hd.x, ay + 1, hd.w, 18) == 1;
        guicolor(hover || sort == hd.mode ? 255 : 150, blend);
        if (hd.frame >= 0) {
            if (guiserverimg) gfx::drawimage(guiserverimg, float(ax + hd.x), float(ay + 5), hd.frame);
            if (hover) requesttooltip(langtexts[size_t(hd.text)]);
        } else {
            if (hd.narrow) gfx::setscale(0.8f, 1);
            gfx::drawtext(langtexts[size_t(hd.text)], float(ax + hd.x), float(ay + 1));
            gfx::setscale(1, 1);
            if (sort == hd.mode && guiserverimg)
                gfx::drawimage(guiserverimg, float(ax + hd.arrowx), float(ay + 5), 3 + (sortdir == 1 ? 1 : 0));
        }
        if (hover && mousedown[1] != 0) {
            if (sort == hd.mode) {
                sortdir = 1 - (sortdir == 1 ? 1 : 0);
            } else {
                sort = hd.mode;
                sortdir = hd.mode == sls_mode ? 1 : 0;
            }
            update();
        }
    }

    // 4. The frame.
    gfx::setalpha(0.5f);
    gfx::setcolor(0, 0, 0);
    gfx::drawrect(float(ax + 1), float(ay + 21), float(w - 17), float(h - 22));
    gfx::setalpha(1);
    guicolor(150, blend);
    gfx::drawrect(float(ax), float(ay + 20), float(w - 16), 1);
    gfx::drawrect(float(ax), float(ay + 20), 1, float(h - 21));
    gfx::drawrect(float(ax), float(ay + h - 1), float(w - 16), 1);

    // 5. The lists' own requests.
    vorxrequestlist();
    lanbroadcast();
    const int top = ay + 20;
    ay = top;
    gfx::setfont(fontmid);

    // 6. An empty shown list says why.
    if (list.empty()) {
        const int cx = ax + w / 2;
        const int cy = ay + h / 2 - 40;
        const Slstatus st = emptystatus(tab);
        if (tab == sl_online && st.spinner) waitforlist();
        statustext(st.first, st.second, cx, cy, blend, st.blink);
        if (tab == sl_lan && st.spinner) {
            guicolor(50, blend);
            textcenter(langline(868), cx, ay + h / 2 + 5); // 868 "Servers in your network show up here."
        }
        if (st.spinner) {
            loading_rot = (loading_rot + 5) % 360;
            guicolor(255, blend);
            gfx::setrotation(float(loading_rot));
            if (guiload) gfx::drawimage(guiload, float(ax + w / 2), float(ay + h / 2 - 10));
            gfx::setrotation(0);
        }
    }

    // 7. The rows.
    const int wintop = parent ? static_cast<int>(parent->y) : 0;
    const int bottom = wintop + static_cast<int>(y) + h - 25;
    const int listbottom = wintop + static_cast<int>(y) + h - 1;
    bool selshown = false;
    const int first = vscr ? firstrow(vscr->scr, vscr->maxscr, vscr->scrv, int64_t(list.size())) : 0;
    // The rows act on what they show; a click may change the list (a join
    // resets the browser), so the walk holds its own references.
    const std::vector<Tsvref> rows = list;
    for (size_t i = size_t(std::max(first, 0)); i < rows.size() && ay <= bottom; ++i, ay += slrowheight) {
        const Tsvref& sv = rows[i];
        if (!sv) continue;
        rect(ax + 1, top + 1, w - 18, h - 22);
        const bool hover = overr(ax, ay, w - 18, slrowheight - 1) == 1 && mousey < listbottom;
        if (hover) {
            requesttooltip(itos(int64_t(sv->ip)) + ":" + itos(sv->port));
            tooltipkind = 1;
            if (mousedown[1] != 0) {
                guievent = guiev_press;
                setguievent(this);
                if (sel_ip == sv->ip && sel_port == sv->port) {
                    serverip = sv->ip;
                    serverport = sv->port;
                    joinpassword.clear();
                    joinmode = 0;
                    rect(0, 0, 640, 480);
                    connect(0);
                    return;
                }
                sel_ip = sv->ip;
                sel_port = sv->port;
            } else if (mousedown[2] != 0) {
                sel_ip = sv->ip;
                sel_port = sv->port;
                // 106 "Join", 195 "Remote control", 196 "Server info"
                std::vector<std::string> entries = {langtexts[106], "", langtexts[195], "", langtexts[196],
                                                    langtexts[isfavouriteentry(*this, sv) ? 214 : 108],
                                                    // 215 "Copy address", 216 "Copy name and address"
                                                    langtexts[215], langtexts[216]};
                if (tab == sl_recent) {
                    entries.emplace_back();
                    entries.push_back(langtexts[217]); // 217 "Clear this list"
                }
                Tgui_cm::Create(parent, float(mousex), float(mousey), entries);
            }
        }
        const bool selected = !selshown && sel_ip == sv->ip && sel_port == sv->port;
        if (selected) selshown = true;
        const bool lit = hover || selected;
        if (lit) {
            guicolor(255, blend);
            gfx::setblend(gfx::Blend::Light);
            gfx::setalpha(selected ? 0.2f : 0.1f);
            gfx::drawrect(float(ax + 1), float(ay + 1), float(w - 17), float(slrowheight));
            gfx::setblend(gfx::Blend::Alpha);
            gfx::setalpha(1);
        }

        // Icons.
        static const int iconrgb[3][3] = {{250, 150, 0}, {0, 200, 0}, {200, 250, 255}};
        const int flags[3] = {sv->pw, sv->user, sv->fog};
        for (int f = 0; f < 3; ++f) {
            if (flags[f] != 1 || !guiserverimg) continue;
            if (lit)
                guicolorofs(iconrgb[f][0], iconrgb[f][1], iconrgb[f][2], blend);
            else
                guicolorofs(150, 150, 150, blend);
            gfx::drawimage(guiserverimg, float(ax + 2 + 13 * f), float(ay + 4), f);
        }

        // The row's colour: red for a version we cannot join.
        int rgb[3] = {150, 150, 150};
        if (sv->version != 1) {
            rgb[0] = lit ? 225 : 175;
            rgb[1] = lit ? 50 : 0;
            rgb[2] = lit ? 50 : 0;
        } else if (lit) {
            rgb[0] = rgb[1] = rgb[2] = 255;
        }

        // Game mode.
        if (sv->gotping == 1) {
            static const char* const letters = "SDTCZ";
            static const int modergb[5][3] = {
                {175, 175, 50}, {200, 100, 100}, {200, 125, 50}, {100, 150, 175}, {100, 175, 100}};
            if (sv->gmode >= 0 && sv->gmode <= 4) {
                guicolorofs(modergb[sv->gmode][0], modergb[sv->gmode][1], modergb[sv->gmode][2], blend);
                gfx::drawtext(std::string(1, letters[sv->gmode]), float(ax + 41), float(ay));
            }
        } else {
            rowcolor(rgb, true, blend);
            gfx::drawtext("?", float(ax + 41), float(ay));
        }

        // Name, map, players.
        rowcolor(rgb, false, blend);
        rect(ax + 1, top + 1, std::min(285, w - 18), h - 22);
        const std::string name =
            sv->name.empty() ? TNetwork::StringIP(sv->ip) + ":" + itos(sv->port) : sv->name;
        squeezedtext(name, ax + 55, ay, 225);
        rect(ax + 1, top + 1, std::min(480, w - 18), h - 22);
        rowcolor(rgb, sv->existingmap == 0, blend);
        squeezedtext(sv->map, ax + 288, ay, 188);
        rect(ax + 1, top + 1, w - 18, h - 22);
        rowcolor(rgb, sv->pl == 0 || sv->pl >= sv->plmax, blend);
        gfx::drawtext(itos(sv->pl) + "/" + itos(sv->plmax), float(ax + 483), float(ay));

        // The ping bar.
        if (netspeedimg) {
            const double q = 1.0 - std::min(double(sv->ping) / 500.0, 1.0);
            guicolorofs(50, 50, 50, blend);
            for (int d = 1; d <= 10; ++d) gfx::drawimage(netspeedimg, float(ax + 535 + 4 * d), float(ay + 3));
            if (sv->gotping == 1) {
                const int lit_dots = std::max(1, static_cast<int>(std::ceil(q * 10)));
                guicolorofs(static_cast<int>((1 - q) * 510), static_cast<int>(q * 510), 0,
                            blend + std::clamp(sv->pingblend, 0, 255));
                gfx::setalpha(hover ? 1.0f : 0.9f);
                for (int d = 1; d <= lit_dots; ++d)
                    gfx::drawimage(netspeedimg, float(ax + 535 + 4 * d), float(ay + 3));
                gfx::setalpha(1);
            }
        }
    }

    // 8. The clip back to the screen; a selection the shown list no longer
    // holds (filtered out, removed) is dropped. One scrolled out of view
    // stays.
    rect(0, 0, 640, 480);
    if (!selshown)
        selshown = std::any_of(list.begin(), list.end(),
                               [this](const Tsvref& sv) { return sv && sv->ip == sel_ip && sv->port == sel_port; });
    if (!selshown) {
        sel_ip = 0;
        sel_port = 0;
    }
    gfx::setfont(fontbig);

    // 9. The current tab's requests.
    svlrequests(lists[size_t(tab)]);
}

} // namespace fw
