#!/usr/bin/env python3
"""The control flow of running scripts against a walker of the stored steps
written here. Scripts are built with `tqdb build`, read back as stored with
`tqdb scripts`, walked by this file's own reading of the rules (If/Else/End
If, Loop/Exit Loop If/End Loop, Perform Script with its call stack and its
immediate first step, Halt, Exit Script, Pause, error capture, the step error
alerts and 3001 running a step again), and run by `tqdb trace` through the
program's script engine: both traces must agree line for line.

Checked besides:
- seeded random scripts with nested blocks performing each other;
- a script performing itself as its last step 5,000 times: the call stack
  stays empty;
- a script performing itself before another step: 1,170 frames are held,
  the next perform gives 2 and alert 2516;
- Halt in a sub-script ends every level; Exit Script ends only its own;
- damaged stored steps (`tqdb put`: blocks past the record, a short record,
  an unknown code) give 5 or 4 and the script goes on or stops as the alert
  answer says, never reading past the record (the tool runs under the address
  sanitizer in the native build).
Run: control_flow_test.py --tqdb TQDB
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile

IF, ELSE, END_IF, LOOP, EXIT_LOOP_IF, END_LOOP = 68, 69, 70, 71, 72, 73
PERFORM, PAUSE, USER_ABORT, ERROR_CAPTURE, COMMENT, HALT, EXIT_SCRIPT = 1, 62, 85, 86, 89, 90, 103
CONTROL = {PERFORM, PAUSE, IF, ELSE, END_IF, LOOP, EXIT_LOOP_IF, END_LOOP, USER_ABORT, ERROR_CAPTURE, COMMENT, HALT,
           EXIT_SCRIPT}
# Codes above the handled range that still run a menu command.
COMMAND_ABOVE_HANDLERS = {114}
FAILED_ALERT = {2, 4, 100, 104, 204, 300, 600, 700, 809, 810, 814, 2013}
FRAME_BYTES, STACK_BYTES = 28, 32768


def run(*command):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    return done.stdout


# --- reading what tqdb scripts lists -------------------------------------

def read_scripts(listing):
    """name -> (id hex, [(number, bytes)]) and id hex -> name."""
    scripts, by_id, current = {}, {}, None
    for line in listing.splitlines():
        if line.startswith("script "):
            words = line.split()
            name, id_hex = words[2], words[4]
            current = scripts[name] = (id_hex, [])
            by_id[id_hex] = name
        elif line.startswith("  "):
            words = line.split()
            current[1].append((int(words[0]), bytes.fromhex(words[1])))
    return scripts, by_id


def check_step(data):
    """(code, flags, record, check) of a stored step, the record with its length byte."""
    if len(data) < 5 or len(data) > 254:
        return (data[0] if data else 0), 0, b"", 5
    record = bytes([len(data)]) + data
    flags = int.from_bytes(record[2:6], "big")
    length = len(data)
    sound = length < 6 or 6 + record[6] <= length
    second = ((flags & 0x85C017) and (flags & 0x4000)) or (flags & (0x08 | 0x02))
    if sound and second:
        sound = length >= 22 and 22 + record[22] <= length and 6 + record[6] <= 21
    if not sound:
        return record[1], 0, b"", 5
    if not 1 <= record[1] <= 114:
        return record[1], flags, record, 4
    return record[1], flags, record, 0


def partner(record):
    """The step number in the option block, None when it holds none."""
    if len(record) < 7 or record[0] < 6 or record[6] != 3 or record[7] != 2:
        return None
    return record[8] << 8 | record[9]


class Walker:
    def __init__(self, scripts, by_id, conditions, results, continue_alerts):
        self.scripts, self.by_id = scripts, by_id
        self.conditions, self.results = list(conditions), {k: list(v) for k, v in results.items()}
        self.continue_alerts = continue_alerts
        self.trace = []
        self.running = self.paused = False

    # the steps of a script, by number
    def step_after(self, name, number):
        for n, data in self.scripts[name][1]:
            if n > number:
                return n, data
        return None

    def step_before(self, name, number):
        before = -1
        for n, _ in self.scripts[name][1]:
            if n >= number:
                break
            before = n
        return before

    def condition(self):
        return self.conditions.pop(0) == "1" if self.conditions else True

    def result_of(self, code):
        queue = self.results.get(code)
        return queue.pop(0) if queue else 0

    def perform(self, name, flags, sub_allowed, run_now):
        if name not in self.scripts:
            return 104
        push = True
        if self.running and self.step_after(self.script, self.number) is None:
            push = False
        if not self.running and not self.paused:
            self.running, self.paused = True, False
            self.script, self.number, self.sub_allowed = name, -1, True
            self.frames, self.loops = [], []
            self.depth, self.step_error, self.capture, self.abort_off = 0, 0, False, False
            self.last_code = 0
        else:
            if push:
                if (len(self.frames) + 1) * FRAME_BYTES >= STACK_BYTES:
                    return 2
                self.frames.append((self.script, self.number, self.sub_allowed, self.paused))
            self.resume()
            self.script, self.number, self.sub_allowed = name, -1, sub_allowed
        if run_now and self.depth < 2 and self.fetch():
            self.depth += 1
            self.run_step()
            self.depth -= 1
        return 0

    def resume(self):
        if self.paused:
            self.running, self.paused = True, False

    def halt(self):
        if self.running or self.paused:
            self.running = self.paused = False
            self.frames, self.loops, self.capture = [], [], False

    def pop(self):
        if not self.frames:
            return False
        self.script, self.number, self.sub_allowed, paused = self.frames.pop()
        if paused and self.running:
            self.running, self.paused = False, True
        return True

    def fetch(self):
        error, self.step_error = self.step_error, 0
        alert = 2514 if error == 1 else 2516 if error in FAILED_ALERT else 2517 if error in (404, 406) else 0
        if error == 3001:
            self.number = self.step_before(self.script, self.number) if self.number > 0 else -1
        elif alert and not self.capture and not self.abort_off:
            self.trace.append(f"alert {alert} error {error} code {self.last_code}")
            if not self.continue_alerts:
                self.halt()
        while self.running:
            found = self.step_after(self.script, self.number)
            if found:
                self.number = found[0]
                self.current = check_step(found[1])
                return True
            if not self.pop():
                self.halt()
        return False

    def exit_script(self, leave_all):
        if not leave_all and self.loops and self.loops[-1][1] == self.script:
            self.number = self.loops.pop()[0]
            return
        if leave_all:
            while self.loops and self.loops[-1][1] == self.script:
                self.loops.pop()
        self.resume()
        if self.running and not self.pop():
            self.halt()

    def control(self, code, flags, record):
        if code == PERFORM:
            if self.running and not self.sub_allowed:
                return 0
            block = record[6:]
            if block[0] == 0 or block[0] > 6:
                return 104
            name = self.by_id.get(block[:block[0] + 1].hex().upper())
            if name is None:
                return 104
            return self.perform(name, flags, bool(flags & 0x200) or not self.running, True)
        if code == PAUSE:
            if self.paused:
                self.resume()
            elif self.running:
                self.running, self.paused = False, True
            return 0
        if code in (IF, EXIT_LOOP_IF):
            truth = self.condition()
            if code == IF and not truth:
                target = partner(record)
                if target is None:
                    return 5
                self.number = target
            if code == EXIT_LOOP_IF and truth:
                self.exit_script(False)
            return 0
        if code in (ELSE, END_LOOP):
            target = partner(record)
            if target is None:
                return 5
            self.number = target
            return 0
        if code == LOOP:
            target = partner(record)
            if target is None:
                return 5
            self.loops.append((target, self.script))
            return 0
        if code == USER_ABORT:
            self.abort_off = not flags & 0x80000
        elif code == ERROR_CAPTURE:
            self.capture = bool(flags & 0x80000)
        elif code == HALT:
            self.halt()
        elif code == EXIT_SCRIPT:
            self.exit_script(True)
        return 0

    def run_step(self):
        code, flags, record, check = self.current
        number, script = self.number, self.script
        self.last_code = code
        result = check
        if result == 0:
            if code in CONTROL:
                result = self.control(code, flags, record)
            elif code > 111 and code not in COMMAND_ABOVE_HANDLERS:
                result = 4
            else:
                result = self.result_of(code)
        if result not in (0, -1):
            self.step_error = result
        self.trace.append(f"step {script} {number} {code} {result}")

    def walk(self, name):
        started = self.perform(name, 0, True, True)
        self.trace.append(f"performed {started}")
        while self.running or self.paused:
            if self.paused:
                self.trace.append("paused")
                self.resume()
            while self.running and self.fetch():
                self.run_step()
        self.trace.append(f"ended frames {len(getattr(self, 'frames', []))} loops {len(getattr(self, 'loops', []))} "
                          f"running 0")
        return self.trace


# --- writing scripts -----------------------------------------------------

def number_key(n):
    return f"030200{n:02X}" if n < 256 else f"0302{n:04X}"


def lay_out(items):
    """Rows of (code, flags, options) from a nested structure, partner rows filled in."""
    rows = []

    def emit(item):
        kind = item[0]
        if kind == "if":
            at = len(rows)
            rows.append([IF, 0x14000, None])
            for inner in item[1]:
                emit(inner)
            if item[2] is not None:
                else_at = len(rows)
                rows.append([ELSE, 0, None])
                rows[at][2] = f"block={number_key(else_at)} second=0400000001"
                for inner in item[2]:
                    emit(inner)
                rows[else_at][2] = f"block={number_key(len(rows))}"
            else:
                rows[at][2] = f"block={number_key(len(rows))} second=0400000001"
            rows.append([END_IF, 0, ""])
        elif kind == "loop":
            at = len(rows)
            rows.append([LOOP, 0, None])
            for inner in item[1]:
                emit(inner)
            rows[at][2] = f"block={number_key(len(rows))}"
            rows.append([END_LOOP, 0, f"block={number_key(at)}"])
        elif kind == "exit":
            rows.append([EXIT_LOOP_IF, 0x14000, "second=0400000001"])
        elif kind == "perform":
            rows.append([PERFORM, 0x10 | (0x200 if item[2] else 0), f"script={item[1]}"])
        else:
            rows.append([item[1], item[2] if len(item) > 2 else 0, ""])

    for item in items:
        emit(item)
    return [f"step {code} {flags:#x} {options}".rstrip() for code, flags, options in rows]


def random_block(rng, depth, in_loop, callees):
    items = []
    for _ in range(rng.randint(1, 4)):
        roll = rng.random()
        if roll < 0.2 and depth < 3:
            items.append(("if", random_block(rng, depth + 1, in_loop, callees),
                          random_block(rng, depth + 1, in_loop, callees) if rng.random() < 0.5 else None))
        elif roll < 0.35 and depth < 3:
            body = random_block(rng, depth + 1, True, callees)
            body.insert(rng.randint(0, len(body)), ("exit",))
            items.append(("loop", body))
        elif roll < 0.45 and in_loop:
            items.append(("exit",))
        elif roll < 0.6 and callees:
            items.append(("perform", rng.choice(callees), rng.random() < 0.7))
        elif roll < 0.63:
            items.append(("plain", rng.choice([HALT, EXIT_SCRIPT, PAUSE])))
        elif roll < 0.66:
            items.append(("plain", ERROR_CAPTURE, rng.choice([0, 0x80000])))
        else:
            items.append(("plain", rng.choice([23, 80, COMMENT, 55, 16])))
    return items


def build(folder, name, scripts):
    description = os.path.join(folder, name + ".txt")
    path = os.path.join(folder, name + ".TQ5")
    with open(description, "w") as out:
        out.write("field Name text\nrecord a\n")
        for script, steps in scripts:
            out.write(f"script {script}\n")
            out.writelines(step + "\n" for step in steps)
    run(ARGS.tqdb, "build", path, description)
    return path


def compare(path, listing, script, conditions="", results=None, continue_alerts=False, label=""):
    results = results or {}
    scripts, by_id = listing
    expected = Walker(scripts, by_id, conditions, results, continue_alerts).walk(script)
    command = [ARGS.tqdb, "trace", path, script, "--alerts", "continue" if continue_alerts else "cancel"]
    if conditions:
        command += ["--conditions", conditions]
    if results:
        command += ["--results", ",".join(f"{code}:{r}" for code, rs in results.items() for r in rs)]
    actual = run(*command).splitlines()
    if actual != expected:
        for n, (a, e) in enumerate(zip(actual + [""] * len(expected), expected + [""] * len(actual))):
            if a != e:
                sys.exit(f"{label}: traces differ at line {n + 1}: engine {a!r}, walker {e!r}")
    return actual


def main():
    with tempfile.TemporaryDirectory() as folder:
        # One file holds every script of the checks below but the damaged ones.
        rng = random.Random(1234)
        scripts, random_cases = [], []
        for case in range(4):
            names = []
            for n in range(4):
                name = f"G{case}S{n}"
                scripts.append((name, lay_out(random_block(rng, 0, False, names[:]))))
                names.append(name)
            conditions = "".join(rng.choice("0001") for _ in range(60))
            results = {23: [rng.choice([0, 3001, 2, 401]) for _ in range(3)], 55: [rng.choice([0, 1, 404])]}
            random_cases.append((names[-1], conditions, results, case % 2 == 0))
        # If/Else inside two nested loops.
        nested = [("loop", [("exit",), ("loop", [("exit",), ("if", [("plain", 23)], [("plain", 80)])]),
                            ("plain", COMMENT)])]
        scripts.append(("Nested", lay_out(nested)))
        # Performing itself as the last step: replaced, never stacked.
        scripts.append(("Tail", lay_out([("if", [("plain", EXIT_SCRIPT)], None), ("perform", "Tail", True)])))
        # Performing itself before another step: stacked until the stack is full.
        scripts.append(("Deep", ["step 1 0x210 script=Deep", "step 89 0"]))
        # Halt in a sub-script ends every level; Exit Script only its own.
        scripts += [("Sub", ["step 90 0"]), ("Leave", ["step 103 0", "step 23 0"]),
                    ("Main", ["step 1 0x210 script=Leave", "step 80 0", "step 1 0x210 script=Sub", "step 80 0"])]
        path = build(folder, "flow", scripts)
        listing = read_scripts(run(ARGS.tqdb, "scripts", path))

        for name, conditions, results, answer in random_cases:
            trace = compare(path, listing, name, conditions, results, continue_alerts=answer, label=name)
            assert len(trace) > 2, trace

        trace = compare(path, listing, "Nested", "0010101101", label="nested loops")
        # By hand: the If is reached three times, true each time; its Else branch never runs.
        assert sum(line.startswith("step Nested 5 23") for line in trace) == 3, trace
        assert not any(line.startswith("step Nested 7 ") for line in trace), trace

        trace = compare(path, listing, "Tail", "0" * 5000 + "1", label="tail performs")
        assert trace[-1] == "ended frames 0 loops 0 running 0", trace[-1]
        assert sum(line.startswith("step Tail 3 1 0") for line in trace) == 5000, "performs"

        trace = compare(path, listing, "Deep", label="deep performs")
        assert "alert 2516 error 2 code 1" in trace, trace[-5:]
        assert sum(line.startswith("step Deep 0 1 0") for line in trace) == 1170, "frames held"
        assert "step Deep 0 1 2" in trace, trace[-5:]

        trace = compare(path, listing, "Main", label="halt and exit")
        assert "step Main 1 80 0" in trace and "step Main 3 80 0" not in trace, trace
        assert "step Leave 1 23 0" not in trace, trace

        # Damaged steps stored over sound ones (`tqdb put`): an option block
        # past the record, a record too short, an unknown code, a second block
        # the flags call for missing; the script goes on when the alert is
        # answered with continue, and ends at the unknown code otherwise.
        path = build(folder, "damaged", [("Damaged", ["step 23 0"] * 5)])
        id_hex = read_scripts(run(ARGS.tqdb, "scripts", path))[0]["Damaged"][0][4:]  # the id without its length and kind bytes
        bad = {1: "4500000000FF", 2: "45000000", 3: "C800000000", 4: "44000140000302000300"}
        for number, value in bad.items():
            run(ARGS.tqdb, "put", path, f"11/05/{id_hex}/05/00{number:02X}", value)
        listing = read_scripts(run(ARGS.tqdb, "scripts", path))
        trace = compare(path, listing, "Damaged", continue_alerts=True, label="damaged steps")
        steps = [line for line in trace if line.startswith("step ")]
        assert [r.split()[-1] for r in steps] == ["0", "5", "5", "4", "5"], steps
        trace = compare(path, listing, "Damaged", continue_alerts=False, label="damaged steps, cancelled")
        assert trace[-2] == "alert 2516 error 4 code 200", trace
    print("control flow: traces agree")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--tqdb", required=True)
    ARGS = parser.parse_args()
    main()
