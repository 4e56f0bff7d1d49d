"""Python's side of the scrolling field test: the layout and record, where
the field's scroll bar lies and its parts, and which lines of the text a
scroll position shows, from the scroll bar rules and the data (not read
from the program).

  field_scroll_oracle.py description          the tqdb build description
  field_scroll_oracle.py bar X Y              "h v" screen points (content
      corner X, Y) of the down arrow, the up arrow, and the text's area as
      "width height left top"
  field_scroll_oracle.py thumb X Y VALUE MAX  "h v" of the thumb's middle
      and of the track a few pixels below the thumb, for the position given,
      then the colours there: the field's fill and the track's grey
  field_scroll_oracle.py shows VALUE LINE     the words of the first line
      wholly shown at scroll position VALUE with lines LINE pixels high, and
      of the line two above it (which must not show)
  field_scroll_oracle.py last VIEW LINE       the last line's word, and the
      word of the line just above those a view of VIEW pixels holds at the
      text's end
  field_scroll_oracle.py arrow X Y            "h v" of a point of the up
      arrow inside its frame clear of its triangle, and of a point of the
      triangle, then the colours of the bar's ink and of the field's fill
"""
import math
import sys

WORDS = ("alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november oscar papa "
         "quebec romeo sierra tango").split()
# top, left, bottom, right in layout points (pixels at zoom 100)
FIELD = (20, 20, 110, 220)
ARROW = 13  # the bar's width and its arrows' height, 13 points
FILL = "FFEECC"  # the field's fill: the bar's background while it is edited


def description():
    lines = "\r".join(f"Row {i + 1:02d} {w}" for i, w in enumerate(WORDS))
    return (f"field Notes text\nrecord {lines}\nlayout Scrolling\npart body 200\n"
            f"field Notes {' '.join(map(str, FIELD))} display 5 size 14 border tlbr fill {FILL}\n")


def bar_parts():
    t, _, b, r = FIELD
    up = (t, t + ARROW)
    down = (b - ARROW, b)
    track = (up[1] - 1, down[0] + 1)
    track_length = b - t - 3 * ARROW + 1
    return r - ARROW, up, down, track, track_length


def bar(x, y):
    left, up, down, _, _ = bar_parts()
    middle = x + left + ARROW // 2
    print(middle, y + (down[0] + down[1]) // 2)
    print(middle, y + (up[0] + up[1]) // 2)
    t, l, b, _ = FIELD
    # Inside the border and the editor's margins, left of the bar.
    print(left - l - 4, b - t - 4, x + l + 2, y + t + 2)


def thumb(x, y, value, maximum):
    left, up, down, track, track_length = bar_parts()
    e = max((value * track_length + maximum // 2) // maximum - 1, 0) if maximum > 0 else 0
    top = up[1] + e
    middle = x + left + ARROW // 2
    print(middle, y + top + ARROW // 2)
    print(middle, y + min(top + ARROW + 4, down[0] - 2))
    print(FILL, "808080")


def arrow(x, y):
    left, up, _, _, _ = bar_parts()
    # Right of the active field's focus frame, which crosses the bar's
    # second column, and above the triangle.
    print(x + left + 4, y + up[0] + 2)
    # The triangle: 4 rows at 100 %, centred in the arrow; its second row
    # holds the middle column.
    rows = 4
    print(x + (left + left + ARROW) // 2, y + (up[0] + up[1] - rows) // 2 + 1)
    print("000000", FILL)


def shows(value, line):
    first = math.ceil(value / line)  # lines wholly above or cut at the top
    print(WORDS[min(first, len(WORDS) - 1)], WORDS[first - 2] if first >= 2 else "-")


def last(view, line):
    held = view // line
    print(WORDS[-1], WORDS[len(WORDS) - held - 2])


if __name__ == "__main__":
    command, args = sys.argv[1], [int(a) for a in sys.argv[2:]]
    if command == "description":
        sys.stdout.write(description())
    elif command == "bar":
        bar(*args)
    elif command == "thumb":
        thumb(*args)
    elif command == "shows":
        shows(*args)
    elif command == "last":
        last(*args)
    elif command == "arrow":
        arrow(*args)
