#!/usr/bin/env python3
"""What a guest asking the other users of a file to close it sent over
the wire, read from a capture of the sharing port (tshark exports the TCP
payloads; the byte streams are put together and cut into the session's
packets here with `struct`).

usage: others_close_wire.py CAPTURE ENTRIES RIGHT WRONG... -- MESSAGE DELAY

ENTRIES are the stored entries of the file's password list in key order,
as read from the file, each SALT_HEX:KEY_HEX:WORD_HEX, separated by commas;
RIGHT the password of the one with access to the entire file, which the
asking guest also opened the file with; WRONG the passwords tried before
it, in order. Checks, on the stream that sent request 49 (the asking
guest's):
  - its open: every 57/0 is 8 bytes, answered 3 with a fresh nonce and the
    salts of every entry in the list's order; every 57/1 answers its nonce
    with HMAC-SHA256 keyed by PBKDF2 of the empty password (the blank check)
    or of RIGHT with each salt: the empty one refused (1), RIGHT's answered
    0 with its entry's word and key;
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
derives appears, and no key the file stores (the guests read the password
list with the keys blanked).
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
    capture, entries_text, right, *wrong = args[:split]
    message, delay = args[split + 1], int(args[split + 2])
    entries = [(bytes.fromhex(s), bytes.fromhex(k), int(w, 16))
               for s, k, w in (item.split(":") for item in entries_text.split(","))]
    tried = wrong + [right]
    failures = []

    def check(ok, text):
        if not ok:
            failures.append(text)

    def derived(password, entry_salt):
        return hashlib.pbkdf2_hmac("sha256", password.upper().encode(), entry_salt, 20000)

    full = [e for e in entries if e[2] & 0x0010 and derived(right, e[0]) == e[1]]
    check(len(full) == 1, "%d stored entries with access to the entire file are %s's" % (len(full), right))
    if not full:
        for failure in failures:
            print("FAIL " + failure)
        return 1
    salt, stored, right_word = full[0]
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
    open_nonce = None
    opens = []     # (password answered, reply byte 0) of each 57/1
    for call, reply in pairs:
        code, flags = call[2], call[3]
        if code == 57 and flags == 0:
            check(len(call) == 8 and call[4:8] == bytes(4), "57/0 is %s" % call.hex())
            ok = reply is not None and len(reply) == 2 + 16 + 16 * len(entries) and reply[0] == 3 \
                and reply[1] == len(entries)
            check(ok, "57/0's answer %s" % (reply.hex() if reply else None))
            if ok:
                open_nonce = reply[2:18]
                check(open_nonce not in nonces, "a nonce given twice")
                nonces.add(open_nonce)
                check([reply[18 + 16 * i:34 + 16 * i] for i in range(len(entries))] == [e[0] for e in entries],
                      "57/0's salts are not the list's")
            print("57/0 length %d answer %s" % (len(call), "3 salts %d" % reply[1] if ok else None))
            continue
        if code == 57 and flags == 1:
            n = len(entries)
            check(len(call) == 7 + 32 * n and call[6] == n and call[4:6] == bytes(2), "57/1 is %d bytes" % len(call))
            answered = None
            for password in ("", right):
                made = b"".join(hmac.new(derived(password, e[0]), open_nonce or b"", hashlib.sha256).digest()
                                for e in entries)
                if open_nonce is not None and call[7:] == made:
                    answered = password
            check(answered is not None, "57/1 answers neither the blank password nor %s" % right)
            first = reply[0] if reply else None
            if answered == right:
                key_length = reply[3] if reply and len(reply) > 3 else -1
                check(first == 0 and len(reply) == 4 + key_length and struct.unpack_from(">H", reply, 1)[0] == right_word,
                      "57/1 for %s answered %s" % (right, reply.hex() if reply else None))
            elif answered == "":
                check(first == 1 and len(reply) == 1, "57/1 for the blank password answered %s" %
                      (reply.hex() if reply else None))
            opens.append((answered, first))
            open_nonce = None
            print("57/1 length %d for %r answer %r" % (len(call), answered, first))
            continue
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
    check((right, 0) in opens, "the guest's open was not checked by the host: %r" % opens)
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
            key = derived(password, salt)
            check(key not in everything, "the capture holds the key of %r" % password)
    # No key the file stores, in any packet; a request that carries one is named.
    for entry_salt, key, word in entries:
        check(key not in everything, "the capture holds the stored key of the entry with word %04X" % word)
        for (stream, to_host), body in sorted(data.items()):
            if not to_host:
                continue
            for call, reply in calls_and_replies(body, data.get((stream, False), b"")):
                held = [side for side, part in (("request", call), ("reply", reply)) if part and key in part]
                if held:
                    failures.append("the stored key of %04X travels in the %s of %d/%d on stream %d" %
                                    (word, "/".join(held), call[2], call[3], stream))
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
