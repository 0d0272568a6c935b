"""What the tests' scripted web servers share: reading a request's head and
serving each connection on a thread of its own from a loopback port."""
import socket
import sys
import threading


def requestpath(conn, timeout):
    """Reads a request's head (at most 64 KB) and gives the path of its
    first line ("" when it has none), or None when the client closed or
    went silent for `timeout` seconds before the head ended."""
    data = b""
    conn.settimeout(timeout)
    try:
        while b"\r\n\r\n" not in data and len(data) < 65536:
            chunk = conn.recv(4096)
            if not chunk:
                return None
            data += chunk
    except OSError:
        return None
    line = data.split(b"\r\n", 1)[0].decode("latin-1").split(" ")
    return line[1] if len(line) > 1 else ""


def servelocal(port, announce, serve):
    """Listens on 127.0.0.1 at `port` (0: any free one), prints `announce`
    with the port filled in, and hands each connection to `serve` on a
    thread of its own until the process is killed."""
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(16)
    # One write, so that a reader never sees the words without the number.
    sys.stdout.write(announce % server.getsockname()[1])
    sys.stdout.flush()
    while True:
        conn, _ = server.accept()
        threading.Thread(target=serve, args=(conn,), daemon=True).start()
