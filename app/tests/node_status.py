"""The status a node of the TCP/IP module answers, asked as a browsing guest
asks it: a status request (type 19) on a new connection to port 5003.
Prints the reply's type and each file entry as NAME:0xFLAGS, or "none" when
the node closes the request unanswered.
usage: node_status.py ADDRESS"""
import socket
import struct
import sys

sock = socket.create_connection((sys.argv[1], 5003), timeout=60)
sock.sendall(struct.pack(">HBB", 4, 19, 0))
data = b""
while len(data) < 4 or len(data) < struct.unpack(">H", data[:2])[0]:
    chunk = sock.recv(4096)
    if not chunk:
        break
    data += chunk
if not data:
    print("none")
    sys.exit(0)
length, kind, _ = struct.unpack(">HBB", data[:4])
status = data[4:length]
entries = []
for at in range(2, len(status) - 35, 36):
    name = status[at + 1:at + 1 + status[at]].decode("latin-1")
    entries.append("%s:0x%08X" % (name, struct.unpack_from(">I", status, at + 32)[0]))
print(kind, *entries)
