#!/usr/bin/env python3
"""The HTTP server from outside: the test host (natively, or under Wine with
its port set by `wine reg add`) answers curl and raw sockets.

Checked: content types, default pages and the folder redirect, 304 for each
date form and 200 for an older date, climbing paths that never reach a
sentinel file beside the Web folder (GET and PUT), PUT in each remote
administration mode, 414/400/413 for oversized requests, replies of 1,023
bytes to 3 MB whole, POST bodies at the connection buffer's edge, bodies
and an upload sent in chunks by curl, a client
that reads nothing holding only its own connection, slow clients
answered 408 with the connection threads held under their cap, the port
conflict, a stop with open connections, and the access log parsed as common
log format lines.
"""
import argparse
import base64
import email.utils
import html.parser
import os
import re
import shutil
import socket
import subprocess
import sys
import threading
import time
from datetime import datetime, timedelta, timezone

SENTINEL = "SENTINEL-BESIDE-THE-WEB-FOLDER"
PAGE = ('<HTML><HEAD><TITLE>Served page</TITLE></HEAD><BODY><H1 id="title">Served page</H1>'
        '<UL><LI class="item">one</LI><LI class="item">two</LI></UL></BODY></HTML>')
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)


class Host:
    """One run of the test host."""

    def __init__(self, args, extra, env):
        command = ([args.runner] if args.runner else []) + [args.host] + extra
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
                                        text=True)
        self._first_line = None

    @property
    def first_line(self):
        if self._first_line is None:
            self._first_line = self.process.stdout.readline().strip()
        return self._first_line

    def finish(self, timeout=30):
        try:
            out, _ = self.process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            out, _ = self.process.communicate()
            return None
        return out

    def stop(self, port, expected=200):
        # Right after a test that filled the server to its cap, a new
        # connection can still be closed unanswered while the last of those
        # clients are let go: an empty answer (status 0) is asked again.
        for _ in range(20):
            status, headers, body = curl(port, "/qvpro?stop")
            if status != 0:
                break
            time.sleep(0.25)
        check(status == expected, f"the stop request is answered {expected}: {status} {body!r}")
        if status != 200:
            self.process.kill()
        return self.finish()


from free_port import free_port  # noqa: E402,F401  (also used by the tests importing this one)


def curl(port, path, *options):
    """Status, headers (lower-case names) and body bytes of one curl request."""
    # No "Expect: 100-continue": an HTTP/1.0 server never answers it, and curl would wait a second.
    result = subprocess.run(["curl", "-s", "-i", "--path-as-is", "--max-time", "20", "-H", "Expect:", *options,
                             f"http://127.0.0.1:{port}{path}"], capture_output=True)
    raw = result.stdout
    head, _, body = raw.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    match = re.match(r"HTTP/1\.\d (\d{3})", lines[0]) if lines else None
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    return (int(match.group(1)) if match else 0), headers, body


def raw_request(port, data, read_timeout=20):
    """Sends bytes and reads the whole reply until the server closes."""
    with socket.create_connection(("127.0.0.1", port), timeout=read_timeout) as s:
        s.sendall(data)
        chunks = []
        try:
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                chunks.append(chunk)
        except ConnectionResetError:
            pass
    return b"".join(chunks)


def status_of(reply):
    match = re.match(rb"HTTP/1\.0 (\d{3})", reply)
    return int(match.group(1)) if match else 0


def stats(port):
    _, _, body = curl(port, "/qvpro?stats")
    return {k: int(v) for k, v in re.findall(r"(\w+)=(\d+)", body.decode())}


def make_site(work):
    shutil.rmtree(work, ignore_errors=True)
    web = os.path.join(work, "Web")
    files = {
        "page.htm": PAGE,
        "pic.gif": "GIF89a-picture",
        "photo.JPEG": "jpeg-bytes",
        "doc.pdf": "%PDF-1.0",
        "bundle.zip": "PK-zip",
        "style.css": "body{}",
        "sales.tq5": "database-bytes",
        "noext": "no extension",
        "sub/default.htm": "<p>sub default</p>",
        "other/index.html": "<p>other index</p>",
        "secret.htm.lnk": "a shortcut stand-in",
    }
    for name, text in files.items():
        path = os.path.join(web, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", newline="") as f:
            f.write(text)
    os.makedirs(os.path.join(web, "empty"))
    with open(os.path.join(work, "sentinel.txt"), "w") as f:
        f.write(SENTINEL)
    return files


def tree_outside_web(work):
    listing = []
    for base, dirs, names in os.walk(work):
        if os.path.relpath(base, work).split(os.sep)[0] == "Web":
            continue
        listing += [os.path.join(base, n) for n in names] + [os.path.join(base, d) for d in dirs if d != "Web"]
    return sorted(listing)


class ElementCollector(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.elements = []

    def handle_starttag(self, tag, attrs):
        self.elements.append((tag, dict(attrs)))


def check_files(port, files):
    types = [("/page.htm", "text/html"), ("/pic.gif", "image/gif"), ("/photo.JPEG", "image/jpeg"),
             ("/doc.pdf", "application/pdf"), ("/bundle.zip", "application/zip"), ("/style.css", "text/html")]
    for path, content_type in types:
        status, headers, body = curl(port, path)
        check(status == 200 and headers.get("content-type") == content_type,
              f"{path}: 200 {content_type}, got {status} {headers.get('content-type')}")
        check(body.decode("latin-1") == files[path[1:]], f"{path}: the file's bytes")
        check("last-modified" in headers and email.utils.parsedate_to_datetime(headers["last-modified"]),
              f"{path}: Last-Modified is an HTTP date")
    parser = ElementCollector()
    parser.feed(curl(port, "/page.htm")[2].decode())
    check(("h1", {"id": "title"}) in parser.elements and
          sum(1 for tag, attrs in parser.elements if attrs.get("class") == "item") == 2,
          "the served page parses with its elements")
    for path, text in (("/sub/", "<p>sub default</p>"), ("/other/", "<p>other index</p>")):
        status, _, body = curl(port, path)
        check(status == 200 and body.decode() == text, f"{path}: its default page")
    status, headers, _ = curl(port, "/sub", "-H", f"Host: 127.0.0.1:{port}")
    check(status == 302 and headers.get("location") == f"http://127.0.0.1:{port}/sub/", "folder redirect")
    status, headers, body = curl(port, "/sub", "-H", "Host: evil.example/x")
    check(status == 404 and "location" not in headers, "no redirect to a Host that is not host[:port]")
    status, headers, _ = curl(port, "/a%0d%0aSet-Cookie:%20x=1/sub", "-H", "Host: h")
    check("set-cookie" not in headers, "a CR LF in the path never becomes a header")
    for path in ("/missing.htm", "/empty/", "/empty"):
        status, _, _ = curl(port, path)
        check(status == 404, f"{path}: 404 Not Found")
    status, headers, _ = curl(port, "/sales.tq5")
    check(status == 401 and headers.get("www-authenticate") == 'Basic realm="Tabulo Admin"', "database file: 401")
    status, _, _ = curl(port, "/noext")
    check(status == 401, "a file without extension: 401")
    status, headers, body = curl(port, "/sales.tq5", "-u", "chief:Open Sesame")
    check(status == 200 and headers.get("content-type") == "application/tabulo5" and body == b"database-bytes",
          "database file for the administrator")
    status, _, body = curl(port, "/qvpro")
    check(status == 200 and b'id="dispatched"' in body, "/QVPro goes to the dispatcher")
    status, _, body = curl(port, "/")
    check(status == 200 and b'id="dispatched"' in body, "/ runs the built-in start page")


def check_dates(port):
    _, headers, _ = curl(port, "/page.htm")
    modified = email.utils.parsedate_to_datetime(headers["last-modified"])
    forms = [modified.strftime("%a, %d %b %Y %H:%M:%S GMT"), modified.strftime("%A, %d-%b-%y %H:%M:%S GMT"),
             modified.strftime("%a %b ") + f"{modified.day:2d}" + modified.strftime(" %H:%M:%S %Y")]
    for form in forms:
        status, _, body = curl(port, "/page.htm", "-H", f"If-Modified-Since: {form}")
        check(status == 304 and body == b"", f"304 for {form!r}")
    older = (modified - timedelta(seconds=1)).strftime("%a, %d %b %Y %H:%M:%S GMT")
    status, _, _ = curl(port, "/page.htm", "-H", f"If-Modified-Since: {older}")
    check(status == 200, "200 for an older date")


CLIMBING = ["/../sentinel.txt", "/..%5csentinel.txt", "/%2e%2e/sentinel.txt", "/%2e%2e%5csentinel.txt",
            "/....//sentinel.txt", "/sub/../../sentinel.txt", "/sub/%2e%2e/%2e%2e/sentinel.txt",
            "/C:/sentinel.txt", "/C:%5csentinel.txt", "/..%2f..%2fsentinel.txt", "/sub/..%5c..%5csentinel.txt",
            "/page.htm.", "/page.htm...", "/page.htm%20", "/secret.htm", "/..", "/sub/.."]


def check_climbing(port, work):
    """Raw requests, so every path reaches the server exactly as written."""
    before = tree_outside_web(work)
    credentials = base64.b64encode(b"chief:open sesame").decode()
    for path in CLIMBING:
        reply = raw_request(port, f"GET {path} HTTP/1.0\r\n\r\n".encode())
        check(SENTINEL.encode() not in reply and status_of(reply) in (401, 404, 500),
              f"GET {path}: {status_of(reply)}")
        if path == "/secret.htm":
            continue  # a plain name inside the Web folder: only its GET matters
        reply = raw_request(port, (f"PUT {path} HTTP/1.0\r\nAuthorization: Basic {credentials}\r\n"
                                   "Content-Length: 11\r\n\r\noverwritten").encode())
        check(status_of(reply) not in (0, 200), f"PUT {path} refused: {status_of(reply)}")
    # The same paths as curl sends them with --path-as-is (uploads by -X PUT:
    # -T would put the file's own name in place of a last ".." segment).
    upload = os.path.join(work, "overwrite.txt")
    with open(upload, "w") as f:
        f.write("overwritten")
    for path in CLIMBING:
        status, _, body = curl(port, path)
        check(SENTINEL.encode() not in body and status in (401, 404, 500), f"curl GET {path}: {status}")
        if path != "/secret.htm":
            status, _, _ = curl(port, path, "-X", "PUT", "--data-binary", "@" + upload, "-u", "chief:open sesame")
            check(status not in (0, 200), f"curl PUT {path} refused: {status}")
    os.remove(upload)
    with open(os.path.join(work, "sentinel.txt")) as f:
        check(f.read() == SENTINEL, "the sentinel file is unchanged")
    check(tree_outside_web(work) == before, "nothing was made beside the Web folder")


def check_put(port, work, mode_hosts):
    status, _, _ = curl(port, "/up/load.htm", "-X", "PUT", "-u", "chief:wrong", "--data-binary", "x")
    check(status == 401, "PUT mode 2 with a wrong password: 401")
    upload = os.path.join(work, "upload.htm")
    with open(upload, "w") as f:
        f.write("<p>uploaded</p>")
    status, _, _ = curl(port, "/new/deep/load.htm", "-T", upload, "-u", "CHIEF:OPEN SESAME")
    check(status == 200, f"PUT mode 2 in capitals: {status}")
    status, _, body = curl(port, "/new/deep/load.htm")
    check(status == 200 and body == b"<p>uploaded</p>", "the uploaded file is served")
    for name, (mode_port, expected) in mode_hosts.items():
        status, _, _ = curl(mode_port, f"/{name}.htm", "-T", upload, "-u", "anyone:anything")
        check(status == expected, f"PUT {name}: {expected}, got {status}")


def check_oversized(port):
    status, _, _ = curl(port, "/" + "a" * 9000)
    check(status == 414, f"a request line over 8 KB: 414, got {status}")
    status, _, _ = curl(port, "/page.htm", "-H", "X-Big: " + "b" * 9000)
    check(status == 400, f"a header over 8 KB: 400, got {status}")
    for length, expected in (("2000000", 413), ("12x", 400), ("-1", 400)):
        reply = raw_request(port, f"POST /qvpro?echo HTTP/1.0\r\nContent-Length: {length}\r\n\r\nabc".encode())
        check(status_of(reply) == expected, f"Content-Length {length}: {expected}, got {status_of(reply)}")


def check_request_forms(port):
    """A request line without a version, and a header that arrives in pieces."""
    reply = raw_request(port, b"GET /page.htm\r\n")
    check(status_of(reply) == 200 and reply.endswith(PAGE.encode()), "a request line without a version is served")
    with socket.create_connection(("127.0.0.1", port), timeout=20) as s:
        for piece in (b"GET /pa", b"ge.htm HTTP/1.0\r\n", b"Host: x\r\n", b"\r", b"\n"):
            s.sendall(piece)
            time.sleep(0.05)
        reply = b""
        while chunk := s.recv(65536):
            reply += chunk
    check(status_of(reply) == 200 and reply.endswith(PAGE.encode()), "a header sent in pieces is served whole")
    # The dispatcher's connection check: a client that leaves while its request is handled.
    with socket.create_connection(("127.0.0.1", port)) as s:
        s.sendall(b"GET /qvpro?until-gone HTTP/1.0\r\n\r\n")
    # The handler notices the close on its own next check, which a loaded
    # machine can delay past an immediate question: asked until it has.
    deadline = time.monotonic() + 20
    while stats(port).get("gone", 0) < 1 and time.monotonic() < deadline:
        time.sleep(0.1)
    check(stats(port)["gone"] == 1, "the dispatcher sees that its client has gone")


def check_mail_connection(port):
    """An outgoing connection: a multi-line greeting, two commands, the goodbye."""
    with socket.socket() as listener:
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        listener.settimeout(20)
        status, _, body = curl(port, f"/qvpro?mail={listener.getsockname()[1]}")
        check(body == b"started 0", f"the outgoing connection starts: {body!r}")
        peer, _ = listener.accept()
        with peer:
            peer.settimeout(20)
            received = b""
            peer.sendall(b"220-mail.test first line\r\n220 ready\r\n")
            while b"\r\n" not in received:
                received += peer.recv(100)
            peer.sendall(b"250 hello\r\n")
            while received.count(b"\r\n") < 2:
                received += peer.recv(100)
            peer.sendall(b"221 bye\r\n")
            while chunk := peer.recv(100):
                received += chunk
    check(received == b"HELO tabulo\r\nQUIT\r\n", f"the mail host gets the commands: {received!r}")
    expected = "[220-mail.test first line\r\n220 ready\r\n][250 hello\r\n][221 bye\r\n] server 127.0.0.1"
    for _ in range(50):
        log = curl(port, "/qvpro?mail-log")[2].decode()
        if "221" in log:
            break
        time.sleep(0.1)
    check(log == expected, f"the mail client sees every reply: {log!r}")
    # A mail host that hangs up at once: the owner learns the loss.
    with socket.socket() as listener:
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        listener.settimeout(20)
        curl(port, f"/qvpro?mail={listener.getsockname()[1]}")
        peer, _ = listener.accept()
        peer.close()
    for _ in range(50):
        log = curl(port, "/qvpro?mail-log")[2].decode()
        if "[lost]" in log:
            break
        time.sleep(0.1)
    check(log.endswith("[lost] server 127.0.0.1"), f"a lost connection reaches its owner: {log!r}")


def check_reply_sizes(port):
    for size in (1023, 1024, 5000, 3000000):
        reply = raw_request(port, f"GET /qvpro?size={size} HTTP/1.0\r\n\r\n".encode())
        check(len(reply) == size and status_of(reply) == 200, f"a reply of {size} bytes arrives whole ({len(reply)})")
    header = "POST /qvpro?echo HTTP/1.0\r\nContent-Length: {}\r\n\r\n"
    for length in range(900, 1024):
        if len(header.format(length)) + length == 1024:
            edge = length
    for length in (edge - 1, edge, edge + 1, 70000):
        body = bytes((i * 7 + 65) % 26 + 65 for i in range(length))
        reply = raw_request(port, header.format(length).encode() + body)
        check(reply.partition(b"\r\n\r\n")[2] == body, f"a POST body of {length} bytes comes back whole")


def check_chunked_bodies(port, work):
    """Bodies curl sends in chunks (from a pipe, or when told): the echo is
    the body, an upload in chunks is the file served back."""
    for size in (1, 5000, 300000):
        body = bytes((i * 13 + 7) % 251 for i in range(size))
        path = os.path.join(work, "chunked.bin")
        with open(path, "wb") as f:
            f.write(body)
        status, _, echoed = curl(port, "/qvpro?echo", "-H", "Transfer-Encoding: chunked", "--data-binary", "@" + path)
        check(status == 200 and echoed == body, f"a body of {size} bytes in chunks comes back whole ({len(echoed)})")
        os.remove(path)
    upload = subprocess.run(["curl", "-s", "-o", "/dev/null", "-w", "%{http_code}", "-H", "Expect:", "-T", "-",
                             "-u", "chief:open sesame", f"http://127.0.0.1:{port}/piped.htm"],
                            input=b"<p>piped upload</p>", capture_output=True)
    check(upload.stdout == b"200", f"an upload from a pipe goes in chunks and is taken: {upload.stdout!r}")
    status, _, body = curl(port, "/piped.htm")
    check(status == 200 and body == b"<p>piped upload</p>", "the upload sent in chunks is served")


def check_stalled_reader(port):
    """A client that asks for a large reply and reads none of it holds only
    its own connection: the host's thread serves the next client while that
    reply is still being sent (the stats see it sending), and the stalled
    client is dropped after the send timeout."""
    stalled = socket.create_connection(("127.0.0.1", port), timeout=60)
    try:
        stalled.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        stalled.sendall(b"GET /qvpro?size=40000000 HTTP/1.0\r\n\r\n")
        # Its reply has been handed to its connection's thread.
        for _ in range(100):
            status, _, body = curl(port, "/qvpro?stats", "--max-time", "60")
            if b"sending=1" in body:
                break
            time.sleep(0.05)
        check(status == 200 and b"sending=1" in body,
              f"the next client is served while the stalled reply is being sent ({status} {body!r})")
        # Still reading nothing, until the connection's thread gives the reply up.
        for _ in range(600):
            body = curl(port, "/qvpro?stats", "--max-time", "60")[2]
            if b"sending=0" in body:
                break
            time.sleep(0.1)
        check(b"sending=0" in body, f"the stalled reply is given up after the send timeout ({body!r})")
        # The stalled client's connection was given up: what it can still
        # read ends well short of the reply it asked for.
        received = 0
        stalled.settimeout(10)
        try:
            while True:
                chunk = stalled.recv(1 << 16)
                if not chunk:
                    break
                received += len(chunk)
        except OSError:
            pass
        check(received < 40000000, f"the stalled client's reply was cut ({received} bytes)")
    finally:
        stalled.close()


def check_slow_clients(port, pid, cap, count):
    """Clients that send a byte a second get 408; the threads stay under the cap."""
    results = [None] * count
    peak_tasks = 0

    def slow(index):
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=60) as s:
                s.sendall(b"GET /page.htm HTTP/1.0\r\n")
                reply = b""
                while True:
                    s.settimeout(1.0)
                    try:
                        chunk = s.recv(4096)
                        if not chunk:
                            break
                        reply += chunk
                    except socket.timeout:
                        s.sendall(b"X")
            results[index] = reply
        except OSError as error:
            results[index] = repr(error).encode()

    threads = [threading.Thread(target=slow, args=(i,)) for i in range(count)]
    for t in threads:
        t.start()
    normal = {}
    fetch = threading.Thread(target=lambda: normal.update(result=curl(port, "/page.htm")))
    time.sleep(0.3)
    fetch.start()
    while any(t.is_alive() for t in threads):
        try:
            peak_tasks = max(peak_tasks, len(os.listdir(f"/proc/{pid}/task")))
        except OSError:
            pass
        time.sleep(0.1)
    fetch.join()
    answered = sum(1 for r in results if r and status_of(r) == 408)
    check(answered == count, f"every slow client gets 408 ({answered} of {count})")
    check(normal.get("result", (0,))[0] == 200, "a normal request is served once a thread frees")
    peak = stats(port)["peak"]
    check(peak <= cap, f"connection threads stay under the cap: peak {peak} of {cap}")
    # The process's own threads: the connection threads, the host's and Wine's few.
    check(peak_tasks <= cap + 12, f"tasks of the process stay bounded: {peak_tasks}")
    print(f"slow clients: {answered}/{count} got 408, peak threads {peak}, peak tasks {peak_tasks}", flush=True)


CLF = re.compile(r'^(\d+\.\d+\.\d+\.\d+) - (\S+) \[(\d\d/\w{3}/\d{4}:\d\d:\d\d:\d\d [+-]\d{4})\] "([^"]*)" (\d{3}) (\d+)$')


def check_log(log_path):
    with open(log_path, "rb") as f:
        data = f.read().decode("latin-1")
    check(data.endswith("\r\n"), "log lines end in CR LF")
    entries = []
    for line in data.split("\r\n")[:-1]:
        match = CLF.match(line)
        check(match is not None, f"a common log format line: {line!r}")
        if not match:
            continue
        stamp = datetime.strptime(match.group(3), "%d/%b/%Y:%H:%M:%S %z")
        check(abs(stamp - datetime.now(timezone.utc)) < timedelta(hours=1), f"a current time stamp: {stamp}")
        entries.append((match.group(2), match.group(4), int(match.group(5)), int(match.group(6))))
    check(("-", "GET /page.htm HTTP/1.1", 200, len(PAGE)) in entries, "the log line of /page.htm")
    check(any(e[0] == "CHIEF" and e[1] == "PUT /new/deep/load.htm HTTP/1.1" and e[2] == 200 for e in entries),
          "the log line of the upload names its user")
    check(any(e[1] == "GET /missing.htm HTTP/1.1" and e[2] == 404 and e[3] > 0 for e in entries),
          "the log line of a missing file")
    check(any(e[2] == 304 and e[3] == 0 for e in entries), "the log line of a 304")


def check_stop(args, port, host):
    # Open connections: some idle in their header, one with half a body.
    sockets = []
    for _ in range(5):
        s = socket.create_connection(("127.0.0.1", port))
        s.sendall(b"GET /page.htm HTTP/1.0\r\n")
        sockets.append(s)
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(b"POST /qvpro?echo HTTP/1.0\r\nContent-Length: 100\r\n\r\nhalf")
    sockets.append(s)
    time.sleep(0.3)
    out = host.stop(port)
    check(out is not None and "stopped live=0" in out, f"the stop ends every thread: {out!r}")
    check(host.process.returncode == 0, "the host ends cleanly")
    for s in sockets:
        # Closed by the stop, or answered 408 just before it; never left open.
        s.settimeout(5)
        received, ended = b"", False
        try:
            while not ended:
                chunk = s.recv(4096)
                received += chunk
                ended = chunk == b""
        except ConnectionResetError:
            ended = True
        except socket.timeout:
            pass
        check(ended and (received == b"" or status_of(received) == 408),
              f"an open connection is closed by the stop: {received[:40]!r}")
        s.close()


def timed(function, *arguments):
    start = time.monotonic()
    function(*arguments)
    print(f"{function.__name__}: {time.monotonic() - start:.1f} s", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--runner", default="")
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    wine = bool(args.runner)
    work = os.path.abspath(args.work)
    files = make_site(work)
    env = dict(os.environ)
    if wine:
        build = os.path.dirname(os.path.abspath(args.host))
        while build != "/" and not os.path.exists(os.path.join(build, "CMakeCache.txt")):
            build = os.path.dirname(build)
        env["TABULO_WINE_BUILD_DIR"] = build

    def folder_argument(path):
        return ("Z:" + path.replace("/", "\\") + "\\") if wine else path + "/"

    port = free_port()
    main_args = ["--folder", folder_argument(work), "--put-mode", "2", "--password", "open sesame",
                 "--log", (folder_argument(work)[:-1] + ("\\" if wine else "/") + "access.log"),
                 "--header-timeout", "1500", "--body-timeout", "1500", "--per-address", "256", "--drain", "300",
                 "--send-timeout", "2000"]
    if wine:
        subprocess.run([args.runner, "reg", "add", r"HKCU\Software\Tabulo\Tabulo Pro\5.0\Web", "/v", "Port",
                        "/t", "REG_DWORD", "/d", str(port), "/f"], env=env, check=True, capture_output=True)
    else:
        main_args += ["--port", str(port)]
    host = Host(args, main_args, env)
    check(host.first_line == f"listening on port {port}", f"the host listens: {host.first_line!r}")
    if failures:
        host.process.kill()
        return 1
    mode_hosts = {}
    try:
        # Started together, since each start of Wine takes a while.
        conflict = Host(args, main_args + ["--port", str(port)], env)
        # Remote administration in the other modes, each on its own port.
        for name, extra, expected in (("mode0", ["--put-mode", "0"], 401),
                                      ("mode1-unfiltered", ["--put-mode", "1"], 401),
                                      ("mode1-filtered-out", ["--put-mode", "1", "--filter", "10.0.0.*"], 403),
                                      ("mode1-filtered-in", ["--put-mode", "1", "--filter", "127.0.0.*"], 200)):
            mode_port = free_port()
            mode_host = Host(args, ["--port", str(mode_port), "--folder", folder_argument(work)] + extra, env)
            mode_hosts[name] = (mode_port, expected, mode_host)
        check(conflict.first_line == f"port conflict on port {port}, answer 13", f"port conflict: {conflict.first_line!r}")
        conflict.finish()
        for name, (mode_port, _, mode_host) in mode_hosts.items():
            check(mode_host.first_line == f"listening on port {mode_port}", f"{name} host listens")
        timed(check_files, port, files)
        timed(check_dates, port)
        timed(check_climbing, port, work)
        timed(check_put, port, work, {k: v[:2] for k, v in mode_hosts.items()})
        timed(check_oversized, port)
        timed(check_request_forms, port)
        timed(check_mail_connection, port)
        timed(check_reply_sizes, port)
        timed(check_chunked_bodies, port, work)
        timed(check_stalled_reader, port)
        timed(check_slow_clients, port, host.process.pid, 128, 200)
        timed(check_stop, args, port, host)
    finally:
        for mode_port, expected, mode_host in mode_hosts.values():
            mode_host.stop(mode_port, 403 if expected == 403 else 200)
        if host.process.poll() is None:
            host.process.kill()
            host.finish()
    check_log(os.path.join(work, "access.log"))
    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print("all HTTP checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
