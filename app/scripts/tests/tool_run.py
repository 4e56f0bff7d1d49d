"""Running the tools the scripting tests drive."""
import argparse
import os
import subprocess
import sys
import time


def run(*command, check=True):
    """The finished command; with check, a failure ends the test with its output."""
    done = subprocess.run(command, capture_output=True, text=True)
    if check and done.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    return done


def tqdb_option():
    """The --tqdb argument every scripting test takes."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--tqdb", required=True)
    return parser.parse_args().tqdb


def build_file(tqdb, folder, name, description):
    """The file `name` in `folder` built by tqdb build from the description's text; its path."""
    text = os.path.join(folder, name + ".txt")
    with open(text, "w") as out:
        out.write(description)
    path = os.path.join(folder, name)
    run(tqdb, "build", path, text)
    return path


def check_sound(tqdb, path, failures):
    """Adds a failure unless `tqdb check` finds the file sound."""
    check = run(tqdb, "check", path, check=False)
    if check.returncode != 0 or not check.stdout.startswith("sound"):
        failures.append(f"tqdb check: {check.stdout}{check.stderr}")


def report(test, failures):
    """Prints the failures and the outcome; the exit status."""
    for failure in failures:
        print("FAIL", failure)
    print(f"{test}:", "failed" if failures else "passed")
    return 1 if failures else 0


def wait_for(path, seconds=60):
    """Waits until another process wrote the file at `path` (a port, a signal)."""
    deadline = time.monotonic() + seconds
    while not (os.path.exists(path) and os.path.getsize(path) > 0):
        if time.monotonic() > deadline:
            sys.exit(f"no {path} in time")
        time.sleep(0.05)


def host_and_guests(tqdb, work, shared, bob_steps, ann_steps):
    """`tqdb host` sharing `shared` while the guest Bob goes through his steps in
    the background and Ann through hers to their end (each with a folder of
    its own in `work`); Ann's finished run, Bob's output and status, and the
    host's output once it ended."""
    name = os.path.basename(shared)
    port_file = os.path.join(work, "port")
    host = subprocess.Popen([tqdb, "host", shared, port_file], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True)
    try:
        wait_for(port_file)
        port = open(port_file).read().strip()
        for user in ("ann", "bob"):
            os.makedirs(os.path.join(work, user), exist_ok=True)
        bob = subprocess.Popen([tqdb, "guest", port, "Bob", name, os.path.join(work, "bob"), *bob_steps],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        ann = run(tqdb, "guest", port, "Ann", name, os.path.join(work, "ann"), *ann_steps)
        bob_out, _ = bob.communicate(timeout=120)
    finally:
        os.remove(port_file)
        host_out, _ = host.communicate(timeout=60)
    return ann, bob_out, bob.returncode, host_out
