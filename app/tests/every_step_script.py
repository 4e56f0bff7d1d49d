#!/usr/bin/env python3
"""Writes the description of the every-step test's file: the sample with a
relationship of each record to the records of its city ("Same City"), a
layout "Related" showing them in a portal, the script "Sub" and the script
"Every", which holds every step the step list offers (the partner rows of
its If and Loop steps filled in), in the order the test follows, and the
script "Ask", whose steps show their dialogs.
usage: every_step_script.py SAMPLE.txt OUT.txt"""
import sys

SAMPLE, OUT = sys.argv[1:3]


def key(n):
    return f"030200{n:02X}"


def message_item(buttons, text):
    item = b"".join(bytes([len(b)]) + b.encode() + bytes(33 - len(b)) for b in buttons) + text.encode()
    return item.hex()


def text_part(literal=""):
    data = literal.encode()
    return (bytes(16) + bytes([len(data)]) + data).ljust(274, b"\0").hex()


def mail_item(subject):
    item = bytearray(846)
    data = subject.encode()
    item[566:567 + len(data)] = bytes([len(data)]) + data
    return item.hex()


def dde_item(service, topic, text):
    service, topic, text = service.encode(), topic.encode(), text.encode()
    item = bytearray(268)
    item[0:3 + len(service)] = b"\0\1" + bytes([len(service)]) + service
    item[132:135 + len(topic)] = b"\0\2" + bytes([len(topic)]) + topic
    item[264:268] = b"\0\1" + len(text).to_bytes(2, "big")
    return (item + text).hex()


def document_item(line):
    item = bytearray(36)
    item[0:8] = b"aevtodoc"
    data = line.encode()
    item[12], item[18:20], item[20:] = 1, len(data).to_bytes(2, "big"), data
    return item.hex()


def timed_pause(seconds):
    item = bytearray(24)
    item[0] = 2
    item[22:24] = seconds.to_bytes(2, "big")
    return item.hex()


rows = []


# A step keeps its option block only when its flags hold one of the kinds
# that have one (the editor gives each step its kind's flags): Scroll
# Window's 0x40000, Set Zoom's 0x800000, Go to Related Record's 0x8000.
def step(code, flags=0, options=""):
    rows.append([code, flags, options])
    return len(rows) - 1


# Error capture first: the steps that fail here (no mail system, no DDE
# peer, no such document) record their errors instead of asking.
step(86, 0x80000)
step(85, 0x80000)
step(89, 0x4000, "text=Every step the step list offers")
step(6, 0x4, "layout=Orders")
# The found set exported (every record), Import Records (its dialog
# cancelled by the test).
step(36, 0x68, "file=Export.tab block=0454414253 exports=Customer,City exportformat=TABS,0,0")
step(35, 0x48, "file=Export.tab")
# A record made, duplicated, both deleted (the first after a revert).
step(2, 0)
step(76, 0x4001, 'field=Customer calc="Temp"')
step(8, 0)
step(9, 0x20)
step(45, 0x20)
step(9, 0x20)
step(16, 0x22, "choice=1:0")
# Record 1: Insert Text replaces Notes, Insert Calculated Result Customer,
# the current date and time replace Order Date and Order Time.
step(61, 0x5001, "field=Notes text=Inserted text")
step(77, 0x5001, 'field=Customer calc="Result " & (Amount * 2)')
step(15, 0x1001, "field=Order%20Date")
step(24, 0x1001, "field=Order%20Time")
# Record 2: City copied into Notes; record 6's Notes cut and pasted into
# record 5's; record 4's cleared.
step(16, 0x22, "choice=4:0")
step(5, 0x1001, "field=City")
step(48, 0x1001, "field=Notes")
step(16, 0x22, "choice=5:6")
step(4, 0x1001, "field=Notes")
step(16, 0x22, "choice=3:0")
step(48, 0x1101, "field=Notes")
step(16, 0x22, "choice=5:4")
step(10, 0x1001, "field=Notes")
step(17, 0)
# If [Amount > 100] on record 4, Else, End If.
at_if = step(68, 0x14000)
step(76, 0x4001, 'field=Customer calc="If taken"')
at_else = step(69, 0)
step(76, 0x4001, 'field=Customer calc="Else taken"')
at_end_if = step(70, 0)
rows[at_if][2] = f"block={key(at_else)} calc=Amount > 100"
rows[at_else][2] = f"block={key(at_end_if)}"
# An If without Else reaches its End If.
at_if = step(68, 0x14000)
step(93, 0)
at_end_if = step(70, 0)
rows[at_if][2] = f"block={key(at_end_if)} calc=Amount > 100"
# Record 3: a loop adds "A" to Notes until it is three long.
step(16, 0x22, "choice=5:3")
at_loop = step(71, 0)
step(76, 0x4001, 'field=Notes calc=Notes & "A"')
step(72, 0x14000, 'calc=Notes = "AAA"')
at_end_loop = step(73, 0)
rows[at_loop][2] = f"block={key(at_end_loop)}"
rows[at_end_loop][2] = f"block={key(at_loop)}"
step(1, 0x10, "script=Sub")
step(62, 0x4000, f"item={timed_pause(1)}")
# Layout 2 and record 5 by the numbers the global Currency holds.
step(17, 0x1, "field=Notes")
step(76, 0x4001, 'field=Currency calc="2"')
step(6, 0x1, "field=Currency")
step(76, 0x4001, 'field=Currency calc="5"')
step(16, 0x23, "field=Currency choice=5:1")
step(76, 0x4001, 'field=Currency calc="EUR"')
step(6, 0x4, "layout=Orders")
# The views: list, form, the cycle to list, form.
step(30, 0x80)
step(30, 0x480)
step(30, 0)
step(30, 0x480)
step(80, 0x40)
step(79, 0)
for choice in (2, 1, 4, 5):
    step(81, 0x40000, f"choice={choice}:0")
# Zoom 200 %, a step out (150 %), 100 %.
step(97, 0x800000, "choice=6:0")
step(97, 0x800000, "choice=10:0")
step(97, 0x800000, "choice=4:0")
step(31, 0x400)
step(31, 0x80)
step(31, 0x480)
step(29, 0x80)
step(92, 0x480)
# Record 8 copied, then every record: each waits in a pause for the test
# to read the clipboard.
step(16, 0x22, "choice=5:8")
step(101, 0)
step(62, 0)
step(98, 0)
step(62, 0)
# Replace on Notes (its dialog cancelled by the test), a message.
step(91, 0x1001, "field=Notes")
step(87, 0x4000, f"item={message_item(['OK', '', ''], 'Every step')}")
step(93, 0)
step(111, 0x4020, f"item={text_part()}")
step(63, 0x4020, f"item={mail_item('Nobody')}")
step(64, 0x4000, f"item={dde_item('NoSuchPeer', 'Orders', 'x')}")
step(65, 0x4020, f"item={text_part('555-0100')}")
step(57, 0x4000, f"item={document_item('missing-file.txt')}")
step(96, 0)
step(42, 0x20)
step(43, 0x20)
step(78, 0)
# Insert Picture and Movie with no container selected: not enabled (3).
step(56, 0)
step(59, 0)
# The two steps the editor keeps but never offers are not performed (3).
step(66, 0)
step(67, 0)
# Record 9 (Cambridge): its city's records as the found set; then on the
# portal layout the last row of its portal selected and deleted.
step(16, 0x22, "choice=5:9")
step(74, 0x8040, "layout=Same%20City")
step(23, 0)
step(16, 0x22, "choice=5:9")
step(6, 0x4, "layout=Related")
step(99, 0x1002, "choice=2:0")
step(104, 0x20)
step(6, 0x4, "layout=Orders")
# Preview: another layout and page 2 from preview mode.
step(41, 0)
step(6, 0x4, "layout=Order")
step(16, 0x22, "choice=5:2")
step(55, 0)
step(6, 0x4, "layout=Orders")
# Found sets: the records over 900 (the script keeps one set of find
# requests), the first omitted; sorted, unsorted, the rest deleted, all
# shown; then the omit mark of a find request set and cleared.
step(28, 0x40, "finds=Amount=>900")
step(25, 0)
step(39, 0x60, "sorts=Customer")
step(21, 0)
step(44, 0x20)
step(23, 0)
step(22, 0)
step(25, 0)
step(25, 0)
step(55, 0)
step(114, 0x8, "file=Other.TQ5")
step(40, 0x8, "file=Other.TQ5")
# The closed file recovered beside itself, under the name proposed.
step(38, 0x28, "file=Other.TQ5")
step(102, 0)
step(37, 0x28, "file=Copy.TQ5")
step(32, 0)
step(90, 0)

with open(SAMPLE) as sample:
    lines = sample.read().splitlines()
first_layout = next(n for n, line in enumerate(lines) if line.startswith("layout "))
lines[first_layout:first_layout] = ["relate Same%20City City - City"]
portal = 2
lines += [
    "layout Related",
    "part body 240",
    "field Customer 10 10 30 200 border tlbr",
    "field City 40 10 60 200 border tlbr",
    "portal 80 10 200 300 rows 3 relation Same%20City delete 1",
    f"field Customer 81 12 119 290 portal {portal} relation Same%20City",
    "script Sub",
    "step 16 0x22 choice=5:7",
    'step 76 0x4001 field=Notes calc="Sub ran"',
    "step 103 0",
    'step 76 0x4001 field=Notes calc="After exit"',
    "script Every",
] + [f"step {code} {flags:#x} {options}".rstrip() for code, flags, options in rows] + [
    # Run from preview: another layout, then the number dialogs of Go to
    # Record (a page, a record, one cancelled) and the option dialogs of
    # Dial Phone and Open URL (both cancelled).
    "script Ask",
    "step 86 0x80000",
    "step 6 0x4 layout=Order",
    "step 16 0x2 choice=5:3",
    "step 55 0",
    "step 16 0x2 choice=5:3",
    "step 16 0x2 choice=5:3",
    f"step 65 0x4000 item={text_part('555-0100')}",
    f"step 111 0x4000 item={text_part('http://example.org/')}",
]
with open(OUT, "w") as out:
    out.write("\n".join(lines) + "\n")
