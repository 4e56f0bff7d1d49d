"""What the generation tests share: tqdb run as a command (its output, or the
test ends with its error) and the Size menu's size for a text size."""
import subprocess
import sys

# The program's Size menu, top to bottom.
MENU = [6, 8, 9, 10, 12, 14, 18, 24, 36, 48, 72]


def runner(tqdb):
    def tq(*args):
        done = subprocess.run([tqdb, *args], capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"tqdb {' '.join(args)} failed: {done.stderr}")
        return done.stdout
    return tq


def layout_lines(tq, path, name):
    """The words of each line `tqdb layouts` prints for the layout of that name."""
    lines, inside = [], False
    for line in tq("layouts", path).splitlines():
        words = line.split()
        if line.startswith("layout "):
            inside = False
        elif words[:1] == ["counter"]:
            inside = " ".join(words[3:]) == name
        elif inside:
            lines.append(words)
    return lines


def nearest_menu_size(size):
    """The item above the first one smaller than the size, counted from the bottom."""
    for item in range(min(11, len(MENU)), 1, -1):
        if MENU[item - 1] < size:
            return MENU[item - 2] if MENU[item - 2] >= 9 else size
    return size
