"""An XDG activation token of the compositor at WAYLAND_DISPLAY, asked for in the Wayland wire
protocol itself (no client library for python here): what a launcher hands the program it
starts."""

import os
import socket
import struct


class WaylandError(Exception):
    pass


def _string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def _message(obj, opcode, payload=b""):
    return struct.pack("<IHH", obj, opcode, 8 + len(payload)) + payload


def _read_string(payload, offset):
    (length,) = struct.unpack_from("<I", payload, offset)
    text = payload[offset + 4:offset + 4 + length - 1].decode()
    return text, offset + 4 + length + (-length % 4)


def socket_path(env=os.environ):
    name = env.get("WAYLAND_DISPLAY", "wayland-0")
    return name if name.startswith("/") else os.path.join(env["XDG_RUNTIME_DIR"], name)


class Connection:
    def __init__(self, path, timeout=10):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(timeout)
        self.sock.connect(path)
        self.buffer = b""
        self.next_id = 2

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, payload=b""):
        self.sock.sendall(_message(obj, opcode, payload))

    def events(self):
        while True:
            while len(self.buffer) >= 8:
                obj, opcode, size = struct.unpack_from("<IHH", self.buffer)
                if len(self.buffer) < size:
                    break
                payload = self.buffer[8:size]
                self.buffer = self.buffer[size:]
                if obj == 1 and opcode == 0:  # wl_display.error: object, code, message
                    raise WaylandError(_read_string(payload, 8)[0])
                yield obj, opcode, payload
            chunk = self.sock.recv(4096)
            if not chunk:
                raise WaylandError("the compositor closed the connection")
            self.buffer += chunk

    def close(self):
        self.sock.close()


def globals_of(connection):
    """{interface: (name, version)} of the compositor's globals."""
    registry = connection.new_id()
    connection.send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
    callback = connection.new_id()
    connection.send(1, 0, struct.pack("<I", callback))  # wl_display.sync
    found = {}
    for obj, opcode, payload in connection.events():
        if obj == registry and opcode == 0:
            (name,) = struct.unpack_from("<I", payload)
            interface, offset = _read_string(payload, 4)
            (version,) = struct.unpack_from("<I", payload, offset)
            found[interface] = (name, version)
        elif obj == callback:
            return registry, found


def activation_token(path=None, app_id="tavelin"):
    """A new token of the compositor's xdg_activation_v1 (at the socket path, or the one the
    environment names), or WaylandError."""
    connection = Connection(path or socket_path())
    try:
        registry, found = globals_of(connection)
        if "xdg_activation_v1" not in found:
            raise WaylandError("the compositor offers no xdg_activation_v1")
        activation = connection.new_id()
        name, _ = found["xdg_activation_v1"]
        connection.send(registry, 0, struct.pack("<I", name) + _string("xdg_activation_v1") +
                        struct.pack("<II", 1, activation))  # wl_registry.bind
        token = connection.new_id()
        connection.send(activation, 1, struct.pack("<I", token))  # get_activation_token
        connection.send(token, 1, _string(app_id))  # set_app_id
        connection.send(token, 3)  # commit
        for obj, opcode, payload in connection.events():
            if obj == token and opcode == 0:  # done
                return _read_string(payload, 0)[0]
    finally:
        connection.close()


if __name__ == "__main__":
    print(activation_token())
