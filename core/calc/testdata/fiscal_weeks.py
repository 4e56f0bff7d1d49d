"""The week of the year for weeks starting on weekday `first` (0 Sunday),
as the fiscal week function counts it: week 1 holds the year's first day of
the week that has at least four days of the new year, as ISO weeks do for
Mondays. Shared by the case generators of this folder."""
import datetime


def fiscal_week(d, first):
    def start(year):
        jan = datetime.date(year, 1, 1).toordinal()
        s = jan - ((jan - first) % 7)
        if jan - s > 3:
            s += 7
        return s
    o = d.toordinal()
    s = start(d.year)
    if d.month == 12 and d.day >= 29 and o >= start(d.year + 1):
        s = start(d.year + 1)
    elif o < s:
        s = start(d.year - 1)
    return (o - s) // 7 + 1
