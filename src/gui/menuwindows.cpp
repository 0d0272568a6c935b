#include "gui/menuwindows.h"

#include "base/reset.h"

namespace fw {

std::shared_ptr<Tgui_win> helpwin;
std::shared_ptr<Tgui_tb> helptext;
std::shared_ptr<Tgui_btn> helpindexbutton;
std::shared_ptr<Tgui_btn> helpclosebutton;
std::shared_ptr<Tgui_win> serverlistwin;
std::shared_ptr<Tgui_tab> serverlisttabs;
std::shared_ptr<Tgui_btn> serverlistfilterbutton;
std::shared_ptr<Tgui_btn> serverlistrefreshbutton;
std::shared_ptr<Tgui_btn> serverlistjoinbutton;
std::shared_ptr<Tgui_btn> serverlistconnectbutton;
std::shared_ptr<Tgui_win> connectwin;
std::shared_ptr<Tgui_in> connectaddress;
std::shared_ptr<Tgui_chk> connectfavorite;
std::shared_ptr<Tgui_btn> connectjoinbutton;
std::shared_ptr<Tgui_btn> connectcancelbutton;
std::shared_ptr<Tgui_win> filterwin;
std::array<std::shared_ptr<Tgui_combo>, filtercombocount> filtercombos;
std::shared_ptr<Tgui_in> filtername;
std::shared_ptr<Tgui_in> filtermap;
std::shared_ptr<Tgui_btn> filterokbutton;
std::shared_ptr<Tgui_btn> filtercancelbutton;
std::shared_ptr<Tgui_win> serverinfowin;
std::shared_ptr<Tgui_tb> serverinfotext;
std::shared_ptr<Tgui_tb> serverinfoplayers;
std::shared_ptr<Tgui_btn> serverinfookbutton;
std::shared_ptr<Tgui_win> rconwin;
std::shared_ptr<Tgui_in> rconaddress;
std::shared_ptr<Tgui_in> rconpassword;
std::shared_ptr<Tgui_in> rconcommand;
std::shared_ptr<Tgui_tb> rconoutput;
std::shared_ptr<Tgui_win> joinwin;
std::shared_ptr<Tgui_tb> jointext;
std::shared_ptr<Tgui_btn> joinok;
std::shared_ptr<Tgui_btn> joincancel;
std::shared_ptr<Tgui_in> joinpwinput;
std::shared_ptr<Tgui_opt> joinchoice;
std::shared_ptr<Tgui_win> updatewin;
std::shared_ptr<Tgui_tb> updatetext;
std::shared_ptr<Tgui_btn> updatestartbutton;
std::shared_ptr<Tgui_btn> updatedownloadbutton;
std::shared_ptr<Tgui_win> newswin;
std::shared_ptr<Tgui_tb> newstext;
std::shared_ptr<Tgui_btn> newswebbutton;
std::shared_ptr<Tgui_btn> newsclosebutton;
std::shared_ptr<Tgui_win> ircwin;
std::shared_ptr<Tgui_in> ircline;
std::shared_ptr<Tgui_tb> irctext;
std::shared_ptr<Tgui_list> ircnicks;
std::shared_ptr<Tgui_win> friendswin;
std::shared_ptr<Tgui_frlist> friendslist;
std::shared_ptr<Tgui_btn> friendswebbutton;
std::shared_ptr<Tgui_win> downloadswin;
std::shared_ptr<Tgui_list> downloadslist;
std::shared_ptr<Tgui_btn> downloadsdeletebutton;
std::shared_ptr<Tgui_btn> downloadsdeleteallbutton;
std::shared_ptr<Tgui_btn> downloadsclosebutton;

// Stand-in: makes the menu windows with their widgets (src/gui). This one
// makes none.
void buildmenus() {}

void resetmenuwindows() {
    clearvalues(helpwin, helptext, helpindexbutton, helpclosebutton, serverlistwin, serverlisttabs,
                serverlistfilterbutton, serverlistrefreshbutton, serverlistjoinbutton, serverlistconnectbutton,
                connectwin, connectaddress, connectfavorite, connectjoinbutton, connectcancelbutton, filterwin,
                filtercombos, filtername, filtermap, filterokbutton, filtercancelbutton, serverinfowin,
                serverinfotext, serverinfoplayers, serverinfookbutton, rconwin, rconaddress, rconpassword,
                rconcommand, rconoutput, joinwin, jointext, joinok, joincancel, joinpwinput, joinchoice, updatewin,
                updatetext, updatestartbutton, updatedownloadbutton, newswin, newstext, newswebbutton,
                newsclosebutton, ircwin, ircline, irctext, ircnicks, friendswin, friendslist, friendswebbutton,
                downloadswin, downloadslist, downloadsdeletebutton, downloadsdeleteallbutton,
                downloadsclosebutton);
}

} // namespace fw
