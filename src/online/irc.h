// The chat of the menus: a small IRC client that, while the chat window is
// open, keeps one connection to the chat network, registers with a nick
// made from the player's name, joins the game's channel and shows its
// lines and names. Everything runs in the frame, polled once a frame; the
// one thing that may take long, a host-name look-up, runs on a thread of
// its own whose answer a later frame picks up, so no frame ever waits on
// the network.
//
// What a server sends is read with bounds throughout: a line is cut at
// `ircmaxline` bytes and the rest of it dropped, a frame handles at most
// `irclinesperframe` lines, a channel keeps at most `ircmaxusers` users
// and the client at most `ircmaxchannels` channels, and the answers to
// client queries go out at most one a second.
#pragma once

#include "platform/sock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The network's host (a value of the deployment: none exists for this
// game), its port, the game's channel and the ident the client registers
// with and answers version queries with.
extern const char* const ircserverhost;
constexpr uint16_t ircport = 6667;
extern const char* const ircchannel;
extern const char* const ircident;
// What the QUIT line says when the client leaves.
extern const char* const ircquittext;

// The bounds on what a server sends (see above), and the time limits: the
// connect of one attempt (its look-up has the resolver's whole course,
// sock::Lookup), the wait after a failed one, the silence after which the
// connection is dropped, the interval between two answers to client
// queries and the number of nick retries of a connection.
constexpr size_t ircmaxline = 8192;
constexpr int irclinesperframe = 200;
constexpr size_t ircmaxusers = 1000;
constexpr size_t ircmaxchannels = 16;
constexpr size_t ircmaxnick = 64;
constexpr int32_t ircdialtime = 3000;
constexpr int32_t ircretrytime = 10000;
constexpr int32_t ircidletime = 300000;
constexpr int32_t ircanswertime = 1000;
constexpr int ircmaxnickretries = 20;

// One received line split into its parts. `head` is the line before its
// trailing parameter (without the ":" that starts the line and without the
// blank before the trailing ":"), `body` the trailing parameter. `nick` and
// `host` come from a sender prefix "nick!user@host"; `cmd` and `p1` to
// `p3` are the words of the head after the prefix; `chan` the channel the
// line is about. A part the line does not have is empty.
struct Tirc_msg {
    int32_t arrival = 0;
    std::string msg, head, body, nick, host, cmd, p1, p2, p3, chan;
};

struct Tirc_user {
    std::string name;  // the bare nick
    std::string host;
    std::string dname; // "@" + name for operators, "+" + name for voiced users, else the name
    int o = 0, v = 0;
    int lastmsg = 0, lastquery = 0;
};

struct Tirc_channel {
    std::string name;
    std::vector<Tirc_user> users;
    // 1 while a names reply is coming in, line by line, until its end
    // (366): its lines add to the list that the first one started.
    int names = 0;

    // Adds a user from a names entry: a leading "+" is the voice mark, a
    // leading "@" the operator mark, and a "+" after that the voice mark
    // again. A user of that name takes the marks given; no user is added
    // past `ircmaxusers`, nor one without a name.
    void adduser(const std::string& entry, const std::string& host = "");
    // Removes the first user of that name.
    void freeuser(const std::string& name);
    // Renames the first user named `from`, keeping its marks.
    void changenick(const std::string& from, const std::string& to);
    // The chat window's name list: the display names in ascending text
    // order.
    void createuserlist() const;
    // The users' display names in the name list's order.
    std::vector<std::string> sortednames() const;
};

class Tirc_server {
  public:
    std::string address;
    std::string name;
    uint16_t port = 0;
    std::string nick;
    int32_t lastin = 0, lastout = 0;
    Tirc_msg msg;
    std::vector<std::unique_ptr<Tirc_channel>> channels;

    Tirc_server() = default;
    Tirc_server(const Tirc_server&) = delete;
    Tirc_server& operator=(const Tirc_server&) = delete;
    ~Tirc_server();

    // Starts a connection to `address` (a host name or dotted address) and
    // `port` that registers as `nick` once it stands (`dial`). Null when it
    // fails at once.
    static std::unique_ptr<Tirc_server> connect(const std::string& address, uint16_t port,
                                                const std::string& nick);
    // One frame of a connection still being made: 1 while it goes on, 0
    // once it stands (registered), -1 when it failed, its look-up outlasted
    // the resolver's course or its connect took longer than `ircdialtime`.
    int dial();
    bool dialing() const;
    // True while the connection stands.
    bool connected();
    // Sends QUIT while the connection stands, and drops it.
    void disconnect();
    // Sends one line, with any CR, LF and NUL in it dropped, while the
    // connection stands.
    void send(const std::string& line);
    // Says `text` in the game's channel and shows it.
    void say(const std::string& text);
    // Reads what arrived and handles its whole lines.
    void get();
    // Test seam: handles `bytes` as if they had just been received (the
    // receive buffer's bound holds), with or without a connection. Not a
    // user feature.
    void test_receive(std::string_view bytes);
    // Splits `line` into `msg` and answers what it needs answered at once
    // (PING, client queries, names replies).
    void analyze(const std::string& line);
    // Builds the chat window's name list from the channel whose users
    // changed last, when one did since the last build. The frame's reading
    // calls it once after its lines, so a storm of joins, parts and nick
    // changes costs one build a frame, not one a line.
    void shownames();
    // How many times the name list was built on this connection.
    int namebuilds = 0;
    Tirc_channel* addchannel(const std::string& name, const std::string& names);
    // The first channel of that name; "" is the first channel; null when
    // there is none.
    Tirc_channel* getchannel(const std::string& name);

  private:
    void readlines();
    void handle();
    void registerlines();
    void flush();
    void answer(const std::string& text);

    enum class Stage { lookup, connecting, open, closed };
    Stage stage = Stage::closed;
    sock::Tcp stream;
    sock::Lookup lookup;
    int32_t dialstart = 0;
    std::string in, out;
    bool skipping = false;    // the rest of an overlong line is being dropped
    Tirc_channel* namesdue = nullptr; // the channel whose users changed since the list was built
    int32_t lastanswer = 0;
    bool answered = false;
    int nickretries = 0;
};

// The chat's connection; null while the window is closed and between
// connection attempts.
extern std::unique_ptr<Tirc_server> ircconnection;
// The nick base, and the input guards: the flood guard's time and the last
// two lines typed.
extern std::string ircnick;
extern int32_t ircchattime;
extern std::string irclastline, ircprevline;

// The nick a player name gives: its characters whose lower case is a
// letter a-z, a digit, "_", "|", "^" or "-", with their case; "fwnd" and
// two random digits for a name without any.
std::string ircnickof(const std::string& playername);
// 1 when `text` is one character, holds a character four times in a row or
// holds a word of the filter list; else 0.
int wordfilter(const std::string& text);
// Sends a line the user typed into the chat window's input: a message to
// the channel, or with a leading "/" a raw line to the server.
void ircinput(const std::string& text);
// The chat's work of a frame while its window is open: the connection is
// made, read and kept.
void ircupdate();
// The chat's frame as the menus' refresh runs it (`chatupdate`,
// gui/optionswindow.h): `ircupdate` while the window is open; once it is
// closed the window's lines and names are emptied and the connection quits.
void ircframe();
// Adds a line to the chat window's text and scrolls to it.
void ircshow(const std::string& text);

} // namespace fw
