"""Running the tools the scripting tests drive."""
import argparse
import os
import subprocess
import sys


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


def report(test, failures):
    """Prints the failures and the outcome; the exit status."""
    for failure in failures:
        print("FAIL", failure)
    print(f"{test}:", "failed" if failures else "passed")
    return 1 if failures else 0
