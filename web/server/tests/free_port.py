#!/usr/bin/env python3
"""A loopback port for a test server to listen on, printed when run as a script.

The port is taken below the system's ephemeral range: a port the kernel hands
out for a bind to 0 is handed out again to the next outgoing connection of any
other test running beside this one (curl, Wine's own sockets), and a server
that then finds its port taken stops at an alert nobody answers. Below that
range only another test choosing the same random port in the same moment can
collide.
"""

import random
import socket

LOWEST, HIGHEST = 20000, 32000


def ephemeral_low():
    try:
        with open("/proc/sys/net/ipv4/ip_local_port_range") as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return 32768


def free_port():
    highest = min(HIGHEST, ephemeral_low() - 1)
    for _ in range(200):
        port = random.randint(LOWEST, highest)
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
            return port
    raise RuntimeError("no free loopback port below the ephemeral range")


if __name__ == "__main__":
    print(free_port())
