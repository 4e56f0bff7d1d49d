#!/usr/bin/env python3
"""Checks that "currentdate" and "currenttime" in conditional sections read
the right operand as the request's open file writes dates: web_tags_probe
runs under faketime at moved clocks, over files of day-first, month-first
and year-first dates, and each condition (today's date, the day before and
after, dates whose day and month swap, a month away; times an hour and a
few minutes away) must choose the branch Python's datetime computes from
the same moved clock. The faked clock keeps running, so times are taken
well away from the moment and clocks well away from midnight."""
import datetime
import os
import subprocess
import sys

ORDERS = {  # date order code of the file format: Python's reading of a written date
    0: ('%m', '%d', '%Y'),
    1: ('%d', '%m', '%Y'),
    2: ('%Y', '%m', '%d'),
}
OPERATORS = {
    '.eq.': lambda a, b: a == b, '.neq.': lambda a, b: a != b, '.lt.': lambda a, b: a < b,
    '.gt.': lambda a, b: a > b, '.lte.': lambda a, b: a <= b, '.gte.': lambda a, b: a >= b,
}
CLOCKS = ['2031-02-03 10:20:30', '2029-11-07 15:45:00', '2027-06-12 08:05:10']


def written(day, order, separator):
    return separator.join(day.strftime(part).lstrip('0') or '0' for part in ORDERS[order])


def main():
    probe = sys.argv[1]
    failures = []
    for clock in CLOCKS:
        now = datetime.datetime.strptime(clock, '%Y-%m-%d %H:%M:%S')
        today = now.date()
        cases = []
        for order, separator in ((0, '/'), (1, '/'), (1, '.'), (2, '-')):
            days = [today, today - datetime.timedelta(days=1), today + datetime.timedelta(days=1),
                    today + datetime.timedelta(days=31), today.replace(day=min(today.month, 28))]
            if today.day <= 12:  # the same numbers read the other way round
                days.append(today.replace(month=today.day, day=today.month))
            for day in days:
                for name, compare in OPERATORS.items():
                    cases.append((order, separator, 'currentdate %s %s' % (name, written(day, order, separator)),
                                  compare(today, day)))
            for minutes in (-65, -7, 7, 65):
                moment = now + datetime.timedelta(minutes=minutes)
                text = '%d:%02d:%02d' % (moment.hour, moment.minute, moment.second)
                for name, compare in OPERATORS.items():
                    cases.append((order, separator, 'currenttime %s %s' % (name, text), compare(now, moment)))
        lines = ''.join('clock %d %d %s\n' % (order, ord(separator), condition.encode().hex())
                        for order, separator, condition, _ in cases)
        # faketime's library comes before the sanitizer's runtime in a sanitized build.
        env = dict(os.environ, ASAN_OPTIONS=os.environ.get('ASAN_OPTIONS', '') + ':verify_asan_link_order=0')
        run = subprocess.run(['faketime', clock, probe], input=lines, capture_output=True, text=True, timeout=60,
                             env=env)
        if run.returncode != 0:
            failures.append('%s: the probe ended with %d: %s' % (clock, run.returncode, run.stderr[-500:]))
        answers = run.stdout.split('\n')
        for index, (order, separator, condition, truth) in enumerate(cases):
            got = answers[index] if index < len(answers) else None
            want = 'yes' if truth else 'no'
            if got != want:
                failures.append('%s, order %d: %s gave %r, want %r' % (clock, order, condition, got, want))
    for failure in failures:
        print(failure)
    print('%d failures' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
