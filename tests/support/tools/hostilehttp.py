#!/usr/bin/env python3
"""A web server with the answers a real one does not give: heads whose
length is negative, not a number or too large for 64 bits, bodies that end
before their length or stall, heads that never end or are too long. It
listens on 127.0.0.1 at the port given (0: any free one), prints
"listening PORT" and answers each request by its path until it is killed.
"""
import sys
import time

# The shared part is imported from the source tree, which keeps no compiled copy.
sys.dont_write_bytecode = True
from testhttp import requestpath, servelocal  # noqa: E402


def head(length_line, body=b""):
    return b"HTTP/1.1 200 OK\r\n" + length_line + b"\r\n\r\n" + body


ANSWERS = {
    "/negative": (head(b"Content-Length: -5", b"12345"), 0),
    "/notanumber": (head(b"Content-Length: 12abc", b"123456789012"), 0),
    "/beyond64bits": (head(b"Content-Length: 99999999999999999999999", b"x"), 0),
    # Announces 100 bytes, sends 10 and closes.
    "/earlyend": (head(b"Content-Length: 100", b"0123456789"), 0),
    # Announces 100 bytes, sends 10 and keeps the connection open.
    "/stall": (head(b"Content-Length: 100", b"0123456789"), 60),
    # A status line and then nothing.
    "/headstall": (b"HTTP/1.1 200 OK\r\n", 60),
    # A head that never ends within any sensible bound.
    "/longhead": (b"HTTP/1.1 200 OK\r\n" + b"X-Filler: " + b"a" * 40000 + b"\r\n\r\n", 0),
    # Not HTTP at all.
    "/garbage": (b"this is not a web server\n", 0),
    # Redirects to a path of the same server.
    "/relative": (b"HTTP/1.1 302 Found\r\nLocation: /earlyend\r\nContent-Length: 0\r\n\r\n", 0),
}


def serve(conn):
    with conn:
        path = requestpath(conn, 10)
        if path is None:
            return
        answer, hold = ANSWERS.get(path, (b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", 0))
        try:
            conn.sendall(answer)
            if hold:
                time.sleep(hold)
        except OSError:
            pass


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 0
    servelocal(port, "listening %d\n", serve)


if __name__ == "__main__":
    main()
