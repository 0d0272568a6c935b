#!/usr/bin/env python3
"""A web server with the answers a real one does not give: heads whose
length is negative, not a number or too large for 64 bits, bodies that end
before their length or stall, heads that never end or are too long. It
listens on 127.0.0.1 at the port given (0: any free one), prints
"listening PORT" and answers each request by its path until it is killed.
"""
import socket
import sys
import threading
import time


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
        data = b""
        conn.settimeout(10)
        try:
            while b"\r\n\r\n" not in data and len(data) < 65536:
                chunk = conn.recv(4096)
                if not chunk:
                    return
                data += chunk
        except OSError:
            return
        line = data.split(b"\r\n", 1)[0].decode("latin-1").split(" ")
        path = line[1] if len(line) > 1 else ""
        answer, hold = ANSWERS.get(path, (b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", 0))
        try:
            conn.sendall(answer)
            if hold:
                time.sleep(hold)
        except OSError:
            pass


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 0
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(16)
    # One write, so that a reader never sees the words without the number.
    sys.stdout.write("listening %d\n" % server.getsockname()[1])
    sys.stdout.flush()
    while True:
        conn, _ = server.accept()
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
