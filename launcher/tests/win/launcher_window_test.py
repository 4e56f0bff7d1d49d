#!/usr/bin/env python3
"""The CD launcher on the display, driven as a user would with xdotool.

A fresh CD folder holds the launcher's test build, the stand-in program as
SETUP.EXE and as SYSTEM\\EXPLORER.EXE and SYSTEM\\WRITE.EXE, and README.DOC;
every start of the stand-in appends its path, command line and working folder
to a log. The test checks, against values computed here:
- the window as the system reports it (window_probe): client area the size
  of the background picture, centred on the screen, buttons and captions at
  the places of the button areas;
- the screen (a screenshot read as PPM): background, button faces and
  caption colour where they belong; the button under the mouse changes face;
- clicking each button starts its command line; a missing program starts
  nothing and shows nothing; Enter starts the installer; Alt+/ opens the
  About box with the version values; a second copy only brings the first
  forward; Escape ends the launcher.
Every wait polls for a condition with a generous limit; nothing waits for a
fixed time.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

LIMIT = 60.0  # seconds a condition may take before the test gives up


def wait_for(what, condition, limit=LIMIT):
    print("waiting for", what, flush=True)
    deadline = time.monotonic() + limit
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"gave up waiting for {what}")
        time.sleep(0.1)


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run_wine(wine_run, program, *arguments, env=None, output=None):
    """Starts a Windows program. Its output goes to a file, never to a pipe:
    Wine's desktop process, when the program starts it, would inherit the
    pipe and keep it open, and a reader would wait for it forever."""
    return subprocess.Popen([wine_run, program, *arguments], env=env, stdin=subprocess.DEVNULL,
                            stdout=output or subprocess.DEVNULL, stderr=subprocess.STDOUT)


class Probe:
    def __init__(self, wine_run, probe, folder):
        self.wine_run, self.probe = wine_run, probe
        self.output = os.path.join(folder, "probe.txt")

    def windows(self, window_class):
        """The visible top-level windows of a class, with their children."""
        with open(self.output, "w") as output:
            process = run_wine(self.wine_run, self.probe, window_class, output=output)
            if process.wait(timeout=LIMIT) != 0:
                raise AssertionError("the window probe failed")
        with open(self.output, errors="replace") as output:
            out = output.read().replace("\r", "")
        windows, screen = [], {}
        for line in out.splitlines():
            word, _, rest = line.partition(" ")
            if word == "window":
                windows.append({"title": rest, "children": {}})
            elif word in ("frame", "client"):
                windows[-1][word] = [int(v) for v in rest.split()]
            elif word == "child":
                ident, cls, x, y, w, h, *text = rest.split(" ")
                windows[-1]["children"][int(ident)] = {
                    "class": cls, "rect": [int(x), int(y), int(w), int(h)], "text": " ".join(text)}
            elif word in ("screen", "workarea"):
                screen[word] = [int(v) for v in rest.split()]
        return windows, screen


class Screen:
    """A screenshot of the whole display, as RGB pixels."""

    def __init__(self, path):
        subprocess.run(["import", "-window", "root", "-depth", "8", f"ppm:{path}"], check=True)
        with open(path, "rb") as file:
            data = file.read()
        fields, position = [], 0
        while len(fields) < 4:  # magic, width, height, maximum
            while data[position:position + 1].isspace():
                position += 1
            end = position
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[position:end])
            position = end
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[position + 1:]

    def at(self, x, y):
        offset = 3 * (y * self.width + x)
        return tuple(self.pixels[offset:offset + 3])

    def count(self, colour, x, y, w, h):
        return sum(1 for j in range(y, y + h) for i in range(x, x + w) if self.at(i, j) == colour)


def picture_facts(pictures_script):
    out = subprocess.run([sys.executable, pictures_script, "--colours"], capture_output=True,
                         text=True, check=True).stdout
    facts = {}
    for line in out.splitlines():
        name, *values = line.split()
        facts[name] = tuple(int(v) for v in values)
    return facts


def centred(window, screen, work, over=None):
    """Where the launcher must put a window: centred over another (the whole
    screen unless given), then inside the work area."""
    width, height = window[2] - window[0], window[3] - window[1]
    over = over or [0, 0, *screen]
    left = over[0] + (over[2] - over[0] - width) // 2
    top = over[1] + (over[3] - over[1] - height) // 2
    low_x, low_y, high_x, high_y = work if work[2] > work[0] and work[3] > work[1] else (0, 0, *screen)
    left = max(min(left, high_x - width), low_x)
    top = max(min(top, high_y - height), low_y)
    return [left, top, left + width, top + height]


AREAS = [(37, 163 + 43 * i, 225, 27) for i in range(4)]  # the button areas of the resources
COMMANDS = [305, 307, 306, 106]
CAPTIONS = ["Install Tabulo Pro 5", "Browse CD Contents", "View the ReadMe", "Exit"]
CAPTION_COLOUR = (27, 90, 167)


def main():
    parser = argparse.ArgumentParser()
    for option in ("wine-run", "build-dir", "launcher", "started-program", "probe", "pictures", "screenshot"):
        parser.add_argument("--" + option, required=True)
    args = parser.parse_args()
    facts = picture_facts(args.pictures)
    background_width, background_height, button_size = facts["SIZE"]
    os.environ["TABULO_WINE_BUILD_DIR"] = args.build_dir
    work = tempfile.mkdtemp(prefix="cdlaunch-")
    probe = Probe(args.wine_run, args.probe, work)
    cd = os.path.join(work, "CD")
    os.makedirs(os.path.join(cd, "SYSTEM"))
    shutil.copy(args.launcher, os.path.join(cd, "CDLAUNCH.EXE"))
    for target in ("SETUP.EXE", "SYSTEM/EXPLORER.EXE", "SYSTEM/WRITE.EXE"):
        shutil.copy(args.started_program, os.path.join(cd, target))
    with open(os.path.join(cd, "README.DOC"), "w") as file:
        file.write("Read me.\n")
    log = os.path.join(work, "started.log")
    # The copies live outside the build folder: name the build's Wine prefix.
    env = dict(os.environ, TABULO_STARTED_LOG=windows_path(log), TABULO_WINE_BUILD_DIR=args.build_dir)
    cd_windows = windows_path(cd) + "\\"

    def started():
        if not os.path.exists(log):
            return []
        with open(log) as file:
            return [line.rstrip("\r\n").split("|") for line in file if line.strip()]

    launcher = run_wine(args.wine_run, os.path.join(cd, "CDLAUNCH.EXE"), env=env)
    second = None
    try:
        found = wait_for("the launcher's window",
                         lambda: (lambda w: w if len(w[0]) == 1 and len(w[0][0]["children"]) == 8 else None)(
                             probe.windows("CDLaunch")))
        windows, screen = found
        window = windows[0]
        expect(window["title"] == "Tabulo Pro 5 CD", f"title {window['title']!r}")
        origin_x, origin_y, client_w, client_h = window["client"]
        expect((client_w, client_h) == (background_width, background_height),
               f"client area {client_w}x{client_h}, background {background_width}x{background_height}")
        expect(window["frame"] == centred(window["frame"], screen["screen"], screen["workarea"]),
               f"frame {window['frame']} not centred on {screen}")
        for i, (left, top, width, height) in enumerate(AREAS):
            button = window["children"][COMMANDS[i]]
            expect(button["class"].lower() == "button" and button["rect"] == [left, top, button_size, button_size],
                   f"button {i}: {button}")
            caption = window["children"][1000 + i]
            x, y, w, h = caption["rect"]
            expect(caption["text"] == CAPTIONS[i], f"caption {i}: {caption['text']!r}")
            expect(x == left + button_size + 20 and w == width - button_size and
                   y == top + (height - h) // 2, f"caption {i} at {caption['rect']}")

        def button_centre(i):
            return origin_x + AREAS[i][0] + button_size // 2, origin_y + AREAS[i][1] + button_size // 2

        def faces():
            shot = Screen(os.path.join(work, "screen.ppm"))
            return shot, [shot.at(*button_centre(i)) for i in range(4)]

        # The picture: background, faces and captions where they belong.
        subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
        up = facts["BUTTON_UP"]

        def captions_inked(shot):
            return [shot.count(CAPTION_COLOUR, origin_x + x, origin_y + y, w, h)
                    for x, y, w, h in (window["children"][1000 + i]["rect"] for i in range(4))]

        # The captions are static controls painted after the buttons: the
        # window is drawn when both are on the screen.
        shot, seen = wait_for("the drawn window", lambda: (lambda s: s if s[1] == [up] * 4 and
                                                           min(captions_inked(s[0])) > 20 else None)(faces()))
        subprocess.run(["convert", os.path.join(work, "screen.ppm"), args.screenshot], check=True)
        expect(shot.at(origin_x, origin_y) == facts["MAGENTA"], "the background does not start at the client area")
        expect(shot.at(origin_x + 3, origin_y + 3) != facts["MAGENTA"], "the corner mark is too large")
        expect(shot.at(origin_x + 150, origin_y + 60) == (0, 0, 128 + 60 * 127 // 119), "band colour")
        expect(shot.at(origin_x + 150, origin_y + 140) == facts["PANEL"], "panel colour")
        for i, inked in enumerate(captions_inked(shot)):
            expect(inked > 20, f"caption {i} has {inked} pixels of its colour")

        # The button under the mouse shows its third face; the one it left, the first again.
        hot = facts["BUTTON_UNDER_MOUSE"]
        for i in (1, 2):
            subprocess.run(["xdotool", "mousemove", *map(str, button_centre(i))], check=True)
            expected = [hot if j == i else up for j in range(4)]
            wait_for(f"button {i} under the mouse", lambda: faces()[1] == expected)

        # Each button starts its command line.
        expected_starts = [
            [cd_windows + "SETUP.EXE", f"{cd_windows}SETUP.EXE"],
            [cd_windows + "SYSTEM\\EXPLORER.EXE", f"{cd_windows}SYSTEM\\EXPLORER.EXE {cd_windows}"],
            [cd_windows + "SYSTEM\\WRITE.EXE", f"{cd_windows}SYSTEM\\WRITE.EXE {cd_windows}README.DOC"],
        ]
        if " " in cd_windows:
            raise AssertionError("the test folder must not contain blanks")

        def click(i):
            subprocess.run(["xdotool", "mousemove", *map(str, button_centre(i)), "click", "1"], check=True)

        for i in range(3):
            click(i)
            lines = wait_for(f"the program of button {i}", lambda: (lambda s: s if len(s) == i + 1 else None)(started()))
            module, command_line, folder = lines[i]
            expect(module.upper() == expected_starts[i][0].upper(), f"button {i} started {module}")
            expect(command_line.upper() == expected_starts[i][1].upper(),
                   f"button {i} command line {command_line!r}")
            expect(folder.rstrip("\\").upper() == cd_windows.rstrip("\\").upper(), f"working folder {folder}")

        # A missing installer starts nothing and shows nothing; the next click still works.
        os.rename(os.path.join(cd, "SETUP.EXE"), os.path.join(cd, "SETUP.OFF"))
        click(0)
        click(2)
        lines = wait_for("the read-me viewer after a missing installer",
                         lambda: (lambda s: s if len(s) >= 4 else None)(started()))
        expect(len(lines) == 4 and lines[3][0].upper().endswith("WRITE.EXE"), f"started {lines[3:]}")
        expect(probe.windows("#32770")[0] == [], "a message box appeared for the missing installer")
        os.rename(os.path.join(cd, "SETUP.OFF"), os.path.join(cd, "SETUP.EXE"))

        # Keys go to the launcher once a click on its panel (where no button
        # is) has made it the active window.
        def key(name):
            subprocess.run(["xdotool", "mousemove", str(origin_x + 150), str(origin_y + 140), "click", "1"],
                           check=True)
            subprocess.run(["xdotool", "key", name], check=True)

        key("Return")
        lines = wait_for("the installer after Enter", lambda: (lambda s: s if len(s) >= 5 else None)(started()))
        expect(lines[4][0].upper() == expected_starts[0][0].upper(), f"Enter started {lines[4]}")

        # A key can reach another window while Wine moves the focus after a
        # start; a lost Alt+/ or Escape is pressed again (neither can act twice).
        def key_until(name, what, condition, attempts=3):
            for attempt in range(attempts):
                key(name)
                try:
                    return wait_for(what, condition, LIMIT / attempts)
                except AssertionError:
                    if attempt == attempts - 1:
                        raise

        about = key_until("alt+slash", "the About box", lambda: probe.windows("#32770")[0])[0]
        texts = {ident: child["text"] for ident, child in about["children"].items()}
        expect(about["title"] == "About Tabulo Pro 5", f"About title {about['title']!r}")
        expect(about["frame"] == centred(about["frame"], screen["screen"], screen["workarea"], window["frame"]),
               f"About box at {about['frame']}, not centred over {window['frame']}")
        expect(texts.get(401) == "Tabulo Pro 5 CD Launcher" and texts.get(402) == "5.0v1" and
               texts.get(403) == "Copyright 1996 Tabulo", f"About texts {texts}")
        trademarks = texts.get(405, "")
        expect(trademarks.startswith("Error ") and trademarks[6:].isdigit(), f"missing value shows {trademarks!r}")
        ok_x, ok_y, ok_w, ok_h = about["children"][1]["rect"]
        subprocess.run(["xdotool", "mousemove", str(about["client"][0] + ok_x + ok_w // 2),
                        str(about["client"][1] + ok_y + ok_h // 2), "click", "1"], check=True)
        wait_for("the About box to close", lambda: probe.windows("#32770")[0] == [])

        # A second copy brings the first forward and ends.
        second = run_wine(args.wine_run, os.path.join(cd, "CDLAUNCH.EXE"), env=env)
        expect(second.wait(timeout=LIMIT) == 0, "the second copy failed")
        expect(len(probe.windows("CDLaunch")[0]) == 1, "a second launcher window appeared")
        expect(launcher.poll() is None, "the first copy ended")

        key_until("Escape", "the launcher to end", lambda: launcher.poll() is not None)
        expect(launcher.returncode == 0, "the launcher failed")
        expect(len(started()) == 5, f"unexpected starts {started()[5:]}")
        print("launcher window test passed; screenshot in", args.screenshot)
        return 0
    finally:
        for process in (launcher, second):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
