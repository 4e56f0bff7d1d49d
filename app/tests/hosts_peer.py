#!/usr/bin/env python3
"""A copy of the program on the network as the TCP/IP transport sees it:
it answers lookup datagrams on UDP port 5003 with its node name and status
requests on TCP port 5003 with a status block offering files.

usage: hosts_peer.py NODE-NAME FILE:VALUE... (runs until killed; prints
"READY", then one line per lookup and status request it answers)
"""
import socket
import struct
import sys
import threading

IDENT = b"QV Inc 5.0\0"


def status_block(files):
    """The 2-byte header (bit 0 off, icon variant 2), then 36-byte entries:
    the Pascal name (at most 31 characters) and a big-endian 32-bit value."""
    block = bytes([0, 2])
    for name, value in files:
        raw = name.encode("latin-1")[:31]
        block += bytes([len(raw)]) + raw.ljust(31, b"\0") + struct.pack(">I", value)
    return block


def answer_lookups(udp, node):
    while True:
        data, sender = udp.recvfrom(200)
        if len(data) >= 15 and data[2] == 1 and data[4:15] == IDENT:
            address = sender[0].encode()
            payload = IDENT + node.encode() + b"\0" + address + b"\0"
            udp.sendto(struct.pack(">HBB", 4 + len(payload), 2, 0) + payload, sender)
            print("LOOKUP", sender[0], flush=True)


def serve_status(listener, status):
    while True:
        conn, _ = listener.accept()
        with conn:
            header = conn.recv(4)
            if len(header) == 4 and header[2] == 19:
                conn.sendall(struct.pack(">HBB", 4 + len(status), 20, 0) + status)
                print("STATUS", flush=True)


def main():
    node = sys.argv[1]
    files = []
    for spec in sys.argv[2:]:
        name, value = spec.rsplit(":", 1)
        files.append((name, int(value)))
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    udp.bind(("0.0.0.0", 5003))
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("0.0.0.0", 5003))
    listener.listen(5)
    threading.Thread(target=answer_lookups, args=(udp, node), daemon=True).start()
    threading.Thread(target=serve_status, args=(listener, status_block(files)), daemon=True).start()
    print("READY", flush=True)
    threading.Event().wait()


if __name__ == "__main__":
    main()
