#!/usr/bin/env python3
"""What a guest asking the other users of a file to close it sent over
the wire, read from a capture of the sharing port (tshark exports the TCP
payloads; the byte streams are put together and cut into the session's
packets here with `struct`).

usage: others_close_wire.py CAPTURE SALT_HEX HASH_HEX RIGHT WRONG... -- MESSAGE DELAY

SALT_HEX and HASH_HEX are the stored salt and key of the one password
entry with access to the entire file; RIGHT that entry's password; WRONG
the passwords tried before it, in order. Checks, on the stream that sent
request 49 (the asking guest's):
  - 54 is 4 bytes, answered with 3 users (32 bits); every 52/0, 52/1 and
    52/2 is 8 bytes, 52/0 asking from index 0;
  - a 52/2 (8 bytes) comes before the first 49 (the cancelled dialog) and
    another after the 52/3 (the end of the field definitions);
  - every 49/0 is 8 bytes with bytes 6 and 7 zero, answered 3 with one salt,
    the stored one, and a fresh nonce each time;
  - each 49/1 answers the nonce just given: HMAC-SHA256 over it keyed by
    PBKDF2 of the password tried with the salt; refused (1) for each wrong
    password, accepted (0) for the right one, in that order;
  - 52/3 carries the delay, an empty password field and the message, and
    its reply counts one other user;
and over every packet of the capture in both directions: no password tried
(as typed, upper-cased, length-prefixed, UTF-16) nor the key a wrong one
derives appears; the key the file stores for the right one is in no request
about the other users nor its reply (the requests that carry it, the
guest's reads of the file's password list, are listed).
Prints one line per request of the asking guest; exits 1 on a failure."""
import hashlib
import hmac
import struct
import subprocess
import sys

PORT = 5003
CALL, REPLY = 33, 34


def streams(capture):
    """{(stream, to_host): bytes} of every TCP stream on the port."""
    out = subprocess.run(
        ["tshark", "-r", capture, "-Y", "tcp.len > 0", "-T", "fields", "-e", "tcp.stream",
         "-e", "tcp.dstport", "-e", "tcp.seq_raw", "-e", "tcp.payload"],
        check=True, capture_output=True, text=True).stdout
    segments = {}
    for line in out.splitlines():
        stream, dst, seq, payload = line.split("\t")
        key = (int(stream), int(dst) == PORT)
        # A segment sent again (same sequence number) counts once.
        segments.setdefault(key, {})[int(seq)] = bytes.fromhex(payload.replace(":", ""))
    joined = {}
    for key, parts in segments.items():
        data = b""
        for seq in sorted(parts):
            data += parts[seq]
        joined[key] = data
    return joined


def packets(data):
    """The session's packets: (type, body) from the 4-byte headers."""
    at, found = 0, []
    while at + 4 <= len(data):
        length, kind, zero = struct.unpack_from(">HBB", data, at)
        if length < 4 or at + length > len(data) or zero != 0:
            raise ValueError("a packet header that does not parse at %d" % at)
        found.append((kind, data[at + 4:at + length]))
        at += length
    if at != len(data):
        raise ValueError("%d bytes left after the last packet" % (len(data) - at))
    return found


def calls_and_replies(to_host, to_guest):
    """Each call (type 33) paired with the reply (34) that follows it."""
    calls = [body for kind, body in packets(to_host) if kind == CALL]
    replies = [body for kind, body in packets(to_guest) if kind == REPLY]
    if len(replies) < len(calls) - 1:
        raise ValueError("%d calls, %d replies" % (len(calls), len(replies)))
    return list(zip(calls, replies + [None] * (len(calls) - len(replies))))


def main():
    args = sys.argv[1:]
    split = args.index("--")
    capture, salt_hex, hash_hex, right, *wrong = args[:split]
    message, delay = args[split + 1], int(args[split + 2])
    salt, stored = bytes.fromhex(salt_hex), bytes.fromhex(hash_hex)
    tried = wrong + [right]
    failures = []

    def check(ok, text):
        if not ok:
            failures.append(text)

    check(hashlib.pbkdf2_hmac("sha256", right.upper().encode(), salt, 20000) == stored,
          "the stored key is not the right password's")
    data = streams(capture)
    asking = None
    for (stream, to_host), body in data.items():
        if to_host and any(kind == CALL and b[2] == 49 for kind, b in packets(body)):
            asking = stream
    if asking is None:
        print("no stream sent request 49")
        return 1
    pairs = calls_and_replies(data[(asking, True)], data.get((asking, False), b""))
    seen = []      # (code, subcode) in order, of requests 49, 52 and 54
    nonce = None
    answers = []   # reply byte 0 of each 49/1
    nonces = set()
    for call, reply in pairs:
        code, flags = call[2], call[3]
        if code not in (49, 52, 54):
            continue
        seen.append((code, flags))
        line = "%d/%d length %d" % (code, flags, len(call))
        if code == 54:
            check(len(call) == 4, "54 is %d bytes" % len(call))
            # The host counts itself with its guests: A, B and Daniel.
            users = struct.unpack(">I", reply)[0] if reply and len(reply) == 4 else None
            check(users == 3, "54's reply %s" % (reply.hex() if reply else None))
            line += " users %r" % users
        elif code == 52 and flags in (0, 1, 2):
            check(len(call) == 8, "52/%d is %d bytes" % (flags, len(call)))
            if flags == 0:
                check(struct.unpack_from(">H", call, 4)[0] == 0, "a list asked from another index")
        elif code == 52 and flags == 3:
            got_delay, = struct.unpack_from(">H", call, 4)
            password_length = call[6]
            text = call[8:8 + call[7]].decode("latin-1")
            check(got_delay == delay, "52/3's delay %d" % got_delay)
            check(password_length == 0, "52/3 carries %d bytes of password" % password_length)
            check(text == message and len(call) == 8 + len(message), "52/3's message %r" % text)
            count = struct.unpack_from(">h", reply, 0)[0] if reply and len(reply) >= 2 else None
            check(count == 1, "52/3's reply counts %r other users" % count)
            line += " delay %d password %d message %s others %r" % (got_delay, password_length, text, count)
        elif code == 49 and flags == 0:
            check(len(call) == 8 and call[6] == 0 and call[7] == 0, "49/0 is %s" % call.hex())
            ok = reply is not None and len(reply) == 2 + 16 + 16 and reply[0] == 3 and reply[1] == 1
            check(ok, "49/0's answer %s" % (reply.hex() if reply else None))
            if ok:
                nonce = reply[2:18]
                check(nonce not in nonces, "a nonce given twice")
                nonces.add(nonce)
                check(reply[18:34] == salt, "49/0's salt is not the stored one")
            line += " answer %d salts %d" % (reply[0], reply[1]) if ok else ""
        elif code == 49 and flags == 1:
            check(len(call) == 7 + 32 and call[6] == 1 and struct.unpack_from(">H", call, 4)[0] == 0,
                  "49/1 is %d bytes" % len(call))
            n = len(answers)
            if n < len(tried) and nonce is not None:
                key = hashlib.pbkdf2_hmac("sha256", tried[n].upper().encode(), salt, 20000)
                check(call[7:39] == hmac.new(key, nonce, hashlib.sha256).digest(),
                      "49/1 number %d is not the answer for its password" % (n + 1))
            check(reply is not None and len(reply) >= 1, "49/1 without a reply")
            answers.append(reply[0] if reply else None)
            nonce = None  # answered: the next try asks for a new one
            line += " answer %r" % answers[-1]
        print(line)
    check(answers == [1] * len(wrong) + [0], "49/1's replies %r" % answers)
    first49 = seen.index((49, 0)) if (49, 0) in seen else len(seen)
    check((52, 2) in seen[:first49], "no 52/2 before the first 49")
    check((52, 3) in seen and (52, 2) in seen[seen.index((52, 3)):], "no 52/2 after 52/3")
    check((54, 0) in seen[:first49], "no 54 before the first 49")
    # No password tried travels in any form, in any packet of the capture.
    everything = b"".join(data.values())
    with open(capture, "rb") as f:
        everything += f.read()
    for password in tried:
        for form in (password, password.upper()):
            raw = form.encode("latin-1")
            for needle in (raw, bytes([len(raw)]) + raw, form.encode("utf-16-le")):
                check(needle not in everything, "the capture holds %r" % needle)
        if password != right:
            key = hashlib.pbkdf2_hmac("sha256", password.upper().encode(), salt, 20000)
            check(key not in everything, "the capture holds the key of %r" % password)
    # The key the file stores for the right password: never in a request
    # about the other users or its reply; where else it travels is listed.
    for (stream, to_host), body in sorted(data.items()):
        if not to_host:
            continue
        for call, reply in calls_and_replies(body, data.get((stream, False), b"")):
            held = [side for side, part in (("request", call), ("reply", reply)) if part and stored in part]
            if not held:
                continue
            if call[2] in (49, 52, 54):
                failures.append("the stored key travels in %s %d/%d" % ("/".join(held), call[2], call[3]))
            else:
                print("stored key in the %s of request %d/%d on stream %d" % ("/".join(held), call[2], call[3], stream))
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
