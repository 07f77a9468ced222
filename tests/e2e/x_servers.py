"""X servers that misbehave as real ones can, for start-up to meet: one that
answers each new connection late (a proxy in front of a real server), one that
accepts and never answers, one that refuses every client in words of its own,
and a real server with its client slots taken."""

import os
import socket
import struct
import threading
import time

# The connection set-up a client sends first: byte order, protocol 11.0, no
# authorization.
SETUP_REQUEST = struct.pack("<cxHHHHxx", b"l", 11, 0, 0, 0)


class LocalDisplay:
    """A display number of our own: its lock file made as an X server makes it,
    so no server started meanwhile takes the number, and its socket listening."""

    def __init__(self):
        self.number = None
        self.listener = None

    def __enter__(self):
        os.makedirs("/tmp/.X11-unix", exist_ok=True)
        for number in range(400, 1000):
            lock = f"/tmp/.X{number}-lock"
            try:
                fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except FileExistsError:
                continue
            os.write(fd, f"{os.getpid():10d}\n".encode())
            os.close(fd)
            path = f"/tmp/.X11-unix/X{number}"
            listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                listener.bind(path)
            except OSError:
                listener.close()
                os.unlink(lock)
                continue
            listener.listen(64)
            self.number, self.listener = number, listener
            return self
        raise AssertionError("no free display number")

    def __exit__(self, *exc):
        self.listener.close()
        os.unlink(f"/tmp/.X11-unix/X{self.number}")
        os.unlink(f"/tmp/.X{self.number}-lock")
        return False

    @property
    def display(self):
        return f":{self.number}"

    def serve(self, handle):
        """Hands each client that connects to handle, on one thread, until the
        socket is closed."""
        def accepting():
            while True:
                try:
                    client = self.listener.accept()[0]
                except OSError:
                    return
                handle(client)
        threading.Thread(target=accepting, daemon=True).start()


class SilentServer(LocalDisplay):
    """Accepts every connection and never says a word."""

    def __enter__(self):
        super().__enter__()
        self.held = []
        self.serve(self.held.append)
        return self

    def __exit__(self, *exc):
        for conn in self.held:
            conn.close()
        return super().__exit__(*exc)


class RefusingServer(LocalDisplay):
    """Refuses every client with reason, as a server does in its set-up reply."""

    def __init__(self, reason):
        super().__init__()
        reason = reason.encode()
        padded = reason + b"\0" * (-len(reason) % 4)
        self.reply = struct.pack("<BBHHH", 0, len(reason), 11, 0, len(padded) // 4) + padded

    def __enter__(self):
        super().__enter__()
        self.serve(self._refuse)
        return self

    def _refuse(self, client):
        with client:
            try:
                _read(client, len(SETUP_REQUEST))
                client.sendall(self.reply)
                client.shutdown(socket.SHUT_WR)
                client.recv(1)
            except (OSError, AssertionError):
                pass


class SlowServer(LocalDisplay):
    """A real server behind a proxy that holds each connection's first answer
    (the set-up reply) for delay seconds, then passes everything through."""

    def __init__(self, upstream_display, delay):
        super().__init__()
        self.upstream = "\0/tmp/.X11-unix/X" + upstream_display.lstrip(":")
        self.delay = delay
        self.connections = 0

    def __enter__(self):
        super().__enter__()
        self.serve(self._relay)
        return self

    def _relay(self, client):
        self.connections += 1
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.connect(self.upstream)
        threading.Thread(target=self._pump, args=(client, server, 0), daemon=True).start()
        threading.Thread(target=self._pump, args=(server, client, self.delay), daemon=True).start()

    @staticmethod
    def _pump(source, sink, first_delay):
        # Descriptors travel too: the toolkit hands the server shared memory so.
        try:
            while True:
                data, fds, _, _ = socket.recv_fds(source, 65536, 16)
                if not data:
                    break
                if first_delay:
                    time.sleep(first_delay)
                    first_delay = 0
                if fds:
                    sent = socket.send_fds(sink, [data], fds)
                    for fd in fds:
                        os.close(fd)
                    data = data[sent:]
                sink.sendall(data)
        except OSError:
            pass
        finally:
            for s in (source, sink):
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass


def x_connect(display):
    """A bare X connection: the set-up exchange alone. Returns (socket, None)
    when admitted, (None, reason) when refused."""
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.settimeout(20)
    s.connect("\0/tmp/.X11-unix/X" + display.lstrip(":"))
    s.sendall(SETUP_REQUEST)
    head = _read(s, 8)
    status, reason_length = head[0], head[1]
    body = _read(s, struct.unpack("<H", head[6:8])[0] * 4)
    if status == 1:
        return s, None
    s.close()
    return None, body[:reason_length].decode(errors="replace")


def _read(s, count):
    data = b""
    while len(data) < count:
        chunk = s.recv(count - len(data))
        if not chunk:
            raise AssertionError("the X server hung up during set-up")
        data += chunk
    return data


class FullServer:
    """Takes an X server's client slots with bare connections until it
    refuses one; free(n) gives n of them back."""

    def __init__(self, display):
        self.display = display
        self.held = []
        self.refusal = None

    def __enter__(self):
        while True:
            conn, reason = x_connect(self.display)
            if conn is None:
                self.refusal = reason
                return self
            self.held.append(conn)
            if len(self.held) > 4096:
                raise AssertionError("the X server takes any number of clients")

    def take(self, count):
        for _ in range(count):
            conn, reason = x_connect(self.display)
            if conn is None:
                raise AssertionError(f"the X server refused a client: {reason}")
            self.held.append(conn)

    def free(self, count):
        for _ in range(count):
            self.held.pop().close()

    def full(self):
        """Whether the server refuses a new client now."""
        conn, _ = x_connect(self.display)
        if conn is None:
            return True
        conn.close()
        return False

    def __exit__(self, *exc):
        for conn in self.held:
            conn.close()
        return False
