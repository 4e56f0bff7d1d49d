#!/usr/bin/env python3
"""The web plug-in's own server: the program's plug-in host (`plugin-host`)
runs WEBADJCT.QVX under Wine with its idle calls (the 500 ms tick and the
plug-in's wake-up message), and the plug-in serves the Web folder beside the
host program on the "Port" set in the registry.

Checked with curl and raw sockets: files and types, a default page, the
folder redirect, 404, 304, climbing paths never reaching a sentinel beside
the Web folder; shortcuts made with IShellLinkA: one to a page serves it,
one to the database file asks for rights, one to the sentinel is refused;
symbolic links of the file system the same way (one to a page serves it,
one named as a page to the database file asks for rights, ones to the
sentinel and to the folder beside the Web folder are refused); a page the
plug-in keeps in memory served anew after each change and gone once removed,
and swapped for a link to a file outside the Web folder of the same size
and time never serving that file (refused once the time differs); headless Chromium's DOM of a served page and its screenshot's
pixels; the access log parsed as common log format lines; a stop that ends
the plug-in; and with the port taken, the port-conflict alert on the display
(closed with xdotool) while the plug-in stays on.
"""
import argparse
import email.utils
import os
import random
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_server_http_test as http  # noqa: E402  (the shared curl and socket helpers)

check = http.check
PAGE = ('<HTML><HEAD><TITLE>Served page</TITLE></HEAD><BODY style="margin:0;background:#2050c0">'
        '<H1 id="title">Served page</H1><UL><LI class="item">one</LI><LI class="item">two</LI></UL></BODY></HTML>')
PAGE_COLOUR = (0x20, 0x50, 0xC0)
SENTINEL = http.SENTINEL
PLUGINS_KEY = r"HKEY_CURRENT_USER\Software\Tabulo\Tabulo Pro\5.0\Plug-Ins"
WEB_KEY = r"HKEY_CURRENT_USER\Software\Tabulo\Tabulo Pro\5.0\Web"


def winpath(path):
    return "Z:" + path.replace("/", "\\")


class Wine:
    def __init__(self, args, work):
        self.run_program = args.wine_run
        self.work = work
        self.env = dict(os.environ, TABULO_WINE_BUILD_DIR=args.build,
                        TABULO_PLUGIN_TRACE=winpath(os.path.join(work, "trace.txt")))

    def set_registry(self, *lines):
        """Both keys removed, then the given values, in one import."""
        path = os.path.join(self.work, "settings.reg")
        with open(path, "w", newline="\r\n") as f:
            f.write(f"REGEDIT4\n\n[-{PLUGINS_KEY}]\n[-{WEB_KEY}]\n" + "\n".join(lines) + "\n")
        subprocess.run([self.run_program, "regedit", "/S", winpath(path)], env=self.env, check=True,
                       capture_output=True)

    def start(self, args, *steps):
        return subprocess.Popen([self.run_program, args.program, winpath(self.database), winpath(args.modules) + "\\",
                                 *steps], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def trace(self):
        path = os.path.join(self.work, "trace.txt")
        text = open(path, "rb").read().decode("latin-1").replace("\r", "") if os.path.exists(path) else ""
        if os.path.exists(path):
            os.remove(path)
        return text


def host_arguments():
    """The arguments every test of the plug-in under the program's host takes: the Wine runner, the host
    program, the modules' folder, the build folder and tqdb."""
    parser = argparse.ArgumentParser()
    for name in ("--wine-run", "--program", "--modules", "--build", "--tqdb"):
        parser.add_argument(name, required=True)
    return parser


def settings(port, logging=4):
    return (f"[{PLUGINS_KEY}]", '"Disabled"="RDAJ"', f"[{WEB_KEY}]", f'"Port"=dword:{port:08x}',
            f'"Logging"=dword:{logging:08x}')


def wait_listening(port, process, seconds=120):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and process.poll() is None:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return True
        except OSError:
            time.sleep(0.2)
    return False


def make_site(web, beside):
    shutil.rmtree(web, ignore_errors=True)
    files = {"page.htm": PAGE, "pic.gif": "GIF89a-picture", "doc.pdf": "%PDF-1.0", "sub/default.htm": "<p>sub</p>",
             "other/index.html": "<p>other</p>", "sales.tq5": "database-bytes"}
    for name, text in files.items():
        path = os.path.join(web, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", newline="") as f:
            f.write(text)
    with open(beside, "w") as f:
        f.write(SENTINEL)
    return files


def check_files(port, files):
    for path, content_type in (("/page.htm", "text/html"), ("/pic.gif", "image/gif"), ("/doc.pdf", "application/pdf")):
        status, headers, body = http.curl(port, path)
        check(status == 200 and headers.get("content-type") == content_type and
              body.decode("latin-1") == files[path[1:]], f"{path}: 200 {content_type} and its bytes, got {status}")
    status, _, body = http.curl(port, "/sub/")
    check(status == 200 and body == b"<p>sub</p>", f"/sub/: its default page, got {status}")
    status, _, body = http.curl(port, "/other/")
    check(status == 200 and body == b"<p>other</p>", f"/other/: index.html, got {status}")
    status, headers, _ = http.curl(port, "/other", "-H", f"Host: 127.0.0.1:{port}")
    check(status == 302 and headers.get("location") == f"http://127.0.0.1:{port}/other/", "the folder redirect")
    status, _, _ = http.curl(port, "/missing.htm")
    check(status == 404, f"a missing file: 404, got {status}")
    _, headers, _ = http.curl(port, "/page.htm")
    modified = email.utils.parsedate_to_datetime(headers.get("last-modified", "Thu, 01 Jan 1970 00:00:00 GMT"))
    status, _, body = http.curl(port, "/page.htm", "-H",
                                "If-Modified-Since: " + modified.strftime("%a, %d %b %Y %H:%M:%S GMT"))
    check(status == 304 and body == b"", f"If-Modified-Since of the file's date: 304, got {status}")
    for path in http.CLIMBING:
        reply = http.raw_request(port, f"GET {path} HTTP/1.0\r\n\r\n".encode())
        check(SENTINEL.encode() not in reply and http.status_of(reply) in (401, 404, 500),
              f"GET {path}: {http.status_of(reply)}")


def make_shortcuts(wine, args, web, beside):
    """Shortcuts in the Web folder, as the shell makes them: (path, status, body expected or refused)."""
    cases = [("linked.htm", os.path.join(web, "page.htm"), 200, PAGE.encode()),
             ("report.htm", os.path.join(web, "sales.tq5"), 401, b"database-bytes"),
             ("out.htm", beside, 404, SENTINEL.encode())]
    for name, target, _, _ in cases:
        made = subprocess.run([args.wine_run, args.shortcut_maker, winpath(os.path.join(web, name + ".lnk")),
                               winpath(target)], env=wine.env, capture_output=True)
        check(made.returncode == 0, f"the shortcut {name}.lnk is made: {made.stderr!r}")
    return [(f"/{name}", status, body) for name, _, status, body in cases]


def make_links(web, beside):
    """Symbolic links in the Web folder, which Wine follows as the files they name."""
    cases = [("page-link.htm", os.path.join(web, "page.htm"), "/page-link.htm", 200, PAGE.encode()),
             ("db-link.htm", os.path.join(web, "sales.tq5"), "/db-link.htm", 401, b"database-bytes"),
             ("sentinel-link.htm", beside, "/sentinel-link.htm", 404, SENTINEL.encode()),
             ("beside", os.path.dirname(beside), "/beside/" + os.path.basename(beside), 404, SENTINEL.encode())]
    for name, target, _, _, _ in cases:
        os.symlink(target, os.path.join(web, name))
    return [(path, status, body) for _, _, path, status, body in cases]


def check_shortcuts(port, shortcuts):
    for path, status, body in shortcuts:
        got, _, served = http.curl(port, path)
        if status == 200:
            check(got == 200 and served == body, f"{path} through its shortcut or link: 200 and the page, got {got}")
        else:
            check(got == status and body not in served, f"{path} through its shortcut or link: {status}, got {got}")


def write_aged(path, text, age):
    """`text` written to `path` with a last write time `age` seconds ago (an older file is kept in memory)."""
    if os.path.islink(path):
        os.remove(path)
    with open(path, "w", newline="") as f:
        f.write(text)
    when = time.time() - age
    os.utime(path, (when, when))


def check_kept_files(port, web, work):
    """Pages the plug-in keeps in memory: a change is served at once, a page swapped for a link to a file
    outside the Web folder (with the same size and time, so that nothing but the link tells) never serves it."""
    page = os.path.join(web, "kept.htm")
    versions = ["<p>first version</p>", "<p>other version</p>", "<p>third version</p>"]
    for n, text in enumerate(versions):
        write_aged(page, text, 60 - 10 * n)
        for _ in range(2):
            status, _, body = http.curl(port, "/kept.htm")
            check(status == 200 and body == text.encode(), f"version {n + 1} of a page served: {status} {body!r}")
    os.remove(page)
    status, _, body = http.curl(port, "/kept.htm")
    check(status == 404, f"a removed page is gone: {status} {body[:80]!r}")
    outside = os.path.join(work, "outside.htm")
    write_aged(page, versions[0], 60)
    write_aged(outside, "<p>OUTSIDESECRET</p>", 0)
    check(len(versions[0]) == len("<p>OUTSIDESECRET</p>"), "the outside file has the page's size")
    status, _, body = http.curl(port, "/kept.htm")
    check(status == 200 and body == versions[0].encode(), f"the page before the swap: {status}")
    shutil.copystat(page, outside)
    os.remove(page)
    os.symlink(outside, page)
    for age in (None, 30):
        if age is not None:
            write_aged(outside, "<p>OUTSIDESECRET</p>", age)
        status, _, body = http.curl(port, "/kept.htm")
        check(b"SECRET" not in body and status in (200, 404),
              f"a page swapped for a link to an outside file ({'its time' if age is None else 'a new time'}): "
              f"{status} {body[:80]!r}")
    check(status == 404, f"the link is refused once its target's time differs: {status}")
    os.remove(page)


def png_pixels(path):
    """Width, height and RGB rows of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "the screenshot is a PNG")
    at, idat, width, height, channels = 8, b"", 0, 0, 3
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunk = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            channels = {2: 3, 6: 4}.get(colour, 0)
            check(depth == 8 and channels, f"an 8-bit RGB(A) screenshot: depth {depth} colour {colour}")
        elif kind == b"IDAT":
            idat += chunk
        at += 12 + length
    raw, rows, stride = zlib.decompress(idat), [], width * channels
    previous = bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up, corner = previous[x], previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, channels)])
        previous = line
    return width, height, rows


def check_chromium(port, work):
    url = f"http://127.0.0.1:{port}/page.htm"
    common = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", f"--user-data-dir={work}/chromium"]
    dom = subprocess.run(common + ["--dump-dom", url], capture_output=True, timeout=120).stdout.decode()
    parser = http.ElementCollector()
    parser.feed(dom)
    check(("h1", {"id": "title"}) in parser.elements, f"Chromium's DOM holds the heading: {dom[:200]!r}")
    check(sum(1 for _, attrs in parser.elements if attrs.get("class") == "item") == 2,
          "Chromium's DOM holds both list items")
    shot = os.path.join(work, "page.png")
    subprocess.run(common + ["--window-size=320,240", f"--screenshot={shot}", url], capture_output=True, timeout=120)
    if not os.path.exists(shot):
        check(False, "Chromium took a screenshot")
        return
    width, height, rows = png_pixels(shot)
    corner = rows[height - 1][width - 1]
    check((width, height) == (320, 240) and all(abs(a - b) <= 8 for a, b in zip(corner, PAGE_COLOUR)),
          f"the screenshot shows the page's background: {width}x{height} {corner}")


CLF = http.CLF


def check_access_log(path, files):
    data = open(path, "rb").read().decode("latin-1") if os.path.exists(path) else ""
    entries = []
    for line in data.split("\r\n")[:-1]:
        match = CLF.match(line)
        check(match is not None, f"a common log format line: {line!r}")
        if match:
            entries.append((match.group(4), int(match.group(5)), int(match.group(6))))
    check(("GET /page.htm HTTP/1.1", 200, len(files["page.htm"])) in entries, "the access log line of /page.htm")
    check(any(e[0] == "GET /missing.htm HTTP/1.1" and e[1] == 404 for e in entries), "the log line of a 404")


def check_port_conflict(wine, args, work):
    """With the port taken the user sees the port-conflict alert; the plug-in stays on."""
    with socket.socket() as holder:
        # A port of digits tesseract never confuses at the alert's size (it
        # reads 8 as 6 and 0 as 9 at times).
        for candidate in (int(random.choice("124") + "".join(random.choice("12457") for _ in range(4)))
                          for _ in range(50)):
            try:
                holder.bind(("0.0.0.0", candidate))
                break
            except OSError:
                pass
        holder.listen(1)
        port = holder.getsockname()[1]
        wine.set_registry(*settings(port, logging=0))
        process = wine.start(args, "list", "shutdown")
        title = "Web Adjunct Port Conflict"
        window = ""
        deadline = time.monotonic() + 120
        while not window and time.monotonic() < deadline and process.poll() is None:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], capture_output=True,
                                   text=True)
            window = found.stdout.split()[0] if found.stdout.split() else ""
            time.sleep(0.3)
        check(window != "", "the port-conflict alert appears")
        print(f"the alert after {time.monotonic() - deadline + 120:.1f} s", flush=True)
        if window:
            # Read at three times the size, which tesseract reads reliably.
            shot = os.path.join(work, "alert.png")
            subprocess.run(["import", "-silent", "-window", window, "-resize", "300%", shot], capture_output=True)
            # One thread: tesseract's thread pool spins for a minute on a loaded machine.
            text = subprocess.run(["tesseract", shot, "-"], capture_output=True, text=True,
                                  env=dict(os.environ, OMP_THREAD_LIMIT="1")).stdout
            print(f"read at {time.monotonic() - deadline + 120:.1f} s", flush=True)
            check(str(port) in text.replace(" ", ""), f"the alert names port {port}: {text!r}")
            for _ in range(10):
                # Without a window manager the focus is asked for, never waited for.
                subprocess.run(["xdotool", "windowfocus", window], capture_output=True, timeout=10)
                subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], capture_output=True)
                try:
                    process.wait(timeout=3)
                    print(f"closed after {time.monotonic() - deadline + 120:.1f} s", flush=True)
                    break
                except subprocess.TimeoutExpired:
                    pass
        try:
            _, err = process.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            check(False, "plug-in host ends after the alert")
            return
    trace = wine.trace()
    check(re.search(r"host plug-in 0 QWEB \"Web Adjunct\" on", trace) is not None,
          f"after a port conflict the plug-in stays on: {trace!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--database", required=True)
    parser.add_argument("--modules", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--shortcut-maker", required=True)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="web-plugin-server-")
    program_dir = os.path.dirname(os.path.abspath(args.program))
    web = os.path.join(program_dir, "Web")
    beside = os.path.join(program_dir, "sentinel.txt")
    access_log = os.path.join(program_dir, "Access.log")
    wine = Wine(args, work)
    wine.database = os.path.join(work, "web.TQ5")
    shutil.copy(args.database, wine.database)
    files = make_site(web, beside)
    shortcuts = make_shortcuts(wine, args, web, beside) + make_links(web, beside)
    if os.path.exists(access_log):
        os.remove(access_log)
    stop_file = os.path.join(work, "stop")
    process = None
    try:
        port = http.free_port()
        started = time.monotonic()
        wine.set_registry(*settings(port))
        print(f"registry set: {time.monotonic() - started:.1f} s", flush=True)
        process = wine.start(args, "serve", winpath(stop_file), "shutdown")
        check(wait_listening(port, process), f"the plug-in listens on port {port}")
        print(f"listening: {time.monotonic() - started:.1f} s", flush=True)
        if not http.failures:
            http.timed(check_files, port, files)
            http.timed(check_shortcuts, port, shortcuts)
            http.timed(check_kept_files, port, web, work)
            http.timed(check_chromium, port, work)
        open(stop_file, "w").close()
        try:
            _, err = process.communicate(timeout=60)
            check(process.returncode == 0, f"the plug-in host ends cleanly: {err.decode(errors='replace')!r}")
        except subprocess.TimeoutExpired:
            check(False, "the plug-in host ends at the stop file")
        trace = wine.trace()
        check(trace.endswith("host serve\nhost shutdown\n"), f"the host served, then shut down: {trace!r}")
        with socket.socket() as probe:
            check(probe.connect_ex(("127.0.0.1", port)) != 0, "after shut-down nothing listens")
        check_access_log(access_log, files)
        http.timed(check_port_conflict, wine, args, work)
    finally:
        if process and process.poll() is None:
            process.kill()
        wine.set_registry()
        shutil.rmtree(web, ignore_errors=True)
        for path in (beside, access_log):
            if os.path.exists(path):
                os.remove(path)
        shutil.rmtree(work, ignore_errors=True)
    if http.failures:
        print(f"{len(http.failures)} failure(s)")
        return 1
    print("the web plug-in serves its Web folder")
    return 0


if __name__ == "__main__":
    sys.exit(main())
