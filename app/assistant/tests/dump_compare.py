"""Line-by-line comparison of a dump program's output with Python's expectation."""


def compare_lines(got, want, label, shown=20):
    """Prints the first differing lines; returns how many lines differ."""
    failures = 0
    for index in range(max(len(got), len(want))):
        g = got[index] if index < len(got) else "<none>"
        w = want[index] if index < len(want) else "<none>"
        if g != w:
            failures += 1
            if failures <= shown:
                print(f"FAIL: {label} line {index}: dumped {g!r}, Python expects {w!r}")
    return failures
