"""Running the tools the scripting tests drive."""
import subprocess
import sys


def run(*command, check=True):
    """The finished command; with check, a failure ends the test with its output."""
    done = subprocess.run(command, capture_output=True, text=True)
    if check and done.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    return done
