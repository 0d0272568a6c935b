#!/usr/bin/env python3
"""A user of an IRC daemon for the chat's tests, on standard-library sockets.

Usage: ircpeer.py IRCPORT NICK CHANNEL

It connects to the daemon on 127.0.0.1:IRCPORT, registers as NICK, joins
CHANNEL once the welcome has ended and prints "ready" when the channel's
names have come, so that it sits in the channel first and is its operator.
It answers PING itself. Every line the daemon sends it is printed as
"< " + the line; "closed" once the daemon has gone.

It listens on a control port of 127.0.0.1 (printed first as "control PORT"):
every line the test writes there is sent to the daemon as it is, so the
test speaks as this user.
"""
import select
import socket
import sys


def out(data):
    sys.stdout.buffer.write(data + b"\n")
    sys.stdout.buffer.flush()


def main():
    port, nick, channel = int(sys.argv[1]), sys.argv[2].encode(), sys.argv[3].encode()
    irc = socket.create_connection(("127.0.0.1", port))
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    out(b"control %d" % listener.getsockname()[1])
    irc.sendall(b"NICK " + nick + b"\r\nUSER " + nick + b" 0 * :peer\r\n")
    control = None
    inbuf = b""
    cbuf = b""
    while True:
        watched = [irc, listener] + ([control] if control else [])
        ready, _, _ = select.select(watched, [], [])
        if listener in ready:
            if control:
                control.close()
            control, _ = listener.accept()
            cbuf = b""
        if control and control in ready:
            data = control.recv(65536)
            if not data:
                control.close()
                control = None
            else:
                cbuf += data
                lines = cbuf.split(b"\n")
                cbuf = lines.pop()
                if lines:
                    irc.sendall(b"".join(l.rstrip(b"\r") + b"\r\n" for l in lines))
        if irc in ready:
            data = irc.recv(65536)
            if not data:
                out(b"closed")
                return
            inbuf += data
            lines = inbuf.split(b"\n")
            inbuf = lines.pop()
            for line in lines:
                line = line.rstrip(b"\r")
                out(b"< " + line)
                words = line.split(b" ")
                if words[0] == b"PING":
                    irc.sendall(b"PONG " + b" ".join(words[1:]) + b"\r\n")
                elif len(words) > 1 and words[1] in (b"376", b"422"):
                    irc.sendall(b"JOIN " + channel + b"\r\n")
                elif len(words) > 1 and words[1] == b"366":
                    out(b"ready")


if __name__ == "__main__":
    main()
