"""The environment a program needs to load the native driver: a sanitizer
build's runtime must come first in the process, so it is preloaded (never
into the Wine processes beside it: only the driver's own clients get it)."""
import os
import subprocess


def driver_environment(library, base=None):
    env = dict(os.environ if base is None else base)
    if b"libasan" in subprocess.run(["ldd", library], capture_output=True).stdout:
        runtime = subprocess.run(["c++", "-print-file-name=libasan.so"], capture_output=True, text=True).stdout.strip()
        env.update(LD_PRELOAD=runtime, ASAN_OPTIONS="detect_leaks=0")
    return env
