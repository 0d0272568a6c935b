#include "rules/messages.h"

#include "net/packet.h"

namespace fw {

std::string message30(int id, int kind, int tilex, int tiley, int itemid, int countdown) {
    Tudp_p m;
    m.wbyte(30);
    m.wbyte(id);
    m.wbyte(kind);
    if (kind == 3) {
        m.wshort(tilex);
        m.wshort(tiley);
        m.wshort(itemid);
        m.wbyte(countdown);
    }
    return m.d;
}

std::string message30toserver(int kind) {
    Tudp_p m;
    m.wbyte(30);
    m.wbyte(kind);
    return m.d;
}

std::string message240(int sender, int kind, const std::string& text) {
    Tudp_p m;
    m.wbyte(240);
    m.wbyte(sender);
    m.wbyte(kind);
    m.wstr(text);
    return m.d;
}

std::string message240toserver(int kind, const std::string& text) {
    Tudp_p m;
    m.wbyte(240);
    m.wbyte(kind);
    m.wstr(text);
    return m.d;
}

} // namespace fw
