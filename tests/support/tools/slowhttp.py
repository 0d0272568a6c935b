#!/usr/bin/env python3
"""A web server that is slow but alive, for the downloads a join makes from
servers on slow links: it serves the files below the folder it is given at
a rate the request names, and it trickles bodies a byte at a time. It
listens on 127.0.0.1 at a free port, prints "port N listening" and answers
each request by its path until it is killed:

  /rate/BYTES/PATH      the file PATH below the folder, BYTES a second (in
                        twentieths, one every 50 ms)
  /trickle/MS/LENGTH    a body that announces LENGTH bytes and sends one
                        byte every MS milliseconds

Anything else is a 404.
"""
import os
import sys
import time

# The shared part is imported from the source tree, which keeps no compiled copy.
sys.dont_write_bytecode = True
from testhttp import requestpath, servelocal  # noqa: E402


def answer(conn, length, chunks):
    conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\nContent-Type: application/octet-stream\r\n\r\n"
                 % length)
    for chunk, pause in chunks:
        conn.sendall(chunk)
        time.sleep(pause)


def rated(data, rate):
    step = max(1, rate // 20)
    for at in range(0, len(data), step):
        yield data[at:at + step], 0.05


def trickled(length, ms):
    for i in range(length):
        yield bytes([97 + i % 26]), ms / 1000.0


def serve(conn, root):
    with conn:
        target = requestpath(conn, 30)
        if target is None:
            return
        parts = target.split("/")
        try:
            if len(parts) >= 4 and parts[1] == "rate" and parts[2].isdigit():
                path = os.path.realpath(os.path.join(root, "/".join(parts[3:])))
                if path.startswith(os.path.realpath(root) + os.sep) and os.path.isfile(path):
                    with open(path, "rb") as f:
                        body = f.read()
                    answer(conn, len(body), rated(body, int(parts[2])))
                    return
            if len(parts) == 4 and parts[1] == "trickle" and parts[2].isdigit() and parts[3].isdigit():
                answer(conn, int(parts[3]), trickled(int(parts[3]), int(parts[2])))
                return
            conn.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
        except OSError:
            pass


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    servelocal(0, "port %d listening\n", lambda conn: serve(conn, root))


if __name__ == "__main__":
    main()
