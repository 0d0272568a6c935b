// Remote control: the checks and echo of a remote command on the host, its
// answers on a client, the public sender, the client's `rcon` command and
// the three messages that carry all of it.
//
// Wire layouts (after the id byte):
//   236 client to host: sstr password (scrambled with the password key);
//       host to client: sstr the same password, byte 1 right / 0 wrong.
//   241 client to host: sstr password (password key), str command (command
//       key); host to client: sstr status digit (password key), str text
//       (command key).
//   242 the same fields in plain text, sent by programs that need not be
//       joined; the host answers on the connection the command came from.
//
// A remote command runs with its sender as the console's echo target, so
// every line it prints goes back as message 240 kind 3. The command can do
// anything the console can (a kick of its own sender, a map change, a quit):
// the sender is known here by address only, and its player record is looked
// up afresh wherever it is needed.
#include "net/rcon.h"

#include "base/codec.h"
#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/hooks.h"
#include "core/rcon.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "net/hudlinks.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/recv.h"
#include "net/recvcheck.h"
#include "net/recvread.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "platform/sock.h"
#include "wire/ids.h"
#include "wire/messages.h"

#include <memory>

namespace fw {

namespace {

// A line for the remote-control window over the game (the HUD's).
void rconwindow(const std::string& line) {
    if (hudlinks.rconline) hudlinks.rconline(line);
}

// Message 241 either way: the password (or status digit) and the command (or
// answer text), each scrambled with its own key.
std::string rconmessage(const std::string& first, const std::string& second) {
    return wire::write(wire::rcon{scramble(first, scramblekey_rconpassword, scramble_mask),
                                  scramble(second, scramblekey_rconcommand, scramble_mask)});
}

// Message 242: the same fields in plain text.
std::string publicrconmessage(const std::string& first, const std::string& second) {
    return wire::write(wire::publicrcon{first, second});
}

std::string addresstext(uint32_t ip, int port) {
    return sock::iptext(ip) + ":" + itos(port);
}

// Whether the player at that address is one of the online users that
// sv_rconusers lists. A player without a confirmed online id is nobody's
// user, so an empty or unreadable entry admits nobody.
bool listeduser(uint32_t ip, uint16_t port) {
    const Tpl* p = getbyipport(ip, port);
    if (p == nullptr || !vorxconfirmedid(*p)) return false;
    for (const std::string& entry : split(cfg::sv_rconusers, ",")) {
        if (toint(trim(entry)) == p->vorxid) return true;
    }
    return false;
}

// The refusal's status digit back to the sender, on its own connection.
void answerstatus(const std::shared_ptr<Tudp_con>& con, const std::string& status, int ispublic) {
    if (ispublic == 1) {
        con->Createpacket(0, 0)->append(publicrconmessage(status, ""));
    } else {
        con->Createpacket(1, 0)->append(rconmessage(status, ""));
    }
}

// Runs an admitted command with its output echoed to its sender.
void runrcon(uint32_t ip, uint16_t port, const std::string& command, int ispublic) {
    rconechoip = ip;
    rconechoport = port;
    int senderid = 0;
    if (Tpl* p = getbyipport(ip, port)) {
        p->validrconpw = 1;
        senderid = p->id;
    }

    if (cfg::mp_localrconoutput == 1) {
        conmsg((ispublic == 1 ? "Parse RCon ext. (" : "Parse RCon (") + addresstext(ip, port) +
               "): " + command);
    }
    rconechomode = ispublic == 1 ? 2 : 1;

    // A script may take the command over; what it prints still reaches the
    // sender, and shows here too.
    const int veto = callhook("rcon", {command, senderid, sock::iptext(ip), int(port)});
    if (cfg::mp_localrconoutput == 0) conmute = 1;
    if (veto == 0) parsecmd(command, Cmdsrc::rcon);
    conmute = 0;
    rconechomode = 0;
    Trconfail::freefails(ip);
}

void failedattempt(uint32_t ip, uint16_t port, const std::string& command) {
    conmsg(color_red + "WARNING: Failed RCon attempt from " + addresstext(ip, port) + " (cmd: " + command +
           ")");
}

// The host's handling of a remote command from the packet being read.
void hostrcon(const std::string& password, const std::string& command, int ispublic) {
    // Held for the whole command: the command may end the sender's session.
    const std::shared_ptr<Tudp_con> con = udppacketcon;
    if (!con) return;
    const uint32_t ip = con->ip;
    const uint16_t port = con->port;
    const bool admitted = trim(cfg::sv_rconusers).empty() || listeduser(ip, port);

    // A digit, not a std::string assigned in each branch: GCC 12 warns
    // falsely about those assignments when they are inlined.
    char status = 0;
    if (trim(cfg::sv_rcon[1]).empty()) {
        failedattempt(ip, port, command);
        status = '2';
    } else if (Trconfail::checkfail(ip) != 1) {
        Trconfail::addfail(ip);
        status = '3';
    } else if (trim(password) != trim(cfg::sv_rcon[1])) {
        failedattempt(ip, port, command);
        Trconfail::addfail(ip);
        status = ispublic == 1 ? '4' : '1';
    } else if (!admitted) {
        failedattempt(ip, port, command);
        status = '5';
    } else {
        runrcon(ip, port, command, ispublic);
        return;
    }
    answerstatus(con, std::string(1, status), ispublic);
}

// The text a client shows for a status digit; empty for anything else.
std::string statustext(const std::string& status) {
    static const char* const texts[] = {
        "RCon: Wrong RCon password. Use rcon_password to change it.",
        "RCon: Server does not allow remote control (no RCon password set).",
        "RCon: Too many remote control attempts with wrong password!",
        "RCon: Wrong rcon password.",
        "RCon: Only certain V.O.R.X. users are allowed to use RCon on this server.",
    };
    if (status.size() != 1 || status[0] < '1' || status[0] > '5') return "";
    return color_red + texts[status[0] - '1'];
}

// A client's view of the server's answer.
void clientrcon(const std::string& status, const std::string& text) {
    const std::string known = statustext(status);
    if (!known.empty()) {
        conmsg(known);
        rconwindow(known);
    } else if (!text.empty()) {
        conmsgnet(text);
        rconwindow(text);
    }
}

// Whether the packet being read came from the server that the last public
// command went to.
bool frompublictarget() {
    return udppacketcon && publicrcontargetip != 0 && udppacketcon->ip == publicrcontargetip &&
           static_cast<int>(udppacketcon->port) == publicrcontargetport;
}

} // namespace

void parsercon(const std::string& password, const std::string& command, int ispublic) {
    if (hosting == 1) {
        hostrcon(password, command, ispublic);
    } else {
        clientrcon(password, command);
    }
}

void sendpublicrcon(const std::string& address, const std::string& password, const std::string& command) {
    // The address is read as a server address is, without touching the one
    // this program plays on.
    const uint32_t keepip = serverip;
    const int keepport = serverport;
    setserveraddress(address);
    const uint32_t ip = serverip;
    const int port = serverport;
    serverip = keepip;
    serverport = keepport;

    if (ip == 0 || port <= 0 || port > 65535) {
        rconwindow(color_red + "ERROR: Invalid server address!");
    } else if (password.empty()) {
        rconwindow(color_red + "ERROR: You have to enter a password!");
    } else if (command.empty()) {
        rconwindow(color_red + "ERROR: You have to enter a command!");
    } else if (udpstream) {
        auto con = Tudp_con::Get(ip, static_cast<uint16_t>(port), 1);
        auto p = con->Createpacket(0, 1);
        p->append(publicrconmessage(password, command));
        con->sendnow(p);
        publicrcontargetip = ip;
        publicrcontargetport = port;
        rconwindow(colorprefix(75, 75, 75) + "> " + command);
    }
}

void cmd_rcon(const std::string& text) {
    if (hosting == 1) {
        conmsg(color_red + "ERROR: You are the server. You don't have to use rcon.");
    } else if (rcon_password.empty()) {
        conmsg(color_red +
               "ERROR: No rcon password set! Use 'rcon_password' to set it before you use 'rcon'!");
    } else if (gamestate != gs_game) {
        conmsg(color_red + "ERROR: You are not connected to a server. Can't use rcon.");
    } else {
        sendtoserver(rconmessage(rcon_password, text), 1);
    }
}

int recvrconcheck() {
    if (hosting == 1) {
        if (!needs(2)) return recv_incomplete;
        Tpl* sender = joinedsender();
        if (sender == nullptr) return recv_sender;
        const int id = sender->id;
        const uint32_t ip = udppacketcon->ip;
        // Read before anything may drop it, so that the packet goes on
        // behind it.
        wire::rconcheckask m;
        if (!readin(m)) return recv_incomplete;
        const std::string password = scramble(m.password, scramblekey_rconpassword, scramble_unmask);
        // A blocked address only adds to its count, and learns nothing.
        if (Trconfail::checkfail(ip) != 1) {
            Trconfail::addfail(ip);
            return recv_ok;
        }
        if (!addressguard(floodlimit(wire::msg::rconcheck))) return recv_ok;

        const bool right = !trim(cfg::sv_rcon[1]).empty() && trim(password) == trim(cfg::sv_rcon[1]);
        if (right) {
            sender->validrconpw = 1;
        } else {
            Trconfail::addfail(ip);
        }
        sendtoplayer(
            id, wire::write(wire::rconcheck{scramble(password, scramblekey_rconpassword, scramble_mask), right ? 1 : 0}),
            1);
        return recv_ok;
    }

    if (!fromserver()) return recv_sender;
    if (!needs(3)) return recv_incomplete;
    wire::rconcheck m;
    if (!readin(m)) return recv_incomplete;
    const std::string password = scramble(m.password, scramblekey_rconpassword, scramble_unmask);
    const int result = m.right;
    // An answer to a password the client no longer holds says nothing.
    if (password != rcon_password) return recv_ok;
    rconpwok = result == 1 ? 1 : 0;
    if (cfg::debug == 1) {
        conmsg(result == 1 ? colorprefix(0, 255, 0) + "rcon pw is correct" : color_red + "rcon pw is wrong");
    }
    return recv_ok;
}

int recvrcon() {
    if (hosting == 1) {
        if (!needs(3)) return recv_incomplete;
        if (joinedsender() == nullptr) return recv_sender;
        wire::rcon m;
        if (!readin(m)) return recv_incomplete;
        if (!addressguard(floodlimit(wire::msg::rcon))) return recv_ok;
        parsercon(scramble(m.first, scramblekey_rconpassword, scramble_unmask),
                  scramble(m.second, scramblekey_rconcommand, scramble_unmask), 0);
        return recv_ok;
    }

    if (!fromserver()) return recv_sender;
    if (!needs(3)) return recv_incomplete;
    wire::rcon m;
    if (!readin(m)) return recv_incomplete;
    parsercon(scramble(m.first, scramblekey_rconpassword, scramble_unmask), scramble(m.second, scramblekey_rconcommand, scramble_unmask),
              0);
    return recv_ok;
}

int recvpublicrcon() {
    if (hosting == 1) {
        if (!needs(3)) return recv_incomplete;
        wire::publicrcon m;
        if (!readin(m)) return recv_incomplete;
        if (!addressguard(floodlimit(wire::msg::publicrcon))) return recv_ok;
        parsercon(m.first, m.second, 1);
        return recv_ok;
    }

    if (!fromserver() && !frompublictarget()) return recv_sender;
    if (!needs(3)) return recv_incomplete;
    wire::publicrcon m;
    if (!readin(m)) return recv_incomplete;
    parsercon(m.first, m.second, 1);
    return recv_ok;
}

} // namespace fw
