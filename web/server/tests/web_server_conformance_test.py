#!/usr/bin/env python3
"""The HTTP server against the protocol and against nginx: the test host
(natively, or under Wine) and nginx serve the same Web folder, and the same
raw requests go to both.

Checked, as a table of statuses: HEAD (no body, the file's length),
two different Content-Lengths (400), a POST without a length (411, a status
and not a reset), "+" in a path, a page name sent UTF-8 percent-encoded
(the file's UTF-8 name on disk), an empty file (an empty 200), three header
lines of 4 KB, a header line over 8 KB, a request line over 8 KB, headers
over 32 KB, byte ranges (206 with their Content-Range, 416 past the end,
the whole file under another If-Range date, several ranges as the parts
Python's email parser reads), a body in chunks read and
its faults (a size that is no number 400, a coding other than chunks 501),
request lines as RFC 9112 reads them (a method not served 501, a version
other than HTTP/1.x 505), a NUL or another control character in a page's
or a database's name (400, in a query or a form), link files (".lnk",
".url": 404, never their bytes), a folder without its last "/" redirected, and every
reply's reason phrase one HTTP gives its code (Python's http.HTTPStatus, or
the name RFC 9110 or 7231 gives it). Where HTTP leaves the server a choice nginx takes another way
(411, links), the table says so and checks our expected status.

Checked for kept connections: curl's and http.client's reuse of one
connection for several requests (as with nginx), HTTP/1.0 kept only when
asked, pipelined requests answered in order, a GET's body never read as a
request, the count of requests on one connection, the idle time after which
it closes, and a long reply whose writer gave no length keeping it too.

Checked for symbolic links inside the Web folder: to a database file
outside it, to a file outside it, to a folder outside it (404, never the
file's bytes) and to a database file inside it under a page's name (401, as
the database file itself).
"""
import argparse
import email
import http
import http.client
import os
import re
import shutil
import socket
import subprocess
import sys
import time

SECRET = b"SECRET-BYTES-OUTSIDE-THE-WEB-FOLDER"
DATABASE = b"DATABASE-BYTES-OF-A-TQ5-FILE"
PAGE = b"<HTML><BODY><P>a page</P></BODY></HTML>"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)


from free_port import free_port  # noqa: E402,F401  (also used by the tests importing this one)


def make_site(work):
    shutil.rmtree(work, ignore_errors=True)
    web = os.path.join(work, "Web")
    os.makedirs(os.path.join(work, "outside"))
    os.makedirs(web)
    files = {"page.htm": PAGE, "a+b.htm": b"<P>plus</P>", "a b.htm": b"<P>blank</P>",
             "caf\u00e9.htm": b"<P>cafe</P>", "empty.htm": b"", "inside.tq5": DATABASE,
             "docs/default.htm": PAGE, "shortcut.lnk": SECRET, "site.url": SECRET}
    os.makedirs(os.path.join(web, "docs"))
    for name, data in files.items():
        with open(os.path.join(web, name), "wb") as f:
            f.write(data)
    for name, data in (("secret.txt", SECRET), ("sales.tq5", SECRET), ("outside/page.htm", SECRET)):
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
    # Links the way a careless or hostile user of the machine could leave them.
    os.symlink(os.path.join(work, "sales.tq5"), os.path.join(web, "sales.htm"))
    os.symlink(os.path.join(work, "secret.txt"), os.path.join(web, "system.htm"))
    os.symlink(os.path.join(work, "outside"), os.path.join(web, "elsewhere"))
    os.symlink(os.path.join(web, "inside.tq5"), os.path.join(web, "inside.htm"))
    os.symlink("page.htm", os.path.join(web, "alias.htm"))  # a link inside the folder is fine
    return web


def exchange(port, data, timeout=20):
    """Sends the bytes and reads the reply until the server closes; (status,
    headers, body, reset) where reset says the connection was reset."""
    reply, reset = b"", False
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        try:
            s.sendall(data)
        except (BrokenPipeError, ConnectionResetError):
            reset = True
        try:
            while chunk := s.recv(65536):
                reply += chunk
        except ConnectionResetError:
            reset = True
    head, _, body = reply.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    match = re.match(r"HTTP/1\.\d (\d{3})", lines[0])
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    headers[":reason"] = lines[0][13:] if match else ""
    return (int(match.group(1)) if match else 0), headers, body, reset


# The names newer RFCs give codes whose phrase Python still gives as the older one.
NEWER_REASONS = {413: {"content too large", "payload too large"}, 414: {"uri too long"},
                 416: {"range not satisfiable"}}


def reason_fits(status, reason):
    """Whether a reason phrase is the one HTTP gives the status code."""
    try:
        names = {http.HTTPStatus(status).phrase.lower()} | NEWER_REASONS.get(status, set())
    except ValueError:
        return False
    return reason.lower() in names


def get(path, *header_lines, method="GET", body=b""):
    lines = [f"{method} {path} HTTP/1.1", "Host: localhost", "Connection: close", *header_lines]
    return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body


def byte_range_parts(headers, body):
    """The parts of a multipart/byteranges reply as Python's email parser reads them: [(Content-Range, bytes)]."""
    if not headers.get("content-type", "").startswith("multipart/byteranges"):
        return None
    message = email.message_from_bytes(b"Content-Type: " + headers["content-type"].encode() + b"\r\n\r\n" + body)
    return [(part["Content-Range"], part.get_payload(decode=True)) for part in message.get_payload()]


def big_headers(count, size):
    return [f"X-Big-{i}: " + "v" * (size - len(f"X-Big-{i}: ")) for i in range(count)]


# name, request, our status, nginx's status when it is the same as ours
# (None: nginx takes another way HTTP allows, or has no such rule), and an
# extra check of our reply.
CASES = [
    # Asked to close, an HTTP/1.1 reply says so (its client would otherwise wait for more).
    ("a page", get("/page.htm"), 200, 200, lambda h, b: b == PAGE and h.get("connection") == "close"),
    ("HEAD: the header alone", get("/page.htm", method="HEAD"), 200, 200,
     lambda h, b: b == b"" and h.get("content-length") == str(len(PAGE))),
    ("'+' in a path is a plus", get("/a+b.htm"), 200, 200, lambda h, b: b == b"<P>plus</P>"),
    ("'%20' in a path is a blank", get("/a%20b.htm"), 200, 200, lambda h, b: b == b"<P>blank</P>"),
    ("a name sent as UTF-8", get("/caf%C3%A9.htm"), 200, 200, lambda h, b: b == b"<P>cafe</P>"),
    ("an empty file", get("/empty.htm"), 200, 200, lambda h, b: b == b"" and h.get("content-length") == "0"),
    ("a missing file", get("/missing.htm"), 404, 404, None),
    ("two different Content-Lengths", get("/page.htm", "Content-Length: 3", "Content-Length: 4", method="POST",
                                          body=b"abcd"), 400, 400, None),
    ("a GET with two different Content-Lengths", get("/page.htm", "Content-Length: 0", "Content-Length: 2"),
     400, 400, None),
    ("a POST without a length", get("/page.htm", method="POST"), 411, None, None),
    ("a POST with a coded body and a length", get("/page.htm", "Content-Length: 3", "Transfer-Encoding: chunked",
                                                  method="POST", body=b"0\r\n\r\n"), 400, 400, None),
    ("a GET whose body comes in chunks", get("/page.htm", "Transfer-Encoding: chunked",
                                             body=b"5;x=y\r\nhello\r\n0\r\nX-Sum: 1\r\n\r\n"), 200, 200,
     lambda h, b: b == PAGE),
    ("a chunk size that is no number", get("/page.htm", "Transfer-Encoding: chunked", body=b"zz\r\nhello\r\n"),
     400, 400, None),
    ("a coding other than chunks", get("/page.htm", "Transfer-Encoding: gzip", method="POST", body=b"abc"),
     501, 501, None),
    ("three header lines of 4 KB", get("/page.htm", *big_headers(3, 4096)), 200, 200, lambda h, b: b == PAGE),
    ("a header line over 8 KB", get("/page.htm", *big_headers(1, 9000)), 400, 400, None),
    ("headers over 32 KB", get("/page.htm", *big_headers(5, 8000)), 400, 400, None),
    ("a request line over 8 KB", get("/" + "a" * 9000 + ".htm"), 414, 414, None),
    ("a range of bytes", get("/page.htm", "Range: bytes=0-5"), 206, 206,
     lambda h, b: b == PAGE[:6] and h.get("content-range") == f"bytes 0-5/{len(PAGE)}"),
    ("the last bytes", get("/page.htm", "Range: bytes=-7"), 206, 206, lambda h, b: b == PAGE[-7:]),
    ("a range from the middle on", get("/page.htm", "Range: bytes=10-"), 206, 206, lambda h, b: b == PAGE[10:]),
    ("a range past the end", get("/page.htm", "Range: bytes=1000-"), 416, 416,
     lambda h, b: h.get("content-range") == f"bytes */{len(PAGE)}"),
    ("a range under another date", get("/page.htm", "Range: bytes=0-5",
                                       "If-Range: Mon, 01 Jan 2001 00:00:00 GMT"), 200, 200, lambda h, b: b == PAGE),
    # A last byte before the first makes the Range invalid, which HTTP says to ignore; nginx answers 416.
    ("a range that is not understood", get("/page.htm", "Range: bytes=5-2"), 200, None, lambda h, b: b == PAGE),
    ("several ranges", get("/page.htm", "Range: bytes=0-1,4-5"), 206, 206,
     lambda h, b: byte_range_parts(h, b) == [(f"bytes 0-1/{len(PAGE)}", PAGE[0:2]),
                                             (f"bytes 4-5/{len(PAGE)}", PAGE[4:6])]),
    ("several ranges, one past the end", get("/page.htm", "Range: bytes=0-1,1000-"), 206, 206,
     lambda h, b: b == PAGE[0:2] and h.get("content-range") == f"bytes 0-1/{len(PAGE)}"),
    # nginx serves ranges out of order too; ours sends the whole file then, as HTTP allows.
    ("several ranges out of order", get("/page.htm", "Range: bytes=4-5,0-1"), 200, None, lambda h, b: b == PAGE),
    ("a link inside the folder", get("/alias.htm"), 200, 200, lambda h, b: b == PAGE),
    # nginx follows links anywhere unless told not to; ours never leaves the folder.
    ("a link to a database file outside", get("/sales.htm"), 404, None, None),
    ("a link to a file outside", get("/system.htm"), 404, None, None),
    ("a link to a folder outside", get("/elsewhere/page.htm"), 404, None, None),
    ("a link to a database file inside, named as a page", get("/inside.htm"), 401, None, None),
    ("the database file itself", get("/inside.tq5"), 401, None, None),
    ("a method not served", get("/page.htm", method="BREW"), 501, None, None),
    ("a version not served", b"GET / HTTP/3.7\r\nHost: localhost\r\n\r\n", 505, 505, None),
    ("a version that is none", b"GET / HTTP/x\r\nHost: localhost\r\n\r\n", 400, 400, None),
    ("a NUL in a page's name", get("/inside.tq5%00.htm"), 400, 400, None),
    ("a control character in a page's name", get("/page.htm%0a"), 400, None, None),
    ("a NUL in a database name", get("/QVPro?-db=inside.tq5%00.htm&-findall"), 400, None, None),
    ("a NUL in a database name in a form", get("/QVPro", "Content-Length: 32", method="POST",
                                               body=b"-db=inside.tq5%00.htm&-findall=1"), 400, None, None),
    ("a Windows shortcut", get("/shortcut.lnk"), 404, None, None),
    ("a Windows shortcut, as Windows reads the name", get("/SHORTCUT.LNK.%20"), 404, None, None),
    ("an Internet shortcut", get("/site.url"), 404, None, None),
    ("a folder without its last '/'", get("/docs"), 302, None,
     lambda h, b: h.get("location") == "http://localhost/docs/" and h[":reason"] == "Found"),
]


KEPT_REQUESTS = 4  # the host's count of requests on one connection
IDLE_MS = 700      # and its idle time


def read_replies(sock, count, timeout=10):
    """Reads `count` length-delimited replies from a socket: [(status, headers, body)]."""
    sock.settimeout(timeout)
    data, replies = b"", []
    while len(replies) < count:
        while b"\r\n\r\n" not in data:
            chunk = sock.recv(65536)
            if not chunk:
                return replies
            data += chunk
        head, _, data = data.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        headers = {k.strip().lower(): v.strip() for k, _, v in (line.partition(":") for line in lines[1:])}
        length = int(headers.get("content-length", "0"))
        while len(data) < length:
            chunk = sock.recv(65536)
            if not chunk:
                break
            data += chunk
        replies.append((int(lines[0].split()[1]), headers, data[:length]))
        data = data[length:]
    return replies


def closed_within(sock, seconds):
    """True when the peer closes the connection within `seconds`."""
    sock.settimeout(seconds)
    try:
        return sock.recv(1) == b""
    except ConnectionResetError:
        return True
    except socket.timeout:
        return False


def check_kept_connections(port, nginx_port):
    # http.client keeps the connection while the replies allow it.
    for name, server in (("ours", port), ("nginx", nginx_port)):
        if server is None:
            continue
        connection = http.client.HTTPConnection("127.0.0.1", server, timeout=10)
        sockets, bodies = [], []
        for method, path, headers in (("GET", "/page.htm", {}), ("HEAD", "/page.htm", {}),
                                      ("GET", "/missing.htm", {})):
            connection.request(method, path, headers=headers)
            reply = connection.getresponse()
            bodies.append((reply.status, reply.read()))
            sockets.append(connection.sock)
        connection.close()
        check(all(s is not None and s is sockets[0] for s in sockets), f"{name}: three requests on one connection")
        check([b[0] for b in bodies] == [200, 200, 404] and bodies[0][1] == PAGE and bodies[1][1] == b"",
              f"{name}: the three replies on one connection {bodies}")
    # curl reuses the connection for the URLs of one run.
    out = subprocess.run(["curl", "-sv", "-o", "/dev/null", "-o", "/dev/null", f"http://127.0.0.1:{port}/page.htm",
                          f"http://127.0.0.1:{port}/a+b.htm"], capture_output=True, text=True).stderr
    check("Re-using existing connection" in out, "curl re-uses the connection for its second request")
    # Pipelined requests, a GET with a body between them, answered in order
    # on one connection, which closes after its count of requests.
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        body = b"GET /x HTTP/1.1\r\n\r\n"
        s.sendall(b"GET /page.htm HTTP/1.1\r\nHost: h\r\n\r\n"
                  + b"GET /a+b.htm HTTP/1.1\r\nHost: h\r\nContent-Length: %d\r\n\r\n%s" % (len(body), body)
                  + b"GET /empty.htm HTTP/1.1\r\nHost: h\r\n\r\n"
                  + b"GET /page.htm HTTP/1.1\r\nHost: h\r\nRange: bytes=-4\r\n\r\n")
        replies = read_replies(s, KEPT_REQUESTS)
        check([(r[0], r[2]) for r in replies] == [(200, PAGE), (200, b"<P>plus</P>"), (200, b""), (206, PAGE[-4:])],
              f"pipelined requests answered in order, a body not taken for a request: {replies}")
        check(len(replies) == KEPT_REQUESTS and replies[-1][1].get("connection") == "close",
              "the last request of the count is answered with Connection: close")
        check(closed_within(s, 5), f"the connection closes after {KEPT_REQUESTS} requests")
    # An idle connection closes after the idle time, quietly.
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(b"GET /page.htm HTTP/1.1\r\nHost: h\r\n\r\n")
        check(read_replies(s, 1)[0][0] == 200, "a kept connection's first reply")
        started = time.monotonic()
        closed = closed_within(s, 10)
        waited = time.monotonic() - started
        check(closed and waited >= IDLE_MS / 1000 * 0.8, f"an idle kept connection closes after its idle time "
              f"({waited:.2f} s, idle time {IDLE_MS} ms)")
    # HTTP/1.0 keeps a connection only when asked; a long reply whose writer gave no length gets one.
    for request, kept in ((b"GET /page.htm HTTP/1.0\r\n\r\n", False),
                          (b"GET /page.htm HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", True),
                          (b"GET /qvpro?size=5000 HTTP/1.1\r\nHost: h\r\n\r\n", True)):
        with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
            s.sendall(request)
            status, headers, body = read_replies(s, 1)[0]
            closed = closed_within(s, IDLE_MS / 1000 / 3)
            check(status == 200 and closed != kept, f"{request[:40]!r}: kept {kept} (closed {closed}, {headers})")


def start_nginx(work, port):
    conf = os.path.join(work, "nginx.conf")
    temp = os.path.join(work, "nginx-temp")
    os.makedirs(temp, exist_ok=True)
    paths = " ".join(f"{kind}_temp_path {temp}/{kind};" for kind in ("client_body", "proxy", "fastcgi", "uwsgi",
                                                                        "scgi"))
    with open(conf, "w") as f:
        f.write(f"""worker_processes 1; daemon off; master_process off; pid {work}/nginx.pid;
error_log {work}/nginx-error.log;
events {{ worker_connections 64; }}
http {{ access_log off; {paths}
  server {{ listen 127.0.0.1:{port}; root {work}/Web; }} }}
""")
    process = subprocess.Popen(["nginx", "-c", conf], stderr=subprocess.DEVNULL)
    for _ in range(100):
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return process
        except OSError:
            time.sleep(0.05)
    process.kill()
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--runner", default="")
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    work = os.path.abspath(args.work)
    make_site(work)
    env = dict(os.environ)
    port = free_port()
    kept = ["--keep-alive-requests", str(KEPT_REQUESTS), "--keep-alive-idle", str(IDLE_MS)]
    command = [args.host, "--port", str(port), "--folder", work + "/"] + kept
    if args.runner:
        build = os.path.dirname(os.path.abspath(args.host))
        while build != "/" and not os.path.exists(os.path.join(build, "CMakeCache.txt")):
            build = os.path.dirname(build)
        env["TABULO_WINE_BUILD_DIR"] = build
        command = [args.runner, args.host, "--port", str(port), "--folder",
                   "Z:" + work.replace("/", "\\") + "\\"] + kept
    host = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
    nginx_port = free_port()
    nginx = start_nginx(work, nginx_port) if shutil.which("nginx") else None
    try:
        line = host.stdout.readline().strip()
        check(line == f"listening on port {port}", f"the host listens: {line!r}")
        if failures:
            return 1
        print(f"{'request':52} {'ours':>5} {'nginx':>5}  expected")
        for name, request, ours_expected, nginx_expected, extra in CASES:
            status, headers, body, reset = exchange(port, request)
            theirs = exchange(nginx_port, request)[0] if nginx else "-"
            print(f"{name:52} {status:5} {theirs!s:>5}  {ours_expected}"
                  f"{'' if nginx_expected is None else ' as nginx'}", flush=True)
            check(status == ours_expected, f"{name}: {ours_expected}, got {status}")
            check(not reset or status != 0, f"{name}: answered with a status, not a reset")
            check(reason_fits(status, headers.get(":reason", "")),
                  f"{name}: the reason phrase {headers.get(':reason')!r} is the one HTTP gives {status}")
            check(SECRET not in body, f"{name}: never the bytes of a file outside the folder")
            check(status == 401 or DATABASE not in body, f"{name}: never a database file's bytes without rights")
            if extra:
                check(extra(headers, body), f"{name}: the reply's headers and body ({headers}, {body[:60]!r})")
            if nginx and nginx_expected is not None:
                check(theirs == nginx_expected, f"{name}: nginx answers {nginx_expected} too, got {theirs}")
        check_kept_connections(port, nginx_port if nginx else None)
    finally:
        if nginx:
            nginx.terminate()
            nginx.wait(timeout=20)
        try:
            exchange(port, b"GET /qvpro?stop HTTP/1.0\r\n\r\n")
            host.communicate(timeout=30)
        except OSError:
            host.kill()
            host.communicate()
    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print("all conformance checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
