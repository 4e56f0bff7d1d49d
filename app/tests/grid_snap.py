"""The layout grid's rounding, as the windowed layout tests expect it: an
offset goes to the nearest multiple of the grid step (a half step away from
zero); a step below 2 leaves it as it is."""


def snap(offset, grid):
    if grid < 2:
        return offset
    q, r = divmod(abs(offset), grid)
    return (1 if offset >= 0 else -1) * (q + (1 if 2 * r >= grid else 0)) * grid
