"""A test's tqdb runs in its own work folder and the checks that failed."""
import os
import shutil
import subprocess
import tempfile


class Session:
    def __init__(self, tqdb, prefix):
        self.tqdb = os.path.abspath(tqdb)
        self.work = tempfile.mkdtemp(prefix=prefix)
        self.failures = []

    def check(self, condition, message):
        if not condition:
            self.failures.append(message)
            print("FAIL:", message)

    def run(self, *args):
        return subprocess.run([self.tqdb, *args], cwd=self.work, capture_output=True)

    def path(self, name):
        return os.path.join(self.work, name)

    def finish(self, passed_message):
        """The exit status: the work folder kept when something failed."""
        if self.failures:
            print("%d failures; files kept in %s" % (len(self.failures), self.work))
            return 1
        shutil.rmtree(self.work, ignore_errors=True)
        print(passed_message)
        return 0
